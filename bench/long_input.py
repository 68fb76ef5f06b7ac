#!/usr/bin/env python3
"""Overlong escape sequences and strings at the menu, in a pseudo-terminal of 80 x 25.

For each case the sequence is sent with a Down behind it; the table says
whether the Down moved the highlight (its click, the terminal bell, came),
the CPU the program used in the two seconds after (clock ticks, user and
system, from /proc), and how it ended on Esc.  A last case sends a lone Esc
and shrinks the terminal at once, so that the screen is held with the Esc
still pending, and measures the same two seconds.

    bench/long_input.py [path/to/marlgate]
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

IDLE_SECONDS = 2.0


def set_size(fd, rows, cols):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class Session:
    def __init__(self, binary, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor")
            os.execve(binary, [binary], env)
        set_size(self.fd, 25, 80)
        os.set_blocking(self.fd, False)
        self.out = b""

    def pump(self, seconds):
        until = time.monotonic() + seconds
        got = False
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return got
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return got
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                continue
            except OSError:
                return got
            if not data:
                return got
            self.out += data
            got = True

    def wait_for(self, needle, seconds=10.0):
        until = time.monotonic() + seconds
        while needle not in self.out and time.monotonic() < until:
            self.pump(0.05)
        return needle in self.out

    def settle(self):
        while self.pump(0.3):
            pass

    def send(self, data):
        # A program that stops reading leaves the rest unsent.
        until = time.monotonic() + 10
        while data and time.monotonic() < until:
            _, writable, _ = select.select([self.fd], [self.fd], [], 1.0)
            if writable:
                try:
                    data = data[os.write(self.fd, data[:4096]):]
                except BlockingIOError:
                    pass
            self.pump(0)

    def idle_ticks(self):
        before = ticks(self.pid)
        self.pump(IDLE_SECONDS)
        return ticks(self.pid) - before

    def end(self):
        self.send(b"\x1b")
        until = time.monotonic() + 5
        while time.monotonic() < until:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return f"exit {os.waitstatus_to_exitcode(status)}"
            self.pump(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        return "hung: killed"


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/marlgate")
    cases = [(f"ESC [ {n} x '1' B", b"\x1b[" + b"1" * n + b"B") for n in (200, 253, 254, 1000, 100000)]
    cases += [
        ("ESC [< 130 x '0;' M", b"\x1b[<" + b"0;" * 130 + b"M"),
        ("ESC [ 300 spaces B", b"\x1b[" + b" " * 300 + b"B"),
        ("ESC ] 100000 x 'x' BEL", b"\x1b]" + b"x" * 100000 + b"\x07"),
        ("ESC P 1000 x '7' ESC \\", b"\x1bP" + b"7" * 1000 + b"\x1b\\"),
        ("9Dh 1000 x 'x' 9Ch", b"\x9d" + b"x" * 1000 + b"\x9c"),
    ]
    print(f"{'sequence':28} {'Down moved':>10} {'ticks in 2 s':>12}  on Esc")
    with tempfile.TemporaryDirectory() as cwd:
        for name, seq in cases:
            s = Session(binary, cwd)
            s.wait_for(b"ENTER to execute")
            s.settle()
            bells = s.out.count(b"\x07")
            s.send(seq + b"\x1bOB")
            until = time.monotonic() + 5
            while s.out.count(b"\x07") == bells and time.monotonic() < until:
                s.pump(0.05)
            moved = s.out.count(b"\x07") > bells
            idle = s.idle_ticks()
            print(f"{name:28} {'yes' if moved else 'no':>10} {idle:>12}  {s.end()}")

        s = Session(binary, cwd)
        s.wait_for(b"ENTER to execute")
        s.settle()
        s.send(b"\x1b")
        s.pump(0.02)  # read by the program before the resize
        set_size(s.fd, 20, 60)
        s.wait_for(b"Please make it larger")
        idle = s.idle_ticks()
        set_size(s.fd, 25, 80)
        s.pump(0.5)
        print(f"{'Esc, then held small':28} {'-':>10} {idle:>12}  {s.end()}")


if __name__ == "__main__":
    main()
