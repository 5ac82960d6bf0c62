#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes metafiles whose bitmaps are shorter than their headers say: every
# bitmap record of both formats, 300 x 300 pixels, one unit a pixel.  The
# bitmap is 40 x 40 pixels, 24 bits, its rows stored from the bottom up in
# four bands of 10: red, green, blue, yellow; its bits hold only the first 20
# rows (red and green).  A player draws the rows there and nothing where the
# missing ones go (never what memory held).
#   corta_stretchdib.wmf, corta_dibstretchblt.wmf, corta_stretchdibits.emf:
#       stretched onto (50, 50)-(250, 250): nothing above y = 150, green to
#       200, red to 250
#   corta_dibbitblt.wmf, corta_setdibtodev.wmf, corta_setdibitstodevice.emf:
#       copied to (50, 50), 40 x 40: nothing above y = 70, green to 80, red
#       to 90
#   corta_rle.emf: STRETCHDIBITS of the same bands run-length compressed
#       (8 bits a pixel) whose data ends after the green rows, without an end
#       of bitmap; drawn as the stretched ones
# and pattern brushes, an 8 x 8 bitmap whose bits hold its 4 bottom rows
# (red), filling (40, 40)-(260, 260) with a black outline: each row y with
# y % 8 of 4 to 7 red, the others empty:
#   corta_pennello.wmf (DIBCREATEPATTERNBRUSH), corta_pennello.emf
#   (CREATEDIBPATTERNBRUSHPT)
#   corta_pennello_largo.wmf: a pattern of 2000 x 8 pixels at 1 bit whose 32
#       bytes do not make one row: only the outline is drawn
# and bitmaps whose headers claim 8,192 x 8,192 pixels, holding a few rows:
#   corta_enorme.wmf, corta_enorme.emf: five pattern brushes (1 bit a pixel,
#       rows stored from the top, red over green: its first two rows) each
#       filling (0, 0)-(300, 40) without an outline: y = 0 red, y = 1 green,
#       nothing below; then three STRETCHDIB (STRETCHDIBITS) of the bottom
#       8 x 8 pixels of a bitmap (1 bit a pixel) whose bits hold its 4 bottom
#       rows (red under green) onto (50, 50)-(250, 250), drawn as the
#       stretched ones above; the .emf also a run-length compressed one whose
#       data jumps to its last rows and holds only them, drawn the same
#   corta_sedici.wmf: three pattern brushes of such a bitmap at 24 bits with
#       16 bytes of bits (not one row) each filling the whole picture, and
#       three STRETCHDIB of it onto the whole picture: nothing drawn but a
#       black square at (0, 0)-(10, 10)
#   corta_riga.emf: the same in an enhanced metafile, whose bitmaps must hold
#       a row: one row of 1 bit a pixel (red)
# Written from the published record layouts; run it from this folder.
import struct

from make_mappings import metafile, mapmode, set_, select, words, emf_record
from make_texts import emf
from make_metafiles import wmf_record

W = H = 300
RED, GREEN, BLUE, YELLOW = (0, 0, 255), (0, 255, 0), (255, 0, 0), (0, 255, 255)   # as stored: blue, green, red
SRCCOPY = 0x00CC0020


def info(width, height, bpp, compression=0, colours=0, size=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, compression, size, 0, 0, colours, 0)


def bands(width, height, kept_rows):
    """A 24-bit bitmap of four bands, bottom up; only its first kept_rows rows in the bits."""
    band = height // 4
    rows = []
    for y in range(kept_rows):
        pixel = bytes((RED, GREEN, BLUE, YELLOW)[y // band])
        row = pixel * width
        rows.append(row + b'\0' * (-len(row) % 4))
    return info(width, height, 24), b''.join(rows)


def bitmap():
    return bands(40, 40, 20)


def run_length():
    """The same bands at 8 bits a pixel, run-length compressed, ending after the green rows."""
    table = b''.join(bytes(c) + b'\0' for c in (RED, GREEN, BLUE, YELLOW))
    data = b''
    for y in range(20):
        data += bytes([40, y // 10, 0, 0])          # 40 pixels of one colour, end of line
    return info(40, 40, 8, compression=1, colours=4, size=len(data)) + table, data


def pattern():
    return info(8, 8, 24), (bytes(RED) * 8) * 4


def wide_pattern():
    return info(2000, 8, 1) + b'\0\0\0\0' + b'\xff\xff\xff\0', b'\x55' * 32


# ---------------------------------------------------------------- WMF

def wmf_picture(records, objects=2):
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, W, H)]                    # ANISOTROPIC, window
    return metafile(window + records, frame=(0, 0, W, H), inch=96, objects=objects)


def rop():
    return struct.pack('<I', SRCCOPY)


def stretchdib():
    head, bits = bitmap()
    return wmf_picture([wmf_record(0x0F43, rop() + words(0, 40, 40, 0, 0, 200, 200, 50, 50) + head + bits)])


def dibstretchblt():
    head, bits = bitmap()
    return wmf_picture([wmf_record(0x0B41, rop() + words(40, 40, 0, 0, 200, 200, 50, 50) + head + bits)])


def dibbitblt():
    head, bits = bitmap()
    return wmf_picture([wmf_record(0x0940, rop() + words(0, 0, 40, 40, 50, 50) + head + bits)])


def setdibtodev():
    # ColorUsage, ScanCount, StartScan, yDib, xDib, Height, Width, yDest, xDest
    head, bits = bitmap()
    return wmf_picture([wmf_record(0x0D33, words(0, 40, 0, 0, 0, 40, 40, 50, 50) + head + bits)])


def wmf_brushed(head, bits):
    outline = wmf_record(0x02FA, struct.pack('<HhhI', 0, 1, 0, 0))                 # a black pen
    brush = wmf_record(0x0142, words(5, 0) + head + bits)                        # DIBCREATEPATTERNBRUSH
    return wmf_picture([outline, select(0), brush, select(1), wmf_record(0x041B, words(260, 260, 40, 40))])


# ---------------------------------------------------------------- EMF

def stretchdibits(head, bits):
    at = 80
    body = (struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<6i', 50, 50, 0, 0, 40, 40)
            + struct.pack('<IIII', at, len(head), at + len(head), len(bits))
            + struct.pack('<II', 0, SRCCOPY) + struct.pack('<ii', 200, 200))
    return emf([emf_record(81, body + head + bits)], W, H)


def setdibitstodevice():
    head, bits = bitmap()
    at = 76
    body = (struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<6i', 50, 50, 0, 0, 40, 40)
            + struct.pack('<IIII', at, len(head), at + len(head), len(bits)) + struct.pack('<III', 0, 0, 40))
    return emf([emf_record(80, body + head + bits)], W, H)


def emf_brushed():
    head, bits = pattern()
    at = 32
    brush = emf_record(94, struct.pack('<IIIIII', 1, 0, at, len(head), at + len(head), len(bits)) + head + bits)
    return emf([brush, emf_record(37, struct.pack('<I', 1)),                    # SELECTOBJECT
                        emf_record(37, struct.pack('<I', 0x80000007)),                  # BLACK_PEN
                        emf_record(43, struct.pack('<4i', 40, 40, 260, 260))], W, H)    # RECTANGLE


# ------------------------------------------------------ headers of 8,192 rows

BIG = 8192
TWO = b'\0\0\xff\0' + b'\0\xff\0\0'                 # colour 0 red, 1 green


def big_pattern():
    """Rows stored from the top: the first red, the second green, no more."""
    stride = BIG // 8
    return info(BIG, -BIG, 1, colours=2) + TWO, b'\0' * stride + b'\xff' * stride


def big_bitmap():
    """Rows stored from the bottom: the first two red, the next two green, no more."""
    stride = BIG // 8
    return info(BIG, BIG, 1, colours=2) + TWO, b'\0' * (2 * stride) + b'\xff' * (2 * stride)


def big_run_length():
    """8 bits a pixel, run-length compressed: jumps to stored row 8184, then
    two rows of 8 red pixels, two of green, and the end of the bitmap."""
    data = b''
    for _ in range(32):
        data += bytes([0, 2, 0, 255])
    data += bytes([0, 2, 0, BIG - 8 - 32 * 255])
    for colour in (0, 0, 1, 1):
        data += bytes([8, colour, 0, 0])
    data += bytes([0, 1, 0, 0])                 # the end of the bitmap, then 2 bytes to a whole word
    return info(BIG, BIG, 8, compression=1, colours=2, size=len(data)) + TWO, data


def sixteen():
    return info(BIG, BIG, 24), bytes(range(16))


def one_row():
    return info(BIG, BIG, 1, colours=2) + TWO, b'\0' * (BIG // 8)


def null_pen_wmf():
    return wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0))                  # PS_NULL


def wmf_big(pattern, bitmap, fill, source, mark=False):
    records = [null_pen_wmf(), select(0)]
    for i in range(len(pattern)):
        records += [wmf_record(0x0142, words(5, 0) + pattern[i][0] + pattern[i][1]), select(1 + i),
                    wmf_record(0x041B, words(*fill))]
    for head, bits in bitmap:
        records.append(wmf_record(0x0F43, rop() + words(0, *source) + head + bits))
    if mark:
        records += [wmf_record(0x02FC, struct.pack('<HIH', 0, 0, 0)), select(1 + len(pattern)),
                    wmf_record(0x041B, words(10, 10, 0, 0))]
    return wmf_picture(records, objects=2 + len(pattern))


def stretchdibits_record(head, bits, target, source):
    at = 80
    x, y, w, h = target
    sx, sy, sw, sh = source
    body = (struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<6i', x, y, sx, sy, sw, sh)
            + struct.pack('<IIII', at, len(head), at + len(head), len(bits))
            + struct.pack('<II', 0, SRCCOPY) + struct.pack('<ii', w, h))
    return emf_record(81, body + head + bits)


def emf_big(pattern, bitmap, fill, mark=False):
    records = [emf_record(37, struct.pack('<I', 0x80000008))]                   # NULL_PEN
    for i, (head, bits) in enumerate(pattern):
        at = 32
        records += [emf_record(94, struct.pack('<IIIIII', 1 + i, 0, at, len(head), at + len(head), len(bits))
                               + head + bits),                                    # CREATEDIBPATTERNBRUSHPT
                    emf_record(37, struct.pack('<I', 1 + i)),
                    emf_record(43, struct.pack('<4i', *fill))]                   # RECTANGLE
    for head, bits, target, source in bitmap:
        records.append(stretchdibits_record(head, bits, target, source))
    if mark:
        records += [emf_record(37, struct.pack('<I', 0x80000004)),                # BLACK_BRUSH
                    emf_record(43, struct.pack('<4i', 0, 0, 10, 10))]
    return emf(records, W, H)


def enorme_wmf():
    # STRETCHDIB's source: height, width, y (from the bottom), x; the target: height, width, y, x
    return wmf_big([big_pattern()] * 5, [big_bitmap()] * 3, (40, 300, 0, 0), (8, 8, 0, 0, 200, 200, 50, 50))


def enorme_emf():
    bottom = [(*big_bitmap(), (50, 50, 200, 200), (0, 0, 8, 8))] * 3
    end = [(*big_run_length(), (50, 50, 200, 200), (0, BIG - 8, 8, 8))]
    return emf_big([big_pattern()] * 5, bottom + end, (0, 0, 300, 40))


def sedici_wmf():
    return wmf_big([sixteen()] * 3, [sixteen()] * 3, (300, 300, 0, 0), (BIG, BIG, 0, 0, 300, 300, 0, 0), True)


def riga_emf():
    return emf_big([one_row()] * 3, [(*one_row(), (0, 0, 300, 300), (0, 0, BIG, BIG))] * 3, (0, 0, 300, 300), True)


if __name__ == '__main__':
    files = {
        'corta_stretchdib.wmf': stretchdib(),
        'corta_dibstretchblt.wmf': dibstretchblt(),
        'corta_dibbitblt.wmf': dibbitblt(),
        'corta_setdibtodev.wmf': setdibtodev(),
        'corta_pennello.wmf': wmf_brushed(*pattern()),
        'corta_pennello_largo.wmf': wmf_brushed(*wide_pattern()),
        'corta_stretchdibits.emf': stretchdibits(*bitmap()),
        'corta_rle.emf': stretchdibits(*run_length()),
        'corta_setdibitstodevice.emf': setdibitstodevice(),
        'corta_pennello.emf': emf_brushed(),
        'corta_enorme.wmf': enorme_wmf(),
        'corta_enorme.emf': enorme_emf(),
        'corta_sedici.wmf': sedici_wmf(),
        'corta_riga.emf': riga_emf(),
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
