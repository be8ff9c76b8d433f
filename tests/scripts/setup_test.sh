#!/usr/bin/env bash
# scripts/setup.sh against made-up machines: stand-ins for id, dpkg-query, apt-get and sudo on a
# PATH of their own record what was run. On every machine the script's standard output stays
# empty (callers may read a result there), all missing packages are named in one go, and sudo is
# only used where it can succeed; otherwise the line to run as root is printed.
set -u
setup="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/setup.sh"
failures=0
passed=0

# make_machine DIR UID SUDO GROUPS: UID is what `id -u` says; SUDO is none (no sudo), nopasswd,
# password (asks, and a prompt can't be answered here) or broken (sudo -n works, installing fails).
make_machine() {
  local dir=$1 uid=$2 sudo=$3 groups=$4
  mkdir -p "$dir/bin"
  for tool in grep tr cat env; do ln -s "$(command -v "$tool")" "$dir/bin/$tool"; done
  cat >"$dir/bin/id" <<EOF
#!$BASH
case "\$1" in -u) echo $uid ;; -nG) echo "$groups" ;; esac
EOF
  # Only g++ is installed.
  cat >"$dir/bin/dpkg-query" <<EOF
#!$BASH
[[ "\${*: -1}" == g++ ]] && printf 'install ok installed'
exit 0
EOF
  # apt-get writes its log on standard output, as the real one does.
  cat >"$dir/bin/apt-get" <<EOF
#!$BASH
echo "Reading package lists..."
echo "apt-get \$*" >>"$dir/ran"
EOF
  if [[ $sudo != none ]]; then
    cat >"$dir/bin/sudo" <<EOF
#!$BASH
if [[ "\$1" == -n ]]; then [[ $sudo == nopasswd || $sudo == broken ]]; exit; fi
[[ $sudo == password ]] && { echo "[sudo] password for user:" >&2; exit 1; }
echo "sudo \$*" >>"$dir/ran"
[[ $sudo == broken && "\$*" == *install* ]] && exit 100
env "\$@"
EOF
  fi
  chmod +x "$dir"/bin/*
}

check() {
  local name=$1 condition=$2
  if eval "$condition"; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    echo "FAILED: $name: $condition"
    echo "  stdout: $(cat "$work/stdout")"
    echo "  stderr: $(cat "$work/stderr")"
    echo "  ran: $(cat "$work/ran" 2>/dev/null)"
  fi
}

#     name               uid   sudo      groups       exit  installs with
cases=(
  "root"               0     none      "root"       0     "^apt-get install"
  "sudo-nopasswd"      1000  nopasswd  "user"       0     "^sudo DEBIAN_FRONTEND=noninteractive apt-get install"
  "sudo-password"      1000  password  "user sudo"  1     ""
  "sudo-no-rights"     1000  password  "user"       1     ""
  "sudo-fails"         1000  broken    "user"       1     ""
  "no-sudo"            1000  none      "user"       1     ""
)
while ((${#cases[@]})); do
  name=${cases[0]} uid=${cases[1]} sudo=${cases[2]} groups=${cases[3]} code=${cases[4]} installs=${cases[5]}
  cases=("${cases[@]:6}")
  work=$(mktemp -d)
  make_machine "$work" "$uid" "$sudo" "$groups"
  PATH="$work/bin" "$BASH" "$setup" </dev/null >"$work/stdout" 2>"$work/stderr"
  status=$?
  check "$name exit" "[[ $status == $code ]]"
  check "$name stdout" "[[ ! -s '$work/stdout' ]]"
  # One list for everything the test command needs, the web build's compiler and wine among them.
  check "$name one list" "grep -q 'Missing Debian packages: cmake .*emscripten.*wine.*chromium' '$work/stderr'"
  if [[ -n $installs ]]; then
    check "$name installs" "grep -q '$installs.* cmake .*emscripten' '$work/ran'"
  else
    check "$name prints the root line" "grep -q '^  apt-get update && apt-get install .* emscripten' '$work/stderr'"
    check "$name installs nothing" "! grep -q install '$work/ran' 2>/dev/null || [[ $sudo == broken ]]"
  fi
  rm -rf "$work"
done

echo "$passed passed, $failures failed"
((failures == 0))
