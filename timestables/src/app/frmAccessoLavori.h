// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessoLavori.h"

#include <QDialog>

class QLineEdit;

// The teacher's login: a question whose answer is the access code.
class frmAccessoLavori : public QDialog
{
    Q_OBJECT
public:
    explicit frmAccessoLavori(QWidget* parent);
    void cmdOk_Click();

private:
    AccessoLavori m_accesso;
    QLineEdit* txtPWD;
};
