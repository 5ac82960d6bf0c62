#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes Windows metafiles that draw one scene, 300 x 200 pixels with its y
# axis down, through different mappings of their logical coordinates: a
# window whose extent is negative (y up, as old clip art has it), a viewport
# that flips, MM_ISOTROPIC, the metric modes and MM_TWIPS, extents scaled and
# origins moved, the mapping changed between a saved and a restored state, and
# plain pixels.  "testo_ruotato" holds only texts, of several escapements and
# alignments, in a y-up window, one in the Symbol face.  "archi" and
# "archi_su" hold arcs, chords and pies in every quarter, in plain pixels and
# in a y-up window: both draw the same picture; so do the .emf ones.  Each file is drawn
# upright and whole by a player that maps as Windows does; the scene has a
# frame round it, so that what a player draws is the picture's whole size.
# Written from the published record layouts; run it from this folder.
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures'))
from make_metafiles import wmf_record  # noqa: E402

W, H = 300, 200
BLACK, RED, BLUE, GREEN = 0x000000, 0x0000FF, 0xFF0000, 0x008000  # COLORREF: 0x00BBGGRR

SETMAPMODE, SETWINDOWORG, SETWINDOWEXT = 0x0103, 0x020B, 0x020C
SETVIEWPORTORG, SETVIEWPORTEXT, OFFSETWINDOWORG, SCALEWINDOWEXT = 0x020D, 0x020E, 0x020F, 0x0410
SAVEDC, RESTOREDC = 0x001E, 0x0127
TEXT, LOMETRIC, HIMETRIC, LOENGLISH, HIENGLISH, TWIPS, ISOTROPIC, ANISOTROPIC = range(1, 9)


def words(*values):
    return struct.pack('<%dh' % len(values), *values)


def set_(function, x, y):
    # Points and sizes are written y first.
    return wmf_record(function, words(int(y), int(x)))


def pen(color, width=0):
    return wmf_record(0x02FA, struct.pack('<HhhI', 0, width, 0, color))       # CREATEPENINDIRECT


def brush(color, style=0):
    return wmf_record(0x02FC, struct.pack('<HIH', style, color, 0))           # CREATEBRUSHINDIRECT


def select(i):
    return wmf_record(0x012D, struct.pack('<H', i))


def delete(i):
    return wmf_record(0x01F0, struct.pack('<H', i))


class Scene:
    """The records of the scene, its points given in pixels and written in
    the logical units that to_logical makes of them."""

    def __init__(self, to_logical):
        self.to = to_logical

    def box(self, function, l, t, r, b):
        x1, y1 = self.to(l, t)
        x2, y2 = self.to(r, b)
        return wmf_record(function, words(int(round(y2)), int(round(x2)), int(round(y1)), int(round(x1))))

    def shape(self, color, record, outline=BLACK):
        # Pen 0 and brush 1, selected, drawn with, deleted.
        return [pen(outline), brush(color), select(0), select(1), record, delete(0), delete(1)]

    def frame(self):
        return [pen(BLACK), brush(0, 1), select(0), select(1),                 # hollow brush
                self.box(0x041B, 1, 1, W - 1, H - 1), delete(0), delete(1)]

    def rectangle(self):
        return self.shape(RED, self.box(0x041B, 20, 20, 120, 90))

    def triangle(self):
        pts = [self.to(x, y) for x, y in ((150, 180), (200, 40), (250, 180))]
        body = struct.pack('<H', len(pts)) + b''.join(words(int(round(x)), int(round(y))) for x, y in pts)
        return self.shape(BLUE, wmf_record(0x0324, body))

    def ellipse(self):
        return self.shape(GREEN, self.box(0x0418, 30, 120, 110, 185))

    def all(self):
        return self.frame() + self.rectangle() + self.triangle() + self.ellipse()


def metafile(records, frame=None, inch=1440, objects=2):
    """The header (and a placeable one when a frame, in logical units, is
    given) before the records and the end record; the header's object table
    of the given size."""
    records = records + [struct.pack('<IH', 3, 0)]
    body = b''.join(records)
    biggest = max(struct.unpack_from('<I', r)[0] for r in records)
    out = struct.pack('<HHHIHIH', 1, 9, 0x0300, 9 + len(body) // 2, objects, biggest, 0) + body
    if frame:
        head = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, *frame, inch, 0)
        checksum = 0
        for (word,) in struct.iter_unpack('<H', head):
            checksum ^= word
        out = head + struct.pack('<H', checksum) + out
    return out


def window_up():
    # Twips, the window's origin at the top and its height negative.
    s = Scene(lambda x, y: (x * 15, (H - y) * 15))
    return metafile([mapmode(ANISOTROPIC),
                     set_(SETWINDOWORG, 0, H * 15), set_(SETWINDOWEXT, W * 15, -H * 15)] + s.all(),
                    frame=(0, 0, W * 15, H * 15))


def window_up_unframed():
    # The same without a placeable header, and no viewport extent.
    s = Scene(lambda x, y: (x * 15, (H - y) * 15))
    return metafile([mapmode(ANISOTROPIC), set_(SETWINDOWORG, 0, H * 15), set_(SETWINDOWEXT, W * 15, -H * 15)]
                    + s.all())


def mapmode(mode):
    return wmf_record(SETMAPMODE, struct.pack('<H', mode))


def viewport_up():
    # No frame; the viewport's origin at the bottom and its height negative.
    s = Scene(lambda x, y: (x * 5, (H - y) * 5))
    return metafile([mapmode(ANISOTROPIC), set_(SETWINDOWORG, 0, 0), set_(SETWINDOWEXT, W * 5, H * 5),
                     set_(SETVIEWPORTORG, 0, H), set_(SETVIEWPORTEXT, W, -H)] + s.all())


def isotropic():
    # The viewport asks twice the height; isotropic mapping keeps units square.
    s = Scene(lambda x, y: (x * 2, y * 2))
    return metafile([mapmode(ISOTROPIC), set_(SETWINDOWEXT, W * 2, H * 2), set_(SETVIEWPORTEXT, W, H * 2)]
                    + s.all())


METRIC = {'lometric': (LOMETRIC, 254), 'himetric': (HIMETRIC, 2540), 'loenglish': (LOENGLISH, 100),
          'hienglish': (HIENGLISH, 1000), 'twips': (TWIPS, 1440)}


def metric(mode, per_inch):
    # Fixed units, the y axis up: the scene lies below the origin.
    k = per_inch / 96
    s = Scene(lambda x, y: (x * k, -y * k))
    return metafile([mapmode(mode)] + s.all(), frame=(0, 0, round(W * k), round(H * k)), inch=per_inch)


def saved_and_restored():
    # The triangle drawn in a window twice as large and moved, set after a
    # save; the ellipse after the restore, in the first window again.
    first = Scene(lambda x, y: (x * 10, y * 10))
    second = Scene(lambda x, y: (x * 20 - 500, y * 20 - 700))
    return metafile([mapmode(ANISOTROPIC), set_(SETWINDOWORG, 0, 0), set_(SETWINDOWEXT, W * 10, H * 10)]
                    + first.frame() + first.rectangle()
                    + [wmf_record(SAVEDC), set_(SETWINDOWORG, -500, -700), set_(SETWINDOWEXT, W * 20, H * 20)]
                    + second.triangle()
                    + [wmf_record(RESTOREDC, words(-1))]
                    + first.ellipse(), frame=(0, 0, W * 10, H * 10), inch=960)


def scaled_and_moved():
    # An extent scaled by a half and an origin moved twice, without a frame.
    s = Scene(lambda x, y: (x * 5 + 150, y * 5 + 150))
    return metafile([mapmode(ANISOTROPIC), set_(SETWINDOWEXT, W * 10, H * 10),
                     wmf_record(SCALEWINDOWEXT, words(2, 1, 2, 1)),
                     set_(SETWINDOWORG, 100, 100), set_(OFFSETWINDOWORG, 50, 50)] + s.all())


def pixels():
    # No frame, no window: MM_TEXT, one unit a pixel.
    return metafile(Scene(lambda x, y: (x, y)).all())


def font(height, escapement, face, charset=0, weight=400):
    body = struct.pack('<hhhhhBBBBBBBB', height, 0, escapement, escapement, weight, 0, 0, 0, charset,
                       0, 0, 0, 0) + face.encode('cp1252').ljust(32, b'\0')
    return wmf_record(0x02FB, body)


def text_out(x, y, s):
    body = s.encode('cp1252')
    return wmf_record(0x0521, struct.pack('<H', len(body)) + body + (b'\0' if len(body) % 2 else b'')
                      + words(int(y), int(x)))


def rotated_texts():
    # A y-up window in twips; heights in characters (negative).
    to = lambda x, y: (x * 15, (H - y) * 15)  # noqa: E731
    out = [mapmode(ANISOTROPIC), set_(SETWINDOWORG, 0, H * 15), set_(SETWINDOWEXT, W * 15, -H * 15),
           wmf_record(0x0102, struct.pack('<H', 1)),                              # SETBKMODE transparent
           wmf_record(0x0209, struct.pack('<I', BLUE))]                           # SETTEXTCOLOR

    def text(x, y, words_, escapement, align, face='Liberation Sans', charset=0, height=24):
        lx, ly = to(x, y)
        return [font(-height * 15, escapement, face, charset), select(0),
                wmf_record(0x012E, struct.pack('<H', align)), text_out(lx, ly, words_), delete(0)]

    TOP, BASELINE, BOTTOM, CENTER, RIGHT = 0, 24, 8, 6, 2
    out += text(130, 30, 'Ciao', 0, TOP)                     # top left at the point
    out += text(290, 190, 'Destra', 0, RIGHT | BOTTOM)       # bottom right at the point
    out += text(200, 115, 'Centro', 0, CENTER | BASELINE)
    # The escapements count counter-clockwise in logical units: with the y
    # axis up, 2700 reads upwards as seen, 900 downwards.
    out += text(20, 190, 'Su', 2700, BASELINE)               # reads upwards
    out += text(280, 20, 'Giù', 900, TOP)                    # reads downwards
    out += text(140, 180, 'Obliquo', 3150, BASELINE, height=18)  # rises to the right
    out += text(30, 130, 'abgp', 0, TOP, face='Symbol', charset=2)  # Greek letters
    return metafile(out, frame=(0, 0, W * 15, H * 15))


def arcs(to_logical, mapping):
    """Arcs, chords and pies, one a quarter of the ellipse in each column:
    the bottom right, top right, top left and bottom left, each from the
    end of the quarter that comes first counter-clockwise (as Windows draws
    them) to the other; the first one starts straight below the centre and
    ends straight to its right."""
    s = Scene(to_logical)
    out = list(mapping)
    cw, ch = W / 4, (H - 10) / 3
    for row, (function, color) in enumerate(((0x0817, BLACK), (0x0830, RED), (0x081A, BLUE))):
        for col in range(4):
            l, t = col * cw + 12, 5 + row * ch + 6
            r, b = l + cw - 24, t + ch - 12
            cx, cy = (l + r) / 2, (t + b) / 2
            ends = [((cx, b), (r, cy)), ((r, cy), (cx, t)), ((cx, t), (l, cy)), ((l, cy), (cx, b))][col]
            pts = [s.to(*p) for p in ((l, t), (r, b)) + ends]
            (x1, y1), (x2, y2), (xs, ys), (xe, ye) = [(int(round(x)), int(round(y))) for x, y in pts]
            record = wmf_record(function, words(ye, xe, ys, xs, y2, x2, y1, x1))
            out += [pen(BLACK, 3 if function == 0x0817 else 0), brush(color), select(0), select(1), record,
                    delete(0), delete(1)]
    return out


def emf_record(kind, body=b''):
    return struct.pack('<II', kind, 8 + len(body)) + body


def arcs_emf(to_logical, mapping):
    """The arcs, chords and pies of arcs() as an enhanced metafile: the
    mapping records (logical units to the 300 x 200 pixels of a reference
    device of 96 dots per inch), then the shapes."""
    s = Scene(to_logical)
    recs = list(mapping)
    cw, ch = W / 4, (H - 10) / 3
    for row, (kind, color) in enumerate(((45, BLACK), (46, RED), (47, BLUE))):   # ARC, CHORD, PIE
        for col in range(4):
            l, t = col * cw + 12, 5 + row * ch + 6
            r, b = l + cw - 24, t + ch - 12
            cx, cy = (l + r) / 2, (t + b) / 2
            ends = [((cx, b), (r, cy)), ((r, cy), (cx, t)), ((cx, t), (l, cy)), ((l, cy), (cx, b))][col]
            pts = [s.to(*p) for p in ((l, t), (r, b)) + ends]
            values = [int(round(v)) for p in pts for v in p]
            width = (3 if kind == 45 else 0) * (15 if mapping else 1)
            recs += [emf_record(38, struct.pack('<IIiiI', 1, 0, width, 0, BLACK)),     # CREATEPEN 1
                     emf_record(39, struct.pack('<IIII', 2, 0, color, 0)),            # CREATEBRUSHINDIRECT 2
                     emf_record(37, struct.pack('<I', 1)), emf_record(37, struct.pack('<I', 2)),
                     emf_record(kind, struct.pack('<8i', *values)),
                     emf_record(37, struct.pack('<I', 0x80000007)), emf_record(37, struct.pack('<I', 0x80000005)),
                     emf_record(40, struct.pack('<I', 1)), emf_record(40, struct.pack('<I', 2))]
    return emf_picture(recs)


def emf_picture(recs, objects=3):
    """An enhanced metafile of the records, ended, framed W x H pixels of a
    reference device of 96 dots per inch."""
    recs = recs + [emf_record(14, struct.pack('<III', 0, 16, 20))]                # EOF
    frame = struct.pack('<iiii', 0, 0, round(W * 2540 / 96) - 1, round(H * 2540 / 96) - 1)
    body = b''.join(recs)
    size = 108 + len(body)
    header = (struct.pack('<II', 1, 108) + struct.pack('<iiii', 0, 0, W - 1, H - 1) + frame
              + struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, size, len(recs) + 1, objects, 0, 0, 0, 0)
              + struct.pack('<iiii', 960, 960, 254, 254) + struct.pack('<III', 0, 0, 0)
              + struct.pack('<ii', 254000, 254000))
    return header + body


if __name__ == '__main__':
    files = {
        'finestra_su.wmf': window_up(),
        'finestra_su_senza_cornice.wmf': window_up_unframed(),
        'viewport_su.wmf': viewport_up(),
        'isotropico.wmf': isotropic(),
        'salva_ripristina.wmf': saved_and_restored(),
        'scala_sposta.wmf': scaled_and_moved(),
        'pixel.wmf': pixels(),
        'testo_ruotato.wmf': rotated_texts(),
        'archi.wmf': metafile(arcs(lambda x, y: (x, y), []), frame=(0, 0, W, H), inch=96),
        'archi_su.wmf': metafile(arcs(lambda x, y: (x * 15, (H - y) * 15),
                                      [mapmode(ANISOTROPIC), set_(SETWINDOWORG, 0, H * 15),
                                       set_(SETWINDOWEXT, W * 15, -H * 15)]),
                                 frame=(0, 0, W * 15, H * 15)),
        'archi.emf': arcs_emf(lambda x, y: (x, y), []),
        'archi_su.emf': arcs_emf(lambda x, y: (x * 15, (H - y) * 15),
                                 [emf_record(17, struct.pack('<I', ANISOTROPIC)),          # SETMAPMODE
                                  emf_record(10, struct.pack('<ii', 0, H * 15)),           # SETWINDOWORGEX
                                  emf_record(9, struct.pack('<ii', W * 15, -H * 15)),      # SETWINDOWEXTEX
                                  emf_record(11, struct.pack('<ii', W, H))]),              # SETVIEWPORTEXTEX
    }
    for name, (mode, per_inch) in METRIC.items():
        files['metrica_%s.wmf' % name] = metric(mode, per_inch)
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
