#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes metafiles that clip: 300 x 200 pixels, one unit a pixel, a black
# frame 2 pixels wide round them drawn first, then a red rectangle over (10, 10)-(290, 190)
# filled within the clipping region each sets (WMF and EMF alike unless
# said):
#   regione_selezionata  an L of two scans, (100, 50)-(200, 100) over
#                        (100, 100)-(150, 150), selected as the clipping region
#                        (WMF: SELECTCLIPREGION, then the region deleted;
#                        EMF: EXTSELECTCLIPRGN, RGN_COPY)
#   regione_oggetto.wmf  the L selected by SELECTOBJECT
#   regione_pettine.wmf  a comb of 2,000 parts (each row y of 0 to 200 cut
#                        to x of 10 + 28k to 20 + 28k, k of 0 to 9) selected
#                        again before each of 10,000 red lines across it, one
#                        pixel thick (a player that works such a region out
#                        again, or sets it on its painter, for every line
#                        spends minutes)
#   regione_mappata.wmf  the L in a window of two units a pixel, written in
#                        its logical units: the same L on the picture
#   regione_spostata     the L moved by OFFSETCLIPRGN (50, 20)
#   ritaglio_escluso     EXCLUDECLIPRECT (100, 40)-(200, 120): all but it
#   ritaglio_intersecato INTERSECTCLIPRECT (100, 40)-(200, 120): only it
#   ritaglio_salvato     the state saved, the L selected, saved again, a hole
#                        excluded from it, restored (the hole gone), the
#                        rectangle filled, restored (no clipping), a blue
#                        band (20, 170)-(280, 190) drawn whole
#   regioni_modi.emf     three panels 100 pixels wide: in each, (5, 20)-(35,
#                        120) intersected, then EXTSELECTCLIPRGN of (20, 60)-
#                        (50, 180) by RGN_OR, RGN_XOR and RGN_DIFF, the panel
#                        filled, the state restored
#   regioni_e_copia.emf  the same, two panels 150 wide: RGN_AND and RGN_COPY
# Rectangles take in their left and top edges, not their right and bottom
# ones.  Written from the published record layouts; run it from this folder.
import struct

from make_mappings import metafile, mapmode, set_, select, delete, words, emf_record
from make_metafiles import wmf_record
from make_objects import SAVE, emf_restore
from make_texts import emf

W, H = 300, 200
RED, BLUE = 0x0000FF, 0xFF0000                                # COLORREF: 0x00BBGGRR
L_SCANS = [((50, 100), [(100, 200)]), ((100, 150), [(100, 150)])]   # (top, bottom), [(left, right)]
SQUARE = (100, 40, 200, 120)
FILL = (10, 10, 290, 190)
FRAME = (1, 1, 299, 199)
BAND = (20, 170, 280, 190)

# ---------------------------------------------------------------- WMF

SAVEDC, RESTOREDC = 0x001E, 0x0127
SELECTCLIPREGION, OFFSETCLIPRGN, EXCLUDECLIPRECT, INTERSECTCLIPRECT = 0x012C, 0x0220, 0x0415, 0x0416


def region(scans, scale=1):
    """CREATEREGION: the region object, its scans in logical units."""
    body = b''
    most = 0
    for (top, bottom), parts in scans:
        xs = [v * scale for part in parts for v in part]
        most = max(most, len(xs))
        body += struct.pack('<Hhh', len(xs), top * scale, bottom * scale) + words(*xs) + struct.pack('<H', len(xs))
    left = min(l for _, parts in scans for l, _ in parts) * scale
    right = max(r for _, parts in scans for _, r in parts) * scale
    top, bottom = scans[0][0][0] * scale, scans[-1][0][1] * scale
    head = struct.pack('<hhIhhh', 0, 6, 0, 22 + len(body), len(scans), most) + words(left, top, right, bottom)
    return wmf_record(0x06FF, head + body)


def wmf_rect(function, l, t, r, b):
    return wmf_record(function, words(b, r, t, l))


def fill(colour, box, scale=1):
    """A null pen and a brush of the colour (places 0 and 1), the rectangle, both deleted."""
    null_pen = wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0))
    brush = wmf_record(0x02FC, struct.pack('<HIH', 0, colour, 0))
    return [null_pen, brush, select(0), select(1), wmf_rect(0x041B, *(v * scale for v in box)), delete(0), delete(1)]


def wmf_picture(records, scale=1, objects=2):
    window = [mapmode(8), set_(0x020B, 0, 0), set_(0x020C, W * scale, H * scale)]   # ANISOTROPIC, window
    frame = [wmf_record(0x02FA, struct.pack('<HhhI', 0, 2 * scale, 0, 0)),            # a black pen, 2 wide
             wmf_record(0x02FC, struct.pack('<HIH', 1, 0, 0)),                        # a hollow brush
             select(0), select(1), wmf_rect(0x041B, *(v * scale for v in FRAME)), delete(0), delete(1)]
    return metafile(window + frame + records, frame=(0, 0, W, H), inch=96, objects=objects)


def wmf_selected():
    return wmf_picture([region(L_SCANS), wmf_record(SELECTCLIPREGION, words(0)), delete(0)] + fill(RED, FILL))


def wmf_object():
    # The region kept at place 0, the null pen and the brush at 1 and 2.
    null_pen = wmf_record(0x02FA, struct.pack('<HhhI', 5, 0, 0, 0))
    brush = wmf_record(0x02FC, struct.pack('<HIH', 0, RED, 0))
    return wmf_picture([region(L_SCANS), select(0), null_pen, brush, select(1), select(2), wmf_rect(0x041B, *FILL)],
                       objects=3)


def wmf_mapped():
    return wmf_picture([region(L_SCANS, 2), wmf_record(SELECTCLIPREGION, words(0)), delete(0)] + fill(RED, FILL, 2),
                       scale=2)


def wmf_comb():
    teeth = [(10 + 28 * k, 20 + 28 * k) for k in range(10)]
    scans = [((y, y + 1), [tooth]) for y in range(H) for tooth in teeth]
    lines = [region(scans), wmf_record(0x02FA, struct.pack('<HhhI', 0, 0, 0, RED)), select(1)]
    for i in range(10000):
        lines += [wmf_record(SELECTCLIPREGION, words(0)),
                  wmf_record(0x0214, words(i % H, 0)), wmf_record(0x0213, words(i % H, W))]     # MOVETO, LINETO
    return wmf_picture(lines)


def wmf_offset():
    return wmf_picture([region(L_SCANS), wmf_record(SELECTCLIPREGION, words(0)), delete(0),
                        wmf_record(OFFSETCLIPRGN, words(20, 50))] + fill(RED, FILL))


def wmf_excluded():
    return wmf_picture([wmf_rect(EXCLUDECLIPRECT, *SQUARE)] + fill(RED, FILL))


def wmf_intersected():
    return wmf_picture([wmf_rect(INTERSECTCLIPRECT, *SQUARE)] + fill(RED, FILL))


def wmf_saved():
    return wmf_picture([wmf_record(SAVEDC), region(L_SCANS), wmf_record(SELECTCLIPREGION, words(0)), delete(0),
                        wmf_record(SAVEDC), wmf_rect(EXCLUDECLIPRECT, 120, 60, 140, 80),
                        wmf_record(RESTOREDC, words(-1))] + fill(RED, FILL)
                       + [wmf_record(RESTOREDC, words(-1))] + fill(BLUE, BAND))


# ---------------------------------------------------------------- EMF

RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY = 1, 2, 3, 4, 5


def rgn_data(rects):
    """A RegionData object of the rectangles (device units)."""
    left, top = min(r[0] for r in rects), min(r[1] for r in rects)
    right, bottom = max(r[2] for r in rects), max(r[3] for r in rects)
    return (struct.pack('<IIII', 32, 1, len(rects), 16 * len(rects)) + struct.pack('<4i', left, top, right, bottom)
            + b''.join(struct.pack('<4i', *r) for r in rects))


def ext_select(rects, mode):
    data = rgn_data(rects)
    return emf_record(75, struct.pack('<II', len(data), mode) + data)                 # EXTSELECTCLIPRGN


def l_rects():
    return [(l, t, r, b) for (t, b), parts in L_SCANS for l, r in parts]


def emf_fill(colour, box):
    return [emf_record(39, struct.pack('<IIII', 1, 0, colour, 0)), emf_record(37, struct.pack('<I', 1)),
            emf_record(37, struct.pack('<I', 0x80000008)),                              # NULL_PEN
            emf_record(43, struct.pack('<4i', *box)),                                   # RECTANGLE
            emf_record(37, struct.pack('<I', 0x80000000)), emf_record(40, struct.pack('<I', 1))]


def emf_rect(kind, l, t, r, b):
    return emf_record(kind, struct.pack('<4i', l, t, r, b))


def emf_picture(records):
    frame = [emf_record(38, struct.pack('<IIiiI', 1, 0, 2, 0, 0)), emf_record(37, struct.pack('<I', 1)),
             emf_record(37, struct.pack('<I', 0x80000005)), emf_rect(43, *FRAME),       # a black pen 2 wide, NULL_BRUSH
             emf_record(37, struct.pack('<I', 0x80000007)), emf_record(40, struct.pack('<I', 1))]
    return emf(frame + records, W, H)


def emf_selected():
    return emf_picture([ext_select(l_rects(), RGN_COPY)] + emf_fill(RED, FILL))


def emf_offset():
    return emf_picture([ext_select(l_rects(), RGN_COPY), emf_record(26, struct.pack('<ii', 50, 20))]
                       + emf_fill(RED, FILL))


def emf_excluded():
    return emf_picture([emf_rect(29, *SQUARE)] + emf_fill(RED, FILL))


def emf_intersected():
    return emf_picture([emf_rect(30, *SQUARE)] + emf_fill(RED, FILL))


def emf_saved():
    return emf_picture([SAVE, ext_select(l_rects(), RGN_COPY), SAVE, emf_rect(29, 120, 60, 140, 80), emf_restore(-1)]
                       + emf_fill(RED, FILL) + [emf_restore(-1)] + emf_fill(BLUE, BAND))


def emf_modes(modes):
    """A panel for each mode, 300 / len(modes) pixels wide."""
    out = []
    width = W // len(modes)
    for i, mode in enumerate(modes):
        x = width * i
        out += [SAVE, emf_rect(30, x + 5, 20, x + 35, 120), ext_select([(x + 20, 60, x + 50, 180)], mode)]
        out += emf_fill(RED, (x, 10, x + width, 190)) + [emf_restore(-1)]
    return emf_picture(out)


if __name__ == '__main__':
    files = {
        'regione_selezionata.wmf': wmf_selected(),
        'regione_oggetto.wmf': wmf_object(),
        'regione_mappata.wmf': wmf_mapped(),
        'regione_pettine.wmf': wmf_comb(),
        'regione_spostata.wmf': wmf_offset(),
        'ritaglio_escluso.wmf': wmf_excluded(),
        'ritaglio_intersecato.wmf': wmf_intersected(),
        'ritaglio_salvato.wmf': wmf_saved(),
        'regione_selezionata.emf': emf_selected(),
        'regione_spostata.emf': emf_offset(),
        'ritaglio_escluso.emf': emf_excluded(),
        'ritaglio_intersecato.emf': emf_intersected(),
        'ritaglio_salvato.emf': emf_saved(),
        'regioni_modi.emf': emf_modes((RGN_OR, RGN_XOR, RGN_DIFF)),
        'regioni_e_copia.emf': emf_modes((RGN_AND, RGN_COPY)),
    }
    for name, data in files.items():
        with open(name, 'wb') as f:
            f.write(data)
