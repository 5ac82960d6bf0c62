// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SavedStates.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QVector>

// How a Windows metafile's logical coordinates become device coordinates,
// kept as the Windows graphics interface keeps them while a metafile plays:
// the mapping mode, the window (origin and extent, logical units) and the
// viewport (origin and extent, device pixels), saved and restored with the
// rest of the drawing state.
//
//   device = (logical - window origin) * viewport extent / window extent
//            + viewport origin
//
// Either extent may be negative: that axis is flipped (a picture with its y
// axis pointing up has a negative window or viewport height).  In MM_TEXT a
// logical unit is a device pixel; the metric modes and MM_TWIPS have fixed
// units (at 96 device pixels an inch) with the y axis up; only MM_ISOTROPIC
// and MM_ANISOTROPIC take the extents the file sets, MM_ISOTROPIC shrinking
// one of the viewport's so that a unit is as long across as down.
//
// The text alignment is kept here too: it is saved and restored with the
// rest, which libwmf's player does not do; so is the background colour, for
// the records libwmf passes over (a text record without characters).
class WmfMapping
{
public:
    enum Mode : quint16 {
        Text = 1,
        LoMetric = 2,
        HiMetric = 3,
        LoEnglish = 4,
        HiEnglish = 5,
        Twips = 6,
        Isotropic = 7,
        Anisotropic = 8,
    };

    // A fresh device context: MM_TEXT, origins at 0.  Until a viewport extent
    // is set, the scaled modes take one logical unit for one pixel (with the
    // window extent's signs), as a player without a size of its own does.
    WmfMapping() = default;

    // The state a player sets up before playing a picture with a frame: the
    // frame (logical units, its sides may be negative) fills the viewport
    // (device pixels), in MM_ANISOTROPIC.
    static WmfMapping fitted(const QRectF& frame, const QRectF& viewport);

    // Plays one record when it is a mapping record, sets the text alignment,
    // or saves or restores the state: the record's function and its parameter
    // words (the record without its six-byte head).  Other records change
    // nothing.
    void apply(quint16 function, const QByteArray& params);

    // The same for a record's values in the order the drawing interface takes
    // them (x before y; for the scaling records the x numerator and
    // denominator, then the y ones), whatever their source: the enhanced
    // metafile player plays its own records through this.
    void set(quint16 function, double a, double b = 0, double c = 0, double d = 0);
    // The device's resolution, which sets the fixed modes' units (96 dots per
    // inch unless set).
    void setDevicePixelsPerInch(double x, double y);

    // The record functions set() takes.
    static constexpr quint16 SetMapModeRecord = 0x0103;
    static constexpr quint16 SetWindowOrgRecord = 0x020B;
    static constexpr quint16 SetWindowExtRecord = 0x020C;
    static constexpr quint16 SetViewportOrgRecord = 0x020D;
    static constexpr quint16 SetViewportExtRecord = 0x020E;
    static constexpr quint16 ScaleWindowExtRecord = 0x0410;
    static constexpr quint16 ScaleViewportExtRecord = 0x0412;

    QPointF map(const QPointF& logical) const;
    // Device pixels per logical unit along each axis, with their signs.
    double scaleX() const;
    double scaleY() const;

    Mode mode() const { return m_state.mode; }
    quint16 textAlign() const { return m_state.textAlign; }
    // The background colour, 0x00BBGGRR.
    quint32 groundColour() const { return m_state.groundColour; }
    // The window last set (in any mode), in logical units, when one was.
    bool windowSet() const { return m_state.windowSet; }
    QRectF window() const;

    // Whether the record function is one this class plays.
    static bool isMappingRecord(quint16 function);

private:
    struct State
    {
        Mode mode = Text;
        double windowX = 0, windowY = 0;
        double windowWidth = 1, windowHeight = 1; // in force
        double declaredWidth = 1, declaredHeight = 1; // as last set, in any mode
        double viewportX = 0, viewportY = 0;
        double viewportWidth = 1, viewportHeight = 1;
        bool windowSet = false;
        bool viewportSet = false;
        quint16 textAlign = 0;
        quint32 groundColour = 0xFFFFFF;
    };
    bool scaled() const { return m_state.mode == Isotropic || m_state.mode == Anisotropic; }
    void makeIsotropic();

    State m_state;
    SavedStates::Stack<State> m_saved;
    double m_unitsX = 1, m_unitsY = 1; // the device's resolution against 96 dots per inch
};
