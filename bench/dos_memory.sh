#!/usr/bin/env bash
# The conventional memory of the DOS build under a headless DOSBox: what the
# stand-in CAD program gets when started directly and after each task
# through MARLGATE.COM and MARLGATE.EXE (all of MarlGate but its resident
# launcher and its environment copy gone back to MS-DOS), and the least
# block each starts in (the program's own block, in paragraphs of 16
# bytes: in that one it runs, one paragraph less is refused with "Not
# enough memory").
#
#   bench/dos_memory.sh        (from the top of the checkout; needs dosbox)
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make -s -f src/platform/msdos/msdos.mk OUT="$work/dos" all tools >/dev/null
least=$((16#$(sed -n 's/^ *0x0*\([0-9a-f]*\) *__least_paragraphs.*/\1/p' "$work/dos/MARLGATE.map")))

# run KEYS LINE...: the batch lines in DOSBox with a fresh drive C: holding
# the programs, PLAN.DWG and KEYS.BIN made from the printf text KEYS.
run() {
  local keys=$1
  shift
  rm -rf "$work/c" && mkdir -p "$work/c" && cp "$work"/dos/*.COM "$work"/dos/*.EXE "$work/c/"
  : >"$work/c/PLAN.DWG"
  printf "$keys" >"$work/c/KEYS.BIN"
  printf '%s\r\n' '@echo off' 'PATH C:\' 'SET NOWAIT=1' 'KEYS' "$@" >"$work/c/RUN.BAT"
  printf '[dosbox]\nmemsize=4\n[cpu]\ncycles=max\n[dos]\nxms=false\nems=false\numb=false\n[autoexec]\nmount c "%s"\nc:\nCALL RUN.BAT\nexit\n' \
    "$work/c" >"$work/case.conf"
  (cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf case.conf \
    </dev/null >/dev/null 2>&1)
}

# The keys of task T: T times down, Enter, and Enter on PLAN.DWG for a
# drawing task (2, 3, 4, 8).
keys_of() {
  local t=$1 i k=''
  for ((i = 0; i < t; i++)); do k+='\x00\x50'; done
  k+='\x0d\x1c'
  case $t in 2 | 3 | 4 | 8) k+='\x0d\x1c' ;; esac
  printf '%s' "$k"
}

printf 'The stand-in CAD program gets (bytes: the largest block, which MS-DOS gives it):\n'
run '' 'ACAD x $$$'
direct=$(cat "$work/c/MEM.TXT")
printf '  started directly        %s\n' "$direct"
for program in MARLGATE.COM MARLGATE.EXE; do
  for t in 1 2 3 4 5 6 7 8; do
    run "$(keys_of "$t")" "$program"
    if [ -f "$work/c/MEM.TXT" ]; then
      mem=$(cat "$work/c/MEM.TXT")
      printf '  %-12s task %s   %s, %d less\n' "$program" "$t" "$mem" $((direct - mem))
    else
      printf '  %-12s task %s   not started\n' "$program" "$t"
    fi
  done
done

printf 'The least block (paragraphs; the link says %d = %d bytes):\n' "$least" $((least * 16))
for program in MARLGATE.COM MARLGATE.EXE; do
  for n in "$least" $((least - 1)); do
    run "$(keys_of 1)" "HOG $n" "$program"
    if [ -f "$work/c/\$\$\$.SCR" ]; then result=runs; else result=refused; fi
    printf '  %-13s %5d  %s\n' "$program" "$n" "$result"
  done
done
