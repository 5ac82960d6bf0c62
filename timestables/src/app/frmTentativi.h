// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>

class QRadioButton;

// "Quanti tentativi?": the attempts allowed, 1 to 4.
class frmTentativi : public QDialog
{
    Q_OBJECT
public:
    explicit frmTentativi(QWidget* parent);
    void cmdOk_Click();

private:
    std::array<QRadioButton*, 4> optTenta{};
};
