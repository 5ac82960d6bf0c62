// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs1.h"

#include "FormEs1Logic.h"
#include "FormRegistry.h"
#include "StatoBrolle.h"

#include <QPushButton>

static FormRegistry::Registrar registrar(0, [] { FormEs1::instance().mostra(); });

FormEs1& FormEs1::instance()
{
    static auto* form = new FormEs1;
    return *form;
}

FormEs1::FormEs1()
    : FinestraFrasi(QStringLiteral("FormEs1"), QStringLiteral("Vero - falso"))
    , m_es(new FormEs1Logic(this))
{
    creaControlli(m_es, 1, QStringLiteral(":/immagini/vero.svg"), QStringLiteral(":/immagini/falso.svg"),
                  QStringLiteral("Vero"), QStringLiteral("Falso"));
    connect(m_es, &FormEs1Logic::cursoreAttesa, this,
            [this](bool attesa) { attesa ? setCursor(Qt::WaitCursor) : unsetCursor(); });
}

void FormEs1::PassoParlato(bool parlatoAttivo)
{
    // With speech the answer buttons show only their pictures; without it
    // only "Vero" and "Falso".
    Command1[0]->setText(parlatoAttivo ? QString() : QStringLiteral("Vero"));
    Command1[1]->setText(parlatoAttivo ? QString() : QStringLiteral("Falso"));
    mostraImmagini(parlatoAttivo);
}

void FormEs1::PassiPropri()
{
    m_es->PreparaPulsanti();
}
