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
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../tests/data
shopt -s nullglob
targets=("$dir"/fuzz/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }

artifacts=$dir/fuzz/artifacts
crafted=$dir/fuzz/crafted
mkdir -p "$artifacts"
write_picture_seeds=$dir/fuzz/write_picture_seeds
"$write_picture_seeds" --crafted "$crafted/fuzz_picture" $((1 << 20))

export QT_QPA_PLATFORM=offscreen

for target in "${targets[@]}"; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$dir/fuzz/corpus/$name"
    mkdir -p "$corpus"
    case $name in
    fuzz_description) VELQUORA_WRITE_SEEDS="$corpus" "$target" ;;
    fuzz_picture) "$write_picture_seeds" "$corpus" ;;
    esac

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
    largest=$(find "$corpus" "${seeds[@]}" -type f -printf '%s\n' | sort -n | tail -n 1)
    max_len=$((largest > 4096 ? largest + 1 : 4096))
    echo "fuzzing $name for ${seconds}s (max_len $max_len)"
    log="$artifacts/$name.log"
    # The first picture that draws text makes fontconfig build caches it keeps to the end,
    # which leak checking would flag; the sanitizer suite checks the player for leaks.
    options=${ASAN_OPTIONS:-}
    [ "$name" = fuzz_picture ] && options="${options:+$options:}detect_leaks=0"
    if ! ASAN_OPTIONS="$options" "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "$name found a failing input (in $artifacts): keep it in tests/data/$name"
        exit 1
    fi
    grep -E '^#[0-9]+.*cov:' "$log" | sed -n '1p;$p'
    grep -E 'inputs read as' "$log" || true
done
