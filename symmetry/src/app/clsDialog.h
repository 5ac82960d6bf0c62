// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

// The standard open, save and colour dialogs of the drawing program: Qt's own
// widgets (not the desktop's), so that they look the same everywhere and tests
// can drive them.  Set the properties, call Show..., read the results.
class clsDialog
{
public:
    int Flags = 0;
    QString Filter;      // "description|patterns|..." (patterns separated by ";")
    int FilterIndex = 0; // 1-based entry of Filter
    QString InitDir;
    QString Title;
    QString Filename;
    QString DefaultExt;  // ".gif": the extension of a name typed without one
    QColor Color = Qt::black;

    // The owner of the dialogs; when none is set, the active window, kept.
    QWidget* hwndOwner();
    void setHwndOwner(QWidget* owner) { m_owner = owner; }

    // Filename = the chosen file, or empty when cancelled; FilterIndex = the
    // entry chosen.
    void ShowOpen();
    void ShowSave();
    // Color = the chosen colour; returns false (Color unchanged) when cancelled.
    bool ShowColor();

    // The one instance the program shares.
    static clsDialog& shared();

    // The grey custom colours the colour dialog offers, white to dark grey.
    static QColor customColor(int i);

private:
    void show(bool save);
    QString startFolder() const;

    QPointer<QWidget> m_owner;
    QString m_lastFolder;
};
