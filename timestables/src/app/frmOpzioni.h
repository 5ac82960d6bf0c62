// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>

class QRadioButton;

// "In che modo?": the way of asking.  With the grid only "di fila" and
// "a salti" are offered.
class frmOpzioni : public QDialog
{
    Q_OBJECT
public:
    frmOpzioni(bool griglia, QWidget* parent);
    void cmdTorna_Click();

private:
    std::array<QRadioButton*, 4> optCome{};
};
