# SPDX-License-Identifier: GPL-3.0-or-later
"""Small helpers to write the scene SVG files by hand-made elements, shared by
the scene and picture generators of Zembrini and Brolle."""

import os
import subprocess
import tempfile
from xml.sax.saxutils import quoteattr

# Palette shared by every scene.
INK = "#3B2F4A"          # outlines
INK_SOFT = "#6E5F80"
SKY = "#CDEBFF"
SKY_DEEP = "#A9DBFA"
GRASS = "#9AD36B"
GRASS_DARK = "#6FB24A"
MEADOW = "#C4EC92"
MEADOW_EDGE = "#5FA33F"
PATH = "#F3DFB2"
PATH_EDGE = "#D8BC86"
WALL = "#FFF3D9"
WALL_IN = "#FFFBEF"
WOOD = "#C98E5A"
WOOD_DARK = "#8A5A34"
CARD = "#FFFDF6"
HOLE = "#FFF8E6"
SUN = "#FFD84A"
BLUSH = "#FF7C9C"
WHITE = "#FFFFFF"
BLUE, RED, YELLOW = "#0000FF", "#FF0000", "#FFFF00"
COLOURS = {1: BLUE, 2: RED, 3: YELLOW}


def fmt(v):
    """Numbers written short: 12, 12.5, -3.25."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def attrs(d):
    out = []
    for k, v in d.items():
        if v is None or v is False:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(" %s=%s" % (k, quoteattr(fmt(v))))
    return "".join(out)


def el(tag, children=None, **a):
    """One element; children is a list of strings (or None for an empty element)."""
    if not children:
        if tag == "text":
            return "<%s%s></%s>" % (tag, attrs(a), tag)
        return "<%s%s/>" % (tag, attrs(a))
    inner = "".join(c for c in children if c)
    return "<%s%s>%s</%s>" % (tag, attrs(a), inner, tag)


def g(children, **a):
    return el("g", list(children), **a)


def clip(name, children, x=None, y=None, scale=None, rotation=None, hidden=False, **a):
    """A clip: <g data-clip> whose transform places its registration point."""
    t = []
    if x is not None or y is not None:
        t.append("translate(%s %s)" % (fmt(x or 0), fmt(y or 0)))
    if scale is not None and scale != 1:
        t.append("scale(%s)" % fmt(scale))
    if rotation:
        t.append("rotate(%s)" % fmt(rotation))
    d = {"data_clip": name}
    if t:
        d["transform"] = " ".join(t)
    if hidden:
        d["display"] = "none"
    d.update(a)
    return el("g", list(children), **d)


def rect(x, y, w, h, rx=0, **a):
    return el("rect", x=x, y=y, width=w, height=h, rx=rx or None, **a)


def circle(cx, cy, r, **a):
    return el("circle", cx=cx, cy=cy, r=r, **a)


def ellipse(cx, cy, rx, ry, **a):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **a)


def line(x1, y1, x2, y2, **a):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **a)


def path(d, **a):
    return el("path", d=d, **a)


def polygon(points, **a):
    return el("polygon", points=" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points), **a)


def text(x, y, s, size=16, **a):
    a.setdefault("font_family", "Comic Sans MS")
    a.setdefault("text_anchor", "middle")
    return "<text%s>%s</text>" % (attrs(dict(x=x, y=y, font_size=size, **a)),
                                  s.replace("&", "&amp;").replace("<", "&lt;"))


def rounded_polygon(points, r):
    """Path of a polygon whose corners are rounded with radius r (quadratic)."""
    import math
    n = len(points)
    parts = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]

        def towards(a, b, dist):
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy)
            return (a[0] + dx * dist / ln, a[1] + dy * dist / ln)
        a = towards(p1, p0, r)
        b = towards(p1, p2, r)
        parts.append((a, p1, b))
    d = "M %s %s " % (fmt(round(parts[0][0][0], 2)), fmt(round(parts[0][0][1], 2)))
    for i, (a, c, b) in enumerate(parts):
        if i > 0:
            d += "L %s %s " % (fmt(round(a[0], 2)), fmt(round(a[1], 2)))
        d += "Q %s %s %s %s " % (fmt(c[0]), fmt(c[1]), fmt(round(b[0], 2)), fmt(round(b[1], 2)))
    return d + "Z"


BLEED = 700  # how far the scenery goes on beyond the stage


def beyond(w, h, fill, top=None, bottom=None, left=True, right=True):
    """Scenery beyond the stage: the movie is fitted into its window keeping its
    proportions and what lies outside the stage shows in the margins (a browser
    clips it at the viewBox).  Covers the band top..bottom (stage y) on both sides."""
    B = BLEED
    t = -B if top is None else top
    b = h + B if bottom is None else bottom
    out = []
    if left:
        out.append(rect(-B, t, B, b - t, fill=fill))
    if right:
        out.append(rect(w, t, B, b - t, fill=fill))
    return out


def backdrop(w, h, fill):
    """One sheet under the stage and all its margins: no joins that could show."""
    return rect(-BLEED, -BLEED, w + 2 * BLEED, h + 2 * BLEED, fill=fill)


def hill(edge, y_left, y_right, w, h, **a):
    """Ground whose top edge runs from (0, y_left) to (w, y_right) along the path
    commands `edge`, carried on level into both margins and down below the stage."""
    B = BLEED
    d = "M %s %s L 0 %s %s L %s %s L %s %s L %s %s Z" % (
        fmt(-B), fmt(y_left), fmt(y_left), edge, fmt(w + B), fmt(y_right), fmt(w + B), fmt(h + B),
        fmt(-B), fmt(h + B))
    return path(d, **a)


def above(w, fill, y=0):
    return [rect(-BLEED, -BLEED, w + 2 * BLEED, BLEED + y, fill=fill)]


def below(w, h, fill, y=None):
    y = h if y is None else y
    return [rect(-BLEED, y, w + 2 * BLEED, h + BLEED - y, fill=fill)]


def document(w, h, bg, children, title, generator="figures/scenes/make_scenes.py", **a):
    """The scene file: the stage w x h on its background colour; generator is the
    script named in its header."""
    head = '<?xml version="1.0" encoding="UTF-8"?>\n'
    head += "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
    head += "<!-- Generated by %s: edit the generator, not this file. -->\n" % generator
    body = el("svg", ["<title>%s</title>" % title] + list(children),
              xmlns="http://www.w3.org/2000/svg", width=w, height=h,
              viewBox="0 0 %s %s" % (w, h), data_bgcolor=bg, **a)
    # One element per line keeps the files diffable.
    body = body.replace("><", ">\n<")
    return head + body + "\n"


def write(path_, text):
    """A generated text file, UTF-8 with LF line ends."""
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def render(svg_text, out, w, h):
    """The picture svg_text as a PNG file of w x h pixels (needs rsvg-convert)."""
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        name = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, name], check=True)
    finally:
        os.unlink(name)
