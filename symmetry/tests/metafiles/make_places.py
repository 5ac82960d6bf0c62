#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes Windows metafiles that make, select and delete far more objects than
# a player's object table holds at once, 100 x 408 pixels, one unit a pixel.
# Each draws 100 lines (or bars), 3 pixels thick, the k-th across at
# y = 4 + 4k, each in its own colour: red (k * 53) % 256, green (k * 97) % 256,
# blue (k * 151) % 256.  A player that never gives a place back runs out of
# places and draws the later ones with a pen (or brush) of before.
#   posti_deselezionati  a pen made, selected, deleted while selected, a line
#                        drawn; the next pen's selection lets the last go
#   posti_ripristinati   a pen made and selected, the state saved, the pen
#                        deleted, a grey pen made, selected and deleted, the
#                        state restored (the grey pen let go, the pen back), a
#                        line drawn
#   posti_scartati       the state saved, a pen made and selected, the state
#                        saved again, the pen deleted, a line drawn, both
#                        states restored at once (RESTOREDC -2)
#   posti_pennelli       a null pen kept selected; a brush made, selected,
#                        deleted while selected, a bar drawn
#   posti_pieni          64 pens made and kept (a table of 64 places filled
#                        with the file's own objects), then each selected in
#                        turn and a line drawn
# The tests play them with a table of 64 places.  With --rounds N FILE it
# writes the first kind with N rounds instead, its last 100 lines red and the
# ones before blue (a file for measuring a player).
# Written from the published record layouts; run it from this folder.
import struct
import sys

from make_mappings import metafile, mapmode, set_, pen, brush, select, delete, words
from make_metafiles import wmf_record

W, LINES = 100, 100
H = 8 + 4 * LINES
SAVEDC, RESTOREDC, MOVETO, LINETO, RECTANGLE = 0x001E, 0x0127, 0x0214, 0x0213, 0x041B
GREY, RED, BLUE = 0x808080, 0x0000FF, 0xFF0000
TABLE = 64


def colour(k):
    # COLORREF: 0x00BBGGRR
    return (k * 53) % 256 | ((k * 97) % 256) << 8 | ((k * 151) % 256) << 16


def y_of(k):
    return 4 + 4 * (k % LINES)


def line(k):
    y = y_of(k)
    return [wmf_record(MOVETO, words(y, 10)), wmf_record(LINETO, words(y, W - 10))]


def restore(n):
    return wmf_record(RESTOREDC, words(n))


def picture(records, objects):
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, W, H)]                 # ANISOTROPIC, window
    return metafile(window + records, frame=(0, 0, W, H), inch=96, objects=objects)


def deselected(rounds=LINES, colours=colour):
    out = []
    for k in range(rounds):
        out += [pen(colours(k), 3), select(0), delete(0)] + line(k)
    return picture(out, 1)


def restored():
    out = []
    for k in range(LINES):
        out += [pen(colour(k), 3), select(0), wmf_record(SAVEDC), delete(0),
                pen(GREY, 3), select(0), delete(0), restore(-1)] + line(k)
    return picture(out, 1)


def discarded():
    out = []
    for k in range(LINES):
        out += [wmf_record(SAVEDC), pen(colour(k), 3), select(0), wmf_record(SAVEDC), delete(0)] + line(k) \
            + [restore(-2)]
    return picture(out, 1)


def brushes():
    null_pen = wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0))                 # CREATEPENINDIRECT PS_NULL
    out = [null_pen, select(0)]
    for k in range(LINES):
        y = y_of(k)
        out += [brush(colour(k)), select(1), delete(1), wmf_record(RECTANGLE, words(y + 2, W - 10, y - 1, 10))]
    return picture(out, 2)


def filled():
    out = [pen(colour(k), 3) for k in range(TABLE)]
    for k in range(TABLE):
        out += [select(k)] + line(k)
    return picture(out, TABLE)


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == '--rounds':
        rounds = int(sys.argv[2])
        with open(sys.argv[3], 'wb') as f:
            f.write(deselected(rounds, lambda k: RED if k >= rounds - LINES else BLUE))
        sys.exit(0)
    files = {
        'posti_deselezionati.wmf': deselected(),
        'posti_ripristinati.wmf': restored(),
        'posti_scartati.wmf': discarded(),
        'posti_pennelli.wmf': brushes(),
        'posti_pieni.wmf': filled(),
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
