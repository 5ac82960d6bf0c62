// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAbout.h"

#include "Aspetto.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Aspetto;

// The box is built with a vertical layout: the fixed-size picture, the title, the version and an
// OK button that accepts.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Le Numbole"));
    sfondo(this, QColor(255, 250, 230));
    auto* lay = new QVBoxLayout(this);
    auto* Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // A fixed label size keeps the layout from stretching or shrinking the picture. mostraImmagine
    // then fits the picture to these 320 by 200 pixels.
    Picture1->setFixedSize(320, 200);
    mostraImmagine(Picture1, QStringLiteral("about"));
    auto* titolo = new QLabel(QStringLiteral("LE NUMBOLE"), this);
    titolo->setFont(carattere(20));
    titolo->setAlignment(Qt::AlignCenter);
    titolo->setStyleSheet(QStringLiteral("color: #c62828;"));
    auto* versione = new QLabel(QStringLiteral("Versione: 3.1"), this);
    versione->setFont(carattere(11));
    versione->setAlignment(Qt::AlignCenter);
    auto* cmdRitorno = new QPushButton(QStringLiteral("&OK"), this);
    cmdRitorno->setObjectName(QStringLiteral("cmdRitorno"));
    cmdRitorno->setFont(carattere(12));
    cmdRitorno->setFixedSize(100, 40);
    bottone(cmdRitorno, QColor(128, 255, 128));
    lay->addWidget(Picture1, 0, Qt::AlignCenter);
    lay->addWidget(titolo);
    lay->addWidget(versione);
    lay->addWidget(cmdRitorno, 0, Qt::AlignCenter);
    connect(cmdRitorno, &QPushButton::clicked, this, &QDialog::accept);
    // The fixed size comes from the layout's size hint, so it must be taken after every widget is
    // added. The box then cannot be resized.
    setFixedSize(sizeHint());
}
