#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Brolle movies in cups/data/:

    swf/brolle1.svg      one cup; every part is a clip the exercises show or hide
    swf/brolle.svg       four plain cups, the colour preview of the settings
    swf/pagliaccio0.svg  the juggling clown shown between two exercises
    animazioni/N.svg     the rewards (self-running)

    python3 cups/scenes/make_scenes.py [--variants DIR]
        --variants also writes DIR/brolle1-<k>.svg: the cup in a few states,
        for looking at them in a browser or with sceneviewer.

The scene vocabulary (data-clip, data-colour, data-click, data-frame,
data-fps, ...) is described in common/src/Scene.h.  The drawing helpers are
those of the Zembrini scenes (figures/scenes/svg.py).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "..", "figures", "scenes"))

from svg import document as svg_document, write, g, rect, clip, BLEED  # noqa: E402
import cup as C  # noqa: E402
import animations  # noqa: E402

DATA = os.path.join(HERE, "..", "data")


def document(w, h, bg, children, title, **a):
    """The scene file: the stage w x h on its background colour."""
    return svg_document(w, h, bg, children, title, generator="cups/scenes/make_scenes.py", **a)


W, H = 360, 500          # the cup stage: about the shape of the cup places
BACKGROUND = "#FFFFCC"   # the players' default background


def brolle1(**state):
    """One cup.  A click anywhere raises "brolla"; frame 0 keeps the arrow
    pointer, frame 1 shows the hand over the whole cup."""
    parts = C.cup(**state)
    hand = g([clip("mano", [rect(-BLEED, -BLEED, W + 2 * BLEED, H + 2 * BLEED, fill="#FFFFFF",
                                 fill_opacity=0)], data_cursor="hand")], data_frame="1")
    frame0 = g([], data_frame="0")
    return document(W, H, BACKGROUND, parts + [frame0, hand], "Brolle: una brolla",
                    data_click="brolla", data_cursor="arrow")


PREVIEW_COLOURS = ["#00FF00", "#FF0000", "#0000FF", "#FFFF00"]


def brolle():
    """Four cups side by side: brolla1 ... brolla4, each coloured whole (body,
    saucer and handle) through its clip "interno"."""
    w, h = 760, 190
    cups = []
    for k in range(4):
        colour = PREVIEW_COLOURS[k]
        inner = C.preview_cup(colour)
        cups.append(clip("brolla%d" % (k + 1), [inner], x=190 * k, y=-72, scale=0.52))
    return document(w, h, BACKGROUND, cups, "Brolle: i colori delle brolle")


VARIANTS = [
    dict(),
    dict(colour="#FF0000", saucer_on=False, milk_on=False, handle_on=True, biscuit_on=False,
         spoon_on=False, decoration=0),
    dict(colour="#00FF00", saucer_on=True, milk_on=False, handle_on=False, biscuit_on=True,
         spoon_on=True, decoration=2),
    dict(colour="#0000FF", saucer_on=True, milk_on=True, handle_on=True, biscuit_on=False,
         spoon_on=False, decoration=1),
    dict(colour="#FFFF00", saucer_on=False, milk_on=True, handle_on=True, biscuit_on=True,
         spoon_on=True, decoration=2),
    dict(colour="#FFFF00", saucer_on=True, milk_on=False, handle_on=True, biscuit_on=False,
         spoon_on=True, decoration=1),
]


def main(argv):
    write(os.path.join(DATA, "swf", "brolle1.svg"), brolle1())
    write(os.path.join(DATA, "swf", "brolle.svg"), brolle())
    write(os.path.join(DATA, "swf", "pagliaccio0.svg"),
          document(W, H, BACKGROUND, animations.clown(W, H), "Brolle: il pagliaccio",
                   data_fps=animations.CLOWN_FPS))
    for n, (fn, title) in enumerate(animations.REWARDS, start=1):
        w, h, fps, parts = fn()
        write(os.path.join(DATA, "animazioni", "%d.svg" % n),
              document(w, h, animations.REWARD_BG[n - 1], parts, "Brolle: " + title,
                       data_fps=fps))
    if len(argv) > 2 and argv[1] == "--variants":
        for k, v in enumerate(VARIANTS):
            write(os.path.join(argv[2], "brolle1-%d.svg" % k), brolle1(**v))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
