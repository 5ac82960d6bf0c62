// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"
#include "CurTrap.h"

#include <QImage>
#include <QWidget>

class QLabel;

// Picks two colours at once, one per mouse button, from a field of colours
// (hue across; luminance or saturation down), with a strip below it: the
// field's fixed level (type 0) or a dark-to-light ramp of the last picked
// colour (type 1).  Every pick raises ChangeColor with both colours.
class ctlPalette : public QWidget
{
    Q_OBJECT
public:
    explicit ctlPalette(QWidget* parent = nullptr);

    int BorderStyle() const { return m_border; }
    void setBorderStyle(int style);
    int PalType() const { return m_type; }
    void setPalType(int type);

    BgrColor Color1 = Bgr::Black;
    BgrColor Color2 = Bgr::White;
    BgrColor PickedColor = Bgr::Black;
    int FieldMode = 1;
    int FixedLevel = 240;

    // Sets both colours without raising ChangeColor.
    void ColorSet(BgrColor Primo, BgrColor Secondo);

    void SetPal();
    void DrawHuePal();
    void DrawLumPal();
    void DrawSlide();

    // The field and the strip (their own widgets, for events and tests).
    QWidget* Paletta() const { return m_field; }
    QWidget* Slide() const { return m_slide; }
    const QImage& fieldImage() const { return m_fieldImg; }
    const QImage& slideImage() const { return m_slideImg; }
    // A field pick or drag (button 1 left, 2 right; pos in field pixels).
    void fieldPick(int button, int shift, QPoint pos, bool press);
    // A strip press or move with a button (pos in strip pixels).
    void slideMove(int button, int shift, QPoint pos);

    QSize sizeHint() const override { return QSize(85, 108); }

signals:
    void ChangeColor(BgrColor Color1, BgrColor Color2, int Button, int Shift);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BgrColor pixelAt(const QImage& img, QPoint p) const;
    double slideScale() const;

    QWidget* m_field;
    QLabel* m_selector;
    QWidget* m_slide;
    QImage m_fieldImg;
    QImage m_slideImg;
    int m_border = 1;
    int m_type = 0;
    int m_slideUnits = 0; // 0: pixels; otherwise the strip's width in units
    CurTrap m_trap;
};
