// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormaFrase.h"
#include "FrasiVeroFalso.h"
#include "RandomSource.h"

#include <QtTest>

using namespace Brolle;

// The sentences of "Vero - falso", level by level, on one cup with the
// default colour words: saucer, red ("rossa"), no milk, handle, no biscuit,
// spoon, dots.  Each row scripts every random draw the builder takes (the
// script must be used up exactly) and gives the sentence and its truth.
class TestFrasiVeroFalso : public QObject
{
    Q_OBJECT

    static Brolla tazza()
    {
        Brolla b;
        b[Piattino] = 1;
        b[Colore] = 2;
        b[Latte] = 0;
        b[Manico] = 1;
        b[Biscotto] = 0;
        b[Cucchiaino] = 1;
        b[Decorazione] = Pallini;
        return b;
    }

    static void riga(const char* nome, int livello, const QList<double>& v, const char* frase, int falsa, int oggetto)
    {
        QTest::newRow(nome) << livello << v << QString::fromUtf8(frase) << falsa << oggetto;
    }

private slots:
    void frase_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<QList<double>>("estrazioni");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<int>("falsa");
        QTest::addColumn<int>("oggetto");
        // Draws: draw(2) 0 -> 0, 0.6 -> 1; draw1(7) 0 -> 1, .15 -> 2, .3 -> 3, .45 -> 4,
        // .6 -> 5, .75 -> 6, .9 -> 7; colour 0 -> 1, .3 -> 2, .6 -> 3, .9 -> 4.
        riga("1 piattino vero", 1, {0, 0}, "Piattino", 0, 1);
        riga("1 piattino falso", 1, {0.6, 0}, "Non piattino", 1, 1);
        riga("1 latte vero", 1, {0, 0.3}, "Non latte", 0, 3);
        riga("1 latte falso", 1, {0.6, 0.3}, "Latte", 1, 3);
        riga("1 manico falso", 1, {0.6, 0.45}, "Non manico", 1, 4);
        riga("1 biscotto vero", 1, {0, 0.6}, "Non biscotti", 0, 5);
        riga("1 cucchiaino vero", 1, {0, 0.75}, "Cucchiaino", 0, 6);
        riga("1 colore vero", 1, {0, 0.15}, "Brolla rossa", 0, 2);
        // The other colour is drawn again while it is the cup's own.
        riga("1 colore falso", 1, {0.6, 0.15, 0.3, 0.9}, "Brolla gialla", 1, 2);
        riga("1 disegni veri", 1, {0, 0.9}, "Pallini", 0, 7);
        riga("1 disegni falsi r0", 1, {0.6, 0.9, 0}, "Non disegni", 1, 7);
        riga("1 disegni falsi r1", 1, {0.6, 0.9, 0.6}, "Stelline", 1, 7);

        riga("2 piattino vero", 2, {0, 0}, "La brolla ha il piattino", 0, 1);
        riga("2 piattino falso", 2, {0.6, 0}, "La brolla è senza il piattino", 1, 1);
        riga("2 manico falso", 2, {0.6, 0.45}, "La brolla è senza il manico", 1, 4);
        riga("2 latte vero", 2, {0, 0.3}, "Nella brolla non c'è latte", 0, 3);
        riga("2 biscotto falso", 2, {0.6, 0.6}, "Accanto alla brolla c'è un biscotto", 1, 5);
        riga("2 biscotto vero", 2, {0, 0.6}, "Non ci sono biscotti", 0, 5);
        riga("2 cucchiaino vero", 2, {0, 0.75}, "Nella brolla c'è il cucchiaino", 0, 6);
        riga("2 cucchiaino falso", 2, {0.6, 0.75}, "Non c'è il cucchiaino", 1, 6);
        riga("2 colore falso", 2, {0.6, 0.15, 0}, "La brolla è verde", 1, 2);
        riga("2 colore vero", 2, {0, 0.15}, "La brolla è rossa", 0, 2);
        riga("2 disegni veri", 2, {0, 0.9}, "Sulla brolla sono disegnati pallini", 0, 7);
        riga("2 disegni falsi r1", 2, {0.6, 0.9, 0.6}, "Sulla brolla sono disegnate stelline", 1, 7);
        riga("2 disegni falsi r0", 2, {0.6, 0.9, 0}, "Sulla brolla non ci sono disegni", 1, 7);

        riga("3 piattino vero", 3, {0, 0}, "Sotto la brolla c'è il piattino", 0, 1);
        riga("3 piattino falso", 3, {0.6, 0}, "Non c'è il piattino", 1, 1);
        riga("3 latte vero", 3, {0, 0.3}, "Nella brolla non c'è latte", 0, 3);
        riga("3 latte falso", 3, {0.6, 0.3}, "Nella brolla è stato versato il latte", 1, 3);
        riga("3 manico vero", 3, {0, 0.45}, "La brolla ha il manico", 0, 4);
        riga("3 manico falso", 3, {0.6, 0.45}, "La brolla non ha il manico", 1, 4);
        riga("3 biscotto falso", 3, {0.6, 0.6}, "Accanto alla brolla c'è un biscotto", 1, 5);
        riga("3 biscotto vero", 3, {0, 0.6}, "Accanto alla brolla non ci sono biscotti", 0, 5);
        riga("3 cucchiaino falso", 3, {0.6, 0.75}, "Nella brolla non c'è il cucchiaino", 1, 6);
        // A true sentence denies another colour; a false one the cup's own.
        riga("3 colore vero", 3, {0, 0.15, 0.3, 0.6}, "La brolla non è blu", 0, 2);
        riga("3 colore falso", 3, {0.6, 0.15}, "La brolla non è rossa", 1, 2);
        // Subjects: 0 drawings, 1 stars, 2 dots (the cup has dots).
        riga("3 disegni veri", 3, {0, 0.9, 0}, "Sulla brolla ci sono disegni", 0, 7);
        riga("3 disegni falsi", 3, {0.6, 0.9, 0}, "Sulla brolla non ci sono disegni", 1, 7);
        riga("3 stelline vere", 3, {0, 0.9, 0.4}, "Sulla brolla non ci sono stelline", 0, 7);
        riga("3 stelline false", 3, {0.6, 0.9, 0.4}, "Sulla brolla ci sono stelline", 1, 7);
        riga("3 pallini veri", 3, {0, 0.9, 0.8}, "Sulla brolla ci sono pallini", 0, 7);
        riga("3 pallini falsi", 3, {0.6, 0.9, 0.8}, "Sulla brolla non ci sono pallini", 1, 7);

        // a, [first falsity], first attribute, ..., [second falsity], second attribute.
        riga("4 vera", 4, {0, 0.3, 0.45}, "Non latte e manico", 0, 4);
        riga("4 stesso attributo riestratto", 4, {0, 0, 0, 0.9}, "Piattino e pallini", 0, 7);
        // A false sentence whose first phrase is true: the second is false.
        riga("4 falsa, prima vera", 4, {0.6, 0, 0, 0.3}, "Piattino e latte", 1, 3);
        // Both may be false; here the second one is drawn true.
        riga("4 falsa, prima falsa", 4, {0.6, 0.6, 0.15, 0.9, 0, 0.45}, "Brolla gialla e manico", 1, 4);
        riga("4 colore in seconda", 4, {0, 0.9, 0.15}, "Pallini e brolla rossa", 0, 2);

        // builder, X (again while colour), Y (again while colour or X).
        riga("5 entrambi falsa", 5, {0, 0, 0.2, 0.35}, "Ci sono sia il piattino che il latte", 1, 1);
        riga("5 entrambi vera", 5, {0, 0.2, 0.5, 0.9}, "Ci sono sia il manico che il cucchiaino", 0, 1);
        riga("5 ne ne vera", 5, {0.3, 0.35, 0.7}, "Non c'è né il latte né il biscotto", 0, 1);
        riga("5 ne ne falsa", 5, {0.3, 0.35, 0.35, 0}, "Non c'è né il latte né il piattino", 1, 1);
        riga("5 c'è ma non vera", 5, {0.6, 0, 0.35}, "C'è il piattino ma non il latte", 0, 1);
        riga("5 c'è ma non falsa", 5, {0.6, 0.35, 0}, "C'è il latte ma non il piattino", 1, 1);
        riga("5 non c'è ma vera", 5, {0.9, 0.7, 0.9}, "Non c'è il biscotto ma c'è il cucchiaino", 0, 1);
        riga("5 non c'è ma falsa", 5, {0.9, 0.9, 0.7}, "Non c'è il cucchiaino ma c'è il biscotto", 1, 1);

        // falsity, [c, [o]], n, [other colour], object (again while colour).
        riga("6 vera", 6, {0, 0, 0}, "La brolla è rossa e sotto la brolla c'è il piattino", 0, 1);
        riga("6 vera negata", 6, {0, 0.6, 0.3, 0, 0.35}, "La brolla non è verde e nella brolla non c'è latte", 0, 3);
        riga("6 colore vero, oggetto falso", 6, {0.6, 0, 0, 0.5}, "La brolla è rossa e la brolla non ha il manico", 1, 4);
        riga("6 colore falso, oggetto vero", 6, {0.6, 0.6, 0, 0.6, 0.7},
             "La brolla non è rossa e accanto alla brolla non ci sono biscotti", 1, 5);
        riga("6 entrambi falsi", 6, {0.6, 0.6, 0.6, 0, 0.9, 0.2, 0.9},
             "La brolla è gialla e nella brolla non c'è il cucchiaino", 1, 6);
    }

    void frase()
    {
        QFETCH(int, livello);
        QFETCH(QList<double>, estrazioni);
        QFETCH(QString, frase);
        QFETCH(int, falsa);
        QFETCH(int, oggetto);
        RandomSource rnd(7);
        rnd.script(estrazioni);
        const Brolla b = tazza();
        const auto tabella = Impostazioni::coloriPredefiniti();
        FrasiVeroFalso f(b, tabella, rnd);
        f.ScriviFrase(livello);
        QCOMPARE(f.Frase, frase);
        QCOMPARE(f.FraseFalsa, falsa);
        if (livello != 5)
            QCOMPARE(f.Oggetto, oggetto);
        QCOMPARE(rnd.scriptLeft(), 0);
    }

    // Level 5 on a cup with every object: "neither ... nor" is always false,
    // "both" always true; it never speaks of colour or decoration.
    void livello5ConTuttiGliOggetti()
    {
        Brolla b;
        for (int k : {Piattino, Latte, Manico, Biscotto, Cucchiaino})
            b[k] = 1;
        const auto tabella = Impostazioni::coloriPredefiniti();
        RandomSource rnd(11);
        for (int i = 0; i < 300; ++i) {
            FrasiVeroFalso f(b, tabella, rnd);
            f.ScriviFrase5();
            QVERIFY(!f.Frase.contains("brolla") && !f.Frase.contains("disegn"));
            if (f.Frase.startsWith("Ci sono sia"))
                QCOMPARE(f.FraseFalsa, 0);
            else
                QCOMPARE(f.FraseFalsa, 1);
        }
    }

    // Level 4 never joins two phrases about one attribute, and a false
    // sentence always holds a false phrase: over many draws both kinds occur
    // and every sentence has its two parts.
    void livello4DueAttributiDiversi()
    {
        const Brolla b = tazza();
        const auto tabella = Impostazioni::coloriPredefiniti();
        RandomSource rnd(3);
        int false_ = 0;
        for (int i = 0; i < 400; ++i) {
            FrasiVeroFalso f(b, tabella, rnd);
            f.ScriviFrase4();
            const QStringList parti = f.Frase.split(" e ");
            QCOMPARE(parti.size(), 2);
            QVERIFY(parti[1] == parti[1].toLower());
            QVERIFY(parti[0].toLower() != parti[1]);
            false_ += f.FraseFalsa;
        }
        QVERIFY(false_ > 100 && false_ < 300);
    }

    // The player's words stand in the sentence exactly as stored.
    void paroleDelGiocatore()
    {
        const Brolla b = tazza();
        auto tabella = Impostazioni::coloriPredefiniti();
        tabella[2][3] = "";
        RandomSource rnd(1);
        rnd.script({0, 0.15});
        FrasiVeroFalso f(b, tabella, rnd);
        f.ScriviFrase2();
        QCOMPARE(f.Frase, QStringLiteral("La brolla è "));
        // In the second phrase of level 4 the word is turned to small letters too.
        tabella[2][3] = "Rossa Fuoco";
        rnd.script({0, 0.9, 0.15});
        f.ScriviFrase4();
        QCOMPARE(f.Frase, QStringLiteral("Pallini e brolla rossa fuoco"));
    }

    void formaFrase_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("stile");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("minuscolo") << "La brolla ha il manico" << "minuscolo" << "La brolla ha il manico";
        QTest::newRow("corsivo") << "La brolla ha il manico" << "corsivo" << "La brolla ha il manico";
        QTest::newRow("maiuscolo") << "La brolla ha il manico" << "maiuscolo" << "LA BROLLA HA IL MANICO";
        QTest::newRow("accenti maiuscolo") << "Non c'è né il latte né il piattino" << "maiuscolo"
                                           << "NON C'È NÉ IL LATTE NÉ IL PIATTINO";
        QTest::newRow("prima lettera accentata") << "è rossa" << "minuscolo" << "È rossa";
        QTest::newRow("prima accentata maiuscola") << "ÀNCORA UNA BROLLA" << "corsivo" << "Àncora una brolla";
        QTest::newRow("parole del giocatore") << "La brolla è Giallo Sole" << "minuscolo" << "La brolla è giallo sole";
        QTest::newRow("solo le lettere") << "Ci sono sia il piattino che il latte." << "minuscolo"
                                         << "Ci sono sia il piattino che il latte.";
        QTest::newRow("vuoto") << "" << "minuscolo" << "";
        // Only the exact style name turns everything to capitals.
        QTest::newRow("stile sconosciuto") << "LATTE" << "Maiuscolo" << "Latte";
    }

    void formaFrase()
    {
        QFETCH(QString, testo);
        QFETCH(QString, stile);
        QFETCH(QString, attesa);
        QCOMPARE(FormaFrase(testo, stile), attesa);
    }
};

QTEST_APPLESS_MAIN(TestFrasiVeroFalso)
#include "tst_FrasiVeroFalso.moc"
