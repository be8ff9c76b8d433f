# shellcheck shell=bash
# Sourced by the release scripts: the project's version, the date every release file carries,
# and the README's part for users. The caller sets `here`, the checkout's top folder.
# shellcheck disable=SC2154 # here: the caller's

# The one version of the project, from the top CMakeLists.txt's project() line.
project_version="$(sed -n 's/^project(intro VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")"
[[ -n "$project_version" ]] || { echo "no version in CMakeLists.txt's project() line" >&2; exit 1; }

# The date of every file in the release: the commit's, so that the same commit gives the same
# files; a caller may set another.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 0)"
fi
export SOURCE_DATE_EPOCH

# The README's part for users (standard input to standard output): its opening and the sections
# on running the intro, its dialog and keys, the capture and the releases; not those on
# building, testing or the code.
readme_user_part() {
  awk '
    /^## / { keep = ($0 == "## The start-up dialog" || $0 == "## Keys in the window" ||
                     $0 == "## Releases" || $0 == "## Capture") }
    /^## / && !seen { seen = 1 }
    !seen || keep
  '
}
