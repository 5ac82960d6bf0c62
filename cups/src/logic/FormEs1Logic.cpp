// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs1Logic.h"

#include "FrasiVeroFalso.h"
#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

using namespace Brolle;

// Title, top level 6, level-up margin 7, reward movies on.
FormEs1Logic::FormEs1Logic(QObject* parent)
    : EsercizioPulsanti({QStringLiteral("Vero - falso"), 6, 7, true}, parent)
{
}

void FormEs1Logic::ApriFileBrolle()
{
    Brolle::ApriFileBrolle({scene()}, 0);
    // lasciaEventi is optional; when it is unset, the load returns without letting events run.
    if (lasciaEventi)
        lasciaEventi();
}

void FormEs1Logic::ImpostaColori()
{
    emit cursoreAttesa(true);
    // With no scene a new cup is still drawn into Attributi, so sentences are built on it, but it
    // is not shown.
    Attributi = BrollaCasuale(RandomSource::instance(), OrdineEstrazione::PerNumero);
    if (scene())
        ColoraBrolla(Attributi, *scene(), Imp.TabellaColori);
    emit cursoreAttesa(false);
}

void FormEs1Logic::ScriviFrase()
{
    FrasiVeroFalso f(Attributi, Imp.TabellaColori, RandomSource::instance());
    f.ScriviFrase(LivelloCorrente);
    Frase = f.Frase;
    FraseFalsa = f.FraseFalsa;
    Oggetto = f.Oggetto;
}

void FormEs1Logic::GeneraEsercizio()
{
    // The level change runs first, so the new sentence uses the new level.
    if (Imp.PassaggioLivelli)
        CambiaLivello();
    // ContaFrasi runs 0, 1, 2 and then back to 0 (2 + 1 = 3 > 2), so a new cup is drawn for every
    // third sentence.
    if (ContaFrasi == 0)
        ImpostaColori();
    ApriFrase();
    if (++ContaFrasi > 2)
        ContaFrasi = 0;
    ScriviFrase();
    MostraFrase(Frase, true);
}
