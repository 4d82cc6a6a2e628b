#!/usr/bin/env bash
# Runs every benchmark and prints a short table. Usage: bench/run.sh BUILD-DIR
set -euo pipefail
dir=$1
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
export XDG_RUNTIME_DIR=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$number_file" "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "== The program to its visible window, under an Xvfb with no other client"
"$dir/bench/bench_startup_visible" 10 "$dir/app/velquora"
echo
echo "== Whole process, under Xvfb"
"$dir/bench/bench_startup_runner" --goals 1.05 10 20 "$dir/bench/bench_startup_velquora" "$dir/bench/bench_startup_bare" \
    "$dir/bench/bench_startup_widgets"
echo
echo "== In process (offscreen)"
QT_QPA_PLATFORM=offscreen "$dir/bench/bench_inprocess" --benchmark_min_time=0.2 2>/dev/null
echo
echo "== Real window, under Xvfb"
"$dir/bench/bench_blink" 20
