// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmOpzioni.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "mdlApplicazione.h"

#include <QPushButton>
#include <QRadioButton>

using namespace Aspetto;

frmOpzioni::frmOpzioni(bool griglia, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Le Numbole: In che modo?"));
    sfondo(this, QColor(255, 255, 128));
    setFont(carattere(12));
    // The four ways, in the order Modo numbers them 1 to 4; their tops are 720 apart in the units
    // tw takes.
    static const char* testi[4] = {"di fila", "a salti", "numerazione", "a caso"};
    static const int tops[4] = {492, 1212, 1932, 2652};
    for (int i = 0; i < 4; ++i) {
        optCome[i] = new QRadioButton(QString::fromLatin1(testi[i]), this);
        optCome[i]->setObjectName(QStringLiteral("optCome%1").arg(i));
        optCome[i]->setGeometry(tw(540, tops[i], 1900, 615));
    }
    // The first way starts checked, so OK with no choice made gives Modo 1.
    optCome[0]->setChecked(true);
    auto* cmdTorna = new QPushButton(QStringLiteral("&OK"), this);
    cmdTorna->setObjectName(QStringLiteral("cmdTorna"));
    cmdTorna->setGeometry(tw(299, 3611, 615, 615));
    bottone(cmdTorna, QColor(128, 255, 128));
    auto* cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(tw(1080, 3600, 1095, 615));
    bottone(cmdAnnulla, QColor(255, 128, 128));
    setTabOrder(cmdTorna, cmdAnnulla);
    // The grid asks only in order or by skips.
    optCome[2]->setEnabled(!griglia);
    optCome[3]->setEnabled(!griglia);
    connect(cmdTorna, &QPushButton::clicked, this, &frmOpzioni::cmdTorna_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    resize(px(2532), px(4524));
    new Centratore(this, QSize(px(2532), px(4524)), {QStringLiteral("optGriglia"), QStringLiteral("optLista")});
    cmdTorna->setDefault(true);
    cmdTorna->setFocus();
}

void frmOpzioni::cmdTorna_Click()
{
    auto& m = mdlApplicazione::instance();
    // Modo follows the button order: "a salti" gives 2, and when none of the first three is
    // checked the result is 4.
    m.Modo = optCome[0]->isChecked() ? 1 : optCome[1]->isChecked() ? 2 : optCome[2]->isChecked() ? 3 : 4;
    accept();
}
