# SPDX-License-Identifier: GPL-3.0-or-later
"""The table and tree scenes: one house of 4 x 4 cells (f7), three houses of
4 x 4 cells (f8) and the two-level tree (f9).

A cell is a figure clip _root.fN: a drop target reporting "fN", whose patch
'sfondo' shows while the cell is empty.  The presented figure _root.f0 is the
one the child drags.
"""

import math

from svg import (INK, WHITE, SKY, GRASS, PATH, PATH_EDGE, WALL, WOOD, WOOD_DARK,
                 CARD, COLOURS, document, backdrop, hill, clip, g, rect, circle, ellipse, line, path, polygon,
                 rounded_polygon, fmt)
from figure import figure, shape_symbol, hole, SHAPES
from scenery import sun, cloud, tree, flower, grass_tuft

LOOKS = [(1, 1, 0), (2, 2, 1), (3, 3, 2), (4, 1, 3), (2, 3, 0), (1, 2, 2), (4, 3, 1), (3, 1, 3)]


def rings(n, cx, cy, spacing, r, width, vertical=False):
    """n holes in a row (vertical: a column; "triangle": three as a triangle,
    the shape of a roof)."""
    out = []
    if vertical == "triangle" and n == 3:
        for dx, dy in [(0, -0.5), (-0.5, 0.45), (0.5, 0.45)]:
            out.append(hole(cx + spacing * dx, cy + spacing * dy, r, width))
        return out
    for i in range(n):
        o = spacing * (i - (n - 1) / 2)
        out.append(hole(cx, cy + o, r, width) if vertical is True else hole(cx + o, cy, r, width))
    return out


def strip(name, slots, patch_of, symbol_at, symbol_scale, ring_args, *, colours=None,
          symbols=None, holes_order=None, shown=True, fourth=True):
    """A roof or floor strip.

    slots: k -> (x, y) the centre of slot k's picture; patch_of(k, colour, **a) draws
    patch k; colours: k -> RRGGBB of each patch as the file shows it; symbols: k -> shape
    shown in slot k (or None); holes_order: 0/1 to show buchi1/buchi2 (or None).
    """
    colours = colours or {k: WHITE for k in slots}
    parts = []
    parts.append(clip("quarto", [patch_of(4, None, shadow=True)], hidden=not fourth))
    for k in slots:
        parts.append(clip("col%d" % k, [patch_of(k, colours[k])],
                          hidden=(k == 4 and not fourth)))
    for k, (x, y) in slots.items():
        for s, nm in SHAPES.items():
            parts.append(clip("%s%d" % (nm, k), [g([shape_symbol(s, symbol_scale)],
                                                    transform="translate(%s %s)" % (fmt(x), fmt(y)))],
                              hidden=not symbols or symbols.get(k) != s))
    spacing, r, width, vertical = ring_args
    for order in (0, 1):
        rr = []
        for k, (x, y) in slots.items():
            n = k - 1 if order == 0 else 4 - k
            rr += rings(n, x, y, spacing, r, width, vertical)
        parts.append(clip("buchi%d" % (order + 1), rr, hidden=holes_order != order))
    return clip(name, parts, hidden=not shown)


def roof_patch(cx, base, half, height):
    pts = [(cx - half, base), (cx + half, base), (cx, base - height)]

    def draw(k, colour, shadow=False):
        if shadow:
            return path(rounded_polygon([(x + 4, y + 5) for x, y in pts], 6), fill="#000000",
                        fill_opacity=0.18)
        return path(rounded_polygon(pts, 6), data_colour="fill", fill=colour, stroke=INK,
                    stroke_width=3.5, stroke_linejoin="round")
    return draw


def plaque_patch(x, y, w, h):
    def draw(k, colour, shadow=False):
        if shadow:
            return rect(x - w / 2 + 4, y - h / 2 + 5, w, h, rx=9, fill="#000000", fill_opacity=0.18)
        return rect(x - w / 2, y - h / 2, w, h, rx=9, data_colour="fill", fill=colour, stroke=INK,
                    stroke_width=3.5)
    return draw


def presentation_spot(x, y, s, colour=PATH, edge=PATH_EDGE):
    return ellipse(x, y + 66 * s, 82 * s, 14 * s, fill=colour, stroke=edge, stroke_width=3)


def cell(n, x, y, s, preview_look=None, patch="#FFFFF8", shown=True):
    if preview_look:
        sh, c, h = preview_look
        return figure("f%d" % n, x, y, s, shape=sh, colour=c, holes_n=h, sfondo=True,
                      sfondo_colour=patch, target="f%d" % n, shown=shown)
    return figure("f%d" % n, x, y, s, empty=True, sfondo=True, sfondo_colour=patch,
                  target="f%d" % n, shown=shown)


# --- f7: one table of roofs and floors --------------------------------------

F7_COLS = [350, 450, 550, 650]
F7_ROWS = [240, 340, 440, 540]
F7_TOP, F7_CELL = 190, 100


def building(name, cols, rows, portico=False, hidden=False):
    """The walls behind the cells: `cols` x `rows` rooms from x=300, y=190."""
    x0, y0 = 300, F7_TOP
    wdt, hgt = cols * F7_CELL, rows * F7_CELL
    parts = [rect(x0 + 8, y0 + 8, wdt, hgt + (F7_CELL if portico else 0), rx=6, fill="#000000",
                  fill_opacity=0.14),
             rect(x0, y0, wdt, hgt, rx=6, fill=WALL, stroke=INK, stroke_width=4)]
    for c in range(1, cols):
        parts.append(line(x0 + c * F7_CELL, y0 + 4, x0 + c * F7_CELL, y0 + hgt - 4,
                          stroke="#D8BF8E", stroke_width=4))
    for r in range(1, rows):
        parts.append(line(x0 + 4, y0 + r * F7_CELL, x0 + wdt - 4, y0 + r * F7_CELL,
                          stroke="#D8BF8E", stroke_width=4))
    if portico:
        # the ground floor is an open porch with pillars
        py = y0 + hgt
        parts.append(rect(x0 - 6, py - 4, wdt + 12, 14, rx=4, fill="#E9D3A6", stroke=INK,
                          stroke_width=3))
        for c in range(cols + 1):
            px = x0 + c * F7_CELL
            px = min(max(px, x0 + 12), x0 + wdt - 12)
            parts.append(rect(px - 9, py + 10, 18, F7_CELL - 14, rx=3, fill=WALL, stroke=INK,
                              stroke_width=3))
        parts.append(rect(x0 - 10, py + F7_CELL - 6, wdt + 20, 8, rx=3, fill="#D9C49B",
                          stroke=INK, stroke_width=3))
    return clip(name, parts, hidden=hidden)


def f7(preview=False):
    w, h = 800, 600
    bg = [backdrop(w, h, SKY),
          sun(80, 62, 24), cloud(250, 60, 0.8), cloud(560, 40, 0.6),
          hill("Q 200 440 400 470 Q 600 500 800 470", 470, 470, w, h, fill=GRASS),
          presentation_spot(120, 330, 1.0),
          tree(760, 590, 0.9)]
    bg += [flower(x, y, c) for x, y, c in [(40, 560, "#FF8FB1"), (200, 580, "#FFFFFF"),
                                           (150, 500, "#B98CFF"), (720, 520, "#FFFFFF")]]
    bg += [grass_tuft(x, y) for x, y in [(90, 590), (240, 520), (30, 500)]]
    backs = [building("grande", 4, 4),
             building("verticale", 3, 4, hidden=True),
             building("orizzontale", 4, 3, portico=True, hidden=True)]
    roofs = {k: (F7_COLS[k - 1], 166) for k in range(1, 5)}
    floors = {k: (262, F7_ROWS[k - 1]) for k in range(1, 5)}
    if preview:
        # roofs show colours, floors show shapes
        tetti = strip("tetti", roofs, lambda k, c, shadow=False: roof_patch(
            F7_COLS[k - 1], F7_TOP + 2, 56, 80)(k, c, shadow), None, 0.95, (17, 6.5, 2.5, False),
            colours={1: COLOURS[2], 2: COLOURS[3], 3: COLOURS[1], 4: WHITE}, fourth=False)
        piani = strip("piani", floors, lambda k, c, shadow=False: plaque_patch(
            262, F7_ROWS[k - 1], 62, 62)(k, c, shadow), None, 0.9, (17, 7, 2.5, False),
            symbols={1: 3, 2: 1, 3: 4, 4: 2})
        backs = [building("grande", 4, 4, hidden=True), building("verticale", 3, 4),
                 building("orizzontale", 4, 3, portico=True, hidden=True)]
    else:
        tetti = strip("tetti", roofs, lambda k, c, shadow=False: roof_patch(
            F7_COLS[k - 1], F7_TOP + 2, 56, 80)(k, c, shadow), None, 0.95, (17, 6.5, 2.5, False),
            symbols={1: 1, 2: 2, 3: 3, 4: 4})
        piani = strip("piani", floors, lambda k, c, shadow=False: plaque_patch(
            262, F7_ROWS[k - 1], 62, 62)(k, c, shadow), None, 0.9, (17, 7, 2.5, False),
            holes_order=0)
    cells = []
    for n in range(1, 17):
        c, r = (n - 1) % 4, (n - 1) // 4
        lk = None
        shown = True
        if preview:
            shown = c < 3
            if n in (1, 6, 11, 14):
                sh = {1: 3, 2: 1, 3: 4, 4: 2}[r + 1]
                col = {1: 2, 2: 3, 3: 1}[c + 1]
                lk = (sh, col, (n * 7) % 4)
        cells.append(cell(n, F7_COLS[c], F7_ROWS[r], 0.64, lk, shown=shown))
    f0 = figure("f0", 120, 330, 1.0, shown=preview, drag=True, cursor="hand",
                **(dict(shape=1, colour=3, holes_n=1) if preview else dict(shape=1, colour=1)))
    return document(w, h, SKY, bg + backs + [tetti, piani] + cells + [f0],
                    "Zembrini: tetti e piani")


# --- f8: three houses of roofs and floors -------------------------------------

F8_CELL = 56
F8_TOP = 382
F8_HOUSE_X = [49, 329, 609]      # left edge of each house's 4 x 4 table


def f8_cell_xy(n):
    hs = (n - 1) // 16
    m = n - 16 * hs
    r, c = (m - 1) // 4, (m - 1) % 4
    return (F8_HOUSE_X[hs] + F8_CELL * c + F8_CELL / 2, F8_TOP + F8_CELL * r + F8_CELL / 2)


def small_house_walls(x0):
    wdt = hgt = 4 * F8_CELL
    parts = [rect(x0 + 7, F8_TOP + 7, wdt, hgt, rx=5, fill="#000000", fill_opacity=0.14),
             rect(x0, F8_TOP, wdt, hgt, rx=5, fill=WALL, stroke=INK, stroke_width=4)]
    for i in range(1, 4):
        parts.append(line(x0 + i * F8_CELL, F8_TOP + 3, x0 + i * F8_CELL, F8_TOP + hgt - 3,
                          stroke="#D8BF8E", stroke_width=3))
        parts.append(line(x0 + 3, F8_TOP + i * F8_CELL, x0 + wdt - 3, F8_TOP + i * F8_CELL,
                          stroke="#D8BF8E", stroke_width=3))
    return g(parts)


def f8(preview=False):
    w, h = 840, 630
    bg = [backdrop(w, h, SKY),
          sun(760, 70, 26), cloud(110, 70, 0.8), cloud(600, 150, 0.6), cloud(260, 200, 0.5),
          hill("Q 210 300 420 330 Q 630 360 840 325", 330, 325, w, h, fill="#B9E38C"),
          hill("Q 420 580 840 600", 600, 600, w, h, fill=GRASS),
          presentation_spot(420, 165, 0.95),
          tree(300, 330, 0.7), tree(560, 326, 0.55)]
    bg += [small_house_walls(x) for x in F8_HOUSE_X]
    house_colours = {1: 1, 2: 2, 3: 3} if not preview else {1: 2, 2: 3, 3: 1}
    strips = []
    for hs in (1, 2, 3):
        x0 = F8_HOUSE_X[hs - 1]
        roofs = {k: (x0 + F8_CELL * (k - 1) + F8_CELL / 2, F8_TOP - 15) for k in range(1, 5)}
        floors = {k: (x0 - 24, F8_TOP + F8_CELL * (k - 1) + F8_CELL / 2) for k in range(1, 5)}
        col = COLOURS[house_colours[hs]]
        strips.append(strip("tetti%d" % hs, roofs,
                            (lambda xx: lambda k, c, shadow=False: roof_patch(
                                xx + F8_CELL * (k - 1) + F8_CELL / 2, F8_TOP + 1, 30, 52)(k, c, shadow))(x0),
                            None, 0.5, (14.5, 5.4, 2.2, "triangle"),
                            colours={k: col for k in range(1, 5)},
                            symbols={1: 1, 2: 2, 3: 3, 4: 4}))
        strips.append(strip("piani%d" % hs, floors,
                            (lambda xx: lambda k, c, shadow=False: plaque_patch(
                                xx - 24, F8_TOP + F8_CELL * (k - 1) + F8_CELL / 2, 40, 52)(k, c, shadow))(x0),
                            None, 0.55, (15.5, 5.8, 2.2, True), holes_order=0))
    cells = []
    for n in range(1, 49):
        x, y = f8_cell_xy(n)
        lk = None
        if preview and n in (1, 7, 12, 20, 26, 31, 37, 44):
            hs = (n - 1) // 16 + 1
            m = n - 16 * (hs - 1)
            r, c = (m - 1) // 4 + 1, (m - 1) % 4 + 1
            lk = (c, house_colours[hs], r - 1)
        cells.append(cell(n, x, y, 0.36, lk))
    f0 = figure("f0", 420, 165 - 2, 0.95, shown=preview, drag=True, cursor="hand",
                **(dict(shape=3, colour=2, holes_n=2) if preview else dict(shape=1, colour=1)))
    return document(w, h, SKY, bg + strips + cells + [f0], "Zembrini: tre case, tetti e piani")


# --- f9: the two-level tree ---------------------------------------------------

F9_LEAF_Y = 528
F9_LABEL2_Y = 400
F9_LABEL1_Y = 196
F9_FORK = (400, 104)
F9_START = (400, 30)


def leaf_x(n):
    return 400 + (n - 6.5) * 64


def branch_x(b):
    return {1: 144, 2: 400, 3: 656}[b]


def ribbon(points, half):
    """Pieces of a road of half-width `half` along a polyline: quads and round joints."""
    out = []
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        dx, dy = x2 - x1, y2 - y1
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * half, dx / ln * half
        out.append([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)])
    return out


def road_pieces(points, half, **a):
    out = [polygon([(round(x, 1), round(y, 1)) for x, y in quad], **a)
           for quad in ribbon(points, half)]
    out += [circle(x, y, half, **a) for x, y in points]
    return out


def road_edge(points):
    """The dark border of a road, drawn under every road so that roads meet
    without seams."""
    return g(road_pieces(points, 13, fill=INK))


def road(name, points, colour="#CCCCCC"):
    """A road segment: its colourable surface, a click on which reports the
    segment's number with the argument "strada"."""
    k = name[1:]
    return clip(name, road_pieces(points, 9.5, data_colour="fill", fill=colour),
                data_click="s" + k, data_args="strada", data_cursor="hand")


def tree_label(name, x, y, *, colour=None, symbol=None, holes_n=0, scale=1.0):
    """A label of the tree: a colour sign (first level) or a card with a shape or
    holes (second level).  Every label has the sub-clips tondo1, quadrato1,
    rettangolo1, triangolo1, buchi1, buchi2, buchi3."""
    parts = []
    if colour is not None:
        parts += [circle(3, 5, 30, fill="#000000", fill_opacity=0.15),
                  circle(0, 0, 30, data_colour="fill", fill=colour, stroke=INK, stroke_width=4),
                  ellipse(-10, -13, 9, 5, fill=WHITE, fill_opacity=0.45,
                          transform="rotate(-30 -10 -13)")]
    else:
        parts += [rect(-27 + 3, -24 + 4, 54, 48, rx=10, fill="#000000", fill_opacity=0.15),
                  rect(-27, -24, 54, 48, rx=10, fill=WOOD, stroke=WOOD_DARK, stroke_width=3),
                  rect(-22, -19, 44, 38, rx=7, fill=CARD, stroke="#E3D3B0", stroke_width=1.5)]
    for s, nm in SHAPES.items():
        parts.append(clip(nm + "1", [shape_symbol(s, 0.78, width=2.5)], hidden=symbol != s))
    for n in (1, 2, 3):
        parts.append(clip("buchi%d" % n, rings(n, 0, 0, 14.5, 5.6, 2.2), hidden=holes_n != n))
    return clip(name, parts, x=x, y=y, scale=scale)


def f9(preview=False):
    w, h = 800, 600
    bg = [backdrop(w, h, GRASS),
          ellipse(400, 40, 46, 20, fill=PATH, stroke=PATH_EDGE, stroke_width=3),
          presentation_spot(96, 100, 0.8)]
    bg += [flower(x, y, c) for x, y, c in [(270, 60, "#FFFFFF"), (540, 50, "#FF8FB1"),
                                           (760, 120, "#B98CFF"), (30, 300, "#FFFFFF"),
                                           (770, 300, "#FF8FB1"), (260, 140, "#B98CFF"),
                                           (560, 130, "#FFFFFF"), (20, 590, "#FF8FB1")]]
    bg += [grass_tuft(x, y) for x, y in [(200, 40), (620, 90), (700, 30), (40, 200), (750, 590),
                                         (300, 250), (500, 250)]]
    bg += [tree(720, 96, 0.6)]
    lines = {0: [F9_START, F9_FORK]}
    for b in (1, 2, 3):
        lines[12 + b] = [F9_FORK, (branch_x(b), F9_LABEL1_Y)]
    for n in range(1, 13):
        b = (n - 1) // 4 + 1
        x = leaf_x(n)
        lines[n] = [(branch_x(b), F9_LABEL1_Y), (x, F9_LABEL2_Y - 60), (x, F9_LEAF_Y)]
    bg += [road_edge(pts) for k, pts in sorted(lines.items())]
    roads = [road("s%d" % k, pts, "#33FF99" if preview and k == 6 else "#CCCCCC")
             for k, pts in sorted(lines.items())]
    if preview:
        roads = [r.replace('fill="#CCCCCC"', 'fill="#33FF99"') if ('data-clip="s0"' in r or
                                                                  'data-clip="s14"' in r) else r
                 for r in roads]
    first = {1: 1, 2: 2, 3: 3} if not preview else {1: 3, 2: 1, 3: 2}
    labels = [tree_label("c%d" % b, branch_x(b), F9_LABEL1_Y, colour=COLOURS[first[b]])
              for b in (1, 2, 3)]
    order = {1: 1, 2: 2, 3: 3, 4: 4} if not preview else {1: 2, 2: 4, 3: 1, 4: 3}
    for n in range(1, 13):
        s = (n - 1) % 4 + 1
        labels.append(tree_label("c%d" % (n + 3), leaf_x(n), F9_LABEL2_Y, symbol=order[s]))
    leaves = []
    for n in range(1, 13):
        lk = None
        if preview and n in (2, 5, 11):
            b = (n - 1) // 4 + 1
            lk = (order[(n - 1) % 4 + 1], first[b], n % 4)
        leaves.append(cell(n, leaf_x(n), F9_LEAF_Y, 0.4, lk, patch="#F4FBE8"))
    f0 = figure("f0", 96, 100, 0.8, shown=preview, drag=True, cursor="hand",
                **(dict(shape=4, colour=1, holes_n=1) if preview else dict(shape=1, colour=1)))
    return document(w, h, GRASS, bg + roads + labels + leaves + [f0], "Zembrini: l'albero")
