#!/usr/bin/env python3
"""Turns an 80 x 25 tmux pane holding MarlGate, as `tmux capture-pane -e -p`
gives it (24-bit colours: the pane started with COLORTERM=truecolor), into
the 4000 bytes of a colour text page, characters in code page 437, for
scripts/render_screen.py.

    tmux capture-pane -e -p -t PANE | scripts/tmux_page.py page.bin
"""
import re
import sys

COLOURS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
           (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
           (255, 85, 255), (255, 255, 85), (255, 255, 255)]
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def colour(params, at):
    """The palette index of the 38;2;r;g;b or 48;2;r;g;b at params[at]."""
    rgb = tuple(int(p) for p in params[at + 2:at + 5])
    return COLOURS.index(rgb)


def main(out):
    page = bytearray()
    lines = sys.stdin.read().split("\n")[:25]
    fg, bg = 7, 0
    for line in lines:
        cells = bytearray()
        pos = 0
        for m in list(SGR.finditer(line)) + [None]:
            text = line[pos:m.start() if m else len(line)]
            for ch in text:
                cells += bytes([ch.encode("cp437")[0], bg << 4 | fg])
            if m is None:
                break
            pos = m.end()
            params = m.group(1).split(";") if m.group(1) else ["0"]
            i = 0
            while i < len(params):
                p = params[i]
                if p == "0":
                    fg, bg = 7, 0
                elif p in ("38", "48") and params[i + 1] == "2":
                    if p == "38":
                        fg = colour(params, i)
                    else:
                        bg = colour(params, i)
                    i += 4
                elif p == "39":
                    fg = 7
                elif p == "49":
                    bg = 0
                i += 1
        while len(cells) < 160:
            cells += bytes([0x20, 0x07])
        page += cells[:160]
    if len(page) != 4000:
        sys.exit(f"{len(page) // 160} rows, not 25")
    open(out, "wb").write(page)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
