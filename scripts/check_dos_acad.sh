#!/usr/bin/env bash
# Refuses a directory for `make dos-run` whose acad.exe (any case, as DOS
# finds it) MS-DOS cannot run.  DOS loads a file that begins with "MZ" (or
# "ZM") as an .EXE, and any other as a .COM image, jumping into its first
# byte whatever it holds: a script or a Linux program is run as machine code
# and hangs DOSBox.  So a file without that header must be one that can be a
# .COM program: not empty, at most 65,280 bytes (64 KiB less the 256-byte
# program prefix), and not a file of this system, which begins with "#!" (a
# script) or with 7Fh "ELF" (a Linux program).
# Usage: check_dos_acad.sh DIR
set -euo pipefail
dir=$1
readonly kComLimit=65280
refused=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    size=$(stat -L -c %s "$file")
    magic=$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')
    case $magic in
    4d5a* | 5a4d*) continue ;;
    2321*) why="it is a script (it begins with #!)" ;;
    7f454c46) why="it is a program for this system (an ELF file), not for DOS" ;;
    *)
        if [ "$size" -eq 0 ]; then
            why="it is empty"
        elif [ "$size" -gt $kComLimit ]; then
            why="it has no MZ header and is $size bytes, larger than a .COM program can be"
        else
            continue
        fi
        ;;
    esac
    echo "make dos-run: $file is not an MS-DOS program: $why." >&2
    refused=1
done < <(find "$dir" -maxdepth 1 -iname acad.exe -print0)
if [ $refused -ne 0 ]; then
    echo "make dos-run: DOS runs ACAD.EXE only as an MS-DOS program, an .EXE (beginning with MZ) or a .COM" \
        "of at most $kComLimit bytes: put the DOS CAD program's ACAD.EXE there, or leave DIR= out to run" \
        "the sample drawings with the stand-in." >&2
fi
exit $refused
