// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modulo1.h"

#include "RandomSource.h"
#include "TimedWait.h"
#include "modLanguageSupport.h"

namespace Modulo1 {

// Right-answer counter shown by TestoPannello1; it is raised through piuUno, so it stops at
// MassimoContatore.
int Esatti = 0;
int Errati = 0;
int NumeroCasuale = 0;
bool SuoniAttivi = true;
QString Colori[4];
QString TestoEsatti;
QString TestoErrati;

void AvviaStato()
{
    // The trailing blank lets TestoPannello1 and TestoPannello2 append the digits straight after
    // the label.
    TestoEsatti = MLSGetString(QStringLiteral("0001")) + u' ';
    TestoErrati = MLSGetString(QStringLiteral("0002")) + u' ';
    SuoniAttivi = true;
    // Index 0 stays empty, so colour codes 1..3 index this table directly.
    Colori[1] = QStringLiteral("0000FF");
    Colori[2] = QStringLiteral("FF0000");
    Colori[3] = QStringLiteral("FFFF00");
    RandomSource::instance().Randomize();
}

// Example: 41 gives 42, 32767 stays 32767, and any negative value such as -5 restarts at 1.
int piuUno(int contatore)
{
    if (contatore >= MassimoContatore)
        return MassimoContatore;
    if (contatore < 0)
        return 1;
    return contatore + 1;
}

QString TestoPannello1()
{
    return TestoEsatti + QString::number(Esatti);
}

QString TestoPannello2()
{
    return TestoErrati + QString::number(Errati);
}

void Pausa(double secondi)
{
    // The negated test also turns away zero, negative values and NaN, so no wait is started.
    if (!(secondi > 0))
        return;
    TimedWait::wait(secondi);
}

} // namespace Modulo1
