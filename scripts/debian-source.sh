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

# apt-get with the private configuration of folder $1; the rest are apt-get's arguments.
private_apt() {
  local apt_dir="$1"
  shift
  apt-get -q \
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d" \
    -o Dir::State="$apt_dir/state" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

# Unpacks the source of PACKAGE=VERSION ($3) into folder $2, with the private apt folder $1; the
# lists are brought up to date once per run of the calling script.
fetch_debian_source() {
  local apt_dir="$1" into="$2" package="$3"
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/state/lists/partial" \
    "$apt_dir/cache/archives/partial"
  if [[ -z "${debian_source_lists_fresh:-}" ]]; then
    write_source_entries "$apt_dir"
    private_apt "$apt_dir" update >&2
    debian_source_lists_fresh=1
  fi
  echo "Getting the source of $package" >&2
  (cd "$into" && private_apt "$apt_dir" source "$package" >&2)
}
