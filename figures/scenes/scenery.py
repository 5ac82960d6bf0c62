# SPDX-License-Identifier: GPL-3.0-or-later
"""Scenery shared by the scenes: sun, clouds, trees, flowers, houses, meadows, labels."""

import math

from svg import (INK, WHITE, SUN, WOOD, WOOD_DARK, WALL, WALL_IN, CARD, MEADOW,
                 MEADOW_EDGE, GRASS_DARK, clip, g, rect, circle, ellipse, line, path, polygon,
                 rounded_polygon, fmt)
from figure import shape_symbol, ring_row


def sun(cx, cy, r=26):
    rays = []
    for i in range(10):
        a = i * math.pi / 5
        rays.append(line(cx + math.cos(a) * (r + 7), cy + math.sin(a) * (r + 7),
                         cx + math.cos(a) * (r + 17), cy + math.sin(a) * (r + 17),
                         stroke="#F5B82E", stroke_width=5, stroke_linecap="round"))
    face = [circle(cx - 8, cy - 4, 2.6, fill=INK), circle(cx + 8, cy - 4, 2.6, fill=INK),
            path("M %s %s Q %s %s %s %s" % (fmt(cx - 9), fmt(cy + 6), fmt(cx), fmt(cy + 14),
                                              fmt(cx + 9), fmt(cy + 6)),
                 fill="none", stroke=INK, stroke_width=2.5, stroke_linecap="round"),
            ellipse(cx - 15, cy + 5, 4, 2.5, fill="#FF9A7A", fill_opacity=0.6),
            ellipse(cx + 15, cy + 5, 4, 2.5, fill="#FF9A7A", fill_opacity=0.6)]
    return g(rays + [circle(cx, cy, r, fill=SUN, stroke="#F0A82A", stroke_width=3)] + face)


def cloud(cx, cy, s=1.0):
    parts = [(-22, 4, 16), (0, -6, 20), (22, 2, 15), (8, 8, 16), (-8, 8, 15)]
    return g([circle(cx + dx * s, cy + dy * s, r * s, fill=WHITE) for dx, dy, r in parts] +
             [ellipse(cx, cy + 12 * s, 36 * s, 8 * s, fill=WHITE)], fill_opacity=0.95)


def tree(cx, base, s=1.0):
    return g([
        ellipse(cx + 4 * s, base + 2 * s, 26 * s, 5 * s, fill="#000000", fill_opacity=0.12),
        path("M %s %s L %s %s L %s %s L %s %s Z" % (
            fmt(cx - 6 * s), fmt(base), fmt(cx - 4 * s), fmt(base - 34 * s),
            fmt(cx + 4 * s), fmt(base - 34 * s), fmt(cx + 6 * s), fmt(base)),
            fill=WOOD, stroke=WOOD_DARK, stroke_width=2.5, stroke_linejoin="round"),
        circle(cx, base - 52 * s, 26 * s, fill="#6CC24A", stroke="#3F8A2E", stroke_width=3),
        circle(cx - 17 * s, base - 40 * s, 15 * s, fill="#6CC24A", stroke="#3F8A2E", stroke_width=3),
        circle(cx + 17 * s, base - 40 * s, 15 * s, fill="#6CC24A", stroke="#3F8A2E", stroke_width=3),
        ellipse(cx - 3 * s, base - 44 * s, 30 * s, 14 * s, fill="#6CC24A"),
        ellipse(cx - 9 * s, base - 62 * s, 8 * s, 5 * s, fill=WHITE, fill_opacity=0.3),
        circle(cx + 10 * s, base - 55 * s, 3.5 * s, fill="#FF6B6B"),
        circle(cx - 12 * s, base - 36 * s, 3.5 * s, fill="#FF6B6B"),
    ])


def flower(cx, cy, colour="#FF8FB1", s=1.0):
    petals = [circle(cx + math.cos(i * 1.2566) * 4.2 * s, cy + math.sin(i * 1.2566) * 4.2 * s,
                     3.4 * s, fill=colour) for i in range(5)]
    return g([line(cx, cy + 3 * s, cx, cy + 11 * s, stroke=GRASS_DARK, stroke_width=2)] + petals +
             [circle(cx, cy, 2.6 * s, fill="#FFD93D")])


def grass_tuft(cx, cy, s=1.0):
    d = "M %s %s Q %s %s %s %s M %s %s Q %s %s %s %s M %s %s Q %s %s %s %s" % (
        fmt(cx - 5 * s), fmt(cy), fmt(cx - 7 * s), fmt(cy - 6 * s), fmt(cx - 9 * s), fmt(cy - 10 * s),
        fmt(cx), fmt(cy), fmt(cx), fmt(cy - 8 * s), fmt(cx + 1 * s), fmt(cy - 13 * s),
        fmt(cx + 5 * s), fmt(cy), fmt(cx + 7 * s), fmt(cy - 6 * s), fmt(cx + 10 * s), fmt(cy - 9 * s))
    return path(d, fill="none", stroke=GRASS_DARK, stroke_width=2, stroke_linecap="round")


def roof_tiles(points):
    """Light scallop lines on a roof, inside the triangle given by its points."""
    (lx, by), (rx, _), (ax, ay) = points
    out = []
    for f in (0.33, 0.66):
        y = ay + (by - ay) * f
        half = (rx - lx) / 2 * f
        out.append(line(ax - half + 6, y, ax + half - 6, y, stroke=WHITE, stroke_opacity=0.35,
                        stroke_width=3, stroke_linecap="round"))
    return out


def meadow(name, x, y, w, h, cmd, flowers=(), rx=34):
    """A fenced meadow: a click or a drop on it reports cmd."""
    parts = [rect(x + 4, y + 6, w, h, rx=rx, fill="#000000", fill_opacity=0.10),
             rect(x, y, w, h, rx=rx, fill=MEADOW, stroke=MEADOW_EDGE, stroke_width=5)]
    # a dashed-looking fence of little posts along the border
    posts = []
    step = 26
    n = int((w - 2 * rx) // step)
    for i in range(n + 1):
        px = x + rx + i * (w - 2 * rx) / max(n, 1)
        posts.append(rect(px - 2.5, y - 6, 5, 11, rx=2, fill=WOOD, stroke=WOOD_DARK, stroke_width=1.5))
        posts.append(rect(px - 2.5, y + h - 5, 5, 11, rx=2, fill=WOOD, stroke=WOOD_DARK,
                          stroke_width=1.5))
    n = int((h - 2 * rx) // step)
    for i in range(n + 1):
        py = y + rx + i * (h - 2 * rx) / max(n, 1)
        posts.append(rect(x - 6, py - 2.5, 11, 5, ry=2, fill=WOOD, stroke=WOOD_DARK, stroke_width=1.5))
        posts.append(rect(x + w - 5, py - 2.5, 11, 5, ry=2, fill=WOOD, stroke=WOOD_DARK,
                          stroke_width=1.5))
    deco = [flower(fx, fy, c, 0.8) for fx, fy, c in flowers]
    return clip(name, parts + posts + deco, data_click=cmd, data_target=cmd, data_cursor="hand")


def no_mark(r=21):
    """A red 'no' sign (ring and bar) with a white rim, seen on any colour."""
    d = r * 0.69
    out = []
    for colour, width in ((WHITE, 9), ("#E8342E", 5)):
        out.append(circle(0, 0, r, fill="none", stroke=colour, stroke_width=width))
        out.append(line(-d, d, d, -d, stroke=colour, stroke_width=width, stroke_linecap="round"))
    return out


def label(name, x, y, pointer, *, shown=None, colour=None, scale=1.0, no=False,
          symbol_shape=None, symbol_holes=None, with_holes=True):
    """A sign with the picture of one characteristic: the shapes, a colour patch,
    one to three holes, and a red 'no' mark across the picture.

    pointer: 'up', 'down', 'left', 'right' or None: a small arrow towards its meadow.
    shown: which picture the file shows (for a browser), e.g. 'tondo', 'colore', 'buchi2'.
    """
    w, h = 64, 56
    card = []
    ptr = {
        "up": [(-10, -h / 2 + 1), (0, -h / 2 - 13), (10, -h / 2 + 1)],
        "down": [(-10, h / 2 - 1), (0, h / 2 + 13), (10, h / 2 - 1)],
        "left": [(-w / 2 + 1, -10), (-w / 2 - 13, 0), (-w / 2 + 1, 10)],
        "right": [(w / 2 - 1, -10), (w / 2 + 13, 0), (w / 2 - 1, 10)],
    }
    if pointer:
        card.append(polygon(ptr[pointer], fill=WOOD, stroke=WOOD_DARK, stroke_width=3,
                            stroke_linejoin="round"))
    card.append(rect(-w / 2 + 3, -h / 2 + 4, w, h, rx=12, fill="#000000", fill_opacity=0.15))
    card.append(rect(-w / 2, -h / 2, w, h, rx=12, fill=WOOD, stroke=WOOD_DARK, stroke_width=3))
    card.append(rect(-w / 2 + 6, -h / 2 + 6, w - 12, h - 12, rx=8, fill=CARD, stroke="#E3D3B0",
                     stroke_width=1.5))
    pics = []
    for s, nm in ((1, "tondo"), (2, "quadrato"), (3, "rettangolo"), (4, "triangolo")):
        pics.append(clip(nm, [shape_symbol(s, 0.95)], hidden=shown != nm))
    pics.append(clip("colore", [
        path("M -15 -2 Q -17 -15 -3 -16 Q 10 -19 15 -7 Q 20 5 11 13 Q 0 19 -10 13 Q -19 8 -15 -2 Z",
             data_colour="fill", fill=colour or "#0000FF", stroke=INK, stroke_width=2.5,
             stroke_linejoin="round"),
        ellipse(-5, -8, 5, 3, fill=WHITE, fill_opacity=0.45)], hidden=shown != "colore"))
    if with_holes:
        for n in (1, 2, 3):
            pics.append(clip("buchi%d" % n, ring_row(n, 0, 15, 6, 2.5), hidden=shown != "buchi%d" % n))
    pics.append(clip("no", no_mark(), hidden=not no))
    return clip(name, card + pics, x=x, y=y, scale=scale)


def house(name, a, b, roof_colour, cmd):
    """A house of the three-houses game: six places, lower row at y=b (x = a, a+35,
    a+70), upper row at y=b-40; its roof is the colourable clip 'tetto'."""
    left, right = a - 36, a + 106
    top, bottom = b - 66, b + 26
    cx = (left + right) / 2
    roof = [(left - 12, top + 2), (right + 12, top + 2), (cx, top - 60)]
    parts = [
        # chimney behind the roof
        rect(cx + 34, top - 58, 16, 34, rx=2, fill="#D9825B", stroke=INK, stroke_width=3),
        rect(cx + 31, top - 62, 22, 7, rx=2, fill="#C46A45", stroke=INK, stroke_width=3),
        # shadow and walls
        rect(left + 6, top + 6, right - left, bottom - top, rx=6, fill="#000000", fill_opacity=0.13),
        rect(left, top, right - left, bottom - top, rx=6, fill=WALL, stroke=INK, stroke_width=4),
        rect(left + 7, top + 7, right - left - 14, bottom - top - 14, rx=8, fill=WALL_IN,
             stroke="#E6CFA2", stroke_width=2),
        # the shelf the upper row stands on, and the floor
        rect(left + 7, b - 23, right - left - 14, 4, rx=2, fill="#E6CFA2"),
        rect(left + 7, b + 17, right - left - 14, 4, rx=2, fill="#E6CFA2"),
        # door step
        rect(cx - 22, bottom - 2, 44, 6, rx=3, fill="#D8C4A0", stroke=INK, stroke_width=2),
        clip("tetto", [
            path(rounded_polygon(roof, 8), data_colour="fill", fill=roof_colour, stroke=INK,
                 stroke_width=4, stroke_linejoin="round")] + roof_tiles(roof) + [
            circle(cx, top - 22, 10, fill="#FFF6D8", stroke=INK, stroke_width=3),
            line(cx - 10, top - 22, cx + 10, top - 22, stroke=INK, stroke_width=2),
            line(cx, top - 32, cx, top - 12, stroke=INK, stroke_width=2)]),
    ]
    return clip(name, parts, data_click=cmd, data_target=cmd, data_cursor="hand")
