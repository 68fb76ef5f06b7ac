#!/usr/bin/env python3
"""The DOS build's way out under DOSBox at several CPU speeds: from the
menu standing to the shell prompt after Esc (the box closed, the dissolve,
the screen given back), in BIOS ticks of 55 ms.

MOUSE.COM, the scripted mouse driver of the DOSBox tests, reads the tick
count at the menu's first look at the mouse; KEYS.COM types Esc at its
first look at the keyboard, the same poll; TICKS.COM reads the count again
once MarlGate has ended.  Builds the DOS programs and tools first (with
src/platform/msdos/msdos.mk into --out), then runs one DOSBox a speed.

    bench/dos_pace.py [--machine cga] [--runs 1] [--cycles max,40000,...,3000]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
TOOLS = ["MARLGATE.COM", "KEYS.COM", "MOUSE.COM", "TICKS.COM"]
ESC = struct.pack("<H", 0x011B)
TICK_MARK, HOLD = 0xFFFE, 0xFFFD
TICKS_A_DAY = 0x1800B0

BATCH = "@echo off\r\nKEYS\r\nMOUSE\r\nMARLGATE\r\nTICKS T2.BIN\r\n"


def config(machine, cycles, drive):
    return ("[sdl]\nfullscreen=false\n[dosbox]\nmachine=%s\nmemsize=4\n"
            "[cpu]\ncore=normal\ncycles=%s\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
            "[dos]\nxms=false\nems=false\numb=false\n"
            "[autoexec]\nmount c \"%s\"\nc:\nCALL RUN.BAT\nexit\n") % (machine, cycles, drive)


def ticks(path):
    with open(path, "rb") as f:
        return struct.unpack("<I", f.read(4))[0]


def one_run(images, machine, cycles):
    with tempfile.TemporaryDirectory(prefix="dos_pace.") as work:
        drive = os.path.join(work, "C")
        home = os.path.join(work, "home")
        os.makedirs(drive)
        os.makedirs(home)
        for name in TOOLS:
            shutil.copy(os.path.join(images, name), drive)
        with open(os.path.join(drive, "KEYS.BIN"), "wb") as f:
            f.write(ESC)
        with open(os.path.join(drive, "MOUSE.BIN"), "wb") as f:
            f.write(struct.pack("<HH", TICK_MARK, HOLD))
        with open(os.path.join(drive, "RUN.BAT"), "w", newline="") as f:
            f.write(BATCH)
        with open(os.path.join(home, "pace.conf"), "w") as f:
            f.write(config(machine, cycles, drive))
        env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        with open(os.path.join(home, "dosbox.log"), "wb") as log:
            subprocess.run(["timeout", "120", "dosbox", "-conf", "pace.conf"], cwd=home, env=env,
                           stdin=subprocess.DEVNULL, stdout=log, stderr=log, check=True)
        start = ticks(os.path.join(drive, "T1.BIN"))
        end = ticks(os.path.join(drive, "T2.BIN"))
        return (end - start) % TICKS_A_DAY


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--machine", default="cga", help="DOSBox's machine= (default cga)")
    parser.add_argument("--cycles", default="max,40000,20000,14000,10000,7000,5000,3000",
                        help="DOSBox's cycles= settings, comma-separated")
    parser.add_argument("--runs", type=int, default=1, help="runs at each setting")
    parser.add_argument("--out", default=os.path.join(SOURCE, "build-dos"), help="the DOS build's directory")
    parser.add_argument("--no-build", action="store_true", help="measure the programs in --out as they stand")
    args = parser.parse_args()

    if not args.no_build:
        subprocess.run(["make", "-s", "--no-print-directory", "-f", "src/platform/msdos/msdos.mk", "OUT=" + args.out,
                        "all", "tools"], cwd=SOURCE, check=True, stdout=subprocess.DEVNULL)
    print("machine=%s core=normal, Esc at the standing menu to the shell prompt, BIOS ticks" % args.machine)
    print("| cycles | ticks |")
    print("|---|---|")
    for cycles in args.cycles.split(","):
        runs = [one_run(args.out, args.machine, cycles) for _ in range(args.runs)]
        print("| %s | %s |" % (cycles, ", ".join(str(t) for t in runs)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
