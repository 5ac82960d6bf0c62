// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"
#include "ClsImg.h"
#include "ColorVariation.h"
#include "UndoStack.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QVector>

class DrawingState;
class QPainter;
class RandomSource;

// The canvas of the drawing program without its window: its pixels, its
// drawing attributes, the undo stack, the stamped images, and what a press,
// a drag and a release of a mouse button draw with each tool, repeated by the
// mirror switches or rotated into sectors.
//
// The canvas shows three layers: the background colour, the canvas picture
// at the top left at its own size (none after a clear), and the drawing made
// since the picture was set.  image() is all three together; setting the
// picture or the background colour discards the drawing.
//
// Mouse events take the button (1 left, 2 right, 4 middle; a bit set in
// moves), the modifiers (1 Shift, 2 Ctrl, 4 Alt) and the pointer in canvas
// pixels, plus whether the key A is held (colour steps per event instead of
// per image).  Each returns the canvas rectangle that must be repainted.
class CanvasModel
{
public:
    enum Modifier { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };
    enum Button { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

    // A rectangle or ellipse drawn on the screen only (the preview of a drag).
    struct Shape
    {
        QRect box;
        bool ellipse = false;
        BgrColor pen = 0;
        BgrColor fill = 0;
        bool filled = false;
        int width = 1;
    };

    struct Result
    {
        QRect dirty;               // canvas pixels to repaint
        bool colorPicked = false;  // Alt-click took a button colour
    };

    explicit CanvasModel(DrawingState& state, RandomSource* random = nullptr);

    // ---- surface ----------------------------------------------------------
    // A new size in pixels; what is drawn stays at the top left, and where the
    // canvas grows the canvas picture shows again beyond it.  A size that cuts
    // off part of the drawing keeps the whole canvas on the undo stack first,
    // unless the newest snapshot already holds it as it is (so a size bar
    // dragged step by step takes one snapshot).  True when it took one.
    bool resize(int width, int height);
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    // The canvas as shown: background, picture and drawing (Format_RGB32).
    const QImage& image() const { return m_image; }
    // The colour under a canvas pixel (the background outside the canvas).
    BgrColor colorAt(int x, int y) const;

    BgrColor backColor() const { return m_back; }
    // A new background colour.  The current canvas is kept on the undo stack
    // first (unless `snapshot` is false: at start-up, with nothing drawn);
    // then the drawing is discarded and the new colour shows where the
    // picture does not lie.
    void setBackColor(BgrColor c, bool snapshot = true);
    const QImage& picture() const { return m_picture; }
    // Makes `picture` the canvas picture, discarding the drawing.
    void setPicture(const QImage& picture);
    // Makes the canvas image its own picture (before printing).
    void pictureFromImage() { setPicture(m_image); }

    BgrColor penColor() const { return m_penColor; }
    BgrColor fillColor() const { return m_fillColor; }
    bool fillSolid() const { return m_fillSolid; }
    void setPenColor(BgrColor c) { m_penColor = c; }

    // ---- undo, clear, stamped images ----------------------------------------
    // Takes a snapshot of the canvas, makes it the canvas picture and keeps
    // it (at most 20; the oldest goes).
    void AddUndo();
    // Brings back the newest snapshot.  False when there is none.
    bool UndoBox();
    // Clears the drawing (after a snapshot) to the background colour.  A new
    // drawing (NewBox) also forgets the stamped images and the undo stack;
    // otherwise the stamped images are drawn again.
    void ClearBox(bool NewBox);
    bool canUndo() const { return !m_undo.isEmpty(); }
    const UndoStack& undoStack() const { return m_undo; }
    // Stamps an image onto the canvas and remembers it.
    QRect stamp(const ClsImg& img);
    const QList<ClsImg>& PastedImages() const { return m_pasted; }

    // ---- the stroke ---------------------------------------------------------
    Result press(int button, int shift, float x, float y, bool keyA);
    Result move(int buttons, int shift, float x, float y, bool keyA);
    Result release(int button, int shift, float x, float y, bool keyA);
    // Shapes shown over the canvas while a rectangle or ellipse is dragged.
    const QVector<Shape>& preview() const { return m_preview; }
    void paintPreview(QPainter& p) const;
    // Removes the preview (a refresh of the canvas); returns its area.
    QRect clearPreview();

    // Values of the stroke in progress.
    float StartX = 0, StartY = 0;
    double PrevRadius = 0, PrevAngle = 0;
    float AngleOffset = 0;
    bool MovedFar = false;
    float ImageCount = 1;
    int StrokeButton = 1;

    ColorVariation& variation() { return m_variation; }

private:
    struct Painter;
    void compose();
    bool cutsDrawing(int width, int height) const;
    bool newestSnapshotHolds(const QImage& image) const;
    void colourStep(bool back, bool keyA, bool perImage);
    void radiusAngle(float x, float y, bool aboutCentre, double& r, double& angle, bool zeroAngle = false) const;
    void shapes(float x, float y, bool keyA, QVector<Shape>& out);
    static void drawShape(QPainter& p, const Shape& s);
    static QRect shapeBounds(const Shape& s);

    DrawingState& m_state;
    ColorVariation m_variation;
    QImage m_image;
    QImage m_picture;
    BgrColor m_back = Bgr::White;
    BgrColor m_penColor = Bgr::Black;
    BgrColor m_fillColor = Bgr::Black;
    bool m_fillSolid = true;
    QPointF m_hub;
    UndoStack m_undo;
    QList<ClsImg> m_pasted;
    QVector<Shape> m_preview;
};
