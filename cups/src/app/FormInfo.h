// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"

class ImmagineSvg;
class QLabel;
class QPushButton;

// The about box: who made the program, the terms of use, a picture that opens
// documento.pdf, and "Chiudi" back to the menu.
class FormInfo : public BrolleWindow
{
    Q_OBJECT
public:
    static FormInfo& instance();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    ImmagineSvg* Image1 = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();
    void Image1_Click();

    static QString testoAutore();
    static QString testoCondizioni();

protected:
    void Form_Activate() override;
    // Closed from outside: as "Chiudi".
    bool Form_QueryUnload() override;

private:
    FormInfo();
};
