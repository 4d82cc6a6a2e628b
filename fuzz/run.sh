#!/usr/bin/env bash
# Runs every fuzz target: first once over each input kept in tests/data/TARGET and each
# crafted costly picture, holding each to the stated bound (2 s and 512 MiB under the
# sanitizers, for inputs up to 1 MiB), then fuzzing for a bounded time from seeds of our
# own: the build's pictures and window, the writer seeds and the kept inputs.
# Usage: fuzz/run.sh BUILD-DIR SECONDS
# An input a run flags is left in BUILD-DIR/fuzz/artifacts; keep it in tests/data/TARGET.
set -euo pipefail
dir=$1
seconds=$2
# The whole run in the project's pinned environment, as the build's painters and the
# tests: the builder's platform, theme, fonts and locale reach no target.
pinned=$dir/pictures/velquora_pinned
[ -x "$pinned" ] || { echo "$pinned is missing or not executable" >&2; exit 1; }
if [ "${VELQUORA_FUZZ_PINNED:-}" != "$pinned" ]; then
    VELQUORA_FUZZ_PINNED=$pinned exec "$pinned" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../tests/data
shopt -s nullglob
# Every target whose source is here must have been built: none is skipped.
sources=("$here"/fuzz_*.cpp)
[ ${#sources[@]} -gt 0 ] || { echo "no fuzz targets in $here" >&2; exit 1; }
targets=()
for source in "${sources[@]}"; do
    target=$dir/fuzz/$(basename "$source" .cpp)
    [ -f "$target" ] && [ -x "$target" ] || { echo "fuzz target $target is missing or not executable" >&2; exit 1; }
    targets+=("$target")
done

artifacts=$dir/fuzz/artifacts
crafted=$dir/fuzz/crafted
mkdir -p "$artifacts"
write_picture_seeds=$dir/fuzz/write_picture_seeds
"$write_picture_seeds" --crafted "$crafted/fuzz_picture" $((1 << 20))


for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$dir/fuzz/corpus/$name"
    mkdir -p "$corpus"
    # Written afresh each run, apart from the corpus a run grows, so that a writer that
    # writes nothing shows.
    written="$dir/fuzz/seeds/$name"
    rm -rf "$written"
    mkdir -p "$written"
    case $name in
    fuzz_description | fuzz_icon) "$target" --write-seeds "$written" ;;
    fuzz_picture) "$write_picture_seeds" "$written" ;;
    *) echo "no seed writer for $name" >&2; exit 1 ;;
    esac
    [ -n "$(ls -A "$written")" ] || { echo "$name: its seed writer wrote no seed" >&2; exit 1; }

    kept=("$data/$name"/* "$crafted/$name"/*)
    echo "checking $name on ${#kept[@]} kept and crafted inputs"
    for input in "${kept[@]}"; do
        # One process each, so no input is charged for memory another one left behind.
        # Leaks are the sanitizer suite's to find on these same inputs: here fontconfig's
        # caches, kept to the end of the process, would be reported at its exit.
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            "$target" -timeout=2 -rss_limit_mb=512 -artifact_prefix="$artifacts/" "$input" \
            >"$artifacts/last.log" 2>&1 \
            || { cat "$artifacts/last.log"; echo "$name: $input breaks the bound"; exit 1; }
    done

    seeds=()
    [ -d "$data/$name" ] && seeds+=("$data/$name")
    # Every seed is kept whole: libFuzzer would cut anything past -max_len.
    largest=$(find "$corpus" "$written" "${seeds[@]}" -type f -printf '%s\n' | sort -n | tail -n 1)
    max_len=$((largest > 4096 ? largest + 1 : 4096))
    echo "fuzzing $name for ${seconds}s (max_len $max_len)"
    log="$artifacts/$name.log"
    # The first picture that draws text makes fontconfig build caches it keeps to the end,
    # which leak checking would flag; the sanitizer suite checks the player for leaks.
    options=${ASAN_OPTIONS:-}
    [ "$name" = fuzz_picture ] && options="${options:+$options:}detect_leaks=0"
    if ! ASAN_OPTIONS="$options" "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -artifact_prefix="$artifacts/" "$corpus" "$written" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$name found a failing input (in $artifacts): keep it in tests/data/$name"
        exit 1
    fi
    grep -E '^#[0-9]+.*cov:' "$log" | sed -n '1p;$p'
    # A reader whose every input failed never reached the checks past it.
    valid=$(grep -E "^$name: [0-9]+ of [0-9]+ inputs read as" "$log" || true)
    echo "${valid:-$name: no count of valid inputs}"
    [ -n "$valid" ] && [ "$(cut -d' ' -f2 <<<"$valid")" -gt 0 ] \
        || { echo "$name read no valid input" >&2; exit 1; }
done
