#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ for clang's libFuzzer and runs one of
# them for long (the suite only replays their seeds).
#
#   scripts/fuzz.sh build                  build every target into build-fuzz/
#   scripts/fuzz.sh run TARGET SECONDS     build, then fuzz TARGET for SECONDS
#   scripts/fuzz.sh replay TARGET FILE...  run TARGET once on each FILE
#
# TARGET is the name of one of the fuzz/*_fuzz.cpp files, without ".cpp".
# The run grows its corpus in build-fuzz/corpus/TARGET, starting from the
# seeds in fuzz/corpus/TARGET (left as they are); a crashing input is saved
# in fuzz/crashes-found/.  Extra arguments after SECONDS go to libFuzzer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${CXX_FUZZ:-clang++}

build() {
    CXX=$cxx cmake -S "$root" -B "$out" -DMARLGATE_LIBFUZZER=ON -DMARLGATE_TESTS=OFF -DMARLGATE_BENCH=OFF >/dev/null
    cmake --build "$out" -j "$(nproc)" --target "$@"
}

all_targets() {
    for f in "$root"/fuzz/*_fuzz.cpp; do basename "$f" .cpp; done
}

case ${1:-build} in
    build)
        # shellcheck disable=SC2046
        build $(all_targets)
        ;;
    run)
        t=${2:?target}
        secs=${3:?seconds}
        shift 3
        build "$t"
        mkdir -p "$out/corpus/$t" "$root/fuzz/crashes-found"
        exec "$out/fuzz/$t" -max_total_time="$secs" -print_final_stats=1 \
            -artifact_prefix="$root/fuzz/crashes-found/$t-" "$@" \
            "$out/corpus/$t" "$root/fuzz/corpus/$t"
        ;;
    replay)
        t=${2:?target}
        shift 2
        build "$t"
        exec "$out/fuzz/$t" "$@"
        ;;
    *)
        echo "usage: $0 build | run TARGET SECONDS [libFuzzer args] | replay TARGET FILE..." >&2
        exit 2
        ;;
esac
