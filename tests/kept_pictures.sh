#!/usr/bin/env bash
# The kept pictures are what the seed writer's --regression mode writes now, byte for
# byte, with none missing and none extra. Inputs a fuzzer flagged are kept as found, not
# written: name each after the folder and they are left out of the comparison.
# Usage: kept_pictures.sh WRITER FOLDER [FLAGGED...]
set -euo pipefail
writer=$1
folder=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$writer" --regression "$work/written" || fail "$writer --regression failed"
written=("$work/written"/*)
[ -e "${written[0]}" ] || fail "the writer wrote no picture"
exclude=()
for name in "$@"; do
    [ -f "$folder/$name" ] || fail "the flagged input $name is not in $folder"
    [ ! -e "$work/written/$name" ] || fail "the flagged input $name is also written by the writer"
    exclude+=(-x "$name")
done
diff -rq "${exclude[@]}" "$work/written" "$folder" \
    || fail "$folder is not what the writer writes now. After a deliberate change to the writer, run: $writer --regression $folder; an input a fuzzer flagged is named in fuzz_picture_flagged (tests/CMakeLists.txt)"
echo "kept pictures: ${#written[@]} the same as written"
