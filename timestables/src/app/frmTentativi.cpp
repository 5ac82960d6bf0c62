// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTentativi.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "mdlApplicazione.h"

#include <QPushButton>
#include <QRadioButton>

using namespace Aspetto;

frmTentativi::frmTentativi(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTentativi"));
    setWindowTitle(QStringLiteral("Le Numbole: quanti tentativi?"));
    sfondo(this, QColor(255, 192, 128));
    setFont(carattere(12));
    static const char* testi[4] = {"al primo colpo", "2 tentativi", "3 tentativi", "4 tentativi"};
    static const int tops[4] = {341, 1061, 1781, 2501};
    for (int i = 0; i < 4; ++i) {
        optTenta[i] = new QRadioButton(QString::fromLatin1(testi[i]), this);
        optTenta[i]->setObjectName(QStringLiteral("optTenta%1").arg(i));
        optTenta[i]->setGeometry(tw(413, tops[i], 2400, 615));
    }
    optTenta[0]->setChecked(true);
    auto* cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(tw(293, 3600, 855, 615));
    bottone(cmdOk, QColor(128, 255, 128));
    auto* cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(tw(1253, 3600, 1335, 615));
    bottone(cmdAnnulla, QColor(255, 128, 128));
    setTabOrder(cmdOk, cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmTentativi::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    resize(px(2880), px(4536));
    new Centratore(this, QSize(px(2880), px(4536)), {QStringLiteral("optGriglia"), QStringLiteral("optLista")});
    cmdOk->setDefault(true);
    cmdOk->setFocus();
}

void frmTentativi::cmdOk_Click()
{
    auto& m = mdlApplicazione::instance();
    const int n = optTenta[0]->isChecked() ? 1 : optTenta[1]->isChecked() ? 2 : optTenta[2]->isChecked() ? 3 : 4;
    m.TentativiRimasti = n;
    m.TentativiConcessi = n;
    accept();
}
