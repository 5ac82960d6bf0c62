// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrasiVeroFalso.h"

#include "RandomSource.h"

namespace Brolle {

namespace {

// Affirmative / negative texts of the five objects, for the three phrase kinds.
struct Testi { const char* p; const char* n; };

// Returns the affirmative/negative pair of an object for phrase kind 1, kind 2, or any other value
// (treated as kind 3). The pair is found by oggetto - 1, so objects are numbered from 1, and the
// second entry of each table is empty.
const Testi* testiOggetto(int tipo, int oggetto)
{
    static const Testi t1[] = {{"Piattino", "Non piattino"}, {"", ""}, {"Latte", "Non latte"},
                               {"Manico", "Non manico"}, {"Biscotto", "Non biscotti"},
                               {"Cucchiaino", "Non cucchiaino"}};
    static const Testi t2[] = {{"La brolla ha il piattino", "La brolla è senza il piattino"}, {"", ""},
                               {"Nella brolla c'è il latte", "Nella brolla non c'è latte"},
                               {"La brolla ha il manico", "La brolla è senza il manico"},
                               {"Accanto alla brolla c'è un biscotto", "Non ci sono biscotti"},
                               {"Nella brolla c'è il cucchiaino", "Non c'è il cucchiaino"}};
    static const Testi t3[] = {{"Sotto la brolla c'è il piattino", "Non c'è il piattino"}, {"", ""},
                               {"Nella brolla è stato versato il latte", "Nella brolla non c'è latte"},
                               {"La brolla ha il manico", "La brolla non ha il manico"},
                               {"Accanto alla brolla c'è un biscotto", "Accanto alla brolla non ci sono biscotti"},
                               {"Nella brolla c'è il cucchiaino", "Nella brolla non c'è il cucchiaino"}};
    const Testi* t = tipo == 1 ? t1 : tipo == 2 ? t2 : t3;
    return &t[oggetto - 1];
}

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

void FrasiVeroFalso::ScriviFrase(int livello)
{
    switch (livello) {
    case 2: ScriviFrase2(); break;
    case 3: ScriviFrase3(); break;
    case 4: ScriviFrase4(); break;
    case 5: ScriviFrase5(); break;
    case 6: ScriviFrase6(); break;
    default: ScriviFrase1(); break;
    }
}

QString FrasiVeroFalso::parolaPropria() const
{
    return ParolaColore(m_tabella, m_brolla[Colore]);
}

// Takes a draw from m_rnd through AltroColore to name a colour other than the cup's own, which is
// why it is not const.
QString FrasiVeroFalso::parolaAltra()
{
    return ParolaColore(m_tabella, AltroColore(m_brolla[Colore], m_rnd));
}

void FrasiVeroFalso::ScriviFrase1()
{
    // The truth is drawn before the object, and the phrase is then built to match it.
    FraseFalsa = m_rnd.draw(2);
    Oggetto = m_rnd.draw1(7);
    Frase = ComponiFrase1();
}

void FrasiVeroFalso::ScriviFrase2()
{
    FraseFalsa = m_rnd.draw(2);
    Oggetto = m_rnd.draw1(7);
    Frase = ComponiFrase2();
}

void FrasiVeroFalso::ScriviFrase3()
{
    FraseFalsa = m_rnd.draw(2);
    Oggetto = m_rnd.draw1(7);
    Frase = ComponiFrase3();
}

QString FrasiVeroFalso::componiParte(int tipo)
{
    const Testi* t = testiOggetto(tipo, Oggetto);
    // The affirmative text is used when presence and truth agree. Example: an object present with
    // FraseFalsa 0 gives the affirmative, true phrase; the same object with FraseFalsa 1 gives the
    // negative, false one. An absent object with FraseFalsa 0 gives the negative, true phrase.
    const bool affermativa = presente(Oggetto) == (FraseFalsa == 0);
    return u(affermativa ? t->p : t->n);
}

QString FrasiVeroFalso::componiSemplice(int tipo, const char* inizioColore, const char* const (&decorazioni)[3])
{
    // Colour: a true phrase names the cup's own colour, a false one another colour.
    if (Oggetto == Colore) {
        Frase = u(inizioColore) + (FraseFalsa == 0 ? parolaPropria() : parolaAltra());
    } else if (Oggetto == Decorazione) {
        int d = m_brolla[Decorazione];
        if (FraseFalsa == 1) {
            // One of the other two decorations, picked by r.
            static const int altre[3][2] = {{Pallini, Stelline}, {SenzaDisegni, Stelline}, {Pallini, SenzaDisegni}};
            // Row d lists two decorations to put in place of the cup's decoration d, and the 0/1
            // draw picks which one.
            d = altre[d][m_rnd.draw(2)];
        }
        Frase = u(decorazioni[d]);
    } else {
        Frase = componiParte(tipo);
    }
    return Frase;
}

QString FrasiVeroFalso::ComponiFrase1()
{
    static const char* const decorazioni[] = {"Non disegni", "Pallini", "Stelline"};
    return componiSemplice(1, "Brolla ", decorazioni);
}

QString FrasiVeroFalso::ComponiFrase2()
{
    static const char* const decorazioni[] = {"Sulla brolla non ci sono disegni", "Sulla brolla sono disegnati pallini",
                                              "Sulla brolla sono disegnate stelline"};
    return componiSemplice(2, "La brolla è ", decorazioni);
}

QString FrasiVeroFalso::ComponiFrase3()
{
    // The clause is negated, so it is true when it names another colour; FraseFalsa 1 names the
    // cup's own colour.
    if (Oggetto == Colore)
        Frase = u("La brolla non è ") + (FraseFalsa == 1 ? parolaPropria() : parolaAltra());
    else if (Oggetto == Decorazione) {
        // The subject: drawings in general, stars, dots.
        const int r = m_rnd.draw(3);
        const int d = m_brolla[Decorazione];
        const bool presenteSoggetto = r == 0 ? d != SenzaDisegni : r == 1 ? d == Stelline : d == Pallini;
        // Example: a cup with stars, r 2 (dots), FraseFalsa 0. The dots are absent, so the negated
        // form "non ci sono pallini" is used, which is true.
        const bool affermativa = presenteSoggetto != (FraseFalsa == 1);
        static const char* soggetto[] = {"disegni", "stelline", "pallini"};
        Frase = u(affermativa ? "Sulla brolla ci sono " : "Sulla brolla non ci sono ") + u(soggetto[r]);
    } else
        Frase = componiParte(3);
    return Frase;
}

void FrasiVeroFalso::ScriviFrase4()
{
    // a is the truth of the whole sentence: 0 true, 1 false.
    const int a = m_rnd.draw(2);
    // The first half can be false only when a is 1, and then only by chance.
    FraseFalsa = a == 1 ? m_rnd.draw(2) : 0;
    Oggetto = m_rnd.draw1(7);
    const int primo = Oggetto;
    const QString prima = ComponiFrase1() + QStringLiteral(" e ");
    // If the first half is already false, the second is left to chance; otherwise it is forced
    // false. So a false sentence has at least one false half, and a true one has two true halves.
    if (a == 1)
        FraseFalsa = FraseFalsa == 1 ? m_rnd.draw(2) : 1;
    else
        FraseFalsa = 0;
    // The second half is about a different object from the first.
    do
        Oggetto = m_rnd.draw1(7);
    while (Oggetto == primo);
    // The second phrase is put in small letters because it continues after " e ".
    const QString seconda = ComponiFrase1().toLower();
    Frase = prima + seconda;
    // FraseFalsa ends as the truth of the whole sentence, not of the second half just built.
    FraseFalsa = a;
}

void FrasiVeroFalso::ScriviFrase5()
{
    // Picks one of four two-object forms, each of which sets its own truth.
    switch (m_rnd.draw(4)) {
    case 0: CiSonoEntrambi(); break;
    case 1: NonCeNeNe(); break;
    case 2: CeMaNon(); break;
    default: NonCeMa(); break;
    }
}

// Draws two different objects, neither of them Colore, by drawing again on a clash.
void FrasiVeroFalso::dueOggetti(int* x, int* y)
{
    do
        *x = m_rnd.draw1(6);
    while (*x == Colore);
    do
        *y = m_rnd.draw1(6);
    while (*y == Colore || *y == *x);
}

namespace {
// Index 1..6 (2 unused) of the object tables.
QString nome(const char* const (&t)[6], int oggetto) { return QString::fromUtf8(t[oggetto - 1]); }
const char* const secondaCon[6] = {"il piattino", "", "il latte", "il manico", "il biscotto", "il cucchiaino"};
} // namespace

void FrasiVeroFalso::CiSonoEntrambi()
{
    static const char* const prima[6] = {"Ci sono sia il piattino che ", "", "Ci sono sia il latte che ",
                                         "Ci sono sia il manico che ", "Ci sono sia il biscotto che ",
                                         "Ci sono sia il cucchiaino che "};
    int x, y;
    dueOggetti(&x, &y);
    Frase = nome(prima, x) + nome(secondaCon, y);
    // True only when both objects are present.
    FraseFalsa = presente(x) && presente(y) ? 0 : 1;
}

void FrasiVeroFalso::NonCeNeNe()
{
    static const char* const prima[6] = {"Non c'è né il piattino né ", "", "Non c'è né il latte né ",
                                         "Non c'è né il manico né ", "Non c'è né il biscotto né ",
                                         "Non c'è né il cucchiaino né "};
    int x, y;
    dueOggetti(&x, &y);
    Frase = nome(prima, x) + nome(secondaCon, y);
    // True only when both objects are absent.
    FraseFalsa = !presente(x) && !presente(y) ? 0 : 1;
}

void FrasiVeroFalso::CeMaNon()
{
    static const char* const prima[6] = {"C'è il piattino ma non ", "", "C'è il latte ma non ",
                                         "C'è il manico ma non ", "C'è il biscotto ma non ",
                                         "C'è il cucchiaino ma non "};
    int x, y;
    dueOggetti(&x, &y);
    Frase = nome(prima, x) + nome(secondaCon, y);
    // True only when x is present and y is absent. Example: milk present and no spoon makes "C'è
    // il latte ma non il cucchiaino" true.
    FraseFalsa = presente(x) && !presente(y) ? 0 : 1;
}

void FrasiVeroFalso::NonCeMa()
{
    static const char* const prima[6] = {"Non c'è il piattino ma c'è ", "", "Non c'è il latte ma c'è ",
                                         "Non c'è il manico ma c'è ", "Non c'è il biscotto ma c'è ",
                                         "Non c'è il cucchiaino ma c'è "};
    int x, y;
    dueOggetti(&x, &y);
    Frase = nome(prima, x) + nome(secondaCon, y);
    // True only when x is absent and y is present.
    FraseFalsa = !presente(x) && presente(y) ? 0 : 1;
}

void FrasiVeroFalso::ScriviFrase6()
{
    ColoreOggetti();
}

void FrasiVeroFalso::ColoreOggetti()
{
    FraseFalsa = m_rnd.draw(2);
    int c = 0;
    int o = 0;
    // c marks the colour clause false and o the object clause. For a false sentence, c is drawn
    // and o is forced to 1 when c is 0, so at least one clause is false. For a true sentence both
    // stay 0.
    if (FraseFalsa == 1) {
        c = m_rnd.draw(2);
        o = c == 1 ? m_rnd.draw(2) : 1;
    }
    Frase.clear();
    Oggetto = Colore;
    // n picks the affirmative or the negated colour clause. In the negated form the cup's own
    // colour makes the clause false, so it is named when c is 1.
    const int n = m_rnd.draw(2);
    if (n == 0)
        Frase = u("La brolla è ") + (c == 0 ? parolaPropria() : parolaAltra());
    else
        Frase = u("La brolla non è ") + (c == 1 ? parolaPropria() : parolaAltra());
    // The object clause is about any object except the colour.
    do
        Oggetto = m_rnd.draw1(6);
    while (Oggetto == Colore);
    static const Testi testi[6] = {{" e sotto la brolla c'è il piattino", " e non c'è il piattino"},
                                   {"", ""},
                                   {" e nella brolla è stato versato il latte", " e nella brolla non c'è latte"},
                                   {" e la brolla ha il manico", " e la brolla non ha il manico"},
                                   {" e accanto alla brolla c'è un biscotto", " e accanto alla brolla non ci sono biscotti"},
                                   {" e nella brolla c'è il cucchiaino", " e nella brolla non c'è il cucchiaino"}};
    const Testi& t = testi[Oggetto - 1];
    // This follows the same agreement rule as componiParte, with o in place of FraseFalsa; Oggetto
    // is left as this object.
    const bool affermativa = presente(Oggetto) == (o == 0);
    Frase += u(affermativa ? t.p : t.n);
}

} // namespace Brolle
