// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndovinaChi.h"

#include "RandomSource.h"

#include <algorithm>
#include <limits>

namespace Brolle {

namespace {
// One line-up in twips: the number of cups, the size of each cup's place, the left edge of each
// column and the top edge of each row.
struct Disposizione
{
    int numero, larghezza, altezza;
    QList<int> sinistre, alti;
};
const Disposizione* disposizione(int livello)
{
    static const Disposizione d[5] = {
        {2, 2295, 3495, {120, 2640}, {480}},
        {4, 2055, 2535, {120, 2520}, {120, 2760}},
        {6, 1575, 2175, {120, 1800, 3480}, {120, 2760}},
        {9, 1335, 1695, {240, 1920, 3480}, {120, 1920, 3720}},
        {12, 1215, 1575, {120, 1440, 2760, 4080}, {120, 1920, 3720}},
    };
    // Entry livello-1; any other level gives null, which the callers turn into 0 or an empty
    // rectangle.
    return livello >= 1 && livello <= 5 ? &d[livello - 1] : nullptr;
}
} // namespace

int NumeroBrolle(int livello)
{
    const auto* d = disposizione(livello);
    return d ? d->numero : 0;
}

int ColonneLivello(int livello)
{
    const auto* d = disposizione(livello);
    return d ? int(d->sinistre.size()) : 0;
}

QRect PostoBrolla(int livello, int i)
{
    const auto* d = disposizione(livello);
    if (!d || i < 0 || i >= d->numero)
        return {};
    const int colonne = int(d->sinistre.size());
    // Cups fill rows left to right. At level 5, cup 7 is column 7%4=3 (left 4080) and row 7/4=1
    // (top 1920), giving 1215 by 1575.
    return QRect(d->sinistre[i % colonne], d->alti[i / colonne], d->larghezza, d->altezza);
}

Schieramento EstraiSchieramento(int numero, RandomSource& rnd)
{
    Schieramento s;
    // The index is drawn before any cup, so the order of draws from rnd is fixed: first the index,
    // then one BrollaCasuale for each cup in turn.
    s.descritta = rnd.draw(numero);
    for (int i = 0; i < numero; ++i)
        s.brolle.append(BrollaCasuale(rnd, OrdineEstrazione::ColoreDopoParti));
    return s;
}

QString Indizio(int attributo, const Brolla& b, const Impostazioni::Tabella& tabella)
{
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    // c is true for a nonzero value of an attribute in 1..NumeroAttributi; an attribute outside
    // that range reaches no case and gives an empty text.
    const bool c = attributo >= 1 && attributo <= NumeroAttributi && b[attributo] != 0;
    switch (attributo) {
    case Piattino:
        return c ? s("C'è il piattino") : s("Non c'è il piattino");
    case Colore:
        return s("La brolla è ") + ParolaColore(tabella, b[Colore]);
    case Latte:
        return c ? s("Nella brolla c'è del latte") : s("Nella brolla non c'è latte");
    case Manico:
        return c ? s("La brolla ha il manico") : s("La brolla non ha il manico");
    case Biscotto:
        return c ? s("Vicino alla brolla c'è un biscotto") : s("Non ci sono biscotti");
    case Cucchiaino:
        return c ? s("Nella brolla c'è un cucchiaino") : s("Nella brolla non c'è il cucchiaino");
    case Decorazione:
        switch (b[Decorazione]) {
        case SenzaDisegni:
            return s("Sulla brolla non ci sono disegni");
        case Pallini:
            return s("Sulla brolla sono disegnati pallini");
        case Stelline:
            return s("Sulla brolla sono disegnate stelline");
        }
        // A decoration value that is none of the three gives an empty clue.
        return {};
    }
    return {};
}

QStringList IndiziPossibili(int attributo, const Impostazioni::Tabella& tabella)
{
    QStringList r;
    if (attributo < 1 || attributo > NumeroAttributi)
        return r;
    // Only the listed attribute of a default cup changes, so there is one text for each of its
    // values, whatever the other attributes hold.
    Brolla b;
    for (int v = 0; v < NumeroValori(attributo); ++v) {
        b[attributo] = PrimoValore(attributo) + v;
        r << Indizio(attributo, b, tabella);
    }
    return r;
}

QString IndizioElencato(const QString& frase, const QString& stileTesto)
{
    QString mostrata;
    if (stileTesto == QLatin1String("maiuscolo")) {
        mostrata = frase.toUpper();
    } else {
        mostrata = frase.toLower();
        if (!mostrata.isEmpty())
            mostrata[0] = mostrata[0].toUpper();
    }
    return mostrata + u'.';
}

Indizi ScriviIndizi(const Brolla& descritta, RandomSource& rnd,
                    const Impostazioni::Tabella& tabella, const QString& stileTesto)
{
    Indizi r;
    // Ten entries: the seven clues take 0..6 and entries 7..9 stay empty.
    for (int k = 0; k < 10; ++k)
        r.perAttributo.append(QString());
    // Indexed by attribute 1..7; element 0 is never used.
    bool usata[NumeroAttributi + 1] = {};
    while (r.ordine.size() < NumeroAttributi) {
        int oggetto;
        // The draw is repeated until it hits an attribute not listed yet; the outer loop stops
        // once all seven are listed, so the last pick can take many draws.
        do
            oggetto = rnd.draw1(NumeroAttributi);
        while (usata[oggetto]);
        usata[oggetto] = true;
        const QString frase = Indizio(oggetto, descritta, tabella);
        r.perAttributo[oggetto - 1] = frase;
        r.ordine.append(oggetto);
        r.testo += IndizioElencato(frase, stileTesto) + QStringLiteral("\r\n");
    }
    return r;
}

static bool nessunaVisibile(const QList<bool>& visibili)
{
    return std::none_of(visibili.begin(), visibili.end(), [](bool v) { return v; });
}

int Avanti(int indice, const QList<bool>& visibili)
{
    const int n = int(visibili.size());
    // With no cup shown the index stays as it is; this check also lets the loop below end, because
    // it is sure to meet a shown cup.
    if (n == 0 || nessunaVisibile(visibili))
        return indice;
    int i = indice;
    do {
        ++i;
        // A negative index, or one at or past n, starts again from 0. For example, with {shown,
        // hidden, hidden, shown}, 0 goes to 3 and 3 goes to 0.
        if (i >= n || i < 0)
            i = 0;
    } while (!visibili[i]);
    return i;
}

int Indietro(int indice, const QList<bool>& visibili)
{
    const int n = int(visibili.size());
    if (n == 0 || nessunaVisibile(visibili))
        return indice;
    // An index at or past n starts from n, so the first step checks n-1; a negative index also
    // wraps to n-1 on its first step.
    int i = indice >= n ? n : indice;
    do {
        --i;
        if (i < 0)
            i = n - 1;
    } while (!visibili[i]);
    return i;
}

static int riga(int indice, const QList<bool>& visibili, int passo)
{
    const int n = int(visibili.size());
    if (n == 0 || indice < 0 || indice >= n)
        return indice;
    int i = indice;
    // At most one lap of the column: a column with no cup shown leaves the
    // frame where it was.
    for (int giri = 0; giri < n; ++giri) {
        // The double modulo keeps a negative step inside 0..n-1. With 6 cups in 3 columns, moving
        // up from 1 gives (1-3)%6 = -2, then (-2+6)%6 = 4, which is the bottom of the same column.
        i = ((i + passo) % n + n) % n;
        if (visibili[i])
            return i;
        // Back at the starting cup: the whole column was gone round without finding another cup
        // shown.
        if (i == indice)
            break;
    }
    return indice;
}

int RigaGiu(int indice, const QList<bool>& visibili, int colonne)
{
    // When there are at least as many columns as cups, all cups sit in one row (level 1 has 2 cups
    // and 2 columns), so a row move does nothing.
    if (colonne <= 0 || colonne >= visibili.size())
        return indice;
    return riga(indice, visibili, colonne);
}

int RigaSu(int indice, const QList<bool>& visibili, int colonne)
{
    if (colonne <= 0 || colonne >= visibili.size())
        return indice;
    return riga(indice, visibili, -colonne);
}

int RitmoLettura(int velocitaScansione, int brolleVisibili)
{
    // The sum is worked out in 64 bits, so it cannot overflow before the clamp. For example, a
    // step of 4 (one second) with 6 cups gives 4*250*6+3000 = 9000 ms.
    const qint64 ms = qint64(velocitaScansione) * 250 * brolleVisibili + 3000;
    return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

void CadenzaLettura::avvia(qint64 adesso, int intervallo)
{
    m_attiva = true;
    m_inizio = adesso;
    m_intervallo = intervallo;
}

bool CadenzaLettura::scaduta(qint64 adesso)
{
    // A stopped pace is never due. If counting starts at 1000 with 9000, the call at 9999 returns
    // false and the one at 10000 returns true; the next count then starts from the tick's own
    // time, so a late tick is not made up.
    if (!m_attiva || adesso - m_inizio < m_intervallo)
        return false;
    m_inizio = adesso;
    return true;
}

} // namespace Brolle
