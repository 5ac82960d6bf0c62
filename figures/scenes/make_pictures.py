#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the main-menu pictures and the program icon of Zembrini from the scenes.

    python3 figures/scenes/make_pictures.py

Writes figures/data/immagini/menu0.png ... menu8.png (a small picture of each
exercise's screen), immagini/esci.png (the exit picture) and figures/data/zembrini.png
(256 x 256), and the 22 sentence icons figures/src/app/immagini/frase01.svg ...
frase22.svg (--icons: those alone).  Needs rsvg-convert (Debian package librsvg2-bin) while authoring;
the PNG files are committed, so the build does not need it.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_scenes  # noqa: E402
from svg import INK, WHITE, SKY, GRASS, PATH, PATH_EDGE, WOOD, rect, circle, ellipse, path, render  # noqa: E402
from figure import figure  # noqa: E402
from scenery import sun, flower, grass_tuft  # noqa: E402

DATA = os.path.join(HERE, "..", "data")

# Picture sizes follow the menu's picture boxes (1215 x 795 twips, the exit
# picture 855 x 795), drawn four times larger for big screens.
MENU_W, MENU_H = 324, 212
EXIT_W = 228


def inner(svg_text):
    """The scene file as a nested <svg> element (no XML declaration)."""
    s = re.sub(r"<\?xml[^>]*\?>\s*", "", svg_text)
    s = re.sub(r"<!--.*?-->\s*", "", s, flags=re.S)
    return s


def framed(content_svg, w, h, bg):
    """A picture w x h: the scene fitted in, on its background, with a rounded frame."""
    m = re.search(r'viewBox="0 0 ([0-9.]+) ([0-9.]+)"', content_svg)
    sw, sh = float(m.group(1)), float(m.group(2))
    body = inner(content_svg)
    body = body.replace("<svg ", '<svg x="6" y="6" width="%d" height="%d" '
                        'preserveAspectRatio="xMidYMid slice" ' % (w - 12, h - 12), 1)
    body = re.sub(r' width="[0-9.]+" height="[0-9.]+" viewBox', " viewBox", body, count=1)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs><clipPath id="r"><rect x="6" y="6" width="%d" height="%d" rx="14"/></clipPath></defs>'
            '<rect x="2" y="2" width="%d" height="%d" rx="17" fill="%s" stroke="%s" stroke-width="4"/>'
            '<g clip-path="url(#r)">%s</g>'
            '<rect x="6" y="6" width="%d" height="%d" rx="14" fill="none" stroke="%s" stroke-width="3"/>'
            "</svg>") % (w, h, w, h, w - 12, h - 12, w - 4, h - 4, WHITE, INK, body,
                         w - 12, h - 12, INK)


def exit_picture():
    """A figure waving goodbye at an open door."""
    w, h = 300, 280
    parts = [rect(0, 0, w, h, fill=SKY),
             sun(250, 44, 20),
             path("M 0 200 Q 150 185 300 200 L 300 280 L 0 280 Z", fill=GRASS),
             # the house wall and the open door
             rect(20, 40, 150, 170, rx=6, fill="#FFF3D9", stroke=INK, stroke_width=5),
             rect(55, 90, 80, 120, rx=6, fill="#5B4636", stroke=INK, stroke_width=5),
             path("M 55 90 L 30 102 L 30 222 L 55 210 Z", fill=WOOD, stroke=INK, stroke_width=5,
                  stroke_linejoin="round"),
             circle(38, 160, 4, fill="#FFD84A", stroke=INK, stroke_width=2),
             path("M 10 44 L 95 4 L 180 44 Z", fill="#E8342E", stroke=INK, stroke_width=5,
                  stroke_linejoin="round"),
             ellipse(95, 214, 60, 8, fill=PATH, stroke=PATH_EDGE, stroke_width=3),
             # the arrow out of the door
             path("M 150 150 L 205 150 L 205 132 L 240 160 L 205 188 L 205 170 L 150 170 Z",
                  fill="#3CC45A", stroke=INK, stroke_width=4, stroke_linejoin="round"),
             flower(250, 232, "#FF8FB1", 1.3), flower(30, 250, "#FFFFFF", 1.3),
             grass_tuft(200, 262, 1.4), grass_tuft(120, 270, 1.3),
             figure("bye", 205, 222, 0.62, shape=1, colour=1, holes_n=0)]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (w, h, w, h, "".join(parts)))


def icon():
    w = 256
    parts = [rect(8, 8, 240, 240, rx=48, fill=SKY, stroke=INK, stroke_width=8),
             path("M 12 170 Q 128 140 244 170 L 244 200 Q 244 244 200 244 L 56 244 Q 12 244 12 200 Z",
                  fill=GRASS),
             rect(8, 8, 240, 240, rx=48, fill="none", stroke=INK, stroke_width=8),
             figure("a", 70, 128, 0.78, shape=2, colour=2, holes_n=1),
             figure("b", 188, 126, 0.78, shape=4, colour=3, holes_n=2),
             figure("c", 128, 150, 1.0, shape=1, colour=1, holes_n=3)]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (w, w, w, w, "".join(parts)))


# --- The 22 sentence icons of the membership windows ------------------------
#
# Each icon shows what a figure the sentence fits looks like, never a crossed
# out picture or words: "non è tondo" shows the three other shapes, "non è blu"
# the two other colours, "non ha 1 buco" figures with 0, 2 and 3 holes, "ha
# almeno un buco" figures with 1, 2 and 3 holes.  Shapes are grey outlines,
# colours are blots, holes are counted on a little figure (a body with eyes).

ICON_INK = "#2E3350"
ICON_GREY = "#DADCE8"
ICON_PAPER = "#FFFBEF"
ICON_COLOURS = {1: "#1E5BFF", 2: "#F0282D", 3: "#FFE01A"}


def icon_shape(shape, cx, cy, half, width):
    a = 'fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (ICON_GREY, ICON_INK, width)
    if shape == 1:
        return '<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, half, a)
    if shape == 2:
        return '<rect x="%g" y="%g" width="%g" height="%g" rx="2" %s/>' % (
            cx - half * 0.95, cy - half * 0.95, 1.9 * half, 1.9 * half, a)
    if shape == 3:
        return '<rect x="%g" y="%g" width="%g" height="%g" rx="2" %s/>' % (
            cx - half * 1.2, cy - half * 0.7, 2.4 * half, 1.4 * half, a)
    return '<polygon points="%g,%g %g,%g %g,%g" %s/>' % (
        cx, cy - half * 1.05, cx + half * 1.1, cy + half * 0.95, cx - half * 1.1, cy + half * 0.95, a)


def icon_blot(colour, cx, cy, r):
    k = r / 20.0
    d = ("M{0} {1} C{2} {3} {4} {5} {6} {7} C{8} {9} {10} {11} {12} {13} "
         "C{14} {15} {16} {17} {18} {19} C{20} {21} {22} {23} {0} {1} Z")
    pts = [(0, -20), (12, -21), (21, -12), (20, 0), (22, 12), (12, 21), (0, 20), (-12, 22),
           (-21, 13), (-20, 1), (-22, -11), (-12, -19)]
    coords = []
    for x, y in pts:
        coords += ["%g" % round(cx + x * k, 2), "%g" % round(cy + y * k, 2)]
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="2.5"/>'
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="0.45"/>'
            % (d.format(*coords), ICON_COLOURS[colour], ICON_INK, cx - 7 * k, cy - 8 * k, 6 * k, 3.5 * k))


def icon_figure(holes, cx, cy, w, h):
    """A little figure: a grey body with two eyes and its holes below them."""
    k = w / 46.0
    out = ['<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
           % (cx - w / 2, cy - h / 2, w, h, 11 * k, ICON_GREY, ICON_INK, max(1.6, 2.5 * k))]
    for ex in (-8, 8):
        out.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx + ex * k, cy - h / 2 + 9 * k, 2.6 * k,
                                                                  ICON_INK))
    r, sw = 5.8 * k, max(1.4, 2.6 * k)
    step = 13.5 * k
    for i in range(holes):
        hx = cx + step * (i - (holes - 1) / 2)
        out.append('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
                   % (round(hx, 2), round(cy + 6 * k, 2), round(r, 2), ICON_PAPER, ICON_INK, round(sw, 2)))
    return "".join(out)


# Three small pictures: two above, one below.
TRIO = [(18, 20), (46, 20), (32, 44)]


def sentence_icon(slot):
    parts = []
    if slot <= 4:
        half = {1: 19, 2: 19, 3: 19, 4: 20}[slot]
        parts.append(icon_shape(slot, 32, 33, half, 3.5))
    elif slot <= 8:
        others = [s for s in (1, 2, 3, 4) if s != slot - 4]
        parts += [icon_shape(s, x, y, 9.5, 2.5) for s, (x, y) in zip(others, TRIO)]
    elif slot <= 11:
        parts.append(icon_blot(slot - 8, 32, 32, 20))
    elif slot <= 14:
        others = [c for c in (1, 2, 3) if c != slot - 11]
        parts += [icon_blot(c, x, 32, 12) for c, x in zip(others, (18, 46))]
    elif slot <= 18:
        parts.append(icon_figure(slot - 15, 32, 32, 48, 40))
    else:
        counts = [1, 2, 3] if slot == 19 else [n for n in (0, 1, 2, 3) if n != slot - 19]
        parts += [icon_figure(n, x, y, 27, 21) for n, (x, y) in zip(counts, TRIO)]
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">\n'
            '<rect x="2" y="2" width="60" height="60" rx="10" fill="%s" stroke="#B59B6A" stroke-width="2.5"/>\n'
            '%s\n</svg>\n' % (ICON_PAPER, "\n".join(parts)))


def write_sentence_icons():
    folder = os.path.join(HERE, "..", "src", "app", "immagini")
    for slot in range(1, 23):
        with open(os.path.join(folder, "frase%02d.svg" % slot), "w", encoding="utf-8") as f:
            f.write(sentence_icon(slot))


def main():
    write_sentence_icons()
    if "--icons" in sys.argv:
        return 0
    folder = os.path.join(DATA, "immagini")
    os.makedirs(folder, exist_ok=True)
    for k in range(9):
        scene = make_scenes.SCENES[k + 1](preview=True)
        bg = re.search(r'data-bgcolor="([^"]+)"', scene).group(1)
        render(framed(scene, MENU_W, MENU_H, bg), os.path.join(folder, "menu%d.png" % k),
               MENU_W, MENU_H)
    render(framed(exit_picture(), EXIT_W, MENU_H, SKY), os.path.join(folder, "esci.png"),
           EXIT_W, MENU_H)
    render(icon(), os.path.join(DATA, "zembrini.png"), 256, 256)
    return 0


if __name__ == "__main__":
    sys.exit(main())
