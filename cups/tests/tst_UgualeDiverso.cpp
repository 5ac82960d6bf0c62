// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"
#include "TrovaDifferenze.h"
#include "UgualeDiverso.h"

#include <QtTest>

using namespace Brolle;

// The pairs of cups of "Uguale - Diverso" and "Trova le differenze".
class TestUgualeDiverso : public QObject
{
    Q_OBJECT

private slots:
    // Flags 1..7, cup 0 (parts, colour, decoration), then cup 1 where it differs.
    void coppia()
    {
        // The seed plays no part here because script supplies all 18 draws, and scriptLeft below
        // checks that each one was used.
        RandomSource rnd(1);
        rnd.script({0, 0.6, 0, 0, 0, 0, 0.6,   // differ in colour and decoration
                    0.6, 0.6, 0, 0.6, 0, 0.3, 0.5, // cup 0: 1 _ 1 0 1 0, colour 2, dots
                    0.3, 0.0,                 // colour: 2 again, then 1
                    0.5, 0.9});               // decoration: dots again, then stars
        UgualeDiverso u(rnd);
        u.EstraiCoppia();
        QCOMPARE(rnd.scriptLeft(), 0);
        const Brolla& a = u.Attributi[0];
        const Brolla& b = u.Attributi[1];
        QCOMPARE(a[Piattino], 1);
        QCOMPARE(a[Latte], 1);
        QCOMPARE(a[Manico], 0);
        QCOMPARE(a[Biscotto], 1);
        QCOMPARE(a[Cucchiaino], 0);
        QCOMPARE(a[Colore], 2);
        QCOMPARE(a[Decorazione], int(Pallini));
        QCOMPARE(b[Colore], 1);
        QCOMPARE(b[Decorazione], int(Stelline));
        // Attributes whose flag is 0 are copied from cup 0 unchanged.
        for (int k : {Piattino, Latte, Manico, Biscotto, Cucchiaino})
            QCOMPARE(b[k], a[k]);
    }

    // The flags and the cups agree, over many pairs.
    void invarianteDellaCoppia()
    {
        RandomSource rnd(5);
        UgualeDiverso u(rnd);
        for (int i = 0; i < 500; ++i) {
            u.EstraiCoppia();
            // A flag is 0 exactly when the two cups agree on that attribute, whichever way the
            // redraws went.
            for (int k = 1; k <= NumeroAttributi; ++k)
                QCOMPARE(u.Attributi[1][k] == u.Attributi[0][k], u.Differenze[k] == 0);
            QVERIFY(u.Attributi[1][Colore] >= 1 && u.Attributi[1][Colore] <= 4);
            QVERIFY(u.Attributi[1][Decorazione] >= 0 && u.Attributi[1][Decorazione] <= 2);
        }
    }

    void frase_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<QList<double>>("estrazioni");
        QTest::addColumn<int>("differenza");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<int>("giusta");
        // Row builder: level, draws, the value put in every Differenze flag, the expected sentence
        // and the expected right answer. The rows show the draw picking the attribute by sevenths
        // of [0, 1): 0 piattino, 0.15 colour, 0.3 milk, 0.45 handle, 0.6 biscuit, 0.75 spoon, 0.9
        // drawing.
        const auto r = [](const char* n, int l, QList<double> e, int d, const char* f, int g) {
            QTest::newRow(n) << l << e << d << QString::fromUtf8(f) << g;
        };
        // Level 1 asks the positive sentence, so the right answer equals the flag: 1 when the
        // attribute differs.
        r("1 piattino uguale", 1, {0}, 0, "L'esserci il piattino è", 0);
        r("1 piattino diverso", 1, {0}, 1, "L'esserci il piattino è", 1);
        r("1 colore diverso", 1, {0.15}, 1, "Il colore è", 1);
        r("1 latte", 1, {0.3}, 0, "L'esserci il latte è", 0);
        r("1 manico", 1, {0.45}, 1, "L'esserci il manico è", 1);
        r("1 biscotto", 1, {0.6}, 0, "L'esserci il biscotto è", 0);
        r("1 cucchiaino", 1, {0.75}, 1, "L'esserci il cucchiaino è", 1);
        r("1 disegno", 1, {0.9}, 0, "Il disegno sulle brolle è", 0);
        // Level 2 asks the negative sentence, so the right answer is the flag inverted.
        r("2 colore uguale", 2, {0.15}, 0, "Il colore non è", 1);
        r("2 colore diverso", 2, {0.15}, 1, "Il colore non è", 0);
        r("2 piattino", 2, {0}, 0, "L'esserci il piattino non è", 1);
        r("2 latte", 2, {0.3}, 1, "L'esserci il latte non è", 0);
        r("2 manico", 2, {0.45}, 0, "L'esserci il manico non è", 1);
        r("2 biscotto", 2, {0.6}, 1, "L'esserci il biscotto non è", 0);
        r("2 cucchiaino", 2, {0.75}, 0, "L'esserci il cucchiaino non è", 1);
        r("2 disegno", 2, {0.9}, 1, "Il disegno sulle brolle non è", 0);
        // Level 3: odd integer part of random x 10 gives a negative sentence.
        r("3 dispari", 3, {0.1, 0.3}, 1, "L'esserci il latte non è", 0);
        // 0.2 × 10 = 2, even, so the sentence is positive and the right answer follows the flag,
        // 1.
        r("3 pari", 3, {0.2, 0.3}, 1, "L'esserci il latte è", 1);
        // 0.95 × 10 = 9.5, integer part 9, odd, so the sentence is negative and flag 0 makes 1
        // right.
        r("3 nove", 3, {0.95, 0.9}, 0, "Il disegno sulle brolle non è", 1);
        r("3 zero", 3, {0.0, 0.9}, 0, "Il disegno sulle brolle è", 0);
    }

    void frase()
    {
        QFETCH(int, livello);
        QFETCH(QList<double>, estrazioni);
        QFETCH(int, differenza);
        QFETCH(QString, frase);
        QFETCH(int, giusta);
        RandomSource rnd(1);
        UgualeDiverso u(rnd);
        // All flags get the same value, so the answer does not depend on which attribute the draw
        // picks.
        u.Differenze.fill(differenza);
        rnd.script(estrazioni);
        u.ScriviFrase(livello);
        QCOMPARE(rnd.scriptLeft(), 0);
        QCOMPARE(u.Frase, frase);
        // Before completion, the sentence shown is just its beginning.
        QCOMPARE(u.InizioFrase, frase);
        QCOMPARE(u.RispostaGiusta, giusta);
    }

    // Completed by one blank and the word.
    void completamento()
    {
        // Completa joins the start and the word with a single space.
        QCOMPARE(UgualeDiverso::Completa(UgualeDiverso::FrasePositiva(Latte), "diverso"),
                 QStringLiteral("L'esserci il latte è diverso"));
        QCOMPARE(UgualeDiverso::Completa(UgualeDiverso::FrasePositiva(Decorazione), "uguale"),
                 QStringLiteral("Il disegno sulle brolle è uguale"));
    }

    // Exactly "level" distinct attributes differ; each to another value.
    void differenzeQuanteIlLivello_data()
    {
        QTest::addColumn<int>("livello");
        for (int l = 1; l <= 4; ++l)
            QTest::addRow("livello %d", l) << l;
    }

    void differenzeQuanteIlLivello()
    {
        QFETCH(int, livello);
        // A different seed per level (17, 34, 51, 68), so each row sees its own repeatable
        // sequence.
        RandomSource rnd(quint64(livello) * 17);
        TrovaDifferenze t(rnd);
        for (int i = 0; i < 300; ++i) {
            t.Estrai(livello);
            int diverse = 0;
            for (int k = 1; k <= NumeroAttributi; ++k) {
                QCOMPARE(t.Attributi[1][k] != t.Attributi[0][k], t.Differenze[k] == 1);
                // Flags are 0 or 1, so their sum counts the differing attributes and must equal
                // the level.
                diverse += t.Differenze[k];
            }
            QCOMPARE(diverse, livello);
            // A fresh draw starts with nothing found and is not complete.
            QCOMPARE(t.DifferenzeTrovate, 0);
            QVERIFY(!t.Completo());
        }
    }

    // Drawing an attribute that already differs is drawn again.
    void differenzeRiestratte()
    {
        RandomSource rnd(1);
        // Seven zeros give cup 0. 0.3 then picks milk and 0.6 its new value. The next 0.3 picks
        // milk again, which already differs, so it is dropped: 0.9 picks the decoration and 0.9
        // gives stars. That is 12 draws in all.
        rnd.script({0, 0, 0, 0, 0, 0, 0,   // cup 0: nothing, colour 1, no drawings
                    0.3, 0.6,              // attribute 3 (milk) -> 1
                    0.3, 0.9, 0.9});       // milk again, then decoration -> stars
        TrovaDifferenze t(rnd);
        t.Estrai(2);
        QCOMPARE(rnd.scriptLeft(), 0);
        QCOMPARE(t.Attributi[1][Latte], 1);
        QCOMPARE(t.Attributi[1][Decorazione], int(Stelline));
        // The rejected repeat still leaves exactly two open differences.
        QCOMPARE(t.DifferenzeAperte(), 2);
    }

    // A right choice mends cup 1; a second choice of it, or of an equal
    // attribute, is wrong and changes nothing.
    void riparazione()
    {
        // With level 4 out of seven attributes, three stay equal, so uguali[0] exists.
        RandomSource rnd(9);
        TrovaDifferenze t(rnd);
        t.Estrai(4);
        const Brolla modello = t.Attributi[0];
        QList<int> diverse, uguali;
        for (int k = 1; k <= NumeroAttributi; ++k)
            (t.Differenze[k] ? diverse : uguali) << k;
        const Brolla prima = t.Attributi[1];
        // Choosing an equal attribute returns false and leaves cup 1 untouched.
        QVERIFY(!t.Scegli(uguali[0]));
        QCOMPARE(t.Attributi[1], prima);
        for (int i = 0; i < diverse.size(); ++i) {
            QVERIFY(t.Scegli(diverse[i]));
            // A right choice copies cup 0's value into cup 1.
            QCOMPARE(t.Attributi[1][diverse[i]], modello[diverse[i]]);
            // The same attribute, chosen again, is no longer a difference.
            QVERIFY(!t.Scegli(diverse[i]));
            QCOMPARE(t.DifferenzeTrovate, i + 1);
            // Open plus found stays 4 after each right choice.
            QCOMPARE(t.DifferenzeAperte() + t.DifferenzeTrovate, 4);
        }
        QVERIFY(t.Completo());
        QCOMPARE(t.Attributi[1], modello);
        // Only cup 1 is ever changed. Cup 0 stays the model.
        QCOMPARE(t.Attributi[0], modello);
    }
};

QTEST_APPLESS_MAIN(TestUgualeDiverso)
#include "tst_UgualeDiverso.moc"
