// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatoBrolle.h"

#include <QSet>
#include <QtTest>

class TestTavolozza : public QObject
{
    Q_OBJECT

private slots:
    // Fills both tables once. The tests then read TavolozzaHex and TavolozzaVB directly by index.
    void initTestCase() { Brolle::RiempiTavolozza(); }

    void voci_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("vb");
        QTest::newRow("0") << 0 << "FFFFFF" << "&H00FFFFFF&";
        QTest::newRow("5") << 5 << "000000" << "&H00000000&";
        // VB text keeps the same colour with red and blue swapped: FFCC00 is red FF, green CC,
        // blue 00, so it becomes &H00 00 CC FF &.
        QTest::newRow("6") << 6 << "FFCC00" << "&H0000CCFF&";
        QTest::newRow("88") << 88 << "FFFFCC" << "&H00CCFFFF&";
        QTest::newRow("107") << 107 << "993399" << "&H00993399&";
        QTest::newRow("215") << 215 << "0033FF" << "&H00FF3300&";
    }

    void voci()
    {
        QFETCH(int, indice);
        QFETCH(QString, hex);
        QFETCH(QString, vb);
        QCOMPARE(Brolle::TavolozzaHex[indice], hex);
        QCOMPARE(Brolle::TavolozzaVB[indice], vb);
    }

    void tutteLe216CombinazioniUnaVolta()
    {
        const QSet<QString> componenti = {"00", "33", "66", "99", "CC", "FF"};
        QSet<QString> viste;
        // 216 = 6 × 6 × 6, one entry for each choice of component in each of the three pairs.
        for (int i = 0; i < 216; ++i) {
            const QString& h = Brolle::TavolozzaHex[i];
            QCOMPARE(h.size(), 6);
            QVERIFY2(componenti.contains(h.mid(0, 2)) && componenti.contains(h.mid(2, 2))
                         && componenti.contains(h.mid(4, 2)),
                     qPrintable(h));
            viste.insert(h);
            // The same colour in both tables: "&H00" blue green red "&".
            QCOMPARE(Brolle::TavolozzaVB[i], "&H00" + h.mid(4, 2) + h.mid(2, 2) + h.mid(0, 2) + "&");
            bool ok = false;
            // mid(2, 8) skips "&H" and stops before the closing "&". For index 88 it parses
            // "00CCFFFF".
            const uint numero = Brolle::TavolozzaVB[i].mid(2, 8).toUInt(&ok, 16);
            QVERIFY(ok);
            // The number read from the VB text and the hex text must give the same colour.
            QCOMPARE(coloreQt(numero), coloreDaHex(h));
        }
        // 216 distinct strings among 216 entries means no combination repeats.
        QCOMPARE(viste.size(), 216);
    }
};

QTEST_MAIN(TestTavolozza)
#include "tst_Tavolozza.moc"
