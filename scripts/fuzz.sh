#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ and runs one of them.
#
#   scripts/fuzz.sh build                  build every target into build-fuzz/
#   scripts/fuzz.sh run TARGET SECONDS     build, then fuzz TARGET for SECONDS
#   scripts/fuzz.sh replay TARGET FILE...  run TARGET once on each FILE
#
# TARGET is one of: input_decoder_fuzz input_pump_fuzz dos_names_fuzz dos_paths_fuzz.
# The run grows its corpus in build-fuzz/corpus/TARGET, starting from the
# seeds in fuzz/corpus/TARGET (left as they are); a crashing input is saved
# in fuzz/crashes-found/.  Extra arguments after SECONDS go to libFuzzer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${CXX_FUZZ:-clang++}
targets=(input_decoder_fuzz input_pump_fuzz dos_names_fuzz dos_paths_fuzz)
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
       -I"$root/src")

sources_of() {
    local s=$root/src/platform
    case $1 in
        input_decoder_fuzz) echo "$s/host/input_decoder.cpp $s/host/cp437.cpp" ;;
        input_pump_fuzz) echo "$s/host/pending_input.cpp $s/host/input_decoder.cpp $s/host/cp437.cpp" ;;
        dos_names_fuzz) echo "$s/model/dos_names.cpp" ;;
        dos_paths_fuzz) echo "$s/model/dos_paths.cpp $s/model/dos_names.cpp $s/model/dos_search.cpp" ;;
        *) echo "unknown target: $1" >&2; exit 2 ;;
    esac
}

build_one() {
    local t=$1
    # shellcheck disable=SC2046
    "$cxx" "${flags[@]}" "$root/fuzz/$t.cpp" $(sources_of "$t") -o "$out/$t"
}

build() {
    mkdir -p "$out"
    for t in "$@"; do build_one "$t"; done
}

case ${1:-build} in
    build)
        build "${targets[@]}"
        ;;
    run)
        t=${2:?target}
        secs=${3:?seconds}
        shift 3
        build "$t"
        mkdir -p "$out/corpus/$t" "$root/fuzz/crashes-found"
        exec "$out/$t" -max_total_time="$secs" -print_final_stats=1 \
            -artifact_prefix="$root/fuzz/crashes-found/$t-" "$@" \
            "$out/corpus/$t" "$root/fuzz/corpus/$t"
        ;;
    replay)
        t=${2:?target}
        shift 2
        build "$t"
        exec "$out/$t" "$@"
        ;;
    *)
        echo "usage: $0 build | run TARGET SECONDS [libFuzzer args] | replay TARGET FILE..." >&2
        exit 2
        ;;
esac
