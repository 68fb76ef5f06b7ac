#!/usr/bin/env bash
# `make dos-run DIR=...` refuses, before DOSBox starts, a directory whose
# acad.exe (any case) DOS cannot run, saying why and what DOS needs; a DOS
# program, or no acad.exe at all (the stand-in on D: is found along PATH),
# gets DOSBox, whose commands end by saying how to leave it.  A `dosbox`
# first on PATH notes its arguments in place of starting: the refusal must
# come before it.
# Usage: check_dos_run.sh SOURCE_DIR DOS_BUILD_DIR
set -euo pipefail
source=$1
dos_build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dosbox" <<'SH'
#!/bin/sh
printf '%s\n' "$@" >"$DOSBOX_ARGS"
SH
chmod +x "$work/bin/dosbox"

status=0
fail() {
    echo "$1: $2" >&2
    status=1
}
# A case: its name, the file to make as NAME in the directory (a command
# writing it to $1), and the reason said, or "" where DOSBox is to start.
run_case() {
    local name=$1 file=$2 make_it=$3 why=$4
    local dir="$work/$name"
    mkdir "$dir"
    [ -z "$file" ] || "$make_it" "$dir/$file"
    rm -f "$work/args"
    local rc=0
    DOSBOX_ARGS="$work/args" PATH="$work/bin:$PATH" MAKEFLAGS= \
        make -s -C "$source" dos-run DIR="$dir" DOS_BUILD="$dos_build" JOBS=1 >"$work/out" 2>"$work/err" || rc=$?
    local said
    said=$(grep '^make dos-run: ' "$work/err" || true)
    if [ -n "$why" ]; then
        [ "$rc" -ne 0 ] || fail "$name" "make dos-run succeeded"
        [ ! -e "$work/args" ] || fail "$name" "DOSBox was started"
        local expected="make dos-run: $dir/$file is not an MS-DOS program: $why.
make dos-run: DOS runs ACAD.EXE only as an MS-DOS program, an .EXE (beginning with MZ) or a .COM of at most 65280 bytes: put the DOS CAD program's ACAD.EXE there, or leave DIR= out to run the sample drawings with the stand-in."
        [ "$said" = "$expected" ] || fail "$name" "said '$said'"
    else
        [ "$rc" -eq 0 ] || fail "$name" "make dos-run failed: $(cat "$work/err")"
        [ -z "$said" ] || fail "$name" "refused: $said"
        if [ ! -e "$work/args" ]; then
            fail "$name" "DOSBox was not started"
        else
            grep -qx "mount c \"$dir\"" "$work/args" || fail "$name" "C: is not the directory: $(cat "$work/args")"
            [ "$(tail -n 1 "$work/args")" = "@echo MarlGate has ended: type EXIT (or press Ctrl+F9) to leave DOSBox." ] ||
                fail "$name" "no word on how to leave DOSBox: $(cat "$work/args")"
        fi
    fi
}
script() { printf '#!/bin/sh\nexec yourcad "$@"\n' >"$1"; }
linux_program() { cp /bin/true "$1"; }
empty() { : >"$1"; }
too_big() { head -c 65281 /dev/zero >"$1"; }
largest_com() { head -c 65280 /dev/zero >"$1"; }
dos_exe() { cp "$dos_build/ACAD.EXE" "$1"; }
com() { printf '\xb8\x00\x4c\xcd\x21' >"$1"; } # mov ax,4C00h; int 21h

run_case script acad.exe script "it is a script (it begins with #!)"
run_case script-upper ACAD.EXE script "it is a script (it begins with #!)"
run_case linux-program Acad.Exe linux_program "it is a program for this system (an ELF file), not for DOS"
run_case empty acad.exe empty "it is empty"
run_case too-big ACAD.EXE too_big "it has no MZ header and is 65281 bytes, larger than a .COM program can be"
run_case dos-exe ACAD.EXE dos_exe ""
run_case com acad.exe com ""
run_case largest-com ACAD.EXE largest_com ""
run_case none "" "" ""
exit $status
