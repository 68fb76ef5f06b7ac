#!/usr/bin/env python3
"""How often the bytes that put the terminal back are lost to a Ctrl+C.

A Ctrl+C that the terminal takes while its output queue still holds the
bytes that put it back throws them away, unless NOFLSH is set.  Each run
starts the program in a pseudo-terminal, read as a terminal reads it,
answering the device attributes wherever it reads the question; it waits
for the menu, and then:

- by default, sends SIGTERM and types Ctrl+C at once: the SIGTERM handler
  writes the bytes, the Ctrl+C comes meanwhile;
- with --slow esc or --slow launch, types Esc (or Down and Enter, a launch
  of a stand-in acad.exe that ends at once) and from then on reads as a
  slow terminal does, 128 bytes every 10 ms; Ctrl+C comes at a random
  moment within 0.6 s of the key.

A run counts as lost when the output after that point does not hold the
end of the alternate screen.

    bench/restore_loss.py build/marlgate [runs] [--slow esc|launch]
"""
import os
import pty
import random
import select
import signal
import sys
import tempfile
import time

LEAVE = b"\x1b[?1049l"
MENU = b"Main Menu"
ASK_ATTRIBUTES = b"\x1b[c"
ATTRIBUTES = b"\x1b[?62;22c"
KEYS = {"esc": b"\x1b", "launch": b"\x1bOB\r"}
SLOW_PIECE = 128
SLOW_PAUSE = 0.01
CTRL_C_WITHIN = 0.6


class Terminal:
    """The program's output as a terminal reads it, answering the device
    attributes wherever it reads the question."""

    def __init__(self, fd):
        self.fd = fd
        self.out = b""
        self.answered = 0

    def read(self, most, timeout):
        if not select.select([self.fd], [], [], timeout)[0]:
            return True
        try:
            chunk = os.read(self.fd, most)
        except OSError:
            return False
        if not chunk:
            return False
        self.out += chunk
        while self.out.count(ASK_ATTRIBUTES) > self.answered:
            os.write(self.fd, ATTRIBUTES)
            self.answered += 1
        return True


def start(binary, cwd):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ["TERM"] = "xterm-256color"
        os.environ["PWD"] = cwd
        os.execv(binary, ["marlgate"])
    term = Terminal(fd)
    deadline = time.monotonic() + 30
    while MENU not in term.out and time.monotonic() < deadline:
        term.read(65536, 0.5)
    # The menu's last bytes have gone out: the program waits for a key.
    before = len(term.out)
    while term.read(65536, 0.05) and len(term.out) != before:
        before = len(term.out)
    return pid, fd, term


def together_run(binary, cwd):
    pid, fd, term = start(binary, cwd)
    entered = len(term.out)
    os.kill(pid, signal.SIGTERM)
    os.write(fd, b"\x03")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and term.read(65536, 0.5):
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    return LEAVE not in term.out[entered:]


def slow_run(binary, cwd, keys):
    pid, fd, term = start(binary, cwd)
    entered = len(term.out)
    os.write(fd, keys)
    ctrl_c_at = time.monotonic() + random.uniform(0, CTRL_C_WITHIN)
    deadline = time.monotonic() + 30
    typed = False
    while time.monotonic() < deadline:
        if not typed and time.monotonic() >= ctrl_c_at:
            os.write(fd, b"\x03")
            typed = True
        if not term.read(SLOW_PIECE, SLOW_PAUSE):
            break
        time.sleep(SLOW_PAUSE)
    os.waitpid(pid, 0)
    os.close(fd)
    return LEAVE not in term.out[entered:]


def main():
    args = sys.argv[1:]
    slow = None
    if "--slow" in args:
        at = args.index("--slow")
        slow = args[at + 1]
        del args[at : at + 2]
    binary = os.path.abspath(args[0])
    runs = int(args[1]) if len(args) > 1 else 300
    with tempfile.TemporaryDirectory() as cwd:
        cad = os.path.join(cwd, "acad.exe")
        with open(cad, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(cad, 0o755)
        if slow is None:
            lost = sum(together_run(binary, cwd) for _ in range(runs))
        else:
            lost = sum(slow_run(binary, cwd, KEYS[slow]) for _ in range(runs))
    print(f"restore lost in {lost} of {runs} runs")


if __name__ == "__main__":
    main()
