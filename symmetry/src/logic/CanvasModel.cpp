// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasModel.h"

#include "DrawingState.h"
#include "FloodFill.h"
#include "Replication.h"
#include "Rounding.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using Replication::Pt;

namespace {
// The pixels of a round dot of a given diameter, as one span per row,
// relative to the dot's top-left corner.
struct Disc
{
    int w = 0;
    std::vector<std::pair<int, int>> spans; // first and last column of each row

    void make(int width)
    {
        w = width;
        spans.assign(size_t(w), {1, 0});
        const double r = w / 2.0;
        for (int j = 0; j < w; ++j) {
            const double dy = j + 0.5 - r;
            int first = -1, last = -2;
            for (int i = 0; i < w; ++i) {
                const double dx = i + 0.5 - r;
                if (dx * dx + dy * dy <= r * r + 1e-9) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            spans[size_t(j)] = {first < 0 ? 1 : first, last};
        }
    }
};
} // namespace

// Draws one event's images onto the canvas image, opening a painter only
// when a primitive needs one, and collects the area touched.  Thick dots and
// segments are written straight into the pixels (round dots, and the band
// between them): a stroke into 360 sectors costs little.
struct CanvasModel::Painter
{
    QImage& img;
    int w;
    QPainter p;
    std::uint32_t* bits = nullptr;
    qsizetype stride = 0;
    QRect dirty;
    const Disc* disc = nullptr;

    Painter(QImage& image, int width)
        : img(image)
        , w(width)
    {
        static thread_local Disc cache;
        if (w > 1) {
            if (cache.w != w)
                cache.make(w);
            disc = &cache;
        }
    }

    QPainter& painter()
    {
        if (!p.isActive()) {
            raw();
            p.begin(&img);
        }
        return p;
    }
    void raw()
    {
        if (!bits) {
            bits = reinterpret_cast<std::uint32_t*>(img.bits());
            stride = img.bytesPerLine() / 4;
        }
    }
    void touch(float x1, float y1, float x2, float y2)
    {
        const int m = w / 2 + 2;
        const QRect r(QPoint(int(std::floor(std::min(x1, x2))) - m, int(std::floor(std::min(y1, y2))) - m),
                      QPoint(int(std::ceil(std::max(x1, x2))) + m, int(std::ceil(std::max(y1, y2))) + m));
        dirty |= r;
    }
    // A round dot of the stroke width centred on (x, y), without bounds
    // bookkeeping beyond clipping.
    void stamp(float x, float y, std::uint32_t px)
    {
        const int left = int(std::lround(x - w / 2.0f)), top = int(std::lround(y - w / 2.0f));
        const int W = img.width(), H = img.height();
        if (left >= W || top >= H || left + w <= 0 || top + w <= 0)
            return;
        for (int j = 0; j < w; ++j) {
            const int yy = top + j;
            if (yy < 0 || yy >= H)
                continue;
            const auto [a, b] = disc->spans[size_t(j)];
            const int x0 = std::max(left + a, 0), x1 = std::min(left + b, W - 1);
            std::uint32_t* row = bits + yy * stride;
            for (int xx = x0; xx <= x1; ++xx)
                row[xx] = px;
        }
    }
    void dot(float x, float y, BgrColor c)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        raw();
        if (w <= 1) {
            const long px = std::lround(x), py = std::lround(y);
            if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
                return;
            bits[py * stride + px] = Bgr::toRgb32(c);
            dirty |= QRect(int(px), int(py), 1, 1);
            return;
        }
        stamp(x, y, Bgr::toRgb32(c));
        touch(x, y, x, y);
    }
    // The band between two dots: the rectangle whose middle line runs from
    // (x1, y1) to (x2, y2), as wide as the stroke, filled row by row.
    void band(float x1, float y1, float x2, float y2, float len, std::uint32_t px)
    {
        const float h = w / 2.0f;
        const float nx = -(y2 - y1) / len * h, ny = (x2 - x1) / len * h;
        const float qx[4] = {x1 + nx, x2 + nx, x2 - nx, x1 - nx};
        const float qy[4] = {y1 + ny, y2 + ny, y2 - ny, y1 - ny};
        const float top = std::min({qy[0], qy[1], qy[2], qy[3]});
        const float bottom = std::max({qy[0], qy[1], qy[2], qy[3]});
        const int W = img.width(), H = img.height();
        const int yFirst = std::max(0, int(std::ceil(top - 0.5f)));
        const int yLast = std::min(H - 1, int(std::floor(bottom - 0.5f)));
        for (int y = yFirst; y <= yLast; ++y) {
            const float yc = y + 0.5f;
            float xl = std::numeric_limits<float>::max(), xr = std::numeric_limits<float>::lowest();
            for (int e = 0; e < 4; ++e) {
                const float ax = qx[e], ay = qy[e], bx = qx[(e + 1) % 4], by = qy[(e + 1) % 4];
                if ((yc < ay && yc < by) || (yc > ay && yc > by) || ay == by)
                    continue;
                const float xi = ax + (yc - ay) * (bx - ax) / (by - ay);
                xl = std::min(xl, xi);
                xr = std::max(xr, xi);
            }
            if (xl > xr)
                continue;
            const int x0 = std::max(0, int(std::ceil(xl - 0.5f)));
            const int x1i = std::min(W - 1, int(std::floor(xr - 0.5f)));
            std::uint32_t* row = bits + y * stride;
            for (int x = x0; x <= x1i; ++x)
                row[x] = px;
        }
    }
    // endDrawn: the caller has just put a dot of this colour at (x2, y2).
    void segment(float x1, float y1, float x2, float y2, BgrColor c, bool endDrawn = false)
    {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            return;
        if (w <= 1) {
            QPainter& q = painter();
            q.setPen(QPen(Bgr::toQColor(c), 1));
            q.drawLine(QPointF(x1, y1), QPointF(x2, y2));
            touch(x1, y1, x2, y2);
            return;
        }
        // A round-capped stroke: a dot at each end and the band between.
        raw();
        const std::uint32_t px = Bgr::toRgb32(c);
        stamp(x1, y1, px);
        const float len = std::hypot(x2 - x1, y2 - y1);
        if (len > 0.0f) {
            if (!endDrawn)
                stamp(x2, y2, px);
            band(x1, y1, x2, y2, len, px);
        }
        touch(x1, y1, x2, y2);
    }
};

CanvasModel::CanvasModel(DrawingState& state, RandomSource* random)
    : m_state(state)
    , m_variation(random)
{
    m_image = QImage(int(state.CanvasW), int(state.CanvasH), QImage::Format_RGB32);
    m_image.fill(Bgr::toRgb32(m_back));
    m_preview.reserve(400);
}

bool CanvasModel::resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_image.width() && height == m_image.height())
        return false;
    bool snapshot = false;
    if (cutsDrawing(width, height) && !newestSnapshotHolds(m_image)) {
        AddUndo();
        snapshot = true;
    }
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Bgr::toRgb32(m_back));
    QPainter p(&next);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = next;
    return snapshot;
}

// Whether the strips a new size takes away hold anything but the background.
bool CanvasModel::cutsDrawing(int width, int height) const
{
    const QRgb back = Bgr::toRgb32(m_back) & 0xFFFFFFu;
    const int w = m_image.width(), h = m_image.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = y < height ? width : 0; x < w; ++x)
            if ((line[x] & 0xFFFFFFu) != back)
                return true;
    }
    return false;
}

// Whether the newest snapshot holds `image` at its top left.
bool CanvasModel::newestSnapshotHolds(const QImage& image) const
{
    if (m_undo.isEmpty())
        return false;
    const QImage& top = m_undo.at(m_undo.size() - 1);
    if (top.width() < image.width() || top.height() < image.height() || top.format() != image.format())
        return false;
    if (top.size() == image.size())
        return top == image;
    return top.copy(image.rect()) == image;
}

BgrColor CanvasModel::colorAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return m_back;
    return Bgr::fromRgb32(m_image.pixel(x, y));
}

void CanvasModel::compose()
{
    if (!m_picture.isNull() && m_picture.format() == QImage::Format_RGB32 && m_picture.size() == m_image.size()) {
        m_image = m_picture; // shared until the next stroke paints
        return;
    }
    QImage next(m_image.size(), QImage::Format_RGB32);
    next.fill(Bgr::toRgb32(m_back));
    if (!m_picture.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, m_picture);
    }
    m_image = next;
}

void CanvasModel::setBackColor(BgrColor c, bool snapshot)
{
    c &= 0xFFFFFF;
    // Keep what is about to be discarded: one undo step brings it back.
    if (snapshot)
        m_undo.push(m_image);
    m_back = c;
    compose();
}

void CanvasModel::setPicture(const QImage& picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_RGB32)
        m_picture = picture;
    else
        m_picture = picture.convertToFormat(QImage::Format_RGB32);
    compose();
}

void CanvasModel::AddUndo()
{
    QImage snapshot;
    if (m_undo.isFull()) {
        // The oldest snapshot goes: its pixels take the copy of the canvas,
        // so that a full stack never asks for fresh memory.
        QImage oldest = m_undo.takeOldest();
        if (oldest.isDetached() && oldest.size() == m_image.size() && oldest.format() == m_image.format()
            && oldest.bytesPerLine() == m_image.bytesPerLine()) {
            std::memcpy(oldest.bits(), m_image.constBits(), size_t(m_image.sizeInBytes()));
            snapshot = oldest;
        }
    }
    if (snapshot.isNull())
        snapshot = m_image; // shared: copied when the canvas is next painted
    m_picture = snapshot;
    m_undo.push(snapshot);
}

bool CanvasModel::UndoBox()
{
    if (m_undo.isEmpty())
        return false;
    m_picture = m_undo.pop();
    compose();
    return true;
}

void CanvasModel::ClearBox(bool NewBox)
{
    AddUndo();
    m_picture = QImage();
    compose();
    if (NewBox) {
        m_pasted.clear();
        m_undo.clear();
        return;
    }
    if (!m_pasted.isEmpty()) {
        QPainter p(&m_image);
        for (const ClsImg& img : std::as_const(m_pasted))
            img.Draw(p);
    }
}

QRect CanvasModel::stamp(const ClsImg& img)
{
    m_pasted.append(img);
    QPainter p(&m_image);
    img.Draw(p);
    return QRectF(img.iLeft, img.iTop, img.iWidth, img.iHeight).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void CanvasModel::colourStep(bool back, bool keyA, bool perImage)
{
    // Per image when A is not held, once per event when it is.
    if (perImage == keyA)
        return;
    ColorVariation::Stroke s;
    s.variance = m_state.variance;
    s.shadeMode = m_state.Sfumato;
    s.imageCount = ImageCount;
    s.strokeButton = StrokeButton;
    s.left = m_state.LeftPenColor;
    s.right = m_state.RightPenColor;
    if (!m_variation.UpdateColor(s, m_state.WorkColor))
        return;
    if (back)
        m_fillColor = m_state.WorkColor;
    else
        m_penColor = m_state.WorkColor;
}

void CanvasModel::radiusAngle(float x, float y, bool aboutCentre, double& r, double& angle, bool zeroAngle) const
{
    const float W = m_state.CanvasW, H = m_state.CanvasH;
    const double dx = double(x) - W / 2.0, dy = double(y) - H / 2.0;
    r = std::sqrt(dx * dx + dy * dy);
    if (zeroAngle) {
        angle = 0;
        return;
    }
    const float refX = aboutCentre ? W / 2 : W / 2 - W / H;
    angle = Replication::AngleFromCenter(refX, H / 2, x, y);
}

CanvasModel::Result CanvasModel::press(int button, int shift, float x, float y, bool keyA)
{
    Result res;
    DrawingState& st = m_state;
    // Alt: pick a button colour from the canvas.
    if (shift == AltKey) {
        const BgrColor c = colorAt(int(std::floor(x)), int(std::floor(y)));
        if (button == LeftButton) {
            st.setLeftPenColor(c);
            res.colorPicked = true;
        } else if (button == RightButton) {
            st.setRightPenColor(c);
            res.colorPicked = true;
        }
        return res;
    }
    BgrColor colour;
    if (button == LeftButton)
        colour = st.LeftPenColor;
    else if (button == RightButton)
        colour = st.RightPenColor;
    else if (button == MiddleButton)
        colour = BlendColor(st.LeftPenColor, st.RightPenColor, 128);
    else
        return res;

    st.Drawing = true;
    const int tool = st.ToolCode;
    if (tool == DrawingState::Gomma)
        colour = m_back;
    res.dirty |= clearPreview();
    AddUndo();

    ImageCount = float(Replication::imageCount(st.SymFlag, st.MultiOn, st.SectorCount));
    StrokeButton = button;
    m_variation.startStroke();
    st.WorkColor = colour;
    m_penColor = colour;
    m_fillColor = colour;
    m_fillSolid = false;

    const float W = st.CanvasW, H = st.CanvasH;
    double R = 0, theta = 0;
    bool computed = false;
    Painter pt(m_image, st.strokeWidth);
    Pt images[9];
    // A dot at the press point's radius in every sector about the centre.
    auto sectorDots = [&] {
        radiusAngle(x, y, false, R, theta);
        computed = true;
        Replication::sectorLoop(st.SectorCount, AngleOffset, [&](float o) {
            const float a = float(theta) + o;
            pt.dot(float(W / 2 + R * std::cos(a)), float(H / 2 + R * std::sin(a)), m_penColor);
        });
    };

    switch (tool) {
    case DrawingState::Penna:
    case DrawingState::Gomma: {
        const int n = Replication::mirrorImages(x, y, W, H, st.SymFlag, images);
        for (int i = 0; i < n; ++i)
            pt.dot(images[i].x, images[i].y, m_penColor);
        if (st.MultiOn)
            sectorDots();
        break;
    }
    case DrawingState::Rettangolo:
    case DrawingState::Elisse:
        if (shift == CtrlKey) {
            m_fillSolid = true;
            m_fillColor = button == LeftButton ? st.RightPenColor : st.LeftPenColor;
        } else if (shift == ShiftKey) {
            m_fillSolid = true;
            m_fillColor = button == LeftButton ? st.LeftPenColor : st.RightPenColor;
        }
        if (st.MultiOn) {
            radiusAngle(x, y, false, R, theta);
            computed = true;
        }
        break;
    case DrawingState::Mandala:
        sectorDots();
        break;
    case DrawingState::Ventaglio:
        radiusAngle(x, y, false, R, theta);
        computed = true;
        pt.dot(float(W / 2 + R * std::cos(theta)), float(H / 2 + R * std::sin(theta)), m_penColor);
        break;
    case DrawingState::Secchio: {
        m_fillSolid = true;
        auto fillAt = [&](float fx, float fy) {
            const QRect r = floodFill(m_image, int(roundHalfEvenInt(fx)), int(roundHalfEvenInt(fy)),
                                      Bgr::toRgb32(m_fillColor));
            pt.dirty |= r;
        };
        if (st.MultiOn) {
            double r0, a0;
            radiusAngle(x, y, true, r0, a0);
            Replication::sectorLoop(st.SectorCount, AngleOffset, [&](float o) {
                const float a = float(a0) + o;
                fillAt(float(W / 2 + r0 * std::cos(a)), float(H / 2 + r0 * std::sin(a)));
                colourStep(true, keyA, true);
            });
        } else {
            const int n = Replication::mirrorImages(x, y, W, H, st.SymFlag, images);
            for (int i = 0; i < n; ++i) {
                fillAt(images[i].x, images[i].y);
                colourStep(true, keyA, true);
            }
        }
        colourStep(true, keyA, false);
        break;
    }
    default:
        break;
    }
    if (pt.p.isActive())
        pt.p.end();
    StartX = x;
    StartY = y;
    PrevRadius = computed ? R : 0;
    PrevAngle = computed ? theta : 0;
    m_hub = QPointF(x, y);
    res.dirty |= pt.dirty;
    return res;
}

CanvasModel::Result CanvasModel::move(int buttons, int shift, float x, float y, bool keyA)
{
    Result res;
    DrawingState& st = m_state;
    if (shift == AltKey) {
        if (buttons & LeftButton || buttons & RightButton) {
            const BgrColor c = colorAt(int(std::floor(x)), int(std::floor(y)));
            if (buttons & LeftButton)
                st.setLeftPenColor(c);
            else
                st.setRightPenColor(c);
            res.colorPicked = true;
        }
        return res;
    }
    if (!st.Drawing)
        return res;

    const int tool = st.ToolCode;
    const double ddx = double(x) - StartX, ddy = double(y) - StartY;
    MovedFar = std::sqrt(ddx * ddx + ddy * ddy) > st.strokeWidth / 2.0;
    if (tool != DrawingState::Rettangolo && tool != DrawingState::Elisse) {
        if (shift == CtrlKey)
            x = StartX;
        else if (shift == ShiftKey)
            y = StartY;
    }
    const float W = st.CanvasW, H = st.CanvasH;
    Painter pt(m_image, st.strokeWidth);
    const bool eraser = tool == DrawingState::Gomma;

    if (tool == DrawingState::Penna || (eraser && !st.MultiOn)) {
        for (int row = 1; row <= 9; ++row) {
            if (!Replication::mirrorRowApplies(row, st.SymFlag))
                continue;
            const Pt a = Replication::mirrorRow(row, StartX, StartY, W, H);
            const Pt b = Replication::mirrorRow(row, x, y, W, H);
            pt.segment(a.x, a.y, b.x, b.y, m_penColor);
            if (!eraser)
                colourStep(false, keyA, true);
        }
        if (!eraser)
            colourStep(false, keyA, false);
        StartX = x;
        StartY = y;
    } else if (tool == DrawingState::Mandala || eraser) {
        double R, theta;
        radiusAngle(x, y, false, R, theta, shift != 0);
        const double pr = PrevRadius, pa = PrevAngle;
        Replication::sectorLoop(st.SectorCount, AngleOffset, [&](float o) {
            const float a = float(theta) + o;
            const float px = float(W / 2 + R * std::cos(a)), py = float(H / 2 + R * std::sin(a));
            pt.dot(px, py, m_penColor);
            if (MovedFar) {
                const double b = pa + o;
                pt.segment(float(W / 2 + pr * std::cos(b)), float(H / 2 + pr * std::sin(b)), px, py, m_penColor,
                           true);
            }
            if (!eraser)
                colourStep(false, keyA, true);
        });
        if (!eraser)
            colourStep(false, keyA, false);
        PrevRadius = R;
        PrevAngle = theta;
    } else if (tool == DrawingState::Ventaglio) {
        double R, theta;
        radiusAngle(x, y, false, R, theta, shift != 0);
        const double pr = PrevRadius, pa = PrevAngle;
        const float hx = float(m_hub.x()), hy = float(m_hub.y());
        Replication::sectorLoop(st.MultiOn ? st.SectorCount : 1, AngleOffset, [&](float o) {
            const double b = pa + o;
            pt.segment(float(W / 2 + pr * std::cos(b)), float(H / 2 + pr * std::sin(b)), hx, hy, m_penColor);
            colourStep(false, keyA, true);
        });
        colourStep(false, keyA, false);
        PrevRadius = R;
        PrevAngle = theta;
    } else if (tool == DrawingState::Rettangolo || tool == DrawingState::Elisse) {
        res.dirty |= clearPreview();
        shapes(x, y, keyA, m_preview);
        for (const Shape& s : std::as_const(m_preview))
            res.dirty |= shapeBounds(s);
    }
    if (pt.p.isActive())
        pt.p.end();
    res.dirty |= pt.dirty;
    return res;
}

CanvasModel::Result CanvasModel::release(int button, int shift, float x, float y, bool keyA)
{
    Result res;
    DrawingState& st = m_state;
    const bool wasDrawing = st.Drawing;
    st.Drawing = false;
    if (shift == AltKey || button == MiddleButton) {
        res.dirty |= clearPreview();
        return res;
    }
    const int tool = st.ToolCode;
    if (wasDrawing && (tool == DrawingState::Rettangolo || tool == DrawingState::Elisse)) {
        QVector<Shape> final;
        final.reserve(400);
        shapes(x, y, keyA, final);
        QPainter p(&m_image);
        for (const Shape& s : std::as_const(final)) {
            drawShape(p, s);
            res.dirty |= shapeBounds(s);
        }
    }
    res.dirty |= clearPreview();
    return res;
}

void CanvasModel::shapes(float x, float y, bool keyA, QVector<Shape>& out)
{
    DrawingState& st = m_state;
    const bool ellipse = st.ToolCode == DrawingState::Elisse;
    auto add = [&](float x1, float y1, float x2, float y2) {
        Shape s;
        const int l = int(roundHalfEvenInt(std::min(x1, x2))), r = int(roundHalfEvenInt(std::max(x1, x2)));
        const int t = int(roundHalfEvenInt(std::min(y1, y2))), b = int(roundHalfEvenInt(std::max(y1, y2)));
        s.box = QRect(QPoint(l, t), QPoint(r, b));
        s.ellipse = ellipse;
        s.pen = m_penColor;
        s.fill = m_fillColor;
        s.filled = m_fillSolid;
        s.width = st.strokeWidth;
        out.append(s);
    };
    const float W = st.CanvasW, H = st.CanvasH;
    if (!st.MultiOn) {
        for (int row = 1; row <= 9; ++row) {
            if (!Replication::mirrorRowApplies(row, st.SymFlag))
                continue;
            const Pt a = Replication::mirrorRow(row, StartX, StartY, W, H);
            const Pt b = Replication::mirrorRow(row, x, y, W, H);
            add(a.x, a.y, b.x, b.y);
            colourStep(false, keyA, true);
        }
    } else {
        const double pr = PrevRadius, pa = PrevAngle;
        Replication::sectorLoop(st.SectorCount, AngleOffset, [&](float o) {
            const double b = pa + o;
            add(float(x + pr * std::cos(b)), float(y + pr * std::sin(b)), x, y);
            colourStep(false, keyA, true);
        });
    }
    colourStep(false, keyA, false);
}

void CanvasModel::drawShape(QPainter& p, const Shape& s)
{
    p.setPen(QPen(Bgr::toQColor(s.pen), s.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (s.filled)
        p.setBrush(Bgr::toQColor(s.fill));
    else
        p.setBrush(Qt::NoBrush);
    // The outline runs through both corners.
    const QRectF r(s.box.left(), s.box.top(), s.box.width() - 1, s.box.height() - 1);
    if (s.ellipse)
        p.drawEllipse(r);
    else
        p.drawRect(r);
}

QRect CanvasModel::shapeBounds(const Shape& s)
{
    const int m = s.width / 2 + 2;
    return s.box.adjusted(-m, -m, m, m);
}

void CanvasModel::paintPreview(QPainter& p) const
{
    for (const Shape& s : m_preview)
        drawShape(p, s);
}

QRect CanvasModel::clearPreview()
{
    QRect r;
    for (const Shape& s : std::as_const(m_preview))
        r |= shapeBounds(s);
    m_preview.clear();
    return r;
}
