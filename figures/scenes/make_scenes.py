#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Zembrini movies figures/data/swf/f1.svg ... f9.svg.

    python3 figures/scenes/make_scenes.py            write the nine scenes
    python3 figures/scenes/make_scenes.py --previews DIR
                                                    also write each scene in a
                                                    played state (for the menu
                                                    pictures), as DIR/fN.svg

The scene vocabulary (data-clip, data-colour, data-drag, data-target,
data-click, data-frame, ...) is described in common/src/Scene.h.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svg import document, write, g, rect, circle, ellipse, path, clip, line, backdrop, hill  # noqa: E402
from svg import SKY, GRASS, PATH, PATH_EDGE, WHITE, INK, COLOURS, BLEED  # noqa: E402
from figure import figure  # noqa: E402
from scenery import sun, cloud, tree, flower, grass_tuft, house, meadow, label  # noqa: E402
from tables import f7, f8, f9  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "swf")

# A varied set of looks for the figures as the files show them (shape, colour, holes).
LOOKS = [(1, 1, 0), (2, 2, 1), (3, 3, 2), (4, 1, 3), (2, 3, 0), (1, 2, 2), (4, 3, 1), (3, 1, 3),
         (1, 3, 1), (4, 2, 0), (3, 2, 1), (2, 1, 2), (1, 1, 3), (4, 1, 2), (3, 3, 0), (2, 2, 3),
         (1, 2, 0), (4, 3, 3), (2, 3, 2), (3, 1, 1), (1, 3, 2), (4, 2, 1), (2, 1, 3), (3, 2, 0)]


def look(i):
    s, c, h = LOOKS[(i - 1) % len(LOOKS)]
    return dict(shape=s, colour=c, holes_n=h)


# --- f1: three houses ------------------------------------------------------

F1_HOUSES = {1: (50, 152), 2: (405, 147), 3: (410, 340)}


def f1(preview=False):
    w, h = 550, 400
    bg = [backdrop(w, h, SKY),
          sun(272, 56),
          cloud(196, 112, 0.7), cloud(345, 34, 0.8), cloud(530, 210, 0.5),
          hill("Q 90 160 180 178 Q 280 200 370 170 Q 460 150 550 172", 176, 172, w, h, fill="#B9E38C"),
          hill("Q 150 222 300 252 Q 430 278 550 258", 246, 258, w, h, fill=GRASS),
          # the spot where each new figure waits
          ellipse(100, 318, 74, 13, fill=PATH, stroke=PATH_EDGE, stroke_width=3),
          tree(232, 226, 0.95), tree(330, 190, 0.6)]
    deco = [flower(x, y, c) for x, y, c in [
        (210, 318, "#FF8FB1"), (250, 352, "#FFFFFF"), (300, 300, "#B98CFF"), (180, 380, "#FFFFFF"),
        (40, 372, "#FF8FB1"), (330, 372, "#FFD0E0"), (120, 360, "#B98CFF"), (280, 388, "#FF8FB1"),
        (30, 210, "#FFFFFF"), (200, 196, "#FF8FB1")]]
    deco += [grass_tuft(x, y) for x, y in [(160, 300), (240, 384), (60, 350), (350, 330), (20, 300)]]
    roofs = {1: COLOURS[1], 2: COLOURS[2], 3: COLOURS[3]}
    houses = [house("casa%d" % i, a, b, roofs[i], "casa%d" % i) for i, (a, b) in F1_HOUSES.items()]
    figs = []
    placed = {}
    for n in range(1, 11):
        x, y, s, frown = -300, -300, 1, False
        lk = look(n)
        if preview:
            # a game in progress: four figures placed, the fifth waiting
            plan = {1: (1, 1), 2: (2, 1), 3: (1, 2), 4: (3, 1)}
            if n in plan:
                hs, p = plan[n]
                placed[hs] = placed.get(hs, 0) + 1
                a, b = F1_HOUSES[hs]
                col = [a, a + 35, a + 70][(p - 1) % 3]
                row = b if p <= 3 else b - 40
                x, y, s = col, row, 0.25
                lk["colour"] = hs
            elif n == 5:
                x, y, s = 100, 250, 1
                lk = dict(shape=4, colour=1, holes_n=2)
        figs.append(figure("f%d" % n, x, y, s, drag=True, cursor="hand", frown=frown, **lk))
    return document(w, h, "#9AD36B", bg + deco + houses + figs, "Zembrini: le tre case")


# --- f2: four shape meadows -----------------------------------------------

F2_SLOTS = {  # meadow: (row 1 y, row 1 xs, row 2 y, row 2 xs)
    1: (105, (100, 155, 210), 45, (100, 155, 210)),
    2: (140, (335, 395, 455), 90, (355, 415, 475)),
    3: (335, (410, 455, 500), 285, (430, 475, 520)),
    4: (300, (50, 90, 130), 250, (100, 140, 180)),
}


def slot_xy(table, m, k):
    y1, xs1, y2, xs2 = table[m][:4]
    return (xs1[k - 1], y1) if k <= 3 else (xs2[k - 4], y2)


def meadow_ground(w, h):
    return [backdrop(w, h, GRASS),
            rect(280, -BLEED, 20, BLEED + 1, fill=PATH),
            rect(230, h - 1, 32, BLEED, fill=PATH),
            path("M 230 400 Q 250 330 285 300 Q 330 250 300 200 Q 270 150 280 0 L 300 0 "
                 "Q 292 150 322 200 Q 352 255 305 305 Q 275 335 262 400 Z", fill=PATH,
                 stroke=PATH_EDGE, stroke_width=3)]


def presentation_spot(x, y, s):
    feet = y + 66 * s
    return ellipse(x, feet, 80 * s, 14 * s, fill=PATH, stroke=PATH_EDGE, stroke_width=3)


def f2(preview=False):
    w, h = 550, 400
    bg = meadow_ground(w, h) + [presentation_spot(260, 300, 0.7)]
    bg += [grass_tuft(x, y) for x, y in [(30, 170), (250, 160), (540, 220), (20, 385), (350, 385),
                                         (290, 240), (200, 390), (530, 30), (40, 205)]]
    bg += [flower(x, y, c) for x, y, c in [(275, 45, "#FFFFFF"), (530, 190, "#FF8FB1"),
                                           (25, 150, "#B98CFF"), (215, 372, "#FFFFFF"),
                                           (300, 380, "#FF8FB1"), (535, 385, "#B98CFF")]]
    meadows = [
        meadow("prato1", 62, 14, 186, 122, "prato1", [(80, 122, "#FFFFFF"), (232, 28, "#FF8FB1")]),
        meadow("prato2", 302, 58, 212, 114, "prato2", [(318, 72, "#B98CFF"), (500, 160, "#FFFFFF")]),
        meadow("prato3", 372, 252, 173, 116, "prato3", [(388, 356, "#FF8FB1"), (530, 264, "#FFFFFF")]),
        meadow("prato4", 14, 218, 184, 114, "prato4", [(28, 232, "#FFFFFF"), (198, 320, "#B98CFF")]),
    ]
    shapes = {1: "tondo", 2: "quadrato", 3: "rettangolo", 4: "triangolo"}
    order = {1: 2, 2: 4, 3: 1, 4: 3} if preview else {1: 1, 2: 2, 3: 3, 4: 4}
    labels = [label("c%d" % k, x, y, p, shown=shapes[order[k]])
              for k, (x, y, p) in {1: (155, 178, "up"), 2: (408, 212, "up"),
                                   3: (340, 330, "right"), 4: (113, 366, "up")}.items()]
    figs = []
    if preview:
        plan = {1: (1, 1), 2: (2, 1), 3: (4, 1), 4: (1, 2), 5: (3, 1), 6: None}
        looks = {1: (2, 2, 1), 2: (4, 1, 0), 3: (3, 3, 2), 4: (2, 3, 0), 5: (1, 2, 3), 6: (4, 3, 1)}
    for n in range(1, 11):
        x, y, s, lk = -300, -300, 1, look(n)
        if preview and n in plan:
            sh, c, hn = looks[n]
            lk = dict(shape=sh, colour=c, holes_n=hn)
            if plan[n] is None:
                x, y, s = 260, 300, 0.7
            else:
                x, y = slot_xy(F2_SLOTS, *plan[n])
                s = 0.25
        figs.append(figure("f%d" % n, x, y, s, drag=True, cursor="hand", **lk))
    return document(w, h, GRASS, bg + meadows + labels + figs, "Zembrini: i prati delle forme")


# --- f3: has and has-not meadows -------------------------------------------

F3_SLOTS = {
    1: (50, (70, 130, 190), 100, (70, 130, 190), 150, (100, 160), 200, (100, 160)),
    2: (50, (350, 410, 470), 100, (350, 410, 470), 150, (380, 440), 200, (380, 440)),
}


def f3_slot(m, k):
    t = F3_SLOTS[m]
    if k <= 3:
        return t[1][k - 1], t[0]
    if k <= 6:
        return t[3][k - 4], t[2]
    if k <= 8:
        return t[5][k - 7], t[4]
    return t[7][k - 9], t[6]


def f3(preview=False):
    w, h = 550, 400
    bg = [backdrop(w, h, GRASS),
          rect(262, -BLEED, 24, BLEED + 1, fill=PATH),
          rect(236, h - 1, 32, BLEED, fill=PATH),
          path("M 236 400 Q 250 340 262 300 Q 276 250 270 200 Q 262 120 262 0 L 286 0 "
               "Q 284 120 292 200 Q 298 255 284 305 Q 272 345 268 400 Z", fill=PATH,
               stroke=PATH_EDGE, stroke_width=3),
          presentation_spot(260, 300, 0.7)]
    bg += [grass_tuft(x, y) for x, y in [(20, 260), (250, 240), (530, 260), (30, 390), (520, 385),
                                         (300, 120), (230, 60), (190, 380), (350, 390)]]
    bg += [flower(x, y, c) for x, y, c in [(20, 300, "#FFFFFF"), (530, 300, "#FF8FB1"),
                                           (240, 140, "#B98CFF"), (310, 40, "#FFFFFF"),
                                           (60, 370, "#FF8FB1"), (480, 370, "#FFFFFF")]]
    meadows = [
        meadow("prato1", 36, 20, 188, 212, "prato1", [(52, 218, "#FFFFFF"), (208, 36, "#FF8FB1")]),
        meadow("prato2", 316, 20, 188, 212, "prato2", [(332, 218, "#B98CFF"), (488, 36, "#FFFFFF")]),
    ]
    shown = "colore" if preview else "tondo"
    colour = COLOURS[2] if preview else None
    labels = [label("c1", 130, 290, "up", shown=shown, colour=colour, scale=1.15),
              label("c2", 410, 290, "up", shown=shown, colour=colour, scale=1.15, no=True)]
    figs = []
    if preview:
        plan = {1: (1, 1), 2: (2, 1), 3: (2, 2), 4: (1, 2), 5: (2, 3), 6: None}
        looks = {1: (1, 2, 0), 2: (3, 1, 2), 3: (4, 3, 1), 4: (2, 2, 3), 5: (2, 1, 0), 6: (3, 2, 1)}
    for n in range(1, 11):
        x, y, s, lk = -300, -300, 1, look(n)
        if preview and n in plan:
            sh, c, hn = looks[n]
            lk = dict(shape=sh, colour=c, holes_n=hn)
            if plan[n] is None:
                x, y, s = 260, 300, 0.7
            else:
                x, y = f3_slot(*plan[n])
                s = 0.25
        figs.append(figure("f%d" % n, x, y, s, drag=True, cursor="hand", **lk))
    return document(w, h, GRASS, bg + meadows + labels + figs, "Zembrini: ce l'ha, non ce l'ha")


# --- f4, f5: sentence membership ------------------------------------------

def bunting(w, y, n):
    pastel = ["#8FB8FF", "#FF9C9C", "#FFE066", "#B6E388", "#D7B5FF"]
    out = [path("M 0 %d Q %d %d %d %d" % (y - 6, w / 2, y + 14, w, y - 6), fill="none",
                stroke=INK, stroke_width=2)]
    for i in range(n):
        x = (i + 0.5) * w / n
        t = (x / w - 0.5) * 2
        yy = y + 10 * (1 - t * t) - 6 + 2
        out.append(path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (x - 13, yy, x + 13, yy, x, yy + 26),
                        fill=pastel[i % len(pastel)], stroke=INK, stroke_width=2,
                        stroke_linejoin="round"))
    return out


def segnale(x, y, frame=0):
    """The chosen stamp: frame 0 none, 1 'belongs' (green tick), 2 'does not belong'
    (red cross).  Drawn at twice its size: the window shows it at 50 %."""
    def stamp(colour, dark, mark):
        return [circle(5, 7, 66, fill="#000000", fill_opacity=0.15),
                circle(0, 0, 66, fill=colour, stroke=dark, stroke_width=7),
                circle(0, 0, 52, fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.7),
                mark,
                ellipse(-26, -34, 16, 8, fill=WHITE, fill_opacity=0.35,
                        transform="rotate(-35 -26 -34)")]
    tick = path("M -30 2 L -9 24 L 32 -22", fill="none", stroke=WHITE, stroke_width=15,
                stroke_linecap="round", stroke_linejoin="round")
    cross = g([line(-24, -24, 24, 24), line(24, -24, -24, 24)], stroke=WHITE, stroke_width=15,
              stroke_linecap="round")
    # Frame 0 is an opaque empty stamp slot drawn over the two stamps: the
    # movie shows one frame at a time, a browser (which knows no frames) shows
    # the frame the file puts last.
    empty = g([circle(4, 6, 74, fill="#000000", fill_opacity=0.12),
               circle(0, 0, 74, fill="#F6F2FB", stroke="#B9AFC8", stroke_width=5),
               circle(0, 0, 52, fill="none", stroke="#D8D0E4", stroke_width=4),
               circle(0, 0, 9, fill="#C9BFD8")], data_frame="0")
    yes = g(stamp("#3CC45A", "#1E7F35", tick), data_frame="1")
    no = g(stamp("#F0524A", "#A8231D", cross), data_frame="2")
    frames = [yes, no, empty] if frame == 0 else [empty, no, yes] if frame == 1 else [empty, yes, no]
    return clip("segnale", frames, x=x, y=y, scale=0.5)


def membership(count, cols, rows, cell_w, cell_h, x0, y0, scale, title, preview):
    w, h = 800, 600
    bg = [backdrop(w, h, SKY),
          hill("Q 200 70 400 86 Q 600 102 800 86", 86, 86, w, h, fill="#A8DB76"),
          hill("L %d 96" % w, 96, 96, w, h, fill="#BFE58F")]
    bg += bunting(640, 22, 12)
    bg += [grass_tuft(x, y) for x, y in [(30, 596), (770, 596), (400, 598), (210, 598), (590, 598)]]
    figs = []
    for n in range(1, count + 1):
        c, r = (n - 1) % cols, (n - 1) // cols
        x, y = x0 + c * cell_w, y0 + r * cell_h
        lk = look(n)
        patch = "#FFFFF8"
        shown = preview
        if preview and n in (2, 5, 9):
            patch = "#00CC00"
        if preview and n in (4, 11):
            shown = False
        figs.append(figure("f%d" % n, x, y, scale, shown=shown, sfondo=True, sfondo_colour=patch,
                           click="f%d" % n, cursor="hand", **lk))
    return document(w, h, "#BFE58F", bg + figs + [segnale(736, 46, 1 if preview else 0)], title)


def f4(preview=False):
    return membership(15, 5, 3, 150, 150, 100, 180, 0.9, "Zembrini: appartiene? (o)", preview)


def f5(preview=False):
    return membership(24, 6, 4, 124, 122, 90, 160, 0.8, "Zembrini: appartiene? (e)", preview)


# --- f6: describe one figure -----------------------------------------------

def f6(preview=False):
    w, h = 480, 430
    curtain = "#8E5BB5"
    curtain_dark = "#6A3F8C"
    bg = [backdrop(w, h, curtain_dark),
          rect(0, 0, w, 332, fill="#E9E2F6"),
          # wooden floor
          hill("L %d 330" % w, 330, 330, w, h, fill="#DDA66C"),
          line(0, 330, w, 330, stroke="#A8713E", stroke_width=4)]
    bg += [line(x, 334, x - 30 if x < 240 else x + 30, 430, stroke="#C48B52", stroke_width=2)
           for x in range(40, 480, 60)]
    bg += [ellipse(240, 340, 170, 30, fill="#FFF6C8", fill_opacity=0.6),
           path("M 180 0 L 300 0 L 410 340 L 70 340 Z", fill="#FFFFFF", fill_opacity=0.25)]
    drape = []
    for side in (-1, 1):
        x0 = 0 if side < 0 else w
        d = ("M %d 0 L %d 0 Q %d 150 %d 300 Q %d 360 %d 430 L %d 430 Z" % (
            x0, x0 - side * 92, x0 - side * 70, x0 - side * 50, x0 - side * 76, x0 - side * 64, x0))
        drape.append(path(d, fill=curtain, stroke=curtain_dark, stroke_width=4, stroke_linejoin="round"))
        for k in (28, 52):
            drape.append(path("M %d 10 Q %d 160 %d 330" % (x0 - side * k, x0 - side * (k - 6),
                                                         x0 - side * (k - 10)),
                              fill="none", stroke=curtain_dark, stroke_width=3, stroke_opacity=0.6))
        drape.append(ellipse(x0 - side * 56, 250, 10, 18, fill="#FFD84A", stroke="#C99A16",
                             stroke_width=3))
    valance = [path("M 0 0 L 480 0 L 480 34 " + " ".join(
        "Q %d %d %d 34" % (480 - 40 * i - 20, 58, 480 - 40 * (i + 1)) for i in range(12)) + " Z",
        fill=curtain, stroke=curtain_dark, stroke_width=4, stroke_linejoin="round")]
    valance += [circle(20 + 40 * i, 38, 4, fill="#FFD84A") for i in range(12)]
    lk = dict(shape=2, colour=3, holes_n=2) if preview else look(1)
    fig = figure("f1", 240, 214, 1.7, shown=preview, **lk)
    return document(w, h, "#E9E2F6", bg + [fig] + drape + valance, "Zembrini: com'è?")


SCENES = {1: f1, 2: f2, 3: f3, 4: f4, 5: f5, 6: f6, 7: f7, 8: f8, 9: f9}


def main(argv):
    previews = None
    if len(argv) > 2 and argv[1] == "--previews":
        previews = argv[2]
    for n, fn in sorted(SCENES.items()):
        write(os.path.join(OUT, "f%d.svg" % n), fn())
        if previews:
            write(os.path.join(previews, "f%d.svg" % n), fn(preview=True))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
