// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLine>
#include <QWidget>

class CanvasModel;

// The canvas on screen: shows the canvas image (repainting only what a
// stroke changed), the preview of a rectangle or ellipse being dragged and
// the guide lines, which invert what lies under them; hands the mouse to the
// canvas model.
class CanvasWidget : public QWidget
{
    Q_OBJECT
public:
    CanvasWidget(CanvasModel& model, QWidget* parent = nullptr);

    // Guide lines, in widget pixels: OrLine, VerLine, D1Line, D2Line.
    struct Guides
    {
        QLine line[4];
        bool shown[4] = {false, false, false, false};
    };
    void setGuides(const Guides& g);
    const Guides& guides() const { return m_guides; }

    // Qt buttons and modifiers as the drawing's numbers.
    static int buttonCode(Qt::MouseButton b);
    static int buttonsCode(Qt::MouseButtons b);

signals:
    void pointerMoved(float x, float y); // every move over the canvas
    void strokeStarted();                // a press took an undo snapshot
    void strokeEnded();                  // a button was released
    void colorPicked();
    void gotFocus();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool keyA() const;
    CanvasModel& m_model;
    Guides m_guides;
};
