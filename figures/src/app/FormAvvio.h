// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ZembriniWindow.h"

class QLabel;
class QPushButton;

// The splash: a full-screen gradient from cyan to green with the program's
// name and the button "&Avvio", which opens the main menu.
class FormAvvio : public ZembriniWindow
{
    Q_OBJECT
public:
    static FormAvvio& instance();

    QLabel* Label1_0 = nullptr; // Label1(0)
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

protected:
    void Form_Activate() override;
    void paintEvent(QPaintEvent* e) override;

private:
    FormAvvio();
};
