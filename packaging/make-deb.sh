#!/usr/bin/env bash
# Packs the intro and intro-capture of a native build into a Debian package for the Debian
# release of this machine, depending on that release's own libraries:
#   packaging/make-deb.sh BUILD_DIR OUT_DIR    writes OUT_DIR/intro_VERSION_amd64.deb
# VERSION is the project's (the top CMakeLists.txt) with a Debian revision naming the release,
# e.g. 1.0.0-1~deb12. The package holds the two programs (stripped), a manual page each, the
# copyright file, the changelog and the README's part for users; every file dated
# SOURCE_DATE_EPOCH (default: the commit's date), owned by root. Prints the package's path.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: packaging/make-deb.sh BUILD_DIR OUT_DIR}"
out="${2:?usage: packaging/make-deb.sh BUILD_DIR OUT_DIR}"
# shellcheck source=packaging/release-env.sh
source "$here/packaging/release-env.sh"

release="$(. /etc/os-release && echo "$VERSION_ID")"
deb_version="$project_version-1~deb$release"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
doc="$stage/usr/share/doc/intro"

install -D -m 0755 "$build/intro" "$stage/usr/bin/intro"
install -D -m 0755 "$build/tools/capture/intro-capture" "$stage/usr/bin/intro-capture"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/"*
for page in intro.6 intro-capture.1; do
  section="${page##*.}"
  mkdir -p "$stage/usr/share/man/man$section"
  sed "s/@VERSION@/$project_version/" "$here/packaging/man/$page" | gzip -9 -n \
    >"$stage/usr/share/man/man$section/$page.gz"
done
install -D -m 0644 "$here/packaging/debian/copyright" "$doc/copyright"
readme_user_part <"$here/README.md" | gzip -9 -n >"$doc/README.md.gz"
{
  echo "intro ($deb_version) unstable; urgency=medium"
  echo
  echo "  * Release $project_version, built for Debian $release."
  echo
  echo " -- The intro's authors <intro@example.org>  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9 -n >"$doc/changelog.Debian.gz"

# The libraries the programs link, as this release's packages name them (dpkg-shlibdeps reads
# the package's name from a control file of the source's form).
mkdir -p "$work/debian"
printf 'Source: intro\n\nPackage: intro\nArchitecture: amd64\n' >"$work/debian/control"
depends="$(cd "$work" && dpkg-shlibdeps -O -e"$stage/usr/bin/intro" \
  -e"$stage/usr/bin/intro-capture" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
size="$(du -sk --apparent-size "$stage" | cut -f1)"
mkdir -p "$stage/DEBIAN"
sed -e "s/@VERSION@/$deb_version/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$here/packaging/debian/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"

chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$out"
package="$out/intro_${deb_version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
