# shellcheck shell=bash
# Sourced by release.sh and its tests: archives whose bytes depend only on the files' names,
# contents and modes (executable or not), never on their dates, owners or the order in which a
# folder lists them, so that the same sources give the same archive. The date written for every
# entry is SOURCE_DATE_EPOCH (set by the caller: the commit's date).

# A .tar.gz of folder $1 (entered as its own name) at $2.
reproducible_tar() {
  local folder="$1" out="$2"
  chmod -R u=rwX,go=rX "$folder"
  tar --create --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
    --numeric-owner -C "$(dirname "$folder")" "$(basename "$folder")" | gzip -9 -n >"$out"
}

# A .zip of folder $1 (entered as its own name) at $2. The zip format stores local times to two
# seconds: the entries carry SOURCE_DATE_EPOCH as UTC.
reproducible_zip() {
  python3 - "$1" "$2" <<'PYTHON'
import os, sys, time, zipfile
folder, out = sys.argv[1], sys.argv[2]
stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
base = os.path.dirname(os.path.abspath(folder))
names = []
for top, dirs, files in os.walk(folder):
    names += [os.path.join(top, f) for f in files]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for path in sorted(names):
        entry = zipfile.ZipInfo(os.path.relpath(os.path.abspath(path), base), stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = (0o755 if os.access(path, os.X_OK) else 0o644) << 16
        with open(path, "rb") as source:
            archive.writestr(entry, source.read())
PYTHON
}

# Beside each file of folder $1 that a server may send compressed (HTML, CSS, JavaScript,
# WebAssembly, text), its gzip form FILE.gz, for servers that send a file's .gz as it is
# (nginx's gzip_static, for one); the gzip header holds no name and no date.
precompress_site() {
  find "$1" -type f \( -name '*.html' -o -name '*.css' -o -name '*.js' -o -name '*.wasm' \
    -o -name '*.txt' -o -name '*.svg' -o -name '*.json' \) -print0 |
    xargs -0 -r -n 1 gzip -9 -n -k -f
}
