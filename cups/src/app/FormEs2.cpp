// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs2.h"

#include "FormEs2Logic.h"
#include "FormRegistry.h"
#include "ScenePlayer.h"
#include "StatoBrolle.h"

#include <QPushButton>

static FormRegistry::Registrar registrar(1, [] { FormEs2::instance().mostra(); });

FormEs2& FormEs2::instance()
{
    static auto* form = new FormEs2;
    return *form;
}

FormEs2::FormEs2()
    : FinestraFrasi(QStringLiteral("FormEs2"), QStringLiteral("Uguale - Diverso"))
    , m_es(new FormEs2Logic(this))
{
    creaControlli(m_es, 2, QStringLiteral(":/immagini/uguale.svg"), QStringLiteral(":/immagini/diverso.svg"),
                  QStringLiteral("uguale"), QStringLiteral("diverso"));
    m_es->setScena2(ShockwaveFlash[1]->scene());
    connect(m_es, &FormEs2Logic::cursoreAttesa, this,
            [this](bool attesa) { attesa ? setCursor(Qt::WaitCursor) : unsetCursor(); });
}

void FormEs2::PassoParlato(bool parlatoAttivo)
{
    // With speech the captions stay (the answer completes the sentence with
    // them) but only the pictures show; without speech only the captions.
    mostraImmagini(parlatoAttivo);
    for (int i = 0; i < 2; ++i) {
        QFont f = Command1[i]->font();
        f.setPointSize(parlatoAttivo ? 1 : qMax(8, font().pointSize()));
        Command1[i]->setFont(f);
    }
}

void FormEs2::PassiPropri()
{
    const bool maiuscolo = Brolle::Imp.StileTesto == StiliTesto::Maiuscolo;
    m_es->Didascalie = {maiuscolo ? QStringLiteral("UGUALE") : QStringLiteral("uguale"),
                        maiuscolo ? QStringLiteral("DIVERSO") : QStringLiteral("diverso")};
    Command1[0]->setText(m_es->Didascalie[0]);
    Command1[1]->setText(m_es->Didascalie[1]);
    m_es->PreparaPulsanti();
}
