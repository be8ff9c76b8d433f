#!/usr/bin/env bash
# The release's packaging on this build's programs and on small made-up folders, quick enough for
# the test command (the tests in fresh roots are ./release.sh --test):
#   - the Debian package of BUILD_DIR's intro and intro-capture passes lintian, holds exactly its
#     files, carries the project's version and depends on the libraries the programs link;
#     packed twice from the same build it is the same bytes;
#   - the archives depend only on names, contents and modes: not on dates or the order in which
#     the files were made; the site's gzip forms unpack to the files;
#   - the package's README is the user's part of the README.
#   packaging_test.sh BUILD_DIR
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
# shellcheck source=packaging/release-env.sh
source "$here/packaging/release-env.sh"
# shellcheck source=packaging/archive.sh
source "$here/packaging/archive.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # check WHAT COMMAND...: one expectation
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

debian_package() {
  local first second expected
  first="$("$here/packaging/make-deb.sh" "$build" "$work/first")" || { check "make-deb runs" false; return; }
  second="$("$here/packaging/make-deb.sh" "$build" "$work/second")"
  check "lintian finds no error or warning" lintian --fail-on error,warning "$first"
  check "the same build packs to the same bytes" cmp -s "$first" "$second"
  expected="./usr/bin/intro ./usr/bin/intro-capture ./usr/share/doc/intro/README.md.gz
./usr/share/doc/intro/changelog.Debian.gz ./usr/share/doc/intro/copyright
./usr/share/man/man1/intro-capture.1.gz ./usr/share/man/man6/intro.6.gz"
  check "the package holds its programs, pages and documents, nothing else" test \
    "$(dpkg-deb -c "$first" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')" == \
    "$(echo "$expected" | tr ' ' '\n' | sort | tr '\n' ' ')"
  check "its file name and version are the project's" test \
    "$(dpkg-deb -f "$first" Version)" == "$project_version-1~deb$(. /etc/os-release && echo "$VERSION_ID")"
  check "it depends on the window, sound and module libraries" \
    bash -c "dpkg-deb -f '$first' Depends | grep -q 'libsdl2-2.0-0.*libx11-6\|libopenmpt0.*libsdl2'"
  check "its manual pages say the version" bash -c \
    "dpkg-deb --fsys-tarfile '$first' | tar -xO ./usr/share/man/man6/intro.6.gz | gzip -d | grep -q 'intro $project_version'"
}

# The same three files made twice, in other orders and at other times.
archives() {
  local one="$work/a/intro-x" two="$work/b/intro-x"
  mkdir -p "$one/sub" "$two/sub"
  echo page >"$one/index.html"; echo code >"$one/sub/page.js"; printf '\0\1' >"$one/run"
  chmod +x "$one/run"
  printf '\0\1' >"$two/run"; echo code >"$two/sub/page.js"; echo page >"$two/index.html"
  chmod 700 "$two/run"
  touch -d 2001-01-01 "$two/index.html" "$two/sub"
  SOURCE_DATE_EPOCH=1000000000 reproducible_tar "$one" "$work/one.tar.gz"
  SOURCE_DATE_EPOCH=1000000000 reproducible_tar "$two" "$work/two.tar.gz"
  check "the tar.gz depends on no date or order" cmp -s "$work/one.tar.gz" "$work/two.tar.gz"
  check "the tar.gz keeps the executable bit" bash -c \
    "tar -tvzf '$work/one.tar.gz' | grep -q '^-rwxr-xr-x 0/0 .* intro-x/run$'"
  SOURCE_DATE_EPOCH=1000000000 reproducible_zip "$one" "$work/one.zip"
  SOURCE_DATE_EPOCH=1000000000 reproducible_zip "$two" "$work/two.zip"
  check "the zip depends on no date or order" cmp -s "$work/one.zip" "$work/two.zip"
  check "the zip holds the folder's files under its name" test \
    "$(python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist())' "$work/one.zip")" \
    == "intro-x/index.html intro-x/run intro-x/sub/page.js"
  precompress_site "$one"
  check "each page file has a gzip form that unpacks to it" bash -c \
    "gzip -dc '$one/index.html.gz' | cmp -s - '$one/index.html' && gzip -dc '$one/sub/page.js.gz' | cmp -s - '$one/sub/page.js'"
  check "a file a server would not compress gets no gzip form" test ! -e "$one/run.gz"
}

readme() {
  local part
  part="$(readme_user_part <"$here/README.md")"
  check "the user's README opens as the README does" test "$(head -n 1 <<<"$part")" == "# intro"
  check "the user's README keeps the dialog, the keys and the capture" bash -c \
    "grep -qx '## The start-up dialog' <<<\"\$0\" && grep -qx '## Keys in the window' <<<\"\$0\" && grep -qx '## Capture' <<<\"\$0\"" "$part"
  check "the user's README leaves out building and testing" bash -c \
    "! grep -qx -e '## Testing' -e '## Layout of the code' -e '## The two commands' <<<\"\$0\"" "$part"
}

debian_package
archives
readme
[[ $failures -eq 0 ]] || { echo "$failures FAILED"; exit 1; }
