// SPDX-License-Identifier: GPL-3.0-or-later
#include "WmfMapping.h"

#include "ByteFields.h"

#include <cmath>

namespace {

constexpr quint16 SaveDc = 0x001E;
constexpr quint16 SetMapMode = 0x0103;
constexpr quint16 RestoreDc = 0x0127;
constexpr quint16 SetTextAlign = 0x012E;
constexpr quint16 SetBkColor = 0x0201;
constexpr quint16 SetWindowOrg = 0x020B;
constexpr quint16 SetWindowExt = 0x020C;
constexpr quint16 SetViewportOrg = 0x020D;
constexpr quint16 SetViewportExt = 0x020E;
constexpr quint16 OffsetWindowOrg = 0x020F;
constexpr quint16 OffsetViewportOrg = 0x0211;
constexpr quint16 ScaleWindowExt = 0x0410;
constexpr quint16 ScaleViewportExt = 0x0412;

constexpr double DevicePixelsPerInch = 96.0;

// The fixed modes' device pixels per logical unit.
double unitScale(WmfMapping::Mode mode)
{
    switch (mode) {
    case WmfMapping::LoMetric:
        return DevicePixelsPerInch / 254.0;
    case WmfMapping::HiMetric:
        return DevicePixelsPerInch / 2540.0;
    case WmfMapping::LoEnglish:
        return DevicePixelsPerInch / 100.0;
    case WmfMapping::HiEnglish:
        return DevicePixelsPerInch / 1000.0;
    case WmfMapping::Twips:
        return DevicePixelsPerInch / 1440.0;
    default:
        return 1.0;
    }
}

// The record's parameter words: the last ones written come first.
double word(const QByteArray& params, int i)
{
    return ByteFields::s16(params, qsizetype(i) * 2);
}

} // namespace

WmfMapping WmfMapping::fitted(const QRectF& frame, const QRectF& viewport)
{
    WmfMapping m;
    m.m_state.mode = Anisotropic;
    m.m_state.windowX = frame.x();
    m.m_state.windowY = frame.y();
    m.m_state.windowWidth = frame.width() != 0 ? frame.width() : 1;
    m.m_state.windowHeight = frame.height() != 0 ? frame.height() : 1;
    m.m_state.declaredWidth = m.m_state.windowWidth;
    m.m_state.declaredHeight = m.m_state.windowHeight;
    m.m_state.viewportX = viewport.x();
    m.m_state.viewportY = viewport.y();
    m.m_state.viewportWidth = viewport.width() != 0 ? viewport.width() : 1;
    m.m_state.viewportHeight = viewport.height() != 0 ? viewport.height() : 1;
    m.m_state.viewportSet = true;
    return m;
}

bool WmfMapping::isMappingRecord(quint16 function)
{
    switch (function) {
    case SetMapMode:
    case SetWindowOrg:
    case SetWindowExt:
    case SetViewportOrg:
    case SetViewportExt:
    case OffsetWindowOrg:
    case OffsetViewportOrg:
    case ScaleWindowExt:
    case ScaleViewportExt:
        return true;
    default:
        return false;
    }
}

void WmfMapping::apply(quint16 function, const QByteArray& params)
{
    const int words = int(params.size() / 2);
    State& s = m_state;
    switch (function) {
    case SaveDc:
        m_saved.save(s);
        return;
    case RestoreDc:
        if (words >= 1) m_saved.restore(qint64(word(params, 0)), s);
        return;
    case SetTextAlign:
        if (words >= 1) s.textAlign = ByteFields::u16(params, 0);
        return;
    case SetBkColor:
        if (words >= 2) s.groundColour = ByteFields::u32(params, 0) & 0xFFFFFF;
        return;
    case SetMapMode:
        if (words >= 1) set(function, ByteFields::u16(params, 0));
        return;
    default:
        break;
    }
    if (words >= 4 && (function == ScaleWindowExt || function == ScaleViewportExt))
        set(function, word(params, 3), word(params, 2), word(params, 1), word(params, 0));
    else if (words >= 2)
        set(function, word(params, 1), word(params, 0));
}

void WmfMapping::set(quint16 function, double a, double b, double c, double d)
{
    State& s = m_state;
    switch (function) {
    case SetMapMode: {
        // A mode that is none of them (an enhanced metafile's field holds
        // any 32-bit value) changes nothing.
        if (!(a >= double(Text) && a <= double(Anisotropic))) return;
        const int mode = int(a);
        const Mode before = s.mode;
        const bool wasScaled = scaled();
        s.mode = Mode(mode);
        if (scaled() && !wasScaled) {
            // The scaled modes start from the units of the fixed mode left.
            s.windowWidth = s.windowHeight = 1;
            s.viewportSet = before != Text;
            s.viewportWidth = unitScale(before) * m_unitsX;
            s.viewportHeight = before == Text ? 1.0 : -unitScale(before) * m_unitsY;
        }
        if (s.mode == Isotropic) makeIsotropic();
        return;
    }
    default:
        break;
    }
    const double x = a, y = b;
    switch (function) {
    case SetWindowOrg:
        s.windowX = x;
        s.windowY = y;
        return;
    case OffsetWindowOrg:
        s.windowX += x;
        s.windowY += y;
        return;
    case SetViewportOrg:
        s.viewportX = x;
        s.viewportY = y;
        return;
    case OffsetViewportOrg:
        s.viewportX += x;
        s.viewportY += y;
        return;
    case SetWindowExt:
        if (x == 0 || y == 0) return;
        // Kept in every mode (a player sizes a picture by it), used in the
        // scaled ones only.
        s.declaredWidth = x;
        s.declaredHeight = y;
        s.windowSet = true;
        if (!scaled()) return;
        s.windowWidth = x;
        s.windowHeight = y;
        if (s.mode == Isotropic) makeIsotropic();
        return;
    case SetViewportExt:
        if (x == 0 || y == 0 || !scaled()) return;
        s.viewportWidth = x;
        s.viewportHeight = y;
        s.viewportSet = true;
        if (s.mode == Isotropic) makeIsotropic();
        return;
    default:
        break;
    }
    if (!scaled()) return;
    const double xNumerator = a, xDenominator = b, yNumerator = c, yDenominator = d;
    if (xDenominator == 0 || yDenominator == 0) return;
    const double sx = xNumerator / xDenominator, sy = yNumerator / yDenominator;
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    if (function == ScaleWindowExt) {
        s.windowWidth *= sx;
        s.windowHeight *= sy;
        s.declaredWidth = s.windowWidth;
        s.declaredHeight = s.windowHeight;
    } else if (function == ScaleViewportExt) {
        if (!s.viewportSet) {
            s.viewportWidth = std::abs(s.windowWidth);
            s.viewportHeight = std::abs(s.windowHeight);
            s.viewportSet = true;
        }
        s.viewportWidth *= sx;
        s.viewportHeight *= sy;
    } else {
        return;
    }
    if (s.mode == Isotropic) makeIsotropic();
}

void WmfMapping::makeIsotropic()
{
    State& s = m_state;
    if (!s.viewportSet) return; // one unit a pixel both ways already
    const double across = std::abs(s.viewportWidth / s.windowWidth);
    const double down = std::abs(s.viewportHeight / s.windowHeight);
    if (across > down)
        s.viewportWidth *= down / across;
    else if (down > across)
        s.viewportHeight *= across / down;
}

double WmfMapping::scaleX() const
{
    const State& s = m_state;
    if (!scaled()) return unitScale(s.mode) * (s.mode == Text ? 1.0 : m_unitsX);
    if (!s.viewportSet) return s.windowWidth < 0 ? -1.0 : 1.0;
    return s.viewportWidth / s.windowWidth;
}

double WmfMapping::scaleY() const
{
    const State& s = m_state;
    if (!scaled()) return s.mode == Text ? 1.0 : -unitScale(s.mode) * m_unitsY;
    if (!s.viewportSet) return s.windowHeight < 0 ? -1.0 : 1.0;
    return s.viewportHeight / s.windowHeight;
}

void WmfMapping::setDevicePixelsPerInch(double x, double y)
{
    if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
        m_unitsX = x / DevicePixelsPerInch;
        m_unitsY = y / DevicePixelsPerInch;
    }
}

QPointF WmfMapping::map(const QPointF& logical) const
{
    const State& s = m_state;
    return {(logical.x() - s.windowX) * scaleX() + s.viewportX, (logical.y() - s.windowY) * scaleY() + s.viewportY};
}

QRectF WmfMapping::window() const
{
    const State& s = m_state;
    return QRectF(s.windowX, s.windowY, s.declaredWidth, s.declaredHeight);
}
