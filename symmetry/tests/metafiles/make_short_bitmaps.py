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
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
