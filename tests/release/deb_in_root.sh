#!/usr/bin/env bash
# Runs as root in a fresh minimal Debian root (release.sh --test): installs the Debian package
# as a user does (apt install ./FILE.deb), then checks that it pulls in only what it declares,
# that the intro runs its dialog and its window under Xvfb and plays to the end, that
# intro-capture writes a video and says the version, that `man` shows both pages, and that
# removing the package leaves nothing of it.
#   deb_in_root.sh PACKAGE.deb VERSION
set -euo pipefail
package="$1" version="$2"
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAILED: $*"; exit 1; }
installed() { dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }

apt-get update -qq
# What the test itself uses (a display, the manual reader), installed first: not the package's.
apt-get install -y -qq --no-install-recommends xvfb xauth man-db >/dev/null
installed >/tmp/before

# What apt would install for the package's declared dependencies and recommendations alone.
declared="$(dpkg-deb -f "$package" Depends Recommends | sed -e 's/^[A-Za-z]*: //' |
  tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/|.*//' -e 's/ //g' | grep -v '^$')"
# shellcheck disable=SC2086 # one word a package
apt-get install -s $declared | awk '$1 == "Inst" { print $2 }' | sort >/tmp/expected
echo intro >>/tmp/expected
sort -o /tmp/expected /tmp/expected

apt-get install -y -qq "$package" >/dev/null
installed >/tmp/after
comm -13 /tmp/before /tmp/after >/tmp/added
diff /tmp/expected /tmp/added || fail "the package pulled in more or less than it declares"
if grep -E -- '-dev$|^(gcc|g\+\+|cmake|libsdl2-dev)' /tmp/added; then
  fail "the package pulled in a build tool"
fi
echo "installed intro and $(($(wc -l </tmp/added) - 1)) packages it declares"
for program in /usr/bin/intro /usr/bin/intro-capture; do
  if ldd "$program" | grep 'not found'; then fail "$program misses a library"; fi
done

# The intro: its dialog answered from a pipe (no card, port 2), its window on a private Xvfb,
# the whole show, the farewell and exit code 0, its module file gone.
mkdir -p /tmp/run && cd /tmp/run
start=$(date +%s)
status=0
printf n2 | timeout 200 xvfb-run -a -s "-screen 0 1024x768x24" intro >/tmp/intro.out 2>&1 ||
  status=$?
seconds=$(($(date +%s) - start))
cat /tmp/intro.out
[[ $status -eq 0 ]] || fail "the intro ended with $status"
grep -q "Have you got GUS installed" /tmp/intro.out || fail "no dialog"
[[ $seconds -ge 60 ]] || fail "the show ended after $seconds s"
[[ -z "$(ls -A /tmp/run)" ]] || fail "the intro left files: $(ls -A /tmp/run)"
echo "the intro played for $seconds s and ended with 0"

# intro-capture: its version, and a video of the first seconds through ffmpeg.
[[ "$(intro-capture --version)" == "intro-capture $version" ]] || fail "intro-capture --version"
intro-capture --video /tmp/show.mkv --frames 2s 2>&1 | tail -n 1
[[ -s /tmp/show.mkv ]] || fail "intro-capture wrote no video"
echo "intro-capture wrote a video of $(stat -c %s /tmp/show.mkv) bytes"

# The manual pages as man shows them.
man -P cat intro 2>/dev/null | grep -q "start-up dialog" || fail "man intro"
man -P cat intro-capture 2>/dev/null | grep -q -- "--version" || fail "man intro-capture"
echo "man shows intro(6) and intro-capture(1)"

# Removed with what it pulled in: the installed set as before, none of its files left.
dpkg -L intro | sort >/tmp/files
apt-get purge -y -qq intro >/dev/null
apt-get autoremove --purge -y -qq >/dev/null
installed >/tmp/removed
diff /tmp/before /tmp/removed >/tmp/left.diff || true
comm -13 /tmp/before /tmp/removed >/tmp/left
[[ -z "$(comm -23 /tmp/before /tmp/removed)" ]] || fail "removing the package removed others"
# apt never removes a package the release marks protected (Debian 13's systemd, which a
# recommended package's dependencies bring): what such a package holds (with what it recommends
# or suggests, which apt keeps too) may stay, nothing else.
if [[ -s /tmp/left ]]; then
  protected="$(dpkg-query -W -f '${Package} ${Protected}\n' | awk '$2 == "yes" { print $1 }' |
    grep -Fx -f /tmp/left || true)"
  [[ -n "$protected" ]] || { cat /tmp/left.diff; fail "removing the package left packages behind"; }
  # shellcheck disable=SC2086 # one word a package
  apt-cache depends --recurse --installed --no-conflicts --no-breaks --no-replaces \
    --no-enhances $protected | grep -v '^ ' | sort -u >/tmp/held
  if [[ -n "$(comm -23 /tmp/left /tmp/held)" ]]; then
    comm -23 /tmp/left /tmp/held
    fail "removing the package left packages behind that nothing protected holds"
  fi
  echo "apt keeps $(wc -l </tmp/left) packages that the protected $(tr '\n' ' ' <<<"$protected")holds"
fi
while read -r file; do
  [[ -d "$file" ]] && continue
  [[ ! -e "$file" ]] || fail "removing the package left $file"
done </tmp/files
echo "removed: nothing of it is left"
echo PASSED
