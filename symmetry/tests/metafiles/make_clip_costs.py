#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes metafiles whose clipping is made of many parts or many records, one
# unit a pixel: after the clip is set, a red rectangle is filled over the
# whole picture (a null pen and a red brush).  A rectangle takes in its left
# and top edges, not its right and bottom ones.
#   regioni_20000.wmf    4,000 x 4,000: a region of 20,000 one-pixel squares,
#                        (5 + 20i, 5 + 40j) for i < 200, j < 100, selected
#                        by SELECTCLIPREGION
#   regioni_100000.emf   1,000 x 1,000: a region of 100,000 one-pixel squares,
#                        (100 + 2i, 100 + 3j) for i < 400, j < 250, selected
#                        by EXTSELECTCLIPRGN (RGN_COPY)
#   quadratini_11000.wmf 5,000 x 6,500: a region of 11,000 squares of 8
#                        pixels, at (20 + 50i, 20 + 59j) for i < 100, j < 110
#   esclusi_4000.wmf     400 x 250: 4,000 EXCLUDECLIPRECT of a square of 2
#   esclusi_4000.emf     pixels each, at (2 + 5i, 2 + 5j) for i < 80, j < 50
#   intersecati_4000.wmf 400 x 250: 4,000 INTERSECTCLIPRECT, the k-th from
#   intersecati_4000.emf (k % 100, k % 50) to (400 - k % 100, 250 - k % 50)
#   spostati_4000.wmf    400 x 250: a comb of 1,000 parts (each row y of 0 to
#   spostati_4000.emf    250 cut to x of 10 + 100k to 20 + 100k, k < 4),
#                        moved by OFFSETCLIPRGN 4,000 times, by (1, 0) and
#                        back by (-1, 0) in turn
#   uniti_4000.emf       400 x 250: the clip first emptied (INTERSECTCLIPRECT
#                        of nothing), then 4,000 EXTSELECTCLIPRGN by RGN_OR of
#                        the squares of esclusi_4000
#   selezionati_4000.wmf 400 x 250: 4,000 regions of two squares made,
#                        selected by SELECTCLIPREGION and deleted, the k-th
#                        the k-th and 4,000 - 1 - k-th square of esclusi_4000
#   senza_regione.emf    300 x 200: EXTSELECTCLIPRGN without region data by
#                        RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF (records that
#                        change nothing)
# make_clip_costs.py FOLDER [NAME ...] writes them (or those named) there;
# run it from this folder.  Written from the published record layouts.
import os
import struct
import sys

from make_mappings import metafile, mapmode, set_, select, delete, words, emf_record
from make_metafiles import wmf_record
from make_regions import ext_select
from make_texts import emf

RED = 0x0000FF                                                    # COLORREF: 0x00BBGGRR
SELECTCLIPREGION, OFFSETCLIPRGN, EXCLUDECLIPRECT, INTERSECTCLIPRECT = 0x012C, 0x0220, 0x0415, 0x0416
EMR_EXCLUDECLIPRECT, EMR_INTERSECTCLIPRECT, EMR_OFFSETCLIPRGN, EMR_EXTSELECTCLIPRGN = 29, 30, 26, 75
RGN_OR, RGN_COPY = 2, 5


def squares(columns, rows, x0, dx, y0, dy, side):
    """Squares (left, top, right, bottom) in rows from the top down."""
    return [(x0 + dx * i, y0 + dy * j, x0 + dx * i + side, y0 + dy * j + side)
            for j in range(rows) for i in range(columns)]


SMALL = squares(80, 50, 2, 5, 2, 5, 2)                            # the 4,000 squares of 400 x 250


# ---------------------------------------------------------------- WMF

def wmf_region(rects):
    """CREATEREGION of rectangles given row by row (each row's alike in
    top and bottom, from left to right)."""
    scans = []
    for l, t, r, b in rects:
        if scans and scans[-1][0] == (t, b):
            scans[-1][1].extend((l, r))
        else:
            scans.append(((t, b), [l, r]))
    body = b''
    most = 0
    for (top, bottom), xs in scans:
        most = max(most, len(xs))
        body += struct.pack('<Hhh', len(xs), top, bottom) + words(*xs) + struct.pack('<H', len(xs))
    box = (min(r[0] for r in rects), min(r[1] for r in rects), max(r[2] for r in rects), max(r[3] for r in rects))
    # Its size field has 16 bits: a larger region's wraps round.
    head = struct.pack('<hhIHhh', 0, 6, 0, (22 + len(body)) & 0xFFFF, len(scans), most) + words(*box)
    return wmf_record(0x06FF, head + body)


def wmf_rect(function, l, t, r, b):
    return wmf_record(function, words(b, r, t, l))


def wmf_picture(width, height, clip):
    """The clip records, then the whole picture filled red."""
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, width, height)]           # ANISOTROPIC, window
    null_pen = wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0))
    brush = wmf_record(0x02FC, struct.pack('<HIH', 0, RED, 0))
    fill = [null_pen, brush, select(0), select(1), wmf_rect(0x041B, 0, 0, width + 1, height + 1)]
    return metafile(window + clip + fill, frame=(0, 0, width, height), inch=96, objects=2)


def wmf_selected(width, height, rects):
    return wmf_picture(width, height, [wmf_region(rects), wmf_record(SELECTCLIPREGION, words(0)), delete(0)])


def wmf_excluded():
    return wmf_picture(400, 250, [wmf_rect(EXCLUDECLIPRECT, *s) for s in SMALL])


def shrinking(count):
    return [(k % 100, k % 50, 400 - k % 100, 250 - k % 50) for k in range(count)]


def wmf_intersected():
    return wmf_picture(400, 250, [wmf_rect(INTERSECTCLIPRECT, *r) for r in shrinking(4000)])


COMB = [(10 + 100 * k, y, 20 + 100 * k, y + 1) for y in range(250) for k in range(4)]


def wmf_moved():
    moves = [wmf_record(OFFSETCLIPRGN, words(0, 1 if k % 2 == 0 else -1)) for k in range(4000)]
    return wmf_picture(400, 250, [wmf_region(COMB), wmf_record(SELECTCLIPREGION, words(0)), delete(0)] + moves)


def wmf_many_selected():
    out = []
    for k in range(4000):
        pair = sorted([SMALL[k], SMALL[len(SMALL) - 1 - k]], key=lambda r: (r[1], r[0]))
        out += [wmf_region(pair), wmf_record(SELECTCLIPREGION, words(0)), delete(0)]
    return wmf_picture(400, 250, out)


# ---------------------------------------------------------------- EMF

def emf_rect(kind, l, t, r, b):
    return emf_record(kind, struct.pack('<4i', l, t, r, b))


def emf_picture(width, height, clip):
    fill = [emf_record(39, struct.pack('<IIII', 1, 0, RED, 0)), emf_record(37, struct.pack('<I', 1)),  # a red brush
            emf_record(37, struct.pack('<I', 0x80000008)),                                            # NULL_PEN
            emf_rect(43, 0, 0, width + 1, height + 1)]                                                # RECTANGLE
    return emf(clip + fill, width, height)


def emf_excluded():
    return emf_picture(400, 250, [emf_rect(EMR_EXCLUDECLIPRECT, *s) for s in SMALL])


def emf_intersected():
    return emf_picture(400, 250, [emf_rect(EMR_INTERSECTCLIPRECT, *r) for r in shrinking(4000)])


def emf_moved():
    moves = [emf_record(EMR_OFFSETCLIPRGN, struct.pack('<ii', 1 if k % 2 == 0 else -1, 0)) for k in range(4000)]
    return emf_picture(400, 250, [ext_select(COMB, RGN_COPY)] + moves)


def emf_united():
    return emf_picture(400, 250, [emf_rect(EMR_INTERSECTCLIPRECT, 0, 0, 0, 0)]
                       + [ext_select([s], RGN_OR) for s in SMALL])


def emf_without_region():
    return emf_picture(300, 200, [emf_record(EMR_EXTSELECTCLIPRGN, struct.pack('<II', 0, mode)) for mode in (1, 2, 3, 4)])


FILES = {
    'regioni_20000.wmf': lambda: wmf_selected(4000, 4000, squares(200, 100, 5, 20, 5, 40, 1)),
    'regioni_100000.emf': lambda: emf_picture(1000, 1000, [ext_select(squares(400, 250, 100, 2, 100, 3, 1),
                                                                      RGN_COPY)]),
    'quadratini_11000.wmf': lambda: wmf_selected(5000, 6500, squares(100, 110, 20, 50, 20, 59, 8)),
    'esclusi_4000.wmf': wmf_excluded,
    'esclusi_4000.emf': emf_excluded,
    'intersecati_4000.wmf': wmf_intersected,
    'intersecati_4000.emf': emf_intersected,
    'spostati_4000.wmf': wmf_moved,
    'spostati_4000.emf': emf_moved,
    'uniti_4000.emf': emf_united,
    'selezionati_4000.wmf': wmf_many_selected,
    'senza_regione.emf': emf_without_region,
}

if __name__ == '__main__':
    folder = sys.argv[1]
    for name in sys.argv[2:] or FILES:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(FILES[name]())
