// SPDX-License-Identifier: GPL-3.0-or-later
#include "Insiemi.h"
#include "RandomSource.h"

#include <QtTest>

using namespace Brolle;

// The sentences of "Insiemi" and the cups shown with them.
class TestInsiemi : public QObject
{
    Q_OBJECT

private slots:
    void frase_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<QList<double>>("valori");
        QTest::addColumn<QString>("attesa");
        // 0.0 -> attribute 1; 0.15 -> 2; 0.3 -> 3; 0.45 -> 4; 0.6 -> 5; 0.75 -> 6; 0.9 -> 7.
        QTest::newRow("1 piattino") << 1 << QList<double>{0.0} << QString::fromUtf8("C'è il piattino");
        QTest::newRow("1 colore") << 1 << QList<double>{0.15, 0.3} << QString::fromUtf8("La brolla è rossa");
        QTest::newRow("1 senza disegni") << 1 << QList<double>{0.9, 0.1}
                                         << QString::fromUtf8("Sulla brolla non ci sono disegni");
        QTest::newRow("2 biscotto") << 2 << QList<double>{0.6} << QString::fromUtf8("Non c'è il biscotto");
        QTest::newRow("2 stelline") << 2 << QList<double>{0.9, 0.9}
                                    << QString::fromUtf8("Sulla brolla non sono disegnate stelline");
        QTest::newRow("3 latte e manico") << 3 << QList<double>{0.3, 0.45}
                                          << QString::fromUtf8("La brolla è piena di latte e la brolla ha il manico");
        // The second clause is drawn again while it names the first one's attribute.
        QTest::newRow("3 seconda ridisegnata") << 3 << QList<double>{0.75, 0.75, 0.8, 0.15, 0.99}
                                               << QString::fromUtf8("C'è il cucchiaino e la brolla è gialla");
        QTest::newRow("4 colore e pallini") << 4 << QList<double>{0.15, 0.0, 0.9, 0.5}
                                            << QString::fromUtf8("La brolla non è verde e sulla brolla sono disegnati pallini");
        QTest::newRow("5 nulla") << 5 << QList<double>{} << QString();
    }
    void frase()
    {
        QFETCH(int, livello);
        QFETCH(QList<double>, valori);
        QFETCH(QString, attesa);
        RandomSource rnd(1);
        rnd.script(valori);
        Impostazioni imp;
        const FraseInsiemi f = ScriviFrase(livello, rnd, imp.TabellaColori);
        QCOMPARE(f.frase, attesa);
        QCOMPARE(rnd.scriptLeft(), 0);
    }

    // A changed colour word of the settings is the one the sentence uses.
    void parolaColoreDelGiocatore()
    {
        Impostazioni imp;
        imp.TabellaColori[3][3] = QStringLiteral("celeste");
        QCOMPARE(ProposizioneNegativa({Colore, 3}, imp.TabellaColori), QString::fromUtf8("La brolla non è celeste"));
        QCOMPARE(ProposizioneAffermativa({9, 1}, imp.TabellaColori), QString());
    }

    // Over many cups of each level: the cup agrees with the drawn answer,
    // half belong, and the non-belonging cups of the two-clause levels fail
    // each pattern of clauses about a third of the time.
    void appartenenza_data()
    {
        QTest::addColumn<int>("livello");
        for (int l = 1; l <= 4; ++l)
            QTest::addRow("livello %d", l) << l;
    }
    void appartenenza()
    {
        QFETCH(int, livello);
        RandomSource rnd(livello * 7919);
        Impostazioni imp;
        int si = 0;
        QMap<int, int> casi; // bit 0: first clause holds, bit 1: second holds
        const int n = 3000;
        for (int e = 0; e < n; ++e) {
            const FraseInsiemi f = ScriviFrase(livello, rnd, imp.TabellaColori);
            if (livello >= 3)
                QVERIFY(f.seconda.attributo != f.prima.attributo);
            const BrollaInsiemi b = GeneraBrolla(f, rnd);
            QCOMPARE(Appartiene(f, b.brolla), b.nonAppartiene == 0);
            for (int k = 1; k <= 7; ++k) {
                QVERIFY(b.brolla[k] >= PrimoValore(k));
                QVERIFY(b.brolla[k] < PrimoValore(k) + NumeroValori(k));
            }
            si += b.nonAppartiene == 0;
            if (b.nonAppartiene == 1 && livello >= 3) {
                const bool uno = b.brolla[f.prima.attributo] == f.prima.valore;
                const bool due = b.brolla[f.seconda.attributo] == f.seconda.valore;
                casi[int(uno) | int(due) << 1]++;
            }
        }
        QVERIFY(si > n * 0.45 && si < n * 0.55);
        if (livello >= 3) {
            QCOMPARE(casi.size(), 3);
            for (int c : casi)
                QVERIFY2(c > n / 2 / 3 * 0.8, qPrintable(QString::number(c)));
        }
    }

    // One cup followed draw by draw: level 4, not belonging, r = 1 gives the
    // cup both stated values, so only the negative clause fails.
    void livello4SoloNegativaFalsa()
    {
        RandomSource rnd(1);
        FraseInsiemi f;
        f.livello = 4;
        f.prima = {Piattino, 1};
        f.seconda = {Latte, 1};
        rnd.script({0.01,                                   // 1: does not belong
                    0.9, 0, 0, 0, 0, 0, 0, 0.5, 0.1,        // saucer: drawn again
                    0, 0, 0, 0.9, 0.9, 0.9, 0.9, 0.75, 0.5, // neither clause holds
                    0.01});                                 // r = 1
        const BrollaInsiemi b = GeneraBrolla(f, rnd);
        QCOMPARE(rnd.scriptLeft(), 0);
        QCOMPARE(b.nonAppartiene, 1);
        QCOMPARE(b.brolla[Piattino], 1);
        QCOMPARE(b.brolla[Latte], 1);
        QCOMPARE(b.brolla[Manico], 1);
        QCOMPARE(b.brolla[Colore], 4);
        QCOMPARE(b.brolla[Decorazione], 1);
        QVERIFY(!Appartiene(f, b.brolla));
    }

    // Level 1 about no decoration, belonging: the cup shows no decoration.
    void livello1SenzaDisegni()
    {
        RandomSource rnd(1);
        FraseInsiemi f;
        f.livello = 1;
        f.prima = {Decorazione, 0};
        rnd.script({0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0.9});
        const BrollaInsiemi b = GeneraBrolla(f, rnd);
        QCOMPARE(b.nonAppartiene, 0);
        QCOMPARE(b.brolla[Decorazione], 0);
    }
};

QTEST_GUILESS_MAIN(TestInsiemi)
#include "tst_Insiemi.moc"
