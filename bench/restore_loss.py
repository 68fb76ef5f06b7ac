#!/usr/bin/env python3
"""How often the bytes that put the terminal back are lost when SIGTERM and
Ctrl+C come together: the SIGTERM handler writes them, and a Ctrl+C that the
terminal takes meanwhile may throw away what waits in its output queue.

Each run starts the program in a pseudo-terminal, waits for the menu, sends
SIGTERM and types Ctrl+C at once, reads everything up to the program's end,
and counts the run as lost when the output does not end by leaving the
alternate screen.

    bench/restore_loss.py build/marlgate [runs]
"""
import os
import pty
import select
import signal
import sys
import tempfile
import time

LEAVE = b"\x1b[?1049l"
MENU = b"Main Menu"


def one_run(binary, cwd):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ["TERM"] = "xterm-256color"
        os.environ["PWD"] = cwd
        os.execv(binary, ["marlgate"])
    out = b""
    deadline = time.monotonic() + 30
    while MENU not in out and time.monotonic() < deadline:
        if select.select([fd], [], [], 0.5)[0]:
            out += os.read(fd, 65536)
    # The menu's last bytes have gone out: the program waits for a key.
    while select.select([fd], [], [], 0.05)[0]:
        out += os.read(fd, 65536)
    entered = len(out)
    os.kill(pid, signal.SIGTERM)
    os.write(fd, b"\x03")
    while time.monotonic() < deadline:
        if not select.select([fd], [], [], 0.5)[0]:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.waitpid(pid, 0)
    os.close(fd)
    return LEAVE not in out[entered:]


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    with tempfile.TemporaryDirectory() as cwd:
        lost = sum(one_run(binary, cwd) for _ in range(runs))
    print(f"restore lost in {lost} of {runs} runs")


if __name__ == "__main__":
    main()
