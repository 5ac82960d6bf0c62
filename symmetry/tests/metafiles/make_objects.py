#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes metafiles that keep a drawing state's objects through their object
# table's changes, 300 x 200 pixels each, one unit a pixel:
#   oggetti_penna      a red pen 12 wide and a cyan brush selected, the state
#                      saved, the pen deleted (while selected) and a font made
#                      in its place, the state restored, a triangle drawn: a
#                      cyan triangle with a red outline
#   oggetti_pennello   the same for a yellow brush, a pen made in its place:
#                      a yellow triangle with a blue outline
#   oggetti_carattere  the same for a font 90 pixels high, a brush made in its
#                      place: "Ab" in magenta, 90 pixels high
#   oggetti_cancellati a pen deleted while selected (no state saved) and a
#                      brush made in its place, then a triangle drawn: the pen
#                      draws on, as Windows keeps a selected object until it
#                      is deselected
# (.wmf and .emf each), and
#   ripristini.wmf     restores that name a state absolutely, too far back,
#                      with nothing saved and as 0, between three squares:
#                      a blue outline on yellow, then twice red on cyan
#                      (LibreOffice passes over a restore named absolutely,
#                      which the published layout has restore that state)
# Written from the published record layouts; run it from this folder.
import struct

from make_mappings import emf_record, metafile, select, delete, words, pen, brush, text_out, font as make_font, \
    mapmode, set_
from make_texts import emf, font as emf_font, text as emf_text, u32
from make_metafiles import wmf_record

W, H = 300, 200
RED, CYAN, BLUE, YELLOW, MAGENTA, GREEN = 0x0000FF, 0xFFFF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x008000
SAVEDC, RESTOREDC = 0x001E, 0x0127
SQUARE = (90, 40, 210, 160)          # left, top, right, bottom


# ---------------------------------------------------------------- WMF

def restore(n):
    return wmf_record(RESTOREDC, words(n))


def polygon(l, t, r, b):
    # A right triangle, its right angle at the bottom left: not the same
    # upside down.
    pts = ((l, t), (r, b), (l, b))
    return wmf_record(0x0324, struct.pack('<H', len(pts)) + b''.join(words(x, y) for x, y in pts))


def rectangle(l, t, r, b):
    return wmf_record(0x041B, words(b, r, t, l))


def wmf_picture(records, objects=2):
    # The window set as the frame (LibreOffice draws a text-only picture
    # without one as nothing).
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, W, H)]                    # ANISOTROPIC, window
    return metafile(window + records, frame=(0, 0, W, H), inch=96, objects=objects)


def wmf_pen():
    # Pen 0, brush 1; the font takes place 0.
    return wmf_picture([pen(RED, 12), brush(CYAN), select(0), select(1), wmf_record(SAVEDC), delete(0),
                        make_font(-20, 0, 'Liberation Sans'), restore(-1), polygon(*SQUARE)])


def wmf_brush():
    # Pen 0, brush 1; the new pen takes place 1.
    return wmf_picture([pen(BLUE, 12), brush(YELLOW), select(0), select(1), wmf_record(SAVEDC), delete(1),
                        pen(GREEN, 2), restore(-1), polygon(*SQUARE)])


def wmf_font():
    # Font 0; the brush takes its place.
    return wmf_picture([wmf_font_(-90), select(0), wmf_record(0x0209, struct.pack('<I', MAGENTA)),  # SETTEXTCOLOR
                        wmf_record(0x0102, struct.pack('<H', 1)),                                  # SETBKMODE transparent
                        wmf_record(SAVEDC), delete(0), brush(GREEN), restore(-1), text_out(60, 40, 'Ab')])


def wmf_font_(height):
    return make_font(height, 0, 'Liberation Sans', weight=700)


def wmf_deleted():
    return wmf_picture([pen(RED, 12), brush(CYAN), select(0), select(1), delete(0), brush(GREEN),
                        polygon(*SQUARE)])


def restores():
    # Three squares in a row; the states saved and restored between them.
    a, b, c = (20, 60, 100, 140), (110, 60, 190, 140), (200, 60, 280, 140)
    return wmf_picture([pen(RED, 10), brush(CYAN), select(0), select(1), wmf_record(SAVEDC),      # 1: red, cyan
                        pen(0x008000, 10), brush(YELLOW), select(2), select(3), wmf_record(SAVEDC),  # 2: green, yellow
                        pen(BLUE, 10), select(4),
                        restore(-5),          # further back than saved: nothing changes
                        rectangle(*a),        # blue on yellow
                        restore(1),           # the first state saved: red on cyan, nothing left saved
                        rectangle(*b),
                        restore(-1),          # nothing saved: nothing changes
                        restore(0),           # no state: nothing changes
                        rectangle(*c)], objects=5)


# ---------------------------------------------------------------- EMF

def emf_pen(handle, color, width):
    return emf_record(38, struct.pack('<IIiiI', handle, 0, width, 0, color))          # CREATEPEN


def emf_brush(handle, color):
    return emf_record(39, struct.pack('<IIII', handle, 0, color, 0))                  # CREATEBRUSHINDIRECT


def emf_polygon(l, t, r, b):
    pts = ((l, t), (r, b), (l, b))
    return emf_record(86, struct.pack('<4iI', l, t, r, b, len(pts))                   # POLYGON16
                      + b''.join(struct.pack('<hh', x, y) for x, y in pts))



SAVE = emf_record(33)


def emf_restore(n):
    return emf_record(34, struct.pack('<i', n))


def emf_picture(records):
    return emf(records, W, H)


def emf_pen_case():
    return emf_picture([emf_pen(1, RED, 12), emf_brush(2, CYAN), u32(37, 1), u32(37, 2), SAVE, u32(40, 1),
                        emf_font(1, -20, 0, 'Liberation Sans'), emf_restore(-1), emf_polygon(*SQUARE)])


def emf_brush_case():
    return emf_picture([emf_pen(1, BLUE, 12), emf_brush(2, YELLOW), u32(37, 1), u32(37, 2), SAVE, u32(40, 2),
                        emf_pen(2, GREEN, 2), emf_restore(-1), emf_polygon(*SQUARE)])


def emf_font_case():
    return emf_picture([emf_font(1, -90, 0, 'Liberation Sans', weight=700), u32(37, 1),
                        u32(24, MAGENTA), u32(18, 1),                                  # SETTEXTCOLOR, SETBKMODE
                        SAVE, u32(40, 1), emf_brush(1, GREEN), emf_restore(-1), emf_text(60, 40, 'Ab')])


def emf_deleted_case():
    return emf_picture([emf_pen(1, RED, 12), emf_brush(2, CYAN), u32(37, 1), u32(37, 2), u32(40, 1),
                        emf_brush(1, GREEN), emf_polygon(*SQUARE)])


if __name__ == '__main__':
    files = {
        'oggetti_penna.wmf': wmf_pen(),
        'oggetti_pennello.wmf': wmf_brush(),
        'oggetti_carattere.wmf': wmf_font(),
        'oggetti_cancellati.wmf': wmf_deleted(),
        'ripristini.wmf': restores(),
        'oggetti_penna.emf': emf_pen_case(),
        'oggetti_pennello.emf': emf_brush_case(),
        'oggetti_carattere.emf': emf_font_case(),
        'oggetti_cancellati.emf': emf_deleted_case(),
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
