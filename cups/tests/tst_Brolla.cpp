// SPDX-License-Identifier: GPL-3.0-or-later
#include "Brolla.h"
#include "RandomSource.h"
#include "Scene.h"

#include <QtTest>

using namespace Brolle;

Q_DECLARE_METATYPE(Brolle::Brolla)

namespace {
Brolla tazza(int piattino, int colore, int latte, int manico, int biscotto, int cucchiaino, int decorazione)
{
    Brolla b;
    b[Piattino] = piattino;
    b[Colore] = colore;
    b[Latte] = latte;
    b[Manico] = manico;
    b[Biscotto] = biscotto;
    b[Cucchiaino] = cucchiaino;
    b[Decorazione] = decorazione;
    return b;
}

// The log lines of one push, written out by hand.
QStringList spinta(const QString& sfondo, const QString& colore, const QStringList& vis)
{
    QStringList l{"BGColor\t" + sfondo, "TSetProperty\tpiattino\t7\t" + vis[0]};
    for (const char* p : {"brolla.interno", "piattino.interno", "manico.interno"})
        l << QStringLiteral("SetVariable\tQualeOggetto\t") + p << "SetVariable\tTestoColore.QualeColore\t" + colore;
    const QStringList clip{"latte", "manico", "biscotto", "cucchiaino", "pallini", "stelline"};
    for (int i = 0; i < clip.size(); ++i)
        l << "TSetProperty\t" + clip[i] + "\t7\t" + vis[i + 1];
    return l;
}
} // namespace

// The cup: its draw, its colour words and the push into a cup movie.
class TestBrolla : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The cup movie of the program's data.
        qputenv("LURENA_PROGRAM_DIR", qgetenv("LURENA_SOURCE_DATA"));
    }

    void estrazione_data()
    {
        QTest::addColumn<int>("ordine");
        QTest::addColumn<QList<double>>("valori");
        QTest::addColumn<Brolla>("attesa");
        // Attribute by attribute, 1..7.
        QTest::newRow("per numero") << int(OrdineEstrazione::PerNumero)
                                    << QList<double>{0.7, 0.8, 0.1, 0.6, 0.4, 0.9, 0.99}
                                    << tazza(1, 4, 0, 1, 0, 1, 2);
        // Parts first (saucer, milk, handle, biscuit, spoon), then colour, then decoration.
        QTest::newRow("colore dopo le parti") << int(OrdineEstrazione::ColoreDopoParti)
                                              << QList<double>{0.7, 0.8, 0.1, 0.6, 0.4, 0.0, 0.5}
                                              << tazza(1, 1, 1, 0, 1, 0, 1);
        QTest::newRow("tutto assente") << int(OrdineEstrazione::ColoreDopoParti)
                                       << QList<double>{0, 0, 0, 0, 0, 0.26, 0.2}
                                       << tazza(0, 2, 0, 0, 0, 0, 0);
    }

    void estrazione()
    {
        QFETCH(int, ordine);
        QFETCH(QList<double>, valori);
        QFETCH(Brolla, attesa);
        RandomSource rnd(1);
        rnd.script(valori);
        QCOMPARE(BrollaCasuale(rnd, OrdineEstrazione(ordine)), attesa);
        QCOMPARE(rnd.scriptLeft(), 0);
    }

    void altroValoreSiRiestrae_data()
    {
        QTest::addColumn<int>("attributo");
        QTest::addColumn<int>("escluso");
        QTest::addColumn<QList<double>>("valori");
        QTest::addColumn<int>("atteso");
        QTest::addColumn<int>("usati");
        QTest::newRow("colore") << int(Colore) << 3 << QList<double>{0.5, 0.6, 0.9} << 4 << 3;
        QTest::newRow("disegno") << int(Decorazione) << 0 << QList<double>{0.1, 0.2, 0.7} << 2 << 3;
        QTest::newRow("parte") << int(Latte) << 1 << QList<double>{0.9, 0.4} << 0 << 2;
    }

    void altroValoreSiRiestrae()
    {
        QFETCH(int, attributo);
        QFETCH(int, escluso);
        QFETCH(QList<double>, valori);
        QFETCH(int, atteso);
        QFETCH(int, usati);
        RandomSource rnd(1);
        rnd.script(valori);
        QCOMPARE(AltroValore(attributo, escluso, rnd), atteso);
        QCOMPARE(valori.size() - rnd.scriptLeft(), usati);
    }

    void ordineDellaSpinta_data()
    {
        QTest::addColumn<Brolla>("brolla");
        QTest::addColumn<QStringList>("attese");
        const auto t = Impostazioni::coloriPredefiniti();
        QTest::newRow("senza disegni") << tazza(1, 1, 0, 1, 0, 1, 0)
                                       << spinta(t[0][0], t[1][0], {"1", "0", "1", "0", "1", "0", "0"});
        QTest::newRow("pallini") << tazza(0, 2, 1, 0, 1, 0, 1)
                                 << spinta(t[0][0], t[2][0], {"0", "1", "0", "1", "0", "1", "0"});
        // Colour 4 colours the three parts even with saucer and handle hidden.
        QTest::newRow("stelline, colore 4") << tazza(0, 4, 0, 0, 0, 0, 2)
                                            << spinta(t[0][0], t[4][0], {"0", "0", "0", "0", "0", "0", "1"});
    }

    void ordineDellaSpinta()
    {
        QFETCH(Brolla, brolla);
        QFETCH(QStringList, attese);
        Scene scena;
        ColoraBrolla(brolla, scena, Impostazioni::coloriPredefiniti());
        QCOMPARE(scena.operationLog(), attese);
    }

    // The push shows the cup in the real movie.
    void laSpintaMostraLaBrolla()
    {
        Scene scena;
        ApriFileBrolle({&scena}, 0);
        QVERIFY(!scena.isEmpty());
        const auto tabella = Impostazioni::coloriPredefiniti();
        ColoraBrolla(tazza(1, 3, 0, 1, 1, 0, 2), scena, tabella);
        QVERIFY(scena.isClipVisible("piattino"));
        QVERIFY(!scena.isClipVisible("latte"));
        QVERIFY(scena.isClipVisible("manico"));
        QVERIFY(scena.isClipVisible("biscotto"));
        QVERIFY(!scena.isClipVisible("cucchiaino"));
        QVERIFY(!scena.isClipVisible("pallini"));
        QVERIFY(scena.isClipVisible("stelline"));
        for (const QString& p : PartiColorate)
            QCOMPARE(scena.clipColour(p), QColor("#" + tabella[3][0]));
    }

    // Colour texts that are no colour: the push goes through to the end and
    // the parts keep their colour.
    void coloreNonValidoNonFermaLaSpinta_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::newRow("vuoto") << "";
        QTest::newRow("parola") << "rosso";
        QTest::newRow("cifre non esadecimali") << "GG00ZZ";
        QTest::newRow("troppo corto") << "FF0";
    }

    void coloreNonValidoNonFermaLaSpinta()
    {
        QFETCH(QString, testo);
        Scene scena;
        ApriFileBrolle({&scena}, 0);
        auto tabella = Impostazioni::coloriPredefiniti();
        ColoraBrolla(tazza(1, 2, 0, 1, 0, 0, 0), scena, tabella);
        const QColor prima = scena.clipColour("brolla.interno");
        tabella[0][0] = testo;
        tabella[2][0] = testo;
        scena.clearLog();
        ColoraBrolla(tazza(0, 2, 1, 0, 1, 1, 1), scena, tabella);
        QCOMPARE(scena.operationLog().size(), 14);
        QCOMPARE(scena.clipColour("brolla.interno"), prima);
        QVERIFY(!scena.isClipVisible("piattino"));
        QVERIFY(scena.isClipVisible("cucchiaino"));
        QVERIFY(scena.isClipVisible("pallini"));
    }

    // Words that the player replaced are given exactly as stored.
    void parolaColore()
    {
        auto tabella = Impostazioni::coloriPredefiniti();
        QCOMPARE(ParolaColore(tabella, 2), QStringLiteral("rossa"));
        tabella[2][3] = "";
        tabella[3][3] = "  Blu Notte ";
        QCOMPARE(ParolaColore(tabella, 2), QString());
        QCOMPARE(ParolaColore(tabella, 3), QStringLiteral("  Blu Notte "));
    }

    // Each movie is loaded and moved to its frame right after its own load.
    void apriFileBrolle()
    {
        Scene a, b;
        ApriFileBrolle({&a, &b}, 0);
        QCOMPARE(a.operationLog().size(), 2);
        QVERIFY(a.operationLog()[0].startsWith("Movie\t"));
        QVERIFY(a.operationLog()[0].endsWith("brolle1.swf", Qt::CaseInsensitive));
        QCOMPARE(a.operationLog()[1], QStringLiteral("GotoFrame\t0"));
        QCOMPARE(b.operationLog(), a.operationLog());
        Scene c;
        ApriFileBrolle({&c}, -1);
        QCOMPARE(c.operationLog().size(), 1);
        QVERIFY(!c.isEmpty());
    }
};

QTEST_MAIN(TestBrolla)
#include "tst_Brolla.moc"
