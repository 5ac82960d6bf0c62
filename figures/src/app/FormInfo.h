// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ZembriniWindow.h"

class QLabel;
class QPushButton;

// The about box: who made the program, a usage notice, the language file's
// credit lines (texts 9996-9999) and the button "Chiudi" back to the menu.
class FormInfo : public ZembriniWindow
{
    Q_OBJECT
public:
    static FormInfo& instance();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Image1 = nullptr; // the program's picture
    QPushButton* Command1 = nullptr;

    void Command1_Click();

    // The texts of the labels, with CR LF line breaks as they are built.
    static QString testoCrediti();
    static QString testoAvvertenza();
    static QString testoLingua();

protected:
    void Form_Activate() override;

private:
    FormInfo();
};
