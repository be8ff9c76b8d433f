# shellcheck shell=bash
# Sourced by the scripts that build libraries from Debian's own source packages: fetches a source
# package through a private apt configuration under a cache folder (a deb-src entry for each
# Debian source the machine already uses, with the same keys), so no system file changes and no
# root is needed; apt checks the signed lists and the source files' hashes.

# The machine's Debian sources (not other vendors' repositories), as source entries: deb822
# stanzas and one-line lists alike. $1: the private apt folder.
write_source_entries() {
  local apt_dir="$1" file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*\/debian/' "$file" |
      sed -E 's/^Types:.*/Types: deb-src/'
  done >"$apt_dir/etc/sources.list.d/debian-src.sources"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -nE '/^[[:space:]]*deb[[:space:]].*\/debian/s/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file"
  done >"$apt_dir/etc/sources.list"
}

# apt-get with the private configuration of folder $1; the rest are apt-get's arguments. As root,
# apt's download sandbox user cannot reach a cache folder in root's home, and apt says so for
# every file before it downloads as root anyway: root is named as the download user outright.
private_apt() {
  local apt_dir="$1" sandbox=()
  shift
  [[ $(id -u) -eq 0 ]] && sandbox=(-o APT::Sandbox::User=root)
  apt-get -q "${sandbox[@]}" \
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d" \
    -o Dir::State="$apt_dir/state" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

# How the web and Windows builds configure libopenmpt: only what the intro uses, the library
# itself as a static archive, without compressed-module and MP3/Ogg support, without the player,
# examples, tests and documentation.
# shellcheck disable=SC2034  # used by the scripts that source this one
libopenmpt_configuration=(
  --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests
  --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis
  --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio
  --without-sndfile --without-flac
)

# The source package that the installed binary package $1 was built from, as PACKAGE=VERSION for
# fetch_debian_source: a binary rebuilt without a change of its source (version 1.2-3+b1) comes
# from the source of version 1.2-3, the only one the archive holds.
debian_source_of() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

# For the scripts that build what they fetch, in a folder $work with a log $log: runs the rest of
# the line in folder $1 with its output in the log, whose end is shown when it fails.
logged() {
  local folder="$1"
  shift
  if ! (cd "$folder" && "$@") >>"${log:?}" 2>&1; then
    tail -n 40 "$log"
    echo "${0##*/}: $* failed"
    exit 1
  fi
}

# The folder that the source of PACKAGE ($1) was unpacked into, in $work.
unpacked() {
  find "${work:?}" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
}

# Unpacks the source of PACKAGE=VERSION ($3) into folder $2, with the private apt folder $1; the
# lists are brought up to date once a run of the calling script. apt's output goes to a log in
# $2, shown on standard error when it fails.
fetch_debian_source() {
  local apt_dir="$1" into="$2" package="$3" log="$2/source.log"
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/state/lists/partial" \
    "$apt_dir/cache/archives/partial"
  echo "Getting the source of $package" >&2
  if [[ -z "${debian_source_lists_fresh:-}" ]]; then
    write_source_entries "$apt_dir"
    private_apt "$apt_dir" update >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
    debian_source_lists_fresh=1
  fi
  if ! (cd "$into" && private_apt "$apt_dir" source "$package") >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "getting the source of $package failed" >&2
    exit 1
  fi
}
