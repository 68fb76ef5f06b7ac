#!/usr/bin/env bash
# The program as a new user's first `make` and `make install` build it on a
# machine that has only the packages the program itself needs: pkg-config
# sees tinfo and ncurses alone, and CMake finds neither GoogleTest nor
# Google Benchmark.  The installed program runs and is stripped.
# Usage: check_bare_build.sh SOURCE_DIR SCRATCH_PARENT VERSION
set -euo pipefail
source=$1
mkdir -p "$2"
scratch=$(mktemp -d "$2/bare-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/pkgconfig"
for module in tinfo ncurses; do
    pc=$(pkg-config --variable=pcfiledir "$module")/$module.pc
    ln -s "$pc" "$scratch/pkgconfig/"
done

# The make this runs under must not lend it its jobs or its level.
if ! log=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL PKG_CONFIG_LIBDIR="$scratch/pkgconfig" PKG_CONFIG_PATH= \
    make -C "$source" build install BUILD="$scratch/build" JOBS=4 PREFIX=/usr DESTDIR="$scratch/stage" \
    CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON" 2>&1); then
    echo "$log" >&2
    exit 1
fi

program=$scratch/stage/usr/bin/marlgate
version=$("$program" --version)
if [ "$version" != "marlgate $3" ]; then
    echo "$program --version: '$version', expected 'marlgate $3'" >&2
    exit 1
fi
if readelf -S "$program" | grep -q '\.symtab'; then
    echo "$program: installed with its symbol table (not stripped)" >&2
    exit 1
fi
