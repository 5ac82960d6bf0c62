# SPDX-License-Identifier: GPL-3.0-or-later
"""The cup (a brolla) and its parts, drawn in cup coordinates.

The cup stands on a stage 360 x 500; its saucer is centred at (175, 420) and
the opening of the cup at (175, 190).  Every part is a clip:

  piattino          the saucer           piattino.interno   its colour
  manico            the handle           manico.interno     its colour
  brolla            the body             brolla.interno     its colour
  pallini           white polka dots on the body
  stelline          three big white stars on the body
  latte             milk up to the brim, with a drop running down
  biscotto          a biscuit leaning on the cup
  cucchiaino        a spoon standing in the cup

Dots and stars differ in size, number and shape so that they stay apart when
the cup is shown some forty pixels wide; milk fills the opening with white,
whereas an empty cup shows a dark inside.
"""

import math

from svg import INK, WHITE, clip, g, circle, ellipse, path, polygon, fmt

CUP_DEFAULT = "#4FB3F6"
SILVER = "#DCE3EC"
BISCUIT = "#E9A94B"
BISCUIT_DARK = "#B87423"
MILK = "#FFFFFF"

OUTLINE = dict(stroke=INK, stroke_width=6, stroke_linejoin="round", stroke_linecap="round")

# Outlines of the parts (cup coordinates).
BODY = ("M 75 190 C 75 262 84 336 116 384 C 134 410 152 414 175 414 "
        "C 198 414 216 410 234 384 C 266 336 275 262 275 190 Z")
HANDLE = ("M 266 226 C 348 208 352 334 252 346 L 256 314 C 318 306 322 252 270 260 Z")
OPENING = (175, 190, 100, 30)
SAUCER_TOP = (175, 414, 162, 44)


def star_points(cx, cy, r_out, r_in, turn=-90):
    pts = []
    for k in range(10):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn + 36 * k)
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return pts


def star(cx, cy, r, **a):
    return polygon(star_points(cx, cy, r, r * 0.47), **a)


def saucer(colour=CUP_DEFAULT, shade=True, name="piattino", inner="interno", hidden=False):
    cx, cy, rx, ry = SAUCER_TOP
    parts = []
    if shade:
        parts.append(ellipse(cx + 6, cy + 34, rx - 6, ry - 8, fill="#000000", fill_opacity=0.13))
    # the foot and the rim seen from the side, then the top with its well
    coloured = [
        path("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
            fmt(cx - rx), fmt(cy), fmt(cx - rx + 6), fmt(cy + ry + 22), fmt(cx + rx - 6),
            fmt(cy + ry + 22), fmt(cx + rx), fmt(cy), fmt(cx + rx), fmt(cy - 10), fmt(cx - rx),
            fmt(cy - 10), fmt(cx - rx), fmt(cy)), data_colour="fill", fill=colour, **OUTLINE),
        ellipse(cx, cy, rx, ry, data_colour="fill", fill=colour, **OUTLINE)]
    parts.append(clip(inner, coloured))
    if shade:
        parts += [path("M %s %s C %s %s %s %s %s %s" % (
            fmt(cx - rx + 6), fmt(cy + 12), fmt(cx - 60), fmt(cy + ry + 26), fmt(cx + 60),
            fmt(cy + ry + 26), fmt(cx + rx - 6), fmt(cy + 12)),
            fill="none", stroke="#000000", stroke_opacity=0.18, stroke_width=10),
            ellipse(cx - 64, cy - 18, 40, 9, fill=WHITE, fill_opacity=0.4,
                    transform="rotate(-8 %s %s)" % (fmt(cx - 64), fmt(cy - 18)))]
    # the well where the cup sits
    parts.append(ellipse(cx, cy + 2, 96, 24, fill="#000000" if shade else "none",
                         fill_opacity=0.12 if shade else None, stroke=INK, stroke_width=3,
                         stroke_opacity=0.55))
    return clip(name, parts, hidden=hidden)


def handle(colour=CUP_DEFAULT, shade=True, name="manico", inner="interno", hidden=False):
    parts = [clip(inner, [path(HANDLE, data_colour="fill", fill=colour, **OUTLINE)])]
    if shade:
        parts.append(path("M 282 230 C 334 228 338 300 300 320", fill="none", stroke=WHITE,
                          stroke_opacity=0.45, stroke_width=7, stroke_linecap="round"))
    return clip(name, parts, hidden=hidden)


def body(colour=CUP_DEFAULT, shade=True, name="brolla", inner="interno", empty_inside=True):
    ox, oy, orx, ory = OPENING
    coloured = [path(BODY, data_colour="fill", fill=colour, **OUTLINE)]
    parts = [clip(inner, coloured)]
    if shade:
        parts += [
            # a shadow down the right side and a shine down the left one
            path("M 236 206 C 250 280 244 350 214 398 C 238 392 262 330 268 214 Z",
                 fill="#000000", fill_opacity=0.14),
            path("M 100 222 C 98 282 108 330 126 362", fill="none", stroke=WHITE,
                 stroke_opacity=0.55, stroke_width=14, stroke_linecap="round"),
            ]
    # the opening: a dark inside with the back wall lit
    if empty_inside:
        parts.append(ellipse(ox, oy, orx, ory, fill="#4A3B52", **OUTLINE))
        parts.append(path("M %s %s A %s %s 0 0 1 %s %s A %s %s 0 0 0 %s %s Z" % (
            fmt(ox - orx + 8), fmt(oy), fmt(orx - 8), fmt(ory - 6), fmt(ox + orx - 8), fmt(oy),
            fmt(orx - 14), fmt(ory - 16), fmt(ox - orx + 8), fmt(oy)),
            fill="#8C7A96"))
    else:
        parts.append(ellipse(ox, oy, orx, ory, fill=WHITE, **OUTLINE))
        parts.append(ellipse(ox, oy + 3, orx - 14, ory - 9, fill="none", stroke=INK,
                             stroke_width=3))
    return clip(name, parts)


# Dots: nine small round dots in three staggered rows; stars: three big ones.
DOTS = [(110, 244), (162, 240), (214, 242),
        (132, 288), (186, 286), (240, 290),
        (154, 334), (210, 336), (182, 378)]
STARS = [(126, 270, 36), (208, 266, 36), (170, 346, 38)]


def dots(shade=True, name="pallini", hidden=False):
    fill = WHITE
    return clip(name, [circle(x, y, 13, fill=fill, stroke=INK, stroke_width=3.5) for x, y in DOTS],
                hidden=hidden)


def stars(shade=True, name="stelline", hidden=False):
    fill = WHITE
    return clip(name, [star(x, y, r, fill=fill, stroke=INK, stroke_width=4, stroke_linejoin="round")
                       for x, y, r in STARS], hidden=hidden)


def milk(name="latte", hidden=False):
    ox, oy, orx, ory = OPENING
    parts = [
        ellipse(ox, oy + 2, orx - 8, ory - 6, fill=MILK, stroke="#CFC6D6", stroke_width=3),
        # a drop over the front rim
        path("M 240 212 C 241 228 236 240 244 248 C 252 254 260 246 258 236 "
             "C 257 228 255 220 254 210 Z", fill=MILK, stroke=INK, stroke_width=4,
             stroke_linejoin="round"),
        ellipse(145, 186, 22, 5, fill="#F2ECF6"),
        ellipse(208, 196, 14, 4, fill="#F2ECF6")]
    return clip(name, parts, hidden=hidden)


def biscuit(name="biscotto", hidden=False, shade=True):
    """A golden biscuit with a scalloped edge leaning on the cup's left side."""
    w, h = 92, 62
    # scalloped rectangle: bumps along each side
    d = "M %s %s " % (fmt(-w / 2), fmt(-h / 2))
    for k in range(4):
        x0 = -w / 2 + k * w / 4
        d += "Q %s %s %s %s " % (fmt(x0 + w / 8), fmt(-h / 2 - 8), fmt(x0 + w / 4), fmt(-h / 2))
    for k in range(3):
        y0 = -h / 2 + k * h / 3
        d += "Q %s %s %s %s " % (fmt(w / 2 + 8), fmt(y0 + h / 6), fmt(w / 2), fmt(y0 + h / 3))
    for k in range(4):
        x0 = w / 2 - k * w / 4
        d += "Q %s %s %s %s " % (fmt(x0 - w / 8), fmt(h / 2 + 8), fmt(x0 - w / 4), fmt(h / 2))
    for k in range(3):
        y0 = h / 2 - k * h / 3
        d += "Q %s %s %s %s " % (fmt(-w / 2 - 8), fmt(y0 - h / 6), fmt(-w / 2), fmt(y0 - h / 3))
    d += "Z"
    parts = []
    if shade:
        parts.append(ellipse(-4, 40, 52, 9, fill="#000000", fill_opacity=0.15))
    body_ = g([path(d, fill=BISCUIT if shade else WHITE, **OUTLINE),
               path("M -34 -16 L 34 -16 M -34 16 L 34 16", fill="none",
                    stroke=BISCUIT_DARK if shade else INK, stroke_width=3,
                    stroke_linecap="round"),
               ] + [circle(x, 0, 3.5, fill=BISCUIT_DARK if shade else INK)
                    for x in (-24, 0, 24)],
              transform="rotate(-24)")
    parts.append(body_)
    return clip(name, parts, x=78, y=362, scale=1.1, hidden=hidden)


def spoon(name="cucchiaino", hidden=False, shade=True):
    """A teaspoon standing in the cup, its handle leaning out to the upper left."""
    fill = SILVER if shade else WHITE
    parts = [
        # ripples where it goes in
        ellipse(0, 0, 26, 7, fill="none", stroke=INK, stroke_opacity=0.35, stroke_width=3),
        # the stem and its rounded end
        path("M -7 0 L -64 -112 C -82 -120 -96 -146 -88 -166 C -78 -188 -46 -184 -40 -160 "
             "C -36 -146 -44 -126 -52 -118 L 7 0 Z", fill=fill, **OUTLINE)]
    if shade:
        parts.append(path("M -70 -150 C -72 -164 -64 -174 -56 -170", fill="none", stroke=WHITE,
                          stroke_width=5, stroke_linecap="round"))
        parts.append(path("M -3 -8 L -52 -106", fill="none", stroke=WHITE, stroke_width=3,
                          stroke_opacity=0.8, stroke_linecap="round"))
    return clip(name, parts, x=150, y=194, hidden=hidden)


def table_shadow():
    return ellipse(178, 420, 92, 16, fill="#000000", fill_opacity=0.15)


def cup(colour=CUP_DEFAULT, saucer_on=True, milk_on=True, handle_on=True, biscuit_on=True,
        spoon_on=True, decoration=1, shade=True):
    """Every clip of a cup, in drawing order (back to front)."""
    return [
        table_shadow() if shade else "",
        saucer(colour, shade, hidden=not saucer_on),
        handle(colour, shade, hidden=not handle_on),
        body(colour, shade, empty_inside=shade),
        dots(shade, hidden=decoration != 1),
        stars(shade, hidden=decoration != 2),
        milk(hidden=not milk_on),
        spoon(hidden=not spoon_on, shade=shade),
        biscuit(hidden=not biscuit_on, shade=shade),
    ]


def preview_cup(colour=CUP_DEFAULT):
    """A plain cup on its saucer whose body, saucer and handle all take the
    colour of one clip, "interno" (for the colour preview of the settings)."""
    import re
    parts = [table_shadow(), saucer(colour), handle(colour), body(colour)]
    flat = re.sub(r' data-clip="[^"]*"', "", "".join(parts))
    return clip("interno", [flat])
