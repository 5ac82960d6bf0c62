// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Keeps a window of fixed design in proportion: the window opens at a share of
// the screen and, on every resize, each control is placed from its recorded
// design geometry scaled by the window's size.
//
// A control's tag (the dynamic property "Tag", a QString) says which of its
// values follow the window: empty or not starting with "@" means all four;
// otherwise the letters L, T, W, H (any case) select Left, Top, Width, Height.
// A LineControl is recorded by its two ends (X1, Y1, X2, Y2).
class clsResize
{
public:
    clsResize() = default;

    QWidget* SourceForm() const { return m_form; }
    void setSourceForm(QWidget* form) { m_form = form; }

    void ReInitialise();
    void SizeFormToScreen(int percent);
    void ResizeControls();

    // The screen size SizeFormToScreen uses (tests set one).
    static void setScreenSizeOverride(const QSize& s);

    struct Record
    {
        QPointer<QWidget> control;
        int first = 0, second = 0, third = 0, fourth = 0;
    };
    const QList<Record>& records() const { return m_records; }
    bool isRecorded() const { return m_recorded; }

private:
    void Initialise();
    QPointer<QWidget> m_form;
    int m_refWidth = 0;
    int m_refHeight = 0;
    QList<Record> m_records;
    bool m_recorded = false;
};
