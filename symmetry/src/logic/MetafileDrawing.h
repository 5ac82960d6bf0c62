// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>
#include <optional>

class QPainter;

// What the two metafile players (WmfPlayer, EmfPlayer) draw alike with
// QPainter: arcs, chords and pies the way round Windows draws them, texts at
// their reference points with their advances and alignment, the symbol faces'
// characters as Unicode ones, device-independent bitmaps.
namespace MetafileDrawing {

// --- the picture ---

// A picture of the given size on a transparent ground, premultiplied ARGB.
// Its memory comes cleared from the system, so that a large picture costs
// only the parts drawn on; null when there is not enough.
QImage transparentImage(const QSize& size);

// --- arcs ------------------------------------------------------------------

enum class ArcKind { Arc, Chord, Pie };

// The arc of the ellipse inscribed in box from the ray through start to the
// ray through end, in the coordinates the points are given in.  It runs
// counter-clockwise in those coordinates as QPainterPath sees them (y down,
// so counter-clockwise as seen when they are drawn untransformed) when
// counterClockwise is true, clockwise otherwise.  Start and end on one ray
// give the whole ellipse.  A chord is closed by its straight line, a pie by
// the two radii.
QPainterPath arcPath(const QRectF& box, const QPointF& start, const QPointF& end, bool counterClockwise,
                     ArcKind kind);

// Whether an arc to be drawn counter-clockwise as seen on the device runs
// counter-clockwise in logical coordinates that reach the device through a
// transform whose determinant has the given sign: a mapping that flips one
// axis turns the way round.
inline bool logicalCounterClockwise(bool deviceCounterClockwise, double determinant)
{
    return determinant < 0 ? !deviceCounterClockwise : deviceCounterClockwise;
}

// --- lines ---

// A line of one pixel on the device covers the pixels its points name, as
// Windows draws it; QPainter's pixel centres lie half a pixel further.
inline QPainterPath onPixelCentres(const QPainterPath& path)
{
    return path.translated(0.5, 0.5);
}

// Strokes a shape given in picture pixels on a painter drawing on the
// picture (of that size) without a transform of its own.  A solid line
// reaching far beyond the picture (a pen thousands of pixels wide, a line
// millions long) would cost Qt's filling its whole extent, seconds or
// minutes: its outline is cut to the picture first.
void strokeOnPicture(QPainter& painter, const QPainterPath& picture, const QPen& pen, const QSize& size);

// --- texts -----------------------------------------------------------------

// The faces whose characters stand at other places than Unicode's.
enum class SymbolFace { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings, MtExtra };

// The symbol face a font of this face name and character set draws with.
SymbolFace symbolFace(const QString& family, int charset);

// The characters of a symbol face as Unicode characters: codes 0x20..0xFF,
// or the same in the private area at 0xF020..0xF0FF where a face's
// characters are often put.
QString symbolText(const QVector<quint16>& codes, SymbolFace face);

// The face to draw a symbol face's Unicode characters with: one that has
// them all where it is installed (Symbola for the pictograph faces), or that
// Qt completes with Symbola.
QString symbolFamily(SymbolFace face);

// Text alignment bits of the Windows graphics interface.
inline constexpr quint32 AlignUpdateCp = 1;
inline constexpr quint32 AlignRight = 2;
inline constexpr quint32 AlignCenter = 6;
inline constexpr quint32 AlignBottom = 8;
inline constexpr quint32 AlignBaseline = 24;
inline constexpr quint32 AlignHorizontal = 6;
inline constexpr quint32 AlignVertical = 24;

// Which way a text runs as seen, in degrees counter-clockwise on the
// device, in the compatible graphics mode: its escapement is counted
// counter-clockwise in logical coordinates, and the characters always stand
// upright and read from left to right.  A mapping that flips one axis (a
// window whose y axis points up) turns the text the other way as seen; one
// that flips both does not.
inline double compatibleBaselineAngle(double escapementDegrees, double determinant)
{
    return determinant < 0 ? -escapementDegrees : escapementDegrees;
}

// Picture pixels per logical unit along a direction on the picture (degrees
// counter-clockwise as seen), through the linear part of a transform from
// logical units to the picture: how long a logical advance along a turned
// baseline comes out.  0 when the transform cannot be inverted.
double pixelsPerUnitAlong(const QTransform& toPicture, double angleDegrees);

// A line of text as a record gives it, in picture pixels.
struct TextRun
{
    QPointF at;                // the reference point
    QString text;
    QFont font;                // sized in pixels
    double angle = 0;          // the baseline, degrees counter-clockwise as seen
    // The run's own coordinates (pixels from the reference point, x along
    // the baseline, y down across it) on the picture, when the text is not
    // simply upright and turned by angle about at: in the advanced graphics
    // mode it goes through the whole transform, mirrored or slanted with it.
    std::optional<QTransform> frame;
    double glyphAngle = 0;     // each character turned further about its own origin, degrees counter-clockwise
    QVector<double> advances;  // one a character, when the record gives them
    quint32 align = 0;         // alignment bits
    QColor colour = Qt::black;
    std::optional<QColor> ground; // filled behind the text (opaque background mode)
};

// The run's own coordinates on the picture (see TextRun::frame).
QTransform runFrame(const TextRun& run);

// The advances of a run's characters from those of its codes (one each):
// a character outside the first plane takes two of the string's places, the
// second with no advance.  Empty when they do not go together.
QVector<double> advancesFor(const QString& text, const QVector<double>& perCode);

// Where a run's characters go, in its own pixels: the length of its
// baseline, where each character starts along it (when they are placed one
// by one), where the first starts and the baseline's height as the
// alignment puts them, its font's ascent and height; and all that it may
// cover on the picture (with room to spare: for the clip it is drawn in).
struct TextExtent
{
    double length = 0;
    QVector<double> lefts;
    double left = 0, baseline = 0, ascent = 0, height = 0;
    QRectF reach;
};
TextExtent textExtent(const TextRun& run);

// Draws the run; returns the length of its baseline in its own pixels.
double drawText(QPainter& painter, const TextRun& run);
// The same, its extent worked out already.
double drawText(QPainter& painter, const TextRun& run, const TextExtent& extent);

// Whether texts can be drawn at all: Qt's fonts need a GUI application.
bool canDrawText();

// The font of a logical font's fields, its em in pixels.
QFont fontFor(const QString& family, double em, int weight, bool italic, bool underline, bool strikeOut);

// --- bitmaps ---------------------------------------------------------------

// A device-independent bitmap as far as its bits hold it.  The image is
// upright, whichever way its rows are stored (bottomUp says which).  Pixels
// the bits do not hold (the rows missing from a bitmap shorter than its
// header says, those a run-length compressed one passes over) are
// transparent: nothing is drawn there, and they cost nothing, whatever size
// the header claims: only the parts the bits hold are kept, each an image of
// its own.  A part goes one transparent pixel past what it holds where the
// bitmap goes on, so that a scaled drawing blends its edges with nothing, as
// the whole bitmap would.
struct Dib
{
    struct Part
    {
        QRect rect;   // in the whole bitmap's pixels, upright
        QImage image; // of rect's size
    };
    QSize size;            // the whole bitmap's, as its header says; empty for no bitmap
    bool bottomUp = true;  // its rows stored from the bottom, as a DIB usually is
    QVector<Part> parts;   // apart from each other, from the top down

    bool isNull() const { return size.isEmpty(); }
    // Held whole: one part, the whole bitmap.
    bool whole() const { return parts.size() == 1 && parts[0].rect == QRect(QPoint(), size); }
    // The whole bitmap in one image, the pixels not held transparent: for a
    // small one only (as many pixels as it claims), null when there is not
    // enough memory.
    QImage wholeImage() const;
    // The part `rect` (the whole's pixels) as a bitmap of its own.
    Dib copied(const QRect& rect) const;
    // Turned over across (left for right) and/or down (top for bottom).
    Dib mirrored(bool across, bool down) const;
};

// A bitmap from its header (and colour table) and its pixels.  withAlpha
// keeps the fourth byte of 32-bit pixels as their opacity.  A null one when
// they do not make a bitmap.
Dib dib(const char* info, qint64 infoSize, const char* bits, qint64 bitsSize, bool withAlpha);
// The same for a bitmap whose pixels follow its header and colour table (a
// packed one, as Windows metafiles keep them).
Dib packedDib(const char* dib, qint64 size);

// Draws the part `source` (the whole bitmap's pixels) of a bitmap into
// `target` as QPainter::drawImage() draws an image's part: each part held
// into the share of the target its pixels map to, nothing where the bitmap
// holds nothing.
void drawDib(QPainter& painter, const QRectF& target, const Dib& bitmap, const QRectF& source);

// A pattern bitmap as a brush's texture for filling on a picture of the
// given size, its tiles `tile` pixels (the bitmap's own size, or scaled to
// the device's pixels), laid from the picture's corner.  Held whole at its
// own size, the bitmap's image itself; otherwise a small pattern (scaled) as
// it was held, and a large one only as far as its first tile lies on the
// picture (it shows nowhere else): a pattern costs at most the picture, and
// the parts it holds.  Null when there is not enough memory.
QImage patternTexture(const Dib& pattern, const QSize& tile, const QSize& picture);

// A ternary raster operation (its index, bits 16..23 of the operation code)
// with the pattern it combines: the colour it gives for a source and a
// destination.  Bit i of the index is the result where the pattern, source
// and destination bits are those of i (4, 2, 1); with the pattern fixed, the
// operation is one of source and destination, worked out for all 24 colour
// bits at once.
class RasterOp
{
public:
    RasterOp(quint8 op, QRgb pattern)
    {
        const quint32 p = pattern & 0xFFFFFF;
        for (int sd = 0; sd < 4; ++sd)
            m_where[sd] = (((op >> (4 | sd)) & 1) ? p : 0) | (((op >> sd) & 1) ? ~p & 0xFFFFFF : 0);
    }
    QRgb operator()(QRgb source, QRgb destination) const
    {
        const quint32 s = source, d = destination;
        return 0xFF000000u | ((s & d & m_where[3]) | (s & ~d & m_where[2]) | (~s & d & m_where[1]) |
                              (~s & ~d & m_where[0]));
    }

private:
    quint32 m_where[4]; // the colour bits set where source and destination bits are (2, 1)
};

} // namespace MetafileDrawing
