// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndovinaChi.h"
#include "RandomSource.h"

#include <QSet>
#include <QtTest>

#include <climits>

using namespace Brolle;

// The line-up, the clues and the selection frame of "Indovina chi?" and
// "Elimina gli intrusi".
class TestIndovinaChi : public QObject
{
    Q_OBJECT

    static QList<bool> tutte(int n, const QList<int>& nascoste = {})
    {
        QList<bool> v(n, true);
        for (int i : nascoste)
            v[i] = false;
        return v;
    }

private slots:
    void posti_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("ultima");
        QTest::addColumn<QRect>("posto");
        QTest::newRow("1") << 1 << 2 << 2 << 1 << QRect(2640, 480, 2295, 3495);
        QTest::newRow("2") << 2 << 4 << 2 << 3 << QRect(2520, 2760, 2055, 2535);
        QTest::newRow("3") << 3 << 6 << 3 << 5 << QRect(3480, 2760, 1575, 2175);
        QTest::newRow("4") << 4 << 9 << 3 << 7 << QRect(1920, 3720, 1335, 1695);
        QTest::newRow("5") << 5 << 12 << 4 << 9 << QRect(1440, 3720, 1215, 1575);
    }
    void posti()
    {
        QFETCH(int, livello);
        QFETCH(int, numero);
        QFETCH(int, colonne);
        QFETCH(int, ultima);
        QFETCH(QRect, posto);
        QCOMPARE(NumeroBrolle(livello), numero);
        QCOMPARE(ColonneLivello(livello), colonne);
        QCOMPARE(PostoBrolla(livello, ultima), posto);
        // An index equal to the cup count is one past the last index, and PostoBrolla must give a
        // null rectangle there instead of a position.
        QVERIFY(PostoBrolla(livello, numero).isNull());
        // No two cups overlap.
        for (int i = 0; i < numero; ++i)
            for (int j = i + 1; j < numero; ++j)
                QVERIFY(!PostoBrolla(livello, i).intersects(PostoBrolla(livello, j)));
    }

    // The described cup's index first, then every cup in index order.
    void schieramento()
    {
        // The scripted values feed the draws in order. v holds 1 + 4 × 7 = 29 values, and
        // scriptLeft() being 0 afterwards shows that EstraiSchieramento uses exactly one draw for
        // the described index and seven per cup.
        RandomSource rnd(1);
        QList<double> v{0.6}; // cup 2 of 4
        // The sixth value of each group of seven is i / 4.0, so it is 0, 0.25, 0.5 and 0.75. The
        // checks below read cup 2, whose sixth value is 0.5.
        for (int i = 0; i < 4; ++i)
            v << 0.9 << 0 << 0.9 << 0 << 0.9 << i / 4.0 << 0.5;
        rnd.script(v);
        const Schieramento s = EstraiSchieramento(4, rnd);
        QCOMPARE(rnd.scriptLeft(), 0);
        QCOMPARE(s.descritta, 2);
        QCOMPARE(s.brolle.size(), 4);
        QCOMPARE(s.brolle[2][Colore], 3);
        QCOMPARE(s.brolle[2][Piattino], 1);
        QCOMPARE(s.brolle[2][Latte], 0);
        QCOMPARE(s.brolle[2][Decorazione], 1);
    }

    void indizi_data()
    {
        QTest::addColumn<QString>("stile");
        QTest::addColumn<QString>("testo");
        // Both styles end every line with ".\r\n". The "maiuscolo" style upper-cases the whole
        // text, the colour name included.
        QTest::newRow("minuscolo") << "minuscolo"
            << QString::fromUtf8("Sulla brolla sono disegnate stelline.\r\nNella brolla c'è un cucchiaino.\r\n"
                                 "Non ci sono biscotti.\r\nLa brolla non ha il manico.\r\n"
                                 "Nella brolla c'è del latte.\r\nNon c'è il piattino.\r\n"
                                 "La brolla è rossa sangue.\r\n");
        QTest::newRow("maiuscolo") << "maiuscolo"
            << QString::fromUtf8("SULLA BROLLA SONO DISEGNATE STELLINE.\r\nNELLA BROLLA C'È UN CUCCHIAINO.\r\n"
                                 "NON CI SONO BISCOTTI.\r\nLA BROLLA NON HA IL MANICO.\r\n"
                                 "NELLA BROLLA C'È DEL LATTE.\r\nNON C'È IL PIATTINO.\r\n"
                                 "LA BROLLA È ROSSA SANGUE.\r\n");
    }
    // Seven lines, one per attribute, in the drawn order; a used attribute is
    // drawn again.  The spoken clues keep the composed case.
    void indizi()
    {
        QFETCH(QString, stile);
        QFETCH(QString, testo);
        Impostazioni imp;
        // The colour name is stored with capitals so the case handling shows. The joined text
        // writes it as "rossa sangue" or "ROSSA SANGUE", while perAttributo keeps it as stored.
        imp.TabellaColori[2][3] = QStringLiteral("Rossa Sangue");
        Brolla b;
        b[Piattino] = 0;
        b[Colore] = 2;
        b[Latte] = 1;
        b[Manico] = 0;
        b[Biscotto] = 0;
        b[Cucchiaino] = 1;
        b[Decorazione] = Stelline;
        RandomSource rnd(1);
        // Nine values are scripted and one is left over, so eight draws produce seven lines: one
        // draw lands on an attribute that is already used.
        rnd.script({0.9, 0.9, 0.8, 0.6, 0.45, 0.3, 0.0, 0.15, 0.5});
        const Indizi ind = ScriviIndizi(b, rnd, imp.TabellaColori, stile);
        QCOMPARE(ind.testo, testo);
        QCOMPARE(ind.ordine, (QList<int>{7, 6, 5, 4, 3, 1, 2}));
        // perAttributo is indexed by attribute number minus one, so [1] is the clue for attribute
        // 2. Its slots past the seventh stay empty strings.
        QCOMPARE(ind.perAttributo.size(), 10);
        // A single clue has no trailing period; only the joined text adds ".\r\n" after each line.
        QCOMPARE(ind.perAttributo[1], QString::fromUtf8("La brolla è Rossa Sangue"));
        QCOMPARE(ind.perAttributo[7], QString());
        QCOMPARE(rnd.scriptLeft(), 1);
    }

    // Every described cup gives exactly its own seven lines.
    void indiziDiOgniBrolla()
    {
        // One random source both builds each cup and draws its clue order, so the 200 rounds cover
        // many pairs of cup and order.
        RandomSource rnd(5);
        Impostazioni imp;
        for (int e = 0; e < 200; ++e) {
            const Brolla b = BrollaCasuale(rnd);
            const Indizi ind = ScriviIndizi(b, rnd, imp.TabellaColori, QStringLiteral("corsivo"));
            QCOMPARE(ind.testo.count(QStringLiteral(".\r\n")), 7);
            QList<int> ordinati = ind.ordine;
            // Sorting the order and comparing it with 1..7 proves that each attribute appears
            // exactly once.
            std::sort(ordinati.begin(), ordinati.end());
            QCOMPARE(ordinati, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
            for (int k = 1; k <= 7; ++k)
                QCOMPARE(ind.perAttributo[k - 1], Indizio(k, b, imp.TabellaColori));
        }
    }

    // The possible clues of an attribute are exactly those that some cup
    // gives: every cup of the whole range, none left out, none too many.
    void indiziPossibili()
    {
        Impostazioni imp;
        imp.TabellaColori[4][3] = QStringLiteral("giallo limone");
        // Slot 0 stays unused, so dati is indexed directly by attribute number 1..NumeroAttributi.
        QList<QSet<QString>> dati(NumeroAttributi + 1);
        Brolla b;
        // The lambda takes itself as self because it cannot name itself. For attribute k it tries
        // every value from PrimoValore(k) to PrimoValore(k) + NumeroValori(k) - 1, then recurses.
        // Past the last attribute it records each attribute's clue for the finished cup.
        const auto ogni = [&](auto&& self, int k) -> void {
            if (k > NumeroAttributi) {
                for (int a = 1; a <= NumeroAttributi; ++a)
                    dati[a].insert(Indizio(a, b, imp.TabellaColori));
                return;
            }
            for (int v = 0; v < NumeroValori(k); ++v) {
                b[k] = PrimoValore(k) + v;
                self(self, k + 1);
            }
        };
        ogni(ogni, 1);
        for (int a = 1; a <= NumeroAttributi; ++a) {
            const QStringList possibili = IndiziPossibili(a, imp.TabellaColori);
            QCOMPARE(QSet<QString>(possibili.begin(), possibili.end()), dati[a]);
            // The set matches the clues that cups actually produce, and the list length equals the
            // number of values, so there is one clue per value.
            QCOMPARE(possibili.size(), NumeroValori(a));
        }
        QVERIFY(IndiziPossibili(Colore, imp.TabellaColori).contains(QString::fromUtf8("La brolla è giallo limone")));
        // Attribute numbers outside 1..7 give an empty list rather than failing.
        QVERIFY(IndiziPossibili(0, imp.TabellaColori).isEmpty());
        QVERIFY(IndiziPossibili(8, imp.TabellaColori).isEmpty());
    }

    void mosse_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<QList<int>>("nascoste");
        QTest::addColumn<int>("da");
        QTest::addColumn<char>("mossa");
        QTest::addColumn<int>("a");
        // Level 1 is one row of two cups. Down from 0 stays at 0, forward from 1 wraps to 0, and
        // back from 0 wraps to 1.
        QTest::newRow("1 giu") << 1 << QList<int>{} << 0 << 'D' << 0;
        QTest::newRow("1 su") << 1 << QList<int>{} << 1 << 'U' << 1;
        QTest::newRow("1 avanti") << 1 << QList<int>{} << 1 << 'F' << 0;
        QTest::newRow("1 indietro") << 1 << QList<int>{} << 0 << 'B' << 1;
        // Indices run row by row. With 2 columns, cup 3 is row 1 and column 1, and down wraps to
        // the top of that column, giving 1.
        QTest::newRow("2 giu") << 2 << QList<int>{} << 3 << 'D' << 1;
        // With 3 columns, up from 1 (top row) wraps to the bottom of column 1, which is 4.
        QTest::newRow("3 su") << 3 << QList<int>{} << 1 << 'U' << 4;
        QTest::newRow("4 giu da 7") << 4 << QList<int>{} << 7 << 'D' << 1;
        QTest::newRow("5 giu da 9") << 5 << QList<int>{} << 9 << 'D' << 1;
        QTest::newRow("5 su da 2") << 5 << QList<int>{} << 2 << 'U' << 10;
        // Hidden cups are skipped: from 4, forward passes the hidden 5 and 6 and reaches 7.
        QTest::newRow("5 avanti salta") << 5 << QList<int>{5, 6} << 4 << 'F' << 7;
        QTest::newRow("5 avanti dall'ultima") << 5 << QList<int>{10, 11} << 9 << 'F' << 0;
        // Back from 1 skips the hidden 0, wraps, skips the hidden 11 and lands on 10.
        QTest::newRow("5 indietro salta") << 5 << QList<int>{0, 11} << 1 << 'B' << 10;
        // Down from 1 in column 1 skips the hidden 5 and reaches 9.
        QTest::newRow("5 giu salta") << 5 << QList<int>{5} << 1 << 'D' << 9;
        // A column with no cup shown: the frame stays, and the move ends.
        QTest::newRow("5 colonna vuota giu") << 5 << QList<int>{1, 5, 9} << 1 << 'D' << 1;
        QTest::newRow("5 colonna vuota su") << 5 << QList<int>{1, 5, 9} << 5 << 'U' << 5;
        // With only cup 4 shown there is nowhere to go, so the move returns the start.
        QTest::newRow("4 sola rimasta") << 4 << QList<int>{0, 1, 2, 3, 5, 6, 7, 8} << 4 << 'D' << 4;
        // An index left from a larger line-up wraps instead of reading past the cups.
        QTest::newRow("avanti oltre") << 1 << QList<int>{} << 11 << 'F' << 0;
        // Index 6 equals the count of six cups, so forward wraps to 0.
        QTest::newRow("avanti al numero") << 3 << QList<int>{} << 6 << 'F' << 0;
        QTest::newRow("indietro oltre") << 2 << QList<int>{} << 9 << 'B' << 3;
        // Down from an index past the four cups returns it unchanged, while forward and back from
        // such an index wrap.
        QTest::newRow("giu oltre") << 2 << QList<int>{} << 9 << 'D' << 9;
    }
    void mosse()
    {
        QFETCH(int, livello);
        QFETCH(QList<int>, nascoste);
        QFETCH(int, da);
        QFETCH(char, mossa);
        QFETCH(int, a);
        const QList<bool> v = tutte(NumeroBrolle(livello), nascoste);
        const int c = ColonneLivello(livello);
        // r starts at -1, so an unrecognised move letter fails the comparison.
        int r = -1;
        switch (mossa) {
        case 'F': r = Avanti(da, v); break;
        case 'B': r = Indietro(da, v); break;
        case 'D': r = RigaGiu(da, v, c); break;
        case 'U': r = RigaSu(da, v, c); break;
        }
        QCOMPARE(r, a);
    }

    // Whatever is hidden, forward and back land on a cup shown (or stay when none is).
    void mosseSempreSuUnaBrolla()
    {
        // All five levels get 300 random visibility patterns each. draw(12) picks starts up to the
        // largest line-up's size, which reaches past the cups of the smaller levels.
        RandomSource rnd(3);
        for (int livello = 1; livello <= 5; ++livello)
            for (int e = 0; e < 300; ++e) {
                const int n = NumeroBrolle(livello);
                QList<bool> v(n);
                for (auto&& x : v)
                    x = rnd.draw(2);
                const int da = rnd.draw(12);
                for (int r : {Avanti(da, v), Indietro(da, v), RigaGiu(da, v, ColonneLivello(livello)),
                              RigaSu(da, v, ColonneLivello(livello))}) {
                    // A result equal to the start is accepted without checks, since staying put is
                    // allowed when no other cup is shown.
                    if (r != da)
                        QVERIFY(r >= 0 && r < n && v[r]);
                }
            }
    }

    void ritmo_data()
    {
        QTest::addColumn<int>("velocita");
        QTest::addColumn<int>("visibili");
        QTest::addColumn<int>("ms");
        // The rows fit visibili × velocita × 250 + 3000 ms. For example, 4 × 12 → 12 × 1000 + 3000
        // = 15000, and 60 × 12 → 12 × 15000 + 3000 = 183000.
        QTest::newRow("4 x 12") << 4 << 12 << 15000;
        QTest::newRow("4 x 1") << 4 << 1 << 4000;
        QTest::newRow("10 x 12") << 10 << 12 << 33000;
        QTest::newRow("60 x 12") << 60 << 12 << 183000;
        // A product too large for int is capped at INT_MAX instead of overflowing.
        QTest::newRow("oltre int") << INT_MAX << 12 << INT_MAX;
    }
    void ritmo()
    {
        QFETCH(int, velocita);
        QFETCH(int, visibili);
        QFETCH(int, ms);
        QCOMPARE(RitmoLettura(velocita, visibili), ms);
    }

    // Setting the pace every 100 ms, with the same value or a new one, does
    // not start the count again.
    void cadenzaNonRiparte()
    {
        // The first expiry comes at 0 + 15000. From t = 20000 the period is 4000, and 15000 + 4000
        // ≤ 20000, so it fires at 20000 and then every 4000. Each deadline counts from the
        // previous expiry using the period current at the time.
        CadenzaLettura c;
        c.avvia(0, 15000);
        int letture = 0;
        QList<qint64> quando;
        for (qint64 t = 100; t <= 40000; t += 100) {
            c.imposta(t < 20000 ? 15000 : 4000);
            if (c.scaduta(t)) {
                ++letture;
                quando << t;
            }
        }
        QCOMPARE(quando, (QList<qint64>{15000, 20000, 24000, 28000, 32000, 36000, 40000}));
        c.ferma();
        // After ferma, scaduta reports nothing, however late the time.
        QVERIFY(!c.scaduta(100000));
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestIndovinaChi)
#include "tst_IndovinaChi.moc"
