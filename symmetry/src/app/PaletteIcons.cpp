// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor Ink(40, 40, 60);
const QColor Paper(255, 255, 250);
const QColor Red(220, 50, 47);
const QColor Blue(38, 110, 210);
const QColor Green(46, 160, 67);
const QColor Yellow(250, 200, 40);
const QColor Orange(245, 140, 30);
const QColor Purple(140, 70, 180);

// Width 1.2 grid units; round caps and joins keep short strokes and sharp corners from looking
// clipped.
QPen ink(qreal w = 1.2)
{
    return QPen(Ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Everything is drawn on a 20 x 20 grid.
void sheet(QPainter& p)
{
    // A page whose top-right corner is cut off diagonally from (12, 2) to (16, 6); the polyline
    // then draws the folded flap inside that corner.
    QPainterPath s;
    s.moveTo(4, 2);
    s.lineTo(12, 2);
    s.lineTo(16, 6);
    s.lineTo(16, 18);
    s.lineTo(4, 18);
    s.closeSubpath();
    p.setPen(ink());
    p.setBrush(Paper);
    p.drawPath(s);
    p.drawPolyline(QPolygonF({{12, 2}, {12, 6}, {16, 6}}));
}

void drawNew(QPainter& p)
{
    sheet(p);
    // a little star: a new drawing
    QPainterPath star;
    // Ten points alternate between radius 4.6 and 2.0 around (10, 12), 36 degrees apart from
    // straight up, making a five-pointed star on the page.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? 2.0 : 4.6;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(10 + r * qCos(a), 12 + r * qSin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(Orange.darker(130), 0.8));
    p.setBrush(Yellow);
    p.drawPath(star);
}

void drawSave(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(230, 230, 235));
    p.drawRect(QRectF(5, 11.5, 10, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(QRectF(11, 3.5, 2, 4));
}

void drawClear(QPainter& p)
{
    sheet(p);
    // Two red strokes crossing on the lower part of the page form an X.
    p.setPen(QPen(Red, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 9), QPointF(13.5, 16));
    p.drawLine(QPointF(13.5, 9), QPointF(6.5, 16));
}

void drawUndo(QPainter& p)
{
    // No brush, so the open curve is stroked only; a brush would fill the area it encloses.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Blue, 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath arc;
    arc.moveTo(6, 8);
    // Two cubic segments bend from (6, 8) round to the right and back to (9, 16.5).
    arc.cubicTo(11, 3, 18, 7, 16, 13);
    arc.cubicTo(15, 16, 12, 17, 9, 16.5);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(2, 9.5);
    head.lineTo(8.5, 3.5);
    head.lineTo(9, 11);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPath(head);
}

void drawPrint(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(Paper);
    // Drawn back to front: top sheet, printer body, then the output sheet over the body's lower
    // edge.
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(150, 155, 170));
    p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(5.5, 12.5, 9, 5.5));
    p.setPen(QPen(Red, 1));
    p.drawLine(QPointF(7, 14.5), QPointF(13, 14.5));
    p.setPen(QPen(Blue, 1));
    p.drawLine(QPointF(7, 16.3), QPointF(11, 16.3));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(15, 9.7), 0.9, 0.9);
}

void drawImage(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(QColor(190, 225, 250));
    p.drawRect(QRectF(2.5, 3.5, 15, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(13.5, 7), 1.8, 1.8);
    p.setBrush(Green);
    // Hills with peaks at (8, 8.5) and (14, 11); the frame is stroked again after them so its
    // outline lies on top of both fills.
    p.drawPolygon(QPolygonF({{3, 16}, {8, 8.5}, {12, 13}, {14, 11}, {17, 16}}));
    p.setPen(ink());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 15, 13));
}

void drawHelp(QPainter& p)
{
    p.setPen(QPen(Blue.darker(120), 1.2));
    p.setBrush(Blue);
    p.drawEllipse(QPointF(10, 10), 8, 8);
    // QFont falls back to another family when this one is missing; the pixel size 13 is in grid
    // units, so it scales with the icon.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 16, 16.5), Qt::AlignCenter, QStringLiteral("?"));
}

void drawGuides(QPainter& p)
{
    p.setPen(QPen(QColor(120, 120, 130), 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    QPen dash(Red, 1.3, Qt::CustomDashLine);
    dash.setDashPattern({2, 1.5});
    p.setPen(dash);
    p.drawLine(QPointF(10, 3), QPointF(10, 17));
    p.drawLine(QPointF(3, 10), QPointF(17, 10));
}

void drawShade(QPainter& p)
{
    QLinearGradient g(2, 2, 18, 18);
    g.setColorAt(0, Red);
    g.setColorAt(0.5, Purple);
    g.setColorAt(1, Blue);
    p.setPen(ink(1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
}

void drawPen(QPainter& p)
{
    // save and restore limit the 45-degree turn about (10, 10) to this shape.
    p.save();
    p.translate(10, 10);
    p.rotate(45);
    p.setPen(ink(1));
    p.setBrush(Yellow);
    // Drawn upright with the tip downward at (0, 8.5): body, band at its top end, cone and dark
    // point; the turn puts the tip near (4, 16).
    p.drawRect(QRectF(-2.5, -8.5, 5, 12));
    p.setBrush(QColor(240, 170, 170));
    p.drawRect(QRectF(-2.5, -9.5, 5, 2));
    p.setBrush(QColor(240, 215, 170));
    p.drawPolygon(QPolygonF({{-2.5, 3.5}, {2.5, 3.5}, {0, 8.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({{-0.9, 6.6}, {0.9, 6.6}, {0, 8.5}}));
    p.restore();
}

void drawEraser(QPainter& p)
{
    p.save();
    p.translate(10, 10);
    p.rotate(-35);
    p.setPen(ink(1));
    p.setBrush(QColor(245, 130, 160));
    p.drawRoundedRect(QRectF(-7.5, -4, 9, 8), 1.2, 1.2);
    p.setBrush(QColor(120, 170, 240));
    p.drawRoundedRect(QRectF(1.5, -4, 6, 8), 1.2, 1.2);
    p.restore();
    // Drawn after restore, so the dotted line stays level under the tilted eraser.
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    p.drawLine(QPointF(2, 18), QPointF(9, 18));
}

void drawBucket(QPainter& p)
{
    p.save();
    p.translate(9, 11);
    p.rotate(-30);
    p.setPen(ink(1));
    p.setBrush(QColor(200, 205, 215));
    p.drawPolygon(QPolygonF({{-5, -4}, {5, -4}, {4, 5}, {-4, 5}}));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(-5, -5.5, 10, 3));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: 0 to 180 * 16 is the upper half, the handle.
    p.drawArc(QRectF(-4, -9, 8, 8), 0, 180 * 16);
    p.restore();
    QPainterPath drop;
    // Two cubic curves meet at the point (16, 9) and at the bottom (16, 16); drawn outside the
    // tilt, the drop hangs straight.
    drop.moveTo(16, 9);
    drop.cubicTo(18.5, 13, 18.5, 16, 16, 16);
    drop.cubicTo(13.5, 16, 13.5, 13, 16, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPath(drop);
}

void drawRectangle(QPainter& p)
{
    p.setPen(QPen(Blue.darker(130), 1.6));
    p.setBrush(QColor(120, 180, 245));
    p.drawRect(QRectF(3, 5, 14, 10));
}

void drawEllipse(QPainter& p)
{
    p.setPen(QPen(Red.darker(130), 1.6));
    p.setBrush(QColor(250, 150, 140));
    p.drawEllipse(QRectF(2.5, 4.5, 15, 11));
}

void drawFan(QPainter& p)
{
    const QPointF hub(4, 16);
    const QColor colours[] = {Red, Orange, Yellow, Green, Blue, Purple};
    for (int i = 0; i < 6; ++i) {
        // Six rays 14 units long from the hub (4, 16), at 4, 20, 36, 52, 68 and 84 degrees above
        // level; the angle is negative because y grows downward.
        const qreal a = -qDegreesToRadians(4.0 + i * 16.0);
        p.setPen(QPen(colours[i], 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hub, hub + QPointF(14 * qCos(a), 14 * qSin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(hub, 1.6, 1.6);
}

void drawMandala(QPainter& p)
{
    const QColor colours[] = {Red, Orange, Yellow, Green, Blue, Purple, Red, Blue};
    p.setPen(Qt::NoPen);
    // Each petal spans y -8.5 to -2.5 above the centre and is turned by i * 45 degrees about (10,
    // 10).
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(10, 10);
        p.rotate(i * 45);
        p.setBrush(colours[i]);
        p.drawEllipse(QRectF(-1.8, -8.5, 3.6, 6));
        p.restore();
    }
    p.setBrush(Yellow);
    p.setPen(QPen(Orange.darker(130), 0.8));
    p.drawEllipse(QPointF(10, 10), 2.2, 2.2);
}

// A small drop shape and its mirror image across the axis drawn.
void heart(QPainter& p, const QPointF& at, qreal angle, const QColor& c, qreal scale = 1.0)
{
    // Translate, rotate, then scale: each point is scaled first, then turned, then moved to at.
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.scale(scale, scale);
    QPainterPath s;
    s.moveTo(0, 2.6);
    s.cubicTo(-4, -0.5, -2.2, -3.5, 0, -1.5);
    s.cubicTo(2.2, -3.5, 4, -0.5, 0, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(s);
    p.restore();
}

void mirrorAxis(QPainter& p, const QLineF& axis, const QPointF& a, const QPointF& b, qreal angleA,
                qreal angleB, qreal scale = 1.7)
{
    heart(p, a, angleA, Red, scale);
    heart(p, b, angleB, Blue, scale);
    QPen dash(Ink, 1.5, Qt::CustomDashLine, Qt::RoundCap);
    dash.setDashPattern({1.8, 1.4});
    p.setPen(dash);
    p.drawLine(axis);
}

void drawRotation(QPainter& p)
{
    const QColor colours[] = {Red, Orange, Green, Blue, Purple, Yellow};
    for (int i = 0; i < 6; ++i) {
        // Six shapes on a circle of radius 6 about (10, 10), starting at the top, 60 degrees
        // apart; the added 180-degree turn points each one away from the centre.
        const qreal a = qDegreesToRadians(i * 60.0 - 90);
        heart(p, QPointF(10 + 6 * qCos(a), 10 + 6 * qSin(a)), i * 60.0 + 180, colours[i], 1.35);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(10, 10), 1.2, 1.2);
}

void drawFold(QPainter& p, bool up)
{
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(235, 235, 240));
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    if (up)
        p.drawPolygon(QPolygonF({{5, 13}, {15, 13}, {10, 6.5}}));
    else
        p.drawPolygon(QPolygonF({{5, 7}, {15, 7}, {10, 13.5}}));
}

void drawCaption(QPainter& p)
{
    drawMandala(p);
}

} // namespace

QPixmap PaletteIcons::pixmap(Kind kind, int size, qreal devicePixelRatio)
{
    // The backing store is size times the ratio in device pixels, e.g. 20 at ratio 2 gives 40 x
    // 40, while the ratio keeps its logical size at 20.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap's contents are undefined, so it is cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 20-unit grid onto the logical size: at size 32 each unit is 1.6 pixels.
    p.scale(size / 20.0, size / 20.0);
    switch (kind) {
    case New: drawNew(p); break;
    case Save: drawSave(p); break;
    case Clear: drawClear(p); break;
    case Undo: drawUndo(p); break;
    case Print: drawPrint(p); break;
    case Image: drawImage(p); break;
    case Help: drawHelp(p); break;
    case Guides: drawGuides(p); break;
    case Shade: drawShade(p); break;
    case Pen: drawPen(p); break;
    case Eraser: drawEraser(p); break;
    case Bucket: drawBucket(p); break;
    case Rectangle: drawRectangle(p); break;
    case Ellipse: drawEllipse(p); break;
    case Fan: drawFan(p); break;
    case Mandala: drawMandala(p); break;
    case MirrorHorizontal:
        // The two shapes sit at mirror positions across the axis line; the diagonal cases use
        // scale 1.3 instead of 1.7.
        mirrorAxis(p, QLineF(1.5, 10, 18.5, 10), QPointF(10, 5), QPointF(10, 15), 0, 180);
        break;
    case MirrorVertical:
        mirrorAxis(p, QLineF(10, 1.5, 10, 18.5), QPointF(5, 10), QPointF(15, 10), 90, -90);
        break;
    case MirrorDiagonalUp:
        mirrorAxis(p, QLineF(2.5, 17.5, 17.5, 2.5), QPointF(6.2, 6.2), QPointF(13.8, 13.8), 135, -45, 1.3);
        break;
    case MirrorDiagonalDown:
        mirrorAxis(p, QLineF(2.5, 2.5, 17.5, 17.5), QPointF(13.8, 6.2), QPointF(6.2, 13.8), -135, 45, 1.3);
        break;
    case Rotation: drawRotation(p); break;
    case Fold: drawFold(p, true); break;
    case Unfold: drawFold(p, false); break;
    case Caption: drawCaption(p); break;
    }
    return pm;
}

QIcon PaletteIcons::icon(Kind kind, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(kind, size, 1.0));
    // The same logical size at ratios 1 and 2, so a scaled screen can use the sharper one.
    icon.addPixmap(pixmap(kind, size, 2.0));
    return icon;
}

QCursor PaletteIcons::paletteCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow pointing up and to the left, its tip at (6, 2).
    QPainterPath arrow;
    arrow.moveTo(6, 2);
    arrow.lineTo(6, 20);
    arrow.lineTo(10.5, 15.5);
    arrow.lineTo(14, 23);
    arrow.lineTo(17, 21.5);
    arrow.lineTo(13.5, 14.5);
    arrow.lineTo(19.5, 14.5);
    arrow.closeSubpath();
    // Stroked first with a 2.2-wide white pen; the gradient fill and 1-wide outline then go over
    // it, leaving a white rim around the arrow.
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    QLinearGradient g(6, 2, 16, 22);
    g.setColorAt(0, Red);
    g.setColorAt(0.5, Orange);
    g.setColorAt(1, Blue);
    p.setPen(QPen(Ink, 1));
    p.setBrush(g);
    p.drawPath(arrow);
    p.end();
    // Hotspot (6, 2) is the path's first point, the arrow's tip.
    return QCursor(pm, 6, 2);
}
