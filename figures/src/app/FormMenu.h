// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ZembriniWindow.h"

#include <QPixmap>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

// The main menu: ten entries (a picture and a label each; 0-8 open the
// exercise windows through FormRegistry, 9 ends the program), the check box
// "Suoni attivi", the menus "Informazioni" and "Lingua".
class FormMenu : public ZembriniWindow
{
    Q_OBJECT
public:
    static FormMenu& instance();

    void AvviaEsercizi(int Scelta);
    void MLSFillMenuLanguages();
    void mnuLanguage_Click(int Index);

    QLabel* Command1[10] {};
    QLabel* Image1[10] {};
    QCheckBox* Check1 = nullptr;
    QMenu* mnuInfo = nullptr;
    QAction* mnudocum = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* mnuLanguages = nullptr;
    QList<QAction*> mnuLanguage;

    static QColor highlightColour() { return QColor(255, 0, 0); }
    static QColor backgroundColour() { return QColor(0, 192, 0); }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    FormMenu();
    void evidenzia(int index);
    void togliEvidenza();
    void mouseMoveUnderCursor();
    static void setLabelBackground(QLabel* l, const QColor& c);
    // Entry k's picture fitted into its box, keeping its proportions.
    void mostraImmagine(int k);
    bool m_placeholderOnly = false;
    QPixmap m_immagini[10];
};
