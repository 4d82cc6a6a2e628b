#!/usr/bin/env bash
# Velquora's one entry point for a fresh Debian 12 machine:
#   ./build.sh run    install what is missing, build, open the window
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh bench  install what is missing, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-gtk-platformtheme libgl-dev libx11-dev libgtest-dev libbenchmark-dev
    fonts-dejavu-core fonts-dejavu-extra
    xvfb xauth xdotool x11-utils imagemagick
    icoutils binutils-mingw-w64-x86-64 desktop-file-utils appstream
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs=${JOBS:-$(nproc)}

# Every configure states every option, so a folder configured by another mode (or by
# hand) gets exactly this mode's configuration back.
build() { # DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -Wno-dev -DCMAKE_C_COMPILER="${CC:-gcc}" -DCMAKE_CXX_COMPILER="${CXX:-g++}" \
        -DVELQUORA_TESTS=ON -DVELQUORA_SANITIZE=OFF -DVELQUORA_FUZZ=OFF \
        -DVELQUORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    ninja -C "$dir" -j "$jobs"
}

# An empty test run is a failure, never a pass.
run_tests() { # DIR [ctest options...]
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@"
}

# The description block is painted at build time; every build must paint the committed
# bytes (trick_window/form1.description.sha256).
committed_block() { # DIR
    cmake -DBLOCK="$1/trick_window/form1.description" -P trick_window/check_block.cmake
}

case "${1:-}" in
run)
    install_missing
    build build -DVELQUORA_TESTS=OFF
    exec build/app/velquora
    ;;
test)
    install_missing
    build build
    committed_block build
    run_tests build
    # The benchmarks are built, so they cannot stop building unseen, but not run.
    build build-bench -DVELQUORA_BENCH=ON -DVELQUORA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    committed_block build-bench
    # The same suite under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking.
    build build-asan -DVELQUORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    committed_block build-asan
    ASAN_OPTIONS=detect_leaks=1 run_tests build-asan -E '^x11\.'
    # Every reader under libFuzzer for a bounded time.
    CC=clang CXX=clang++ build build-fuzz -DVELQUORA_FUZZ=ON -DVELQUORA_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # Another compiler paints the same bytes too: the painters leave nothing unspecified.
    committed_block build-fuzz
    bash fuzz/run.sh build-fuzz "${FUZZ_SECONDS:-60}"
    ;;
bench)
    install_missing
    build build-bench -DVELQUORA_BENCH=ON -DVELQUORA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    bash bench/run.sh build-bench
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
