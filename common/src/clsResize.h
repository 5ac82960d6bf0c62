// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

// Keeps a window of fixed design in proportion: the window opens at a share of
// the screen and, on every resize, each control is placed from its recorded
// design geometry scaled by the window's size.  Rescaling is not cumulative:
// every placement comes from the recorded values and the current size.
//
// A control's tag (the dynamic property "Tag", a QString) says which of its
// values follow the window: empty or not starting with "@" means all four;
// otherwise the letters L, T, W, H (any case) select Left, Top, Width, Height.
// A LineControl is recorded by its two ends (X1, Y1, X2, Y2).
//
// The controls are the window's child widgets placed by hand (not by a layout,
// and not Qt's own inner parts named "qt_..."), and the same inside plain
// containers (QWidget, QFrame, QGroupBox, QStackedWidget, QTabWidget pages,
// or any widget with the dynamic property "ResizeContainer" set to true).  For
// a QMainWindow the central widget is the inner area.  Lengths are pixels.
class clsResize
{
public:
    clsResize() = default;

    QWidget* SourceForm() const { return m_form; }
    // Binds the window; records nothing and keeps an earlier record.
    void setSourceForm(QWidget* form) { m_form = form; }

    // Records the bound window's geometry again.
    void ReInitialise();
    // Sizes the window to percent of the screen (0-255) in each direction,
    // centres it, then rescales its controls.
    void SizeFormToScreen(int percent);
    // Rescales every recorded control; the first call only records.
    void ResizeControls();

    // The screen size SizeFormToScreen uses (tests set one; an invalid size
    // returns to the real screen).
    static void setScreenSizeOverride(const QSize& s);

    // Tag rule: which values follow the window.
    enum Selection { Left = 1, Top = 2, Width = 4, Height = 8, All = 15 };
    static int tagSelection(const QString& tag);

    struct Record
    {
        QPointer<QWidget> control;
        int first = 0, second = 0, third = 0, fourth = 0;
    };
    const QList<Record>& records() const { return m_records; }
    bool isRecorded() const { return m_recorded; }
    QSize referenceSize() const { return {m_refWidth, m_refHeight}; }

private:
    void Initialise();
    QWidget* innerArea() const;
    QPointer<QWidget> m_form;
    int m_refWidth = 0;
    int m_refHeight = 0;
    QList<Record> m_records;
    bool m_recorded = false;
};
