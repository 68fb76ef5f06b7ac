#!/usr/bin/env python3
"""Renders a dump of an 80 x 25 colour text page (character and attribute
bytes, 4000 of them, as KEYS.COM of the DOS tests writes it) to a PNG with
ImageMagick, in the colours of a colour adapter.

    scripts/render_screen.py D1.BIN docs/dosbox-menu.png
"""
import subprocess
import sys
import tempfile

COLOURS = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
           "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"]
# Code page 437's glyphs for bytes 01h-1Fh and 7Fh (Python's codec gives control characters).
LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CELL_W, CELL_H, BASELINE = 10, 20, 15


def glyph(byte):
    if byte < 0x20:
        return LOW[byte]
    if byte == 0x7F:
        return "⌂"
    return bytes([byte]).decode("cp437")


def mvg_text(s):
    return s.replace("\\", "\\\\").replace('"', '\\"')


def main(dump, out):
    page = open(dump, "rb").read()
    if len(page) != 4000:
        sys.exit(f"{dump}: {len(page)} bytes, not an 80 x 25 page")
    draw = [f"viewbox 0 0 {80 * CELL_W} {25 * CELL_H}", "font-size 16", "font 'DejaVu-Sans-Mono'"]
    for row in range(25):
        for col in range(80):
            attr = page[(row * 80 + col) * 2 + 1]
            x, y = col * CELL_W, row * CELL_H
            draw.append(f"fill '{COLOURS[(attr >> 4) & 7]}' rectangle {x},{y} {x + CELL_W - 1},{y + CELL_H - 1}")
        for col in range(80):
            ch, attr = page[(row * 80 + col) * 2], page[(row * 80 + col) * 2 + 1]
            if ch in (0x00, 0x20, 0xFF):
                continue
            x, y = col * CELL_W, row * CELL_H + BASELINE
            draw.append(f"fill '{COLOURS[attr & 15]}' text {x},{y} \"{mvg_text(glyph(ch))}\"")
    with tempfile.NamedTemporaryFile("w", suffix=".mvg", encoding="utf-8") as mvg:
        mvg.write("\n".join(draw) + "\n")
        mvg.flush()
        subprocess.run(["convert", f"mvg:{mvg.name}", out], check=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
