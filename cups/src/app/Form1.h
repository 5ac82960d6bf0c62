// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"

class ImmagineSvg;
class QAction;
class QLabel;

// The pictures to colour: six cup drawings; a click prints one through the
// print dialog (StampaFPB).  Opened modally by an exercise window
// (mostraModale(&Form1::instance())); keeps its designed size.
class Form1 : public BrolleWindow
{
    Q_OBJECT
public:
    static Form1& instance();

    ImmagineSvg* Picture1[6] = {};
    QLabel* Label1 = nullptr;
    QAction* mnuEsci = nullptr;

    void Picture1_Click(int Index);
    void mnuEsci_Click();

protected:
    void Form_Load() override {} // no rescaling: the designed size

private:
    Form1();
};
