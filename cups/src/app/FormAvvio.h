// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"

class ImmagineSvg;
class QLabel;
class QPushButton;

// The splash: orange, the program's name, a picture and a picture button that
// opens the main menu.
class FormAvvio : public BrolleWindow
{
    Q_OBJECT
public:
    static FormAvvio& instance();

    QLabel* Label2[2] = {}; // 0 the title, 1 the date
    ImmagineSvg* Image1 = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

protected:
    void Form_Activate() override;
    void layoutFrame() override;

private:
    FormAvvio();
};
