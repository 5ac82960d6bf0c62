// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OverlayPicture.h"

#include <QWidget>

// The overlay picture ImgTmp laid over the canvas: moved by dragging,
// resized from its bottom-right corner, flipped, cropped and restored from
// its right-click menu, and finally stamped onto the canvas ("Incolla qui",
// or a double-click).  Its first picture is kept in memory from the first
// flip or crop, so "Ripristina" always brings it back.
class OverlayBox : public QWidget
{
    Q_OBJECT
public:
    // Entries of the main menu.
    enum Entry {
        IncollaQui = 1, Cambia = 2, Elimina = 3, Centra = 5, Adatta = 6,
        CapovolgiOrizzontale = 7, CapovolgiVerticale = 8, Ritaglia = 9, Ripristina = 11
    };
    static QStringList mainMenu();

    explicit OverlayBox(QWidget* canvas);

    OverlayPicture& image() { return m_picture; }
    // A new picture; the overlay takes its size.
    void setPicture(const QImage& picture);
    // The overlay back to its picture's own size (top-left corner stays).
    void ownSize();

    bool CropMode = false;
    float PressX = 0, PressY = 0;
    // The crop frame (overlay pixels) and whether it is shown.
    QRect selShape;
    bool selShown = false;

    // Runs an entry of the main menu.
    void command(int entry);
    // "Ritaglia selezione": keeps the part under the crop frame.
    void cropSelection();
    // Ends crop mode, clears the picture and hides the overlay.
    void removeOverlay();
    // Brings back the first picture (when one is remembered) at its own size.
    void restore();
    void endCropMode();

signals:
    void pasteHere();
    void loadRequested();
    void pointerMoved(float canvasX, float canvasY);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool inCorner(const QPoint& p) const;
    void rightPress();
    enum class Drag { None, Move, Resize, Frame };
    OverlayPicture m_picture;
    Drag m_drag = Drag::None;
    QPoint m_dragStart;     // global position at the press
    QRect m_startGeometry;  // geometry at the press
};
