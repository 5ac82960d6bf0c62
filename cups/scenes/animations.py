# SPDX-License-Identifier: GPL-3.0-or-later
"""The movies that play by themselves: the juggling clown shown between two
exercises and the rewards.

They run on the root's frames (data-fps, looping).  Each frame draws the
whole picture, its background included, from copies (<use>) of drawings kept
in <defs>; a browser, which knows no frames, shows the frame the file puts
last, and that is frame 0.
"""

import math
import random
import re

from svg import (INK, WHITE, el, g, rect, circle, ellipse, path, polygon, text, fmt, BLEED)
import cup as C

CLOWN_FPS = 12
REWARD_BG = ["#BFE8FF", "#D8F3FF", "#1F2350", "#FFF4C2", "#FFE3EE"]


def flat(svg_text):
    """A drawing without clip names (a picture inside a movie, not a part of it)."""
    return re.sub(r' data-clip="[^"]*"', "", svg_text)


def defs(items):
    """<defs> with drawings by id: items is a list of (id, [children])."""
    return el("defs", [g(children, id=i) for i, children in items])


def use(ref, x=0, y=0, scale=1, rotate=0, sx=None, sy=None, **a):
    t = "translate(%s %s)" % (fmt(round(x, 2)), fmt(round(y, 2)))
    if rotate:
        t += " rotate(%s)" % fmt(round(rotate, 2))
    if sx is not None or sy is not None:
        t += " scale(%s %s)" % (fmt(round(sx or 1, 3)), fmt(round(sy or 1, 3)))
    elif scale != 1:
        t += " scale(%s)" % fmt(round(scale, 3))
    return el("use", href="#" + ref, transform=t, **a)


def frames(n, draw):
    """Frames n-1 ... 0 (frame 0 last, so a browser shows it)."""
    return [g(draw(k), data_frame=str(k)) for k in reversed(range(n))]


def big_word(x, y, word, size, fill, turn=0, scale=1):
    """A word with a thick dark outline, for the rewards."""
    t = "translate(%s %s)" % (fmt(round(x, 2)), fmt(round(y, 2)))
    if turn:
        t += " rotate(%s)" % fmt(round(turn, 2))
    if scale != 1:
        t += " scale(%s)" % fmt(round(scale, 3))
    common = dict(font_weight="bold", font_family="Comic Sans MS")
    # the outline is made of dark copies around the word (a text outline is
    # not drawn by every renderer)
    around = [text(dx, dy, word, size, fill=INK, **common)
              for dx, dy in ((-3, -3), (3, -3), (-3, 3), (3, 3), (0, 5), (-4, 0), (4, 0), (0, -4))]
    return g(around + [text(0, 0, word, size, fill=fill, **common)], transform=t)


def star_shape(r, fill, **a):
    return polygon(C.star_points(0, 0, r, r * 0.5), fill=fill, stroke=INK, stroke_width=3,
                   stroke_linejoin="round", **a)


def happy_face(dx=0, dy=0, blink=False, outline=False):
    """Eyes, cheeks and a smile for a cup that is a character (outline: for
    colouring, without the cheeks' colour)."""
    eyes = ([path("M %d 268 Q %d 262 %d 268" % (x - 12, x, x + 12), fill="none", stroke=INK,
                  stroke_width=6, stroke_linecap="round") for x in (140, 210)] if blink else
            [g([ellipse(x, 262, 12, 16, fill=INK), circle(x + 4, 256, 4.5, fill=WHITE)])
             for x in (140, 210)])
    cheeks = [] if outline else [ellipse(116, 300, 15, 9, fill="#FF7C9C", fill_opacity=0.7),
                                 ellipse(234, 300, 15, 9, fill="#FF7C9C", fill_opacity=0.7)]
    return g(eyes + cheeks + [
        path("M 146 298 Q 175 336 204 298 Q 175 314 146 298 Z", fill=WHITE if outline else "#8A2A3A",
             stroke=INK,
             stroke_width=5, stroke_linejoin="round")],
        transform="translate(%s %s)" % (fmt(dx), fmt(dy)) if dx or dy else None)


def character_cup(colour, decoration=0, milk=True):
    """A cup with a face, no saucer (stands on its foot), centred at x 175."""
    del decoration  # a face takes the place of the decoration
    return [flat("".join([C.handle(colour), C.body(colour), C.milk(hidden=not milk)]))]


# --- the clown ---------------------------------------------------------------

CLOWN_BALLS = ["#FF3B3B", "#2F7BFF", "#FFD23B"]


def clown_backdrop(w, h):
    parts = [rect(-BLEED, -BLEED, w + 2 * BLEED, h + 2 * BLEED, fill="#FFF1D6")]
    # circus-tent stripes fanning from the top
    for k in range(-6, 7):
        if k % 2:
            continue
        x0 = w / 2 + k * 60
        parts.append(polygon([(w / 2 + k * 8, -BLEED), (w / 2 + k * 8 + 8, -BLEED),
                              (x0 + 60, h + BLEED), (x0, h + BLEED)], fill="#FFD9D2"))
    parts += [ellipse(w / 2, 452, 190, 40, fill="#FFE08A"),
              ellipse(w / 2, 452, 150, 28, fill="#FFEDB8")]
    return parts


def clown_body():
    suit_l, suit_r = "#3FB7FF", "#FF5BA3"
    o = dict(stroke=INK, stroke_width=6, stroke_linejoin="round", stroke_linecap="round")
    return [
        # shoes
        path("M 150 440 C 150 420 110 418 96 436 C 90 448 104 456 150 454 Z", fill="#E8342E", **o),
        path("M 210 440 C 210 420 250 418 264 436 C 270 448 256 456 210 454 Z", fill="#E8342E", **o),
        # baggy suit, two colours
        path("M 180 262 C 140 262 118 300 120 352 C 122 400 132 428 150 436 L 176 436 "
             "L 180 392 L 180 262 Z", fill=suit_l, **o),
        path("M 180 262 C 220 262 242 300 240 352 C 238 400 228 428 210 436 L 184 436 "
             "L 180 392 L 180 262 Z", fill=suit_r, **o),
        circle(150, 322, 9, fill="#FFD23B", stroke=INK, stroke_width=3),
        circle(148, 372, 9, fill="#FFD23B", stroke=INK, stroke_width=3),
        circle(212, 322, 9, fill=WHITE, stroke=INK, stroke_width=3),
        circle(214, 372, 9, fill=WHITE, stroke=INK, stroke_width=3),
        # big buttons down the middle
        circle(180, 310, 7, fill=INK), circle(180, 346, 7, fill=INK),
        # ruffled collar
        path("M 122 262 " + " ".join("Q %d %d %d 262" % (130 + 16 * k, 292 if k % 2 == 0 else 282,
                                                         138 + 16 * k) for k in range(8))
             + " Q 180 246 122 262 Z", fill="#FFE14D", **o),
        # hair tufts, head, nose, eyes, smile
        circle(124, 196, 24, fill="#FF8A1F", stroke=INK, stroke_width=5),
        circle(236, 196, 24, fill="#FF8A1F", stroke=INK, stroke_width=5),
        circle(118, 220, 18, fill="#FF8A1F", stroke=INK, stroke_width=5),
        circle(242, 220, 18, fill="#FF8A1F", stroke=INK, stroke_width=5),
        circle(180, 206, 54, fill=WHITE, stroke=INK, stroke_width=6),
        path("M 146 226 Q 180 266 214 226 Q 180 240 146 226 Z", fill="#E8342E", stroke=INK,
             stroke_width=5, stroke_linejoin="round"),
        ellipse(150, 214, 10, 6, fill="#FF7C9C", fill_opacity=0.7),
        ellipse(210, 214, 10, 6, fill="#FF7C9C", fill_opacity=0.7),
        # hat with a pompom
        path("M 140 166 L 184 86 L 222 166 Q 180 178 140 166 Z", fill="#3CC45A", **o),
        circle(172, 132, 6, fill="#FFE14D"), circle(196, 146, 6, fill="#FFE14D"),
        circle(188, 112, 5, fill="#FFE14D"),
        circle(184, 84, 13, fill="#FFE14D", stroke=INK, stroke_width=5),
    ]


def clown_eyes(open_):
    if open_:
        return [g([ellipse(x, 196, 8, 11, fill=INK), circle(x + 3, 192, 3, fill=WHITE)])
                for x in (162, 198)]
    return [path("M %d 198 Q %d 190 %d 198" % (x - 9, x, x + 9), fill="none", stroke=INK,
                 stroke_width=5, stroke_linecap="round") for x in (162, 198)]


def clown(w, h):
    n = 18
    cx, cy, rx, ry = 180, 196, 128, 156

    def ball_at(angle):
        a = math.radians(angle)
        return cx + rx * math.cos(a), cy - ry * math.sin(a)

    def draw(k):
        out = [use("fondo"), use("pagliaccio")]
        out += clown_eyes(k not in (7, 8))
        # hands bob up and down in turn
        lift = [18 * math.sin(2 * math.pi * k / n), 18 * math.sin(2 * math.pi * k / n + math.pi)]
        for side, (hx, dy) in enumerate(((100, lift[0]), (260, lift[1]))):
            hy = 300 + dy
            sx = 134 if side == 0 else 226
            out.append(path("M %s 282 Q %s %s %s %s" % (fmt(sx), fmt((sx + hx) / 2),
                                                        fmt(round(hy + 30, 1)), fmt(hx),
                                                        fmt(round(hy, 1))),
                            fill="none", stroke=INK, stroke_width=22, stroke_linecap="round"))
            out.append(path("M %s 282 Q %s %s %s %s" % (fmt(sx), fmt((sx + hx) / 2),
                                                        fmt(round(hy + 30, 1)), fmt(hx),
                                                        fmt(round(hy, 1))),
                            fill="none", stroke="#3FB7FF" if side == 0 else "#FF5BA3",
                            stroke_width=12, stroke_linecap="round"))
            out.append(circle(hx, round(hy, 1), 15, fill=WHITE, stroke=INK, stroke_width=5))
        # three balls in a shower over the head: up on the right, down on the left
        for b, colour in enumerate(CLOWN_BALLS):
            angle = -30 + (360.0 / 3) * b + (120.0 / n) * k
            angle = angle % 360
            if 215 < angle < 325:   # the quick pass low between the hands
                continue
            x, y = ball_at(angle)
            out.append(use("palla%d" % b, x, y))
        return out

    balls = [("palla%d" % b, [circle(0, 0, 20, fill=c, stroke=INK, stroke_width=5),
                              ellipse(-6, -7, 7, 4, fill=WHITE, fill_opacity=0.6)])
             for b, c in enumerate(CLOWN_BALLS)]
    return [defs([("fondo", clown_backdrop(w, h)), ("pagliaccio", clown_body())] + balls)] + \
        frames(n, draw)


# --- the rewards -----------------------------------------------------------

RW, RH = 480, 360


def sky_backdrop(colour, ground="#9AD36B"):
    return [rect(-BLEED, -BLEED, RW + 2 * BLEED, RH + 2 * BLEED, fill=colour),
            path("M -%d 300 Q 120 280 240 296 Q 360 312 %d 292 L %d %d L -%d %d Z" % (
                BLEED, RW + BLEED, RW + BLEED, RH + BLEED, BLEED, RH + BLEED), fill=ground)]


def reward_jumping_cup():
    """A happy cup hops up and down; stars pop around it; "Bravo!"."""
    n = 16

    def draw(k):
        t = k / n
        hop = abs(math.sin(math.pi * t))          # 0 on the ground, 1 at the top
        squash = 1 - 0.12 * max(0.0, 1 - hop * 4)  # squashed as it lands
        y = 300 - 72 * hop
        out = [use("fondo"),
               ellipse(240, 304, 70 - 26 * hop, 10 - 4 * hop, fill="#000000", fill_opacity=0.18),
               use("tazza", 240 - 175 * 0.56 * (2 - squash), y - 414 * 0.56 * squash,
                   sx=0.56 * (2 - squash), sy=0.56 * squash)]
        for j, (sx, sy, c) in enumerate(((80, 90, "#FFD23B"), (400, 80, "#FF5BA3"),
                                         (70, 230, "#3FB7FF"), (410, 220, "#3CC45A"))):
            ph = (t + j / 4) % 1
            out.append(g([star_shape(14 + 22 * ph, c, fill_opacity=1 - 0.6 * ph)],
                         transform="translate(%d %d) rotate(%d)" % (sx, sy, int(ph * 140))))
        out.append(big_word(240, 62, "Bravo!", 58, "#FFE14D", turn=-4 + 8 * hop))
        return out

    return RW, RH, 12, [defs([("fondo", sky_backdrop("#BFE8FF")),
                              ("tazza", character_cup("#FF5A4F", 1) + [happy_face()])])] + \
        frames(n, draw)


def reward_balloons():
    """Balloons float up past a waving cup; "Evviva!"."""
    n = 24
    colours = ["#FF3B3B", "#FFD23B", "#2F7BFF", "#3CC45A", "#FF5BA3", "#A46BFF"]
    xs = [60, 140, 215, 290, 360, 430]

    def balloon(c):
        return [path("M 0 40 Q -8 70 4 100 Q 12 120 0 140", fill="none", stroke=INK, stroke_width=2.5),
                ellipse(0, 0, 30, 38, fill=c, stroke=INK, stroke_width=4),
                polygon([(0, 36), (-7, 46), (7, 46)], fill=c, stroke=INK, stroke_width=3,
                        stroke_linejoin="round"),
                ellipse(-11, -14, 7, 11, fill=WHITE, fill_opacity=0.55,
                        transform="rotate(20 -11 -14)")]

    def draw(k):
        out = [use("fondo")]
        for j, x in enumerate(xs):
            ph = (k / n + j * 0.37) % 1
            y = 420 - ph * 520
            out.append(use("pallone%d" % j, x + 10 * math.sin(2 * math.pi * (ph * 2 + j / 6)), y))
        out.append(use("tazza", 240 - 175 * 0.5, 300 - 414 * 0.5, scale=0.5))
        out.append(big_word(240, 320, "Evviva!", 54, "#FF5BA3",
                            scale=1 + 0.06 * math.sin(2 * math.pi * k / n * 2)))
        return out

    items = [("fondo", sky_backdrop("#D8F3FF")),
             ("tazza", character_cup("#2F7BFF", 2) + [happy_face()])]
    items += [("pallone%d" % j, balloon(c)) for j, c in enumerate(colours)]
    return RW, RH, 12, [defs(items)] + frames(n, draw)


def reward_fireworks():
    """Fireworks in the night over a row of cups; "Bravissimo!"."""
    n = 20
    bursts = [(120, 110, "#FFD23B", 0), (360, 90, "#FF5BA3", 7), (240, 150, "#6BE3FF", 13)]

    def draw(k):
        out = [use("fondo")]
        for bx, by, c, start in bursts:
            age = (k - start) % n
            if age > 11:
                continue
            if age < 3:   # the rocket going up
                out.append(circle(bx, by + 160 - 55 * age, 5, fill=c))
                out.append(line_up(bx, by + 160 - 55 * age, c))
                continue
            r = 14 + 9 * (age - 3)
            op = max(0.15, 1 - (age - 3) / 9)
            for j in range(12):
                a = 2 * math.pi * j / 12
                out.append(circle(round(bx + r * math.cos(a), 1), round(by + r * math.sin(a), 1),
                                  6 - 0.4 * (age - 3), fill=c, fill_opacity=round(op, 2)))
                out.append(circle(round(bx + r * 0.55 * math.cos(a + 0.26), 1),
                                  round(by + r * 0.55 * math.sin(a + 0.26), 1), 3.5, fill=WHITE,
                                  fill_opacity=round(op, 2)))
        out.append(use("tazze"))
        out.append(big_word(240, 262, "Bravissimo!", 50, "#FFE14D",
                            scale=1 + 0.05 * math.sin(2 * math.pi * k / n * 2)))
        return out

    def line_up(x, y, c):
        return path("M %s %s L %s %s" % (fmt(x), fmt(y + 6), fmt(x), fmt(y + 40)), stroke=c,
                    stroke_width=3, stroke_opacity=0.6, fill="none")

    night = [rect(-BLEED, -BLEED, RW + 2 * BLEED, RH + 2 * BLEED, fill="#1F2350")]
    night += [circle(x, y, 1.8, fill=WHITE, fill_opacity=0.8)
              for x, y in ((30, 30), (90, 60), (200, 24), (300, 40), (430, 30), (460, 140),
                           (20, 170), (280, 200), (400, 180), (160, 210))]
    night.append(path("M -%d 300 Q 240 280 %d 300 L %d %d L -%d %d Z" % (
        BLEED, RW + BLEED, RW + BLEED, RH + BLEED, BLEED, RH + BLEED), fill="#2E3A6E"))
    row = []
    for j, c in enumerate(("#3CC45A", "#FF3B3B", "#2F7BFF", "#FFD23B")):
        row.append(g(character_cup(c, j % 3, milk=j % 2 == 0) + [happy_face()],
                     transform="translate(%d 250) scale(0.26)" % (42 + 110 * j)))
    return RW, RH, 12, [defs([("fondo", night), ("tazze", row)])] + frames(n, draw)


def reward_sun():
    """A smiling sun turns its rays, a rainbow, confetti falling; "Ottimo!"."""
    n = 18
    confetti_colours = ["#FF3B3B", "#FFD23B", "#2F7BFF", "#3CC45A", "#FF5BA3", "#A46BFF"]
    rnd = random.Random(7)
    pieces = [(rnd.randint(10, 470), rnd.randint(0, 360), confetti_colours[k % 6]) for k in range(22)]

    def draw(k):
        out = [use("fondo"), use("raggi", 360, 110, rotate=20.0 * k / n * 3), use("sole", 360, 110)]
        for j, (x, y0, c) in enumerate(pieces):
            y = (y0 + 20 * k) % 380 - 20
            out.append(rect(-6, -3, 12, 6, fill=c,
                            transform="translate(%s %s) rotate(%d)" % (
                                fmt(round(x + 8 * math.sin(k / 3 + j), 1)), fmt(y),
                                (j * 40 + k * 25) % 360)))
        out.append(use("tazza", 100 - 175 * 0.46, 326 - 414 * 0.46 - 14 * abs(math.sin(math.pi * k / 9)),
                       scale=0.46))
        out.append(big_word(318, 318, "Ottimo!", 56, "#3CC45A",
                            turn=-5 * math.cos(2 * math.pi * k / n)))
        return out

    bands = ["#FF3B3B", "#FF9A3B", "#FFE14D", "#3CC45A", "#2F7BFF", "#A46BFF"]
    rainbow = [path("M %d 300 A %d %d 0 0 1 %d 300" % (30 + 14 * j, 200 - 14 * j, 200 - 14 * j,
                                                     430 - 14 * j),
                    fill="none", stroke=c, stroke_width=15) for j, c in enumerate(bands)]
    back = sky_backdrop("#FFF4C2")
    back = back[:1] + rainbow + back[1:]
    rays = [polygon([(0, -98), (12, -62), (-12, -62)], fill="#FFB02E",
                    transform="rotate(%d)" % (30 * j)) for j in range(12)]
    sun = [circle(0, 0, 56, fill="#FFD84A", stroke=INK, stroke_width=5),
           g([ellipse(x, -8, 6, 9, fill=INK) for x in (-18, 18)]),
           ellipse(-30, 12, 9, 6, fill="#FF7C9C", fill_opacity=0.7),
           ellipse(30, 12, 9, 6, fill="#FF7C9C", fill_opacity=0.7),
           path("M -22 14 Q 0 38 22 14", fill="none", stroke=INK, stroke_width=5,
                stroke_linecap="round")]
    return RW, RH, 12, [defs([("fondo", back), ("raggi", rays), ("sole", sun),
                              ("tazza", character_cup("#FFD23B", 1) + [happy_face()])])] + \
        frames(n, draw)


def reward_dance():
    """Four cups dance in a wave while notes fly; "Super!"."""
    n = 16
    colours = ["#3CC45A", "#FF3B3B", "#2F7BFF", "#FFD23B"]

    def draw(k):
        out = [use("fondo")]
        for j in range(4):
            ph = 2 * math.pi * (k / n - j / 4)
            hop = max(0.0, math.sin(ph))
            x = 70 + 113 * j
            out.append(ellipse(x, 304, 40 - 12 * hop, 7, fill="#000000", fill_opacity=0.16))
            out.append(use("tazza%d" % j, x - 175 * 0.3, 300 - 414 * 0.3 - 60 * hop, scale=0.3,
                           rotate=0))
        for j in range(3):
            ph = (k / n + j / 3) % 1
            out.append(use("nota", 60 + 170 * j + 20 * math.sin(2 * math.pi * ph),
                           170 - 130 * ph, rotate=-15 + 30 * ph))
        out.append(big_word(240, 66, "Super!", 60, "#FF5BA3",
                            scale=1 + 0.08 * math.sin(2 * math.pi * k / n * 2)))
        return out

    note_ = [ellipse(0, 0, 13, 10, fill=INK, transform="rotate(-20)"),
             path("M 11 -4 L 11 -48 Q 26 -40 30 -26", fill="none", stroke=INK, stroke_width=5,
                  stroke_linecap="round", stroke_linejoin="round")]
    items = [("fondo", sky_backdrop("#FFE3EE", "#FFC2D6")), ("nota", note_)]
    items += [("tazza%d" % j, character_cup(c, j % 3, milk=j % 2 == 1) + [happy_face()])
              for j, c in enumerate(colours)]
    return RW, RH, 12, [defs(items)] + frames(n, draw)


REWARDS = [(reward_jumping_cup, "bravo!"), (reward_balloons, "evviva!"),
           (reward_fireworks, "bravissimo!"), (reward_sun, "ottimo!"), (reward_dance, "super!")]
