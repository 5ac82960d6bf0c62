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

from svg import document, g, rect, circle, ellipse, path, clip, line  # noqa: E402
from svg import SKY, GRASS, PATH, PATH_EDGE, MEADOW, WHITE, INK, COLOURS  # noqa: E402
from figure import figure  # noqa: E402
from scenery import sun, cloud, tree, flower, grass_tuft, house, meadow, label  # noqa: E402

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
    bg = [rect(0, 0, w, h, fill=SKY),
          sun(272, 56),
          cloud(196, 112, 0.7), cloud(345, 34, 0.8), cloud(530, 210, 0.5),
          path("M 0 176 Q 90 160 180 178 Q 280 200 370 170 Q 460 150 550 172 L 550 400 L 0 400 Z",
               fill="#B9E38C"),
          path("M 0 246 Q 150 222 300 252 Q 430 278 550 258 L 550 400 L 0 400 Z", fill=GRASS),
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
    return [rect(0, 0, w, h, fill=GRASS),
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
        meadow("prato4", 14, 218, 198, 114, "prato4", [(28, 232, "#FFFFFF"), (198, 320, "#B98CFF")]),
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
    bg = [rect(0, 0, w, h, fill=GRASS),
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


SCENES = {1: f1, 2: f2, 3: f3}


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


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
