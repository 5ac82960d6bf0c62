# SPDX-License-Identifier: GPL-3.0-or-later
"""The figure (a Zembrino) and the little pictures of shapes and holes.

A figure clip has its registration point at the middle of its body; its parts:
  sfondo                      background patch behind the figure (colourable)
  ombratondo ... ombratriangolo   shadow of each body
  arti, artit                 arms and legs (round/square/rectangle; triangle)
  tondo, quadrato, rettangolo, triangolo   the bodies (colourable)
  occhi, occhit               eyes (round/square/rectangle; triangle)
  bocca                       the mouth, registered at its middle so that a
                              rotation of 180 turns the smile into a frown
  buchi1, buchi2, buchi3      one, two or three holes through the body
"""

from svg import (INK, WHITE, HOLE, BLUSH, COLOURS, clip, g, rect, circle, ellipse,
                 line, path, rounded_polygon, fmt)

SHAPES = {1: "tondo", 2: "quadrato", 3: "rettangolo", 4: "triangolo"}
SHOE = "#8A5A3C"

# Body outlines, in figure coordinates (registration point 0,0).
TRIANGLE = [(0, -66), (62, 46), (-62, 46)]


def body_shape(shape, **a):
    if shape == 1:
        return circle(0, 0, 48, **a)
    if shape == 2:
        return rect(-44, -44, 88, 88, rx=13, **a)
    if shape == 3:
        return rect(-57, -34, 114, 68, rx=12, **a)
    return path(rounded_polygon(TRIANGLE, 12), **a)


def highlight(shape):
    """A soft shine on the upper left of the body (not coloured)."""
    spots = {
        1: ellipse(-19, -25, 13, 7, transform="rotate(-35 -19 -25)"),
        2: ellipse(-24, -28, 11, 6, transform="rotate(-30 -24 -28)"),
        3: ellipse(-38, -20, 11, 5.5, transform="rotate(-25 -38 -20)"),
        4: ellipse(-14, -30, 9, 5, transform="rotate(-60 -14 -30)"),
    }
    return g([spots[shape]], fill=WHITE, fill_opacity=0.45)


def body(shape, colour):
    return [body_shape(shape, data_colour="fill", fill=colour, stroke=INK,
                       stroke_width=4, stroke_linejoin="round"),
            highlight(shape)]


def shadow(shape):
    return [ellipse(3, 66, 46, 6.5, fill="#000000", fill_opacity=0.16),
            g([body_shape(shape)], transform="translate(5 5)", fill="#1E2A1E",
              fill_opacity=0.17)]


def limbs(triangle):
    """Arms with white gloves and legs with little shoes; drawn behind the body."""
    if triangle:
        arms = [(-28, 14, -62, -2), (28, 14, 62, -2)]
        legs = [(-18, 38, -21, 57), (18, 38, 21, 57)]
    else:
        arms = [(-38, 6, -70, -10), (38, 6, 70, -10)]
        legs = [(-16, 28, -18, 57), (16, 28, 18, 57)]
    out = []
    for x1, y1, x2, y2 in legs:
        out.append(line(x1, y1, x2, y2, stroke=INK, stroke_width=6, stroke_linecap="round"))
    for x1, y1, x2, y2 in legs:
        sx = x2 + (-5 if x2 < 0 else 5)
        out.append(ellipse(sx, y2 + 4, 11, 6, fill=SHOE, stroke=INK, stroke_width=2.5))
        out.append(ellipse(sx - 3, y2 + 2, 4, 1.8, fill=WHITE, fill_opacity=0.5))
    for x1, y1, x2, y2 in arms:
        out.append(line(x1, y1, x2, y2, stroke=INK, stroke_width=6, stroke_linecap="round"))
    for x1, y1, x2, y2 in arms:
        hx = x2 + (-2 if x2 < 0 else 2)
        out.append(circle(hx, y2 - 1, 7, fill=WHITE, stroke=INK, stroke_width=2.5))
    return out


def eyes(triangle):
    if triangle:
        pos, rx, ry, blush = [(-10, -20), (10, -20)], 6.5, 7.5, [(-19, -5), (19, -5)]
    else:
        pos, rx, ry, blush = [(-15, -15), (15, -15)], 8, 9, [(-28, 0), (28, 0)]
    out = []
    for bx, by in blush:
        out.append(ellipse(bx, by, 6, 3.5, fill=BLUSH, fill_opacity=0.55))
    for ex, ey in pos:
        out.append(ellipse(ex, ey, rx, ry, fill=WHITE, stroke=INK, stroke_width=2.5))
        out.append(circle(ex + 1, ey + 1.5, rx * 0.55, fill=INK))
        out.append(circle(ex - 0.8, ey - 0.8, rx * 0.24, fill=WHITE))
    return out


def mouth():
    """A smile centred on 0,0; rotated by 180 it becomes a frown."""
    return [path("M -11 -5 Q 0 -1 11 -5 Q 9.5 6 0 6 Q -9.5 6 -11 -5 Z",
                 fill="#8C2433", stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
            ellipse(0, 3.2, 4.6, 2.1, fill="#FF93A8")]


def hole(cx, cy, r=6.5, width=3):
    """A ring through the body: light inside, a shade at its upper edge."""
    return g([circle(cx, cy, r, fill=HOLE, stroke=INK, stroke_width=width),
              path("M %s %s A %s %s 0 0 1 %s %s A %s %s 0 0 0 %s %s Z" % (
                  fmt(cx - r + 1.2), fmt(cy), fmt(r - 1.2), fmt(r - 1.2), fmt(cx + r - 1.2), fmt(cy),
                  fmt(r - 1.2), fmt(r * 0.55), fmt(cx - r + 1.2), fmt(cy)),
                  fill="#000000", fill_opacity=0.26)])


# Holes are what a child counts: each is big enough to see at a glance even on
# the smallest figure a child must judge.
HOLE_Y = 19
HOLE_R = 8.5
HOLE_X = {1: [0], 2: [-12.5, 12.5], 3: [-23, 0, 23]}


def holes(n):
    return [hole(x, HOLE_Y, HOLE_R, 3) for x in HOLE_X[n]]


def patch(colour="#FFFFF8"):
    return [rect(-74, -74, 148, 148, rx=20, data_colour="fill", fill=colour,
                 stroke="#D6C8A6", stroke_width=3)]


def figure(name, x=0, y=0, scale=1, *, shape=1, colour=1, holes_n=0, shown=True,
           empty=False, sfondo=False, sfondo_colour="#FFFFF8", drag=False, target=None,
           click=None, frown=False, cursor=None):
    """A whole figure clip.

    shape/colour/holes_n give the look in the file (what a browser shows);
    empty hides every part but the patch (an empty cell); sfondo shows the patch.
    """
    parts = []
    parts.append(clip("sfondo", patch(sfondo_colour), hidden=not sfondo))
    for s, nm in SHAPES.items():
        parts.append(clip("ombra" + nm, shadow(s), hidden=empty or s != shape))
    parts.append(clip("arti", limbs(False), hidden=empty or shape == 4))
    parts.append(clip("artit", limbs(True), hidden=empty or shape != 4))
    for s, nm in SHAPES.items():
        parts.append(clip(nm, body(s, COLOURS[colour]), hidden=empty or s != shape))
    parts.append(clip("occhi", eyes(False), hidden=empty or shape == 4))
    parts.append(clip("occhit", eyes(True), hidden=empty or shape != 4))
    parts.append(clip("bocca", mouth(), x=0, y=2, rotation=180 if frown else 0, hidden=empty))
    for n in (1, 2, 3):
        parts.append(clip("buchi%d" % n, holes(n), hidden=empty or holes_n != n))
    extra = {}
    if drag:
        extra["data_drag"] = "1"
    if target:
        extra["data_target"] = target
    if click:
        extra["data_click"] = click
    if cursor:
        extra["data_cursor"] = cursor
    return clip(name, parts, x=x, y=y, scale=scale, hidden=not shown, **extra)


# --- Little pictures used on labels and strips -----------------------------

def shape_symbol(shape, size=1.0, fill=WHITE, width=3):
    """Outline picture of a shape, centred on 0,0, about 40 units wide at size 1."""
    a = dict(fill=fill, stroke=INK, stroke_width=width, stroke_linejoin="round")
    if shape == 1:
        d = circle(0, 0, 17 * size, **a)
    elif shape == 2:
        d = rect(-16 * size, -16 * size, 32 * size, 32 * size, rx=4 * size, **a)
    elif shape == 3:
        d = rect(-22 * size, -13 * size, 44 * size, 26 * size, rx=4 * size, **a)
    else:
        d = path(rounded_polygon([(0, -19 * size), (21 * size, 16 * size), (-21 * size, 16 * size)],
                                 4 * size), **a)
    return d


def ring_row(n, y=0, spacing=15, r=5.5, width=2.5):
    xs = [spacing * (i - (n - 1) / 2) for i in range(n)]
    return [hole(x, y, r, width) for x in xs]
