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
    // With speech only the pictures show, without it only the captions.  The
    // captions that complete the sentence are the logic's (Didascalie), so a
    // button with a picture shows no text at all: a caption shrunk to a
    // tiny size would still be drawn as a smudge beside the picture.
    mostraImmagini(parlatoAttivo);
}

void FormEs2::PassiPropri()
{
    const bool maiuscolo = Brolle::Imp.StileTesto == StiliTesto::Maiuscolo;
    m_es->Didascalie = {maiuscolo ? QStringLiteral("UGUALE") : QStringLiteral("uguale"),
                        maiuscolo ? QStringLiteral("DIVERSO") : QStringLiteral("diverso")};
    for (int i = 0; i < 2; ++i) {
        Command1[i]->setText(Brolle::Imp.ParlatoAttivo ? QString() : m_es->Didascalie[static_cast<std::size_t>(i)]);
        Command1[i]->setAccessibleName(m_es->Didascalie[static_cast<std::size_t>(i)]);
    }
    m_es->PreparaPulsanti();
}
