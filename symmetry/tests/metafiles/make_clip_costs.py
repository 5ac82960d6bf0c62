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
#   strisce_256_triangoli.wmf, strisce_257_triangoli.wmf
#                        4,096 x 4,096: a region of 256 (or 257) stripes the
#                        whole height, 7 pixels wide, at 15k for k < 256
#                        (257), selected by SELECTCLIPREGION, then 10,000
#                        small red triangles (x, y + 16), (x + 8, y),
#                        (x + 16, y + 16) at x, y = 20 + 40i, 20 + 40j for
#                        i, j < 100: 256 stripes are as many rectangle rows
#                        as Qt lays out for a clip at once, 257 one more
#   strisce_256_linee.emf, strisce_257_linee.emf
#                        the same stripes (EXTSELECTCLIPRGN, RGN_COPY), then
#                        10,000 red lines 3 pixels wide from (x, y + 8) to
#                        (x + 16, y + 8)
#   strisce_256_testi.wmf, strisce_257_testi.wmf
#                        the same stripes, then 10,000 texts "Ab" 14 pixels
#                        high at (x, y)
#   strisce_256_bitmap.wmf, strisce_257_bitmap.wmf
#                        the same stripes, then 10,000 STRETCHDIB of a red
#                        and white 8 x 8 bitmap (one bit a pixel) at (x, y)
#   bande_23.wmf         4,096 x 4,096: a region of 4,096 rows of one pixel,
#                        32 parts each, the k-th of row y from 128k + y % 64
#                        to 4 pixels further (Qt lays it out in about 23
#                        bands), then 1,000 red rectangles over the whole
#                        picture
#   regione_riempita.wmf, regione_dipinta.wmf, regione_invertita.wmf,
#   regione_incorniciata.wmf
#                        400 x 256: one region of 32,767 parts of one unit
#                        (those of 128 scans of 2 rows, 256 parts a scan, at
#                        x = 20 + k and 200 + k for k < 128; the last scan one
#                        part fewer): two bars, (20, 0)-(148, 256) and
#                        (200, 0)-(328, 256) but the last part, then
#                        10,000 FILLREGION, PAINTREGION, INVERTREGION or
#                        FRAMEREGION (a frame of 3 x 2) of it, red
#   regioni_alternate.wmf the same size: two regions, the bars of
#                        regione_riempita and the bars moved 20 pixels
#                        right, selected in turn by SELECTCLIPREGION 10,000
#                        times in all, the k-th followed by a red rectangle
#                        across the picture over row k % 256: the even rows
#                        red in the bars, the odd ones in the bars moved
#   salvati_50000.wmf    400 x 250: 50,000 times SAVEDC then INTERSECTCLIPRECT
#   salvati_50000.emf    of the k-th rectangle of intersecati_4000
#                        ((k % 100, k % 50)-(400 - k % 100, 250 - k % 50)):
#                        (99, 49)-(301, 201) filled
#   salvati_50000_grande.emf the same ten times larger, 4,000 x 2,500 (its
#                        rectangles at fractional pixels, as its frame has
#                        them)
#   salvati_ripristinati.wmf, salvati_ripristinati.emf
#                        400 x 250: 4,000 times SAVEDC then INTERSECTCLIPRECT
#                        (k // 40, k // 40)-(400 - k // 40, 250 - k // 40);
#                        the rows 120 to 130 filled red; RESTOREDC -2,000 and
#                        the rows 60 to 70 filled green; RESTOREDC -1,000 and
#                        the rows 30 to 40 filled blue
#   strisce_257_misti.wmf, strisce_257_misti.emf
#                        4,096 x 4,096: the 257 stripes of strisce_257_linee,
#                        then shapes across the picture: an ellipse and a
#                        rectangle hatched, outlined 9 pixels wide, a line
#                        of four points, a text 300 pixels high, a bitmap
#                        stretched over 1,000 x 3,000 pixels (EMF: and a
#                        shaded rectangle)
#   senza_strisce_misti.wmf, senza_strisce_misti.emf  the same shapes unclipped
#   esclusi_salvati_4000.wmf 400 x 250: 4,000 times SAVEDC then
#                        EXCLUDECLIPRECT of the k-th square of esclusi_4000
#   lontano_e_ritorno.emf 300 x 200: INTERSECTCLIPRECT (100, 50)-(200, 150),
#                        moved by OFFSETCLIPRGN (2^31 - 1, 2^31 - 1) 1,000
#                        times, then by (-(2^31 - 1), -(2^31 - 1)) 1,000
#                        times: the square back in its place
#   lontano_e_ritorno.wmf the same by (32,767, 32,767) and back
#   incroci_2049.emf     300 x 200: a path of one polygon of 2,049 points
#   incroci_1025.emf     (or 1,025) round the picture and round a hole in it,
#                        (100, 50)-(200, 150), with a star of 2,038 (1,014)
#                        points far to the right, round (25,000, 300), each
#                        the next but about half of them (its edges cross each other
#                        hundreds of thousands of times there), selected by
#                        SELECTCLIPPATH (RGN_COPY), then a red rectangle over
#                        the picture: red but in the hole (the path's fill
#                        rule, alternate)
#   stella_65536.emf     400 x 400: a star of 32,768 spikes (65,536 points,
#   stella_131072.emf    or 131,072), between radii 190 and 120 round
#                        (200, 200), selected by SELECTCLIPPATH (RGN_COPY),
#                        then a red rectangle over the picture
#   cornici_4096.emf     400 x 400: FRAMERGN of a region of 4,096 (or
#   cornici_4097.emf     4,097) squares of 4 pixels at (6i, 6j) for i, j <
#                        64 (and one more at (390, 390)), framed 1 x 1 red
# make_clip_costs.py FOLDER [NAME ...] writes them (or those named) there;
# run it from this folder.  Written from the published record layouts.
import math
import os
import struct
import sys

from make_mappings import metafile, mapmode, set_, select, delete, words, emf_record, font, text_out
from make_metafiles import wmf_record
from make_regions import ext_select, rgn_data
from make_texts import emf, font as text_font, text

RED = 0x0000FF                                                    # COLORREF: 0x00BBGGRR
SELECTCLIPREGION, OFFSETCLIPRGN, EXCLUDECLIPRECT, INTERSECTCLIPRECT = 0x012C, 0x0220, 0x0415, 0x0416
RESTOREDC = 0x0127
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


# ---------------------------------------------------------------- a drawing's cost under any clip

SIDE = 4096
GRID = [(20 + 40 * i, 20 + 40 * j) for j in range(100) for i in range(100)]   # where the 10,000 drawings go
SAVEDC = 0x001E
EMR_SAVEDC, EMR_RESTOREDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_SELECTCLIPPATH, EMR_FRAMERGN = 33, 34, 59, 60, 67, 72


def stripes(count):
    return [(15 * k, 0, 15 * k + 7, SIDE) for k in range(count)]


def red_brush_wmf(place):
    """A null pen and a red brush, made and selected: places place and place + 1."""
    return [wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0)), wmf_record(0x02FC, struct.pack('<HIH', 0, RED, 0)),
            select(place), select(place + 1)]


def wmf_square_picture(side, records, objects):
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, side, side)]                # ANISOTROPIC, window
    return metafile(window + records, frame=(0, 0, side, side), inch=96, objects=objects)


def wmf_clip(rects):
    return [wmf_region(rects), wmf_record(SELECTCLIPREGION, words(0)), delete(0)]


def triangles_wmf(count):
    out = red_brush_wmf(0)
    for x, y in GRID:
        out.append(wmf_record(0x0324, struct.pack('<H', 3) + words(x, y + 16, x + 8, y, x + 16, y + 16)))
    return wmf_square_picture(SIDE, wmf_clip(stripes(count)) + out, 2)


def lines_emf(count):
    out = [ext_select(stripes(count), RGN_COPY),
           emf_record(38, struct.pack('<IIiiI', 1, 0, 3, 0, RED)), emf_record(37, struct.pack('<I', 1))]  # red, 3 wide
    for x, y in GRID:
        out += [emf_record(27, struct.pack('<ii', x, y + 8)), emf_record(54, struct.pack('<ii', x + 16, y + 8))]
    return emf(out, SIDE, SIDE)


def texts_wmf(count):
    out = [font(-14, 0, 'Liberation Sans'), select(0), wmf_record(0x0102, struct.pack('<H', 1)),   # SETBKMODE transparent
           wmf_record(0x0209, struct.pack('<I', RED))]                                           # SETTEXTCOLOR
    out += [text_out(x, y, 'Ab') for x, y in GRID]
    return wmf_square_picture(SIDE, wmf_clip(stripes(count)) + out, 1)


def bitmaps_wmf(count):
    head = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 1, 0, 0, 0, 0, 2, 0) + bytes((0, 0, 255, 0, 255, 255, 255, 0))
    bits = b''.join(bytes((0xA5 if y % 2 else 0x5A, 0, 0, 0)) for y in range(8))
    out = [wmf_record(0x0F43, struct.pack('<I', 0x00CC0020) + words(0, 8, 8, 0, 0, 8, 8, y, x) + head + bits)
           for x, y in GRID]
    return wmf_square_picture(SIDE, wmf_clip(stripes(count)) + out, 1)


def bands_wmf():
    rows = [(128 * k + y % 64, y, 128 * k + y % 64 + 4, y + 1) for y in range(SIDE) for k in range(32)]
    out = red_brush_wmf(0) + [wmf_rect(0x041B, 0, 0, SIDE + 1, SIDE + 1)] * 1000
    return wmf_square_picture(SIDE, wmf_clip(rows) + out, 2)


# ---------------------------------------------------------------- a region read once

BARS = [(20 + k, 2 * s, 21 + k, 2 * s + 2) for s in range(128) for k in list(range(128)) + list(range(180, 308))][:32767]


def painted_wmf(function):
    """Region at place 0 (kept), a red brush at 1, then 10,000 records painting the region."""
    brush = wmf_record(0x02FC, struct.pack('<HIH', 0, RED, 0))
    params = {0x0228: words(0, 1), 0x0429: words(0, 1, 2, 3), 0x012B: words(0), 0x012A: words(0)}[function]
    out = [wmf_region(BARS), brush, select(1)] + [wmf_record(function, params)] * 10000
    return metafile([mapmode(8), set_(0x020B, 0, 0), set_(0x020C, 400, 256)] + out, frame=(0, 0, 400, 256),
                    inch=96, objects=2)


def alternating_wmf():
    moved = [(l + 20, t, r + 20, b) for l, t, r, b in BARS]
    out = [wmf_region(BARS), wmf_region(moved)] + red_brush_wmf(2)
    for k in range(10000):
        out += [wmf_record(SELECTCLIPREGION, words(k % 2)), wmf_rect(0x041B, 0, k % 256, 401, k % 256 + 1)]
    return metafile([mapmode(8), set_(0x020B, 0, 0), set_(0x020C, 400, 256)] + out, frame=(0, 0, 400, 256),
                    inch=96, objects=4)


# ---------------------------------------------------------------- nested saves

def saved_wmf():
    out = []
    for r in shrinking(50000):
        out += [wmf_record(SAVEDC), wmf_rect(INTERSECTCLIPRECT, *r)]
    return wmf_picture(400, 250, out)


def saved_emf(scale=1):
    out = []
    for r in shrinking(50000):
        out += [emf_record(EMR_SAVEDC), emf_rect(EMR_INTERSECTCLIPRECT, *(scale * v for v in r))]
    return emf_picture(400 * scale, 250 * scale, out)


NESTED = [(k // 40, k // 40, 400 - k // 40, 250 - k // 40) for k in range(4000)]
STRIPS = [(RED, (0, 120, 401, 130)), (0x00FF00, (0, 60, 401, 70)), (0xFF0000, (0, 30, 401, 40))]


def restored_wmf():
    out = [wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0)), select(0)]                      # a null pen
    for r in NESTED:
        out += [wmf_record(SAVEDC), wmf_rect(INTERSECTCLIPRECT, *r)]
    for k, (colour, box) in enumerate(STRIPS):
        if k: out.append(wmf_record(RESTOREDC, words(-2000 if k == 1 else -1000)))
        out += [wmf_record(0x02FC, struct.pack('<HIH', 0, colour, 0)), select(1), wmf_rect(0x041B, *box), delete(1)]
    return metafile([mapmode(8), set_(0x020B, 0, 0), set_(0x020C, 400, 250)] + out, frame=(0, 0, 400, 250),
                    inch=96, objects=2)


def restored_emf():
    out = [emf_record(37, struct.pack('<I', 0x80000008))]                                       # NULL_PEN
    for r in NESTED:
        out += [emf_record(EMR_SAVEDC), emf_rect(EMR_INTERSECTCLIPRECT, *r)]
    for k, (colour, box) in enumerate(STRIPS):
        if k: out.append(emf_record(EMR_RESTOREDC, struct.pack('<i', -2000 if k == 1 else -1000)))
        out += [emf_record(39, struct.pack('<IIII', 1, 0, colour, 0)), emf_record(37, struct.pack('<I', 1)),
                emf_rect(43, *box), emf_record(37, struct.pack('<I', 0x80000000)), emf_record(40, struct.pack('<I', 1))]
    return emf(out, 400, 250)


def mixed_wmf(clipped):
    out = [wmf_record(0x02FA, struct.pack('<HhhI', 0, 9, 0, 0x00FF00)),                         # a green pen, 9 wide
           wmf_record(0x02FC, struct.pack('<HIH', 2, 0xFF0000, 3)), select(0), select(1),          # a blue hatched brush
           wmf_record(0x0418, words(SIDE - 100, SIDE - 300, 100, 200)),                              # ELLIPSE
           wmf_record(0x041B, words(3000, 3900, 500, 2500)),                                         # RECTANGLE
           wmf_record(0x0325, struct.pack('<H', 4) + words(100, 100, 4000, 2000, 300, 4000, 2000, 50)),  # POLYLINE
           delete(0), delete(1),
           font(-300, 0, 'Liberation Serif'), select(0), wmf_record(0x0209, struct.pack('<I', RED)),
           text_out(200, 1500, 'Specchio'), delete(0)]
    head = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 1, 0, 0, 0, 0, 2, 0) + bytes((0, 0, 255, 0, 255, 255, 255, 0))
    bits = b''.join(bytes((0xA5 if y % 2 else 0x5A, 0, 0, 0)) for y in range(8))
    out.append(wmf_record(0x0F43, struct.pack('<I', 0x00CC0020) + words(0, 8, 8, 0, 0, 3000, 1000, 600, 2900)
                          + head + bits))                                                        # STRETCHDIB
    return wmf_square_picture(SIDE, (wmf_clip(stripes(257)) if clipped else []) + out, 2)


def mixed_emf(clipped):
    out = [ext_select(stripes(257), RGN_COPY)] if clipped else []
    out += [emf_record(38, struct.pack('<IIiiI', 1, 0, 9, 0, 0x00FF00)),                        # a green pen, 9 wide
            emf_record(39, struct.pack('<IIII', 2, 2, 0xFF0000, 3)),                                # a blue hatched brush
            emf_record(37, struct.pack('<I', 1)), emf_record(37, struct.pack('<I', 2)),
            emf_rect(42, 200, 300, SIDE - 100, SIDE - 100),                                         # ELLIPSE
            emf_rect(43, 2500, 500, 3900, 3000),                                                    # RECTANGLE
            emf_record(87, struct.pack('<4iI', 100, 50, 4000, 4000, 4) + struct.pack('<8h', 100, 100, 4000, 2000,
                                                                                  300, 4000, 2000, 50))]  # POLYLINE16
    vertex = lambda x, y, r, g, b: struct.pack('<iiHHHH', x, y, r << 8, g << 8, b << 8, 0xFF00)
    out.append(emf_record(118, struct.pack('<4iIII', 1000, 3200, 3800, 3900, 2, 1, 0)
                          + vertex(1000, 3200, 255, 0, 0) + vertex(3800, 3900, 0, 0, 255) + struct.pack('<II', 0, 1)))
    out += [text_font(3, -300, 0, 'Liberation Serif'), emf_record(37, struct.pack('<I', 3)), emf_record(24, struct.pack('<I', RED)),
            text(200, 1500, 'Specchio')]
    head = struct.pack('<IiiHHIIiiII', 40, 8, 8, 1, 1, 0, 0, 0, 0, 2, 0) + bytes((0, 0, 255, 0, 255, 255, 255, 0))
    bits = b''.join(bytes((0xA5 if y % 2 else 0x5A, 0, 0, 0)) for y in range(8))
    body = (struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<6i', 2900, 600, 0, 0, 8, 8)
            + struct.pack('<IIII', 80, len(head), 80 + len(head), len(bits)) + struct.pack('<II', 0, 0x00CC0020)
            + struct.pack('<ii', 1000, 3000))
    out.append(emf_record(81, body + head + bits))                                              # STRETCHDIBITS
    return emf(out, SIDE, SIDE)


def saved_excluded_wmf():
    out = []
    for s in SMALL:
        out += [wmf_record(SAVEDC), wmf_rect(EXCLUDECLIPRECT, *s)]
    return wmf_picture(400, 250, out)


# ---------------------------------------------------------------- a clip moved away and back

FAR = 2 ** 31 - 1


def far_and_back_emf():
    out = [emf_rect(EMR_INTERSECTCLIPRECT, 100, 50, 200, 150)]
    out += [emf_record(EMR_OFFSETCLIPRGN, struct.pack('<ii', FAR, FAR))] * 1000
    out += [emf_record(EMR_OFFSETCLIPRGN, struct.pack('<ii', -FAR, -FAR))] * 1000
    return emf_picture(300, 200, out)


def far_and_back_wmf():
    out = [wmf_rect(INTERSECTCLIPRECT, 100, 50, 200, 150)]
    out += [wmf_record(OFFSETCLIPRGN, words(32767, 32767))] * 1000
    out += [wmf_record(OFFSETCLIPRGN, words(-32767, -32767))] * 1000
    return wmf_picture(300, 200, out)


# ---------------------------------------------------------------- clip paths

def crossing_points(count):
    """A polygon of count points round the picture and round a square hole in
    it, (100, 50)-(200, 150), with a tangle far to its right: a star of
    count - 11 points round (25,000, 300), each the next but half of them,
    whose edges all cross each other there."""
    tangle = count - 11
    step = next(s for s in range(tangle // 2, 0, -1) if math.gcd(s, tangle) == 1)
    star = [(round(25000 + 5000 * math.cos(2 * math.pi * (step * k % tangle) / tangle)),
             round(300 + 5000 * math.sin(2 * math.pi * (step * k % tangle) / tangle))) for k in range(tangle)]
    hole = [(100, 150), (200, 150), (200, 50), (100, 50), (100, 150)]
    return [(-100, -100), (400, -100), (400, 300)] + star + [(20000, 300), (-100, 300)] + hole + [(-100, 300)]


def star_points(count):
    return [(round(200 + (190 if k % 2 == 0 else 120) * math.cos(2 * math.pi * k / count)),
             round(200 + (190 if k % 2 == 0 else 120) * math.sin(2 * math.pi * k / count))) for k in range(count)]


def path_clip_emf(points, width, height):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    polygon = emf_record(86, struct.pack('<4iI', min(xs), min(ys), max(xs), max(ys), len(points))
                         + b''.join(struct.pack('<hh', *p) for p in points))                    # POLYGON16
    out = [emf_record(EMR_BEGINPATH), polygon, emf_record(EMR_ENDPATH),
           emf_record(EMR_SELECTCLIPPATH, struct.pack('<I', RGN_COPY))]
    return emf_picture(width, height, out)


def frames_emf(count):
    squares4 = squares(64, 64, 0, 6, 0, 6, 4)[:count] + [(390, 390, 394, 394)] * (count > 4096)
    data = rgn_data(squares4)
    brush = emf_record(39, struct.pack('<IIII', 2, 0, RED, 0))
    frame = emf_record(EMR_FRAMERGN, struct.pack('<4i', 0, 0, 400, 400) + struct.pack('<IIii', len(data), 2, 1, 1) + data)
    return emf([brush, frame], 400, 400)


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
    'strisce_256_triangoli.wmf': lambda: triangles_wmf(256),
    'strisce_257_triangoli.wmf': lambda: triangles_wmf(257),
    'strisce_256_linee.emf': lambda: lines_emf(256),
    'strisce_257_linee.emf': lambda: lines_emf(257),
    'strisce_256_testi.wmf': lambda: texts_wmf(256),
    'strisce_257_testi.wmf': lambda: texts_wmf(257),
    'strisce_256_bitmap.wmf': lambda: bitmaps_wmf(256),
    'strisce_257_bitmap.wmf': lambda: bitmaps_wmf(257),
    'bande_23.wmf': bands_wmf,
    'regione_riempita.wmf': lambda: painted_wmf(0x0228),
    'regione_dipinta.wmf': lambda: painted_wmf(0x012B),
    'regione_invertita.wmf': lambda: painted_wmf(0x012A),
    'regione_incorniciata.wmf': lambda: painted_wmf(0x0429),
    'regioni_alternate.wmf': alternating_wmf,
    'salvati_50000.wmf': saved_wmf,
    'salvati_50000.emf': saved_emf,
    'salvati_50000_grande.emf': lambda: saved_emf(10),
    'salvati_ripristinati.wmf': restored_wmf,
    'salvati_ripristinati.emf': restored_emf,
    'strisce_257_misti.wmf': lambda: mixed_wmf(True),
    'senza_strisce_misti.wmf': lambda: mixed_wmf(False),
    'strisce_257_misti.emf': lambda: mixed_emf(True),
    'senza_strisce_misti.emf': lambda: mixed_emf(False),
    'esclusi_salvati_4000.wmf': saved_excluded_wmf,
    'lontano_e_ritorno.emf': far_and_back_emf,
    'lontano_e_ritorno.wmf': far_and_back_wmf,
    'incroci_2049.emf': lambda: path_clip_emf(crossing_points(2049), 300, 200),
    'incroci_1025.emf': lambda: path_clip_emf(crossing_points(1025), 300, 200),
    'stella_65536.emf': lambda: path_clip_emf(star_points(65536), 400, 400),
    'stella_131072.emf': lambda: path_clip_emf(star_points(131072), 400, 400),
    'cornici_4096.emf': lambda: frames_emf(4096),
    'cornici_4097.emf': lambda: frames_emf(4097),
}

if __name__ == '__main__':
    folder = sys.argv[1]
    for name in sys.argv[2:] or FILES:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(FILES[name]())
