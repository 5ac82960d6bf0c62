// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioAppartenenza.h"
#include "FrasiAppartenenza.h"
#include "ProvaEsercizio.h"
#include "modLanguageSupport.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace ProvaEsercizio;

// Tests of the membership exercise: which sentence slots a level draws and in what order, the text
// keys and captions they give, how figures are judged against them, the drawing of figures, and
// the stamping of figures by FSCommand clicks, including clicks that arrive during the answer
// pause.
class TestAppartenenza : public QObject
{
    Q_OBJECT

    // Draws of N pairwise different figures.
    static QList<double> figureDistinte(int n)
    {
        QList<double> out;
        // Shape cycles fastest, then colour, then holes: figure i takes shape i%4, colour (i/4)%3
        // and holes (i/12)%4. The first 48 figures are therefore pairwise different; i=13 gives
        // shape index 1, colour 0, holes 1.
        for (int i = 0; i < n; ++i)
            out << per(4, i % 4) << per(3, (i / 4) % 3) << per(4, (i / 12) % 4);
        return out;
    }
    // Draws of a level 2 or 3 choice: order k, shape s, colour c, holes h (slots).
    static QList<double> frasi(int k, int s, int c, int h)
    {
        // Four draws: one of six orders, then a shape slot 1-8, a colour slot 9-14 and a holes
        // slot 15-22. Each slot number is shifted to a zero-based choice, so frasi(1, 3, 10, 20)
        // picks order 1 with slots 3, 10 and 20.
        return {per(6, k), per(8, s - 1), per(6, c - 9), per(8, h - 15)};
    }
    // A window at level 2 with its first exercise built.
    static void apri(EsercizioAppartenenza& es)
    {
        // This one-argument helper is chosen over the three-argument template of ProvaEsercizio by
        // arity. The text reader returns "F" plus the key, so captions show which keys were used.
        script(frasi(0, 1, 9, 15) + figureDistinte(es.N()));
        es.setTesti([](const QString& k) { return QStringLiteral("F") + k; });
        es.Attiva();
    }

private slots:
    // Start-of-run state once; pauses are scaled down for the whole run.
    void initTestCase() { prepara(); }
    // The right/wrong counters are global, so they are cleared before each test.
    void init() { azzera(); }

    // Every caption a level can draw in the "e" window, with the texts of
    // Italiano.lng: each sentence after "e" reads as Italian ("e è" never),
    // no sentence is empty, and every caption differs.
    void frasiConEInItaliano()
    {
        const QString lng = qEnvironmentVariable("LURENA_SOURCE_DATA") + QStringLiteral("/Italiano.lng");
        QVERIFY(QFileInfo::exists(lng));
        Scene scene;
        EsercizioAppartenenza es(true);
        es.setScene(&scene);
        // Loads all 22 slot texts of the "e" window through the real Italiano.lng, which the
        // environment variable LURENA_SOURCE_DATA locates.
        es.LeggiFrasi([&](const QString& k) { return MLSReadIni(lng, QStringLiteral("Strings"), k).value_or(QString()); });
        for (int s = 1; s <= 22; ++s)
            QVERIFY2(!es.Frasi[s].isEmpty(), qPrintable(QString::number(s)));
        QSet<QString> didascalie;
        auto prova = [&](int livello, const QList<double>& estrazioni) {
            es.LivelloScelto = livello;
            script(estrazioni + figureDistinte(es.N()));
            es.GeneraEsercizio();
            // The log is cleared after each build so that every prova starts from an empty log.
            scene.clearLog();
            const QString testo = es.testoFrasi();
            didascalie.insert(testo);
            for (const QString& riga : testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                QVERIFY2(!riga.trimmed().isEmpty(), qPrintable(testo));
                if (!riga.startsWith(QStringLiteral(" e ")))
                    continue;
                // The character after " e " is lowercased and must not be e, è or é, which would
                // read as a doubled conjunction.
                const QChar dopo = riga.at(3).toLower();
                QVERIFY2(!QStringLiteral("eèé").contains(dopo), qPrintable(testo));
            }
            QVERIFY2(!testo.contains(QString::fromUtf8(" e è")), qPrintable(testo));
        };
        // Level 1 draws one slot of 22; levels 2 and 3 then run every order against every slot
        // combination. Pairs: 2×(8·6 + 8·8 + 6·8) = 320; triples: 6·8·6·8 = 2304.
        for (int s = 0; s < 22; ++s)
            prova(1, {per(22, s)});
        for (int livello = 2; livello <= 3; ++livello)
            for (int k = 0; k < 6; ++k)
                for (int s = 1; s <= 8; ++s)
                    for (int c = 9; c <= 14; ++c)
                        for (int h = 15; h <= 22; ++h)
                            prova(livello, frasi(k, s, c, h));
        // 22 single sentences, 320 ordered pairs, 2304 ordered triples.
        QCOMPARE(didascalie.size(), 22 + 320 + 2304);
    }

    void sceltaFrasi_data()
    {
        QTest::addColumn<int>("livello");
        QTest::addColumn<int>("k");
        QTest::addColumn<QList<int>>("scelte");
        // shape slot 3, colour slot 10, holes slot 20
        const QList<QList<int>> ordini = {{3, 10, 20}, {3, 20, 10}, {10, 3, 20},
                                          {20, 3, 10}, {10, 20, 3}, {20, 10, 3}};
        for (int k = 0; k < 6; ++k) {
            QTest::addRow("level 3 order %d", k) << 3 << k << ordini[k];
            QTest::addRow("level 2 order %d", k) << 2 << k << QList<int>{ordini[k][0], ordini[k][1], 0};
        }
    }
    void sceltaFrasi()
    {
        QFETCH(int, livello);
        QFETCH(int, k);
        QFETCH(QList<int>, scelte);
        Scene scene;
        EsercizioAppartenenza es(false);
        es.setScene(&scene);
        es.Apri();
        es.LivelloScelto = livello;
        script(frasi(k, 3, 10, 20));
        es.ScegliCaratteristiche();
        // Both levels consume exactly the four draws, so no value is left over even when level 2
        // uses only two slots.
        QCOMPARE(scriptRimasto(), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(es.FrasiScelte[i + 1]), scelte[i]);
    }

    void livelloUno()
    {
        Scene scene;
        EsercizioAppartenenza es(true);
        es.setScene(&scene);
        es.Apri();
        es.LivelloScelto = 1;
        for (int s = 1; s <= 22; ++s) {
            // per(22, s-1) selects slot s directly; slots 2 and 3 must stay 0 at level 1.
            script({per(22, s - 1)});
            es.ScegliCaratteristiche();
            QCOMPARE(int(es.FrasiScelte[1]), s);
            QCOMPARE(int(es.FrasiScelte[2]), 0);
            QCOMPARE(int(es.FrasiScelte[3]), 0);
        }
    }

    void chiavi_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("o");
        QTest::addColumn<QString>("e");
        // The "o" key is the slot plus 41 (1→"0042", 22→"0063"). The "e" key is the slot plus 19
        // (2→"0021", 22→"0041"), except slot 1, which shares "0042", all zero-padded to four
        // digits.
        QTest::newRow("1") << 1 << "0042" << "0042";
        QTest::newRow("2") << 2 << "0043" << "0021";
        QTest::newRow("14") << 14 << "0055" << "0033";
        QTest::newRow("22") << 22 << "0063" << "0041";
    }
    void chiavi()
    {
        QFETCH(int, slot);
        QFETCH(QString, o);
        QFETCH(QString, e);
        QCOMPARE(FrasiAppartenenza::chiave(slot, false), o);
        QCOMPARE(FrasiAppartenenza::chiave(slot, true), e);
    }

    void didascalia_data()
    {
        QTest::addColumn<bool>("e");
        QTest::addColumn<int>("livello");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QList<bool>>("icone");
        // Order 1 with slots 3, 20 and 10: "o" keys 3+41=44 and 20+41=61 for level 2. "e" keys 22,
        // 39 and 29 for level 3, whose caption ends with CR LF. Level 1 with slot 20 gives F0039
        // alone.
        QTest::newRow("o level 2") << false << 2 << "F0044\r\n o F0061" << QList<bool>{true, true, false};
        QTest::newRow("e level 3") << true << 3 << "F0022\r\n e F0039\r\n e F0029\r\n"
                                   << QList<bool>{true, true, true};
        QTest::newRow("e level 1") << true << 1 << "F0039" << QList<bool>{true, false, false};
    }
    void didascalia()
    {
        QFETCH(bool, e);
        QFETCH(int, livello);
        QFETCH(QString, testo);
        QFETCH(QList<bool>, icone);
        Scene scene;
        EsercizioAppartenenza es(e);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        QCOMPARE(es.LivelloScelto, 2);
        if (livello == 2) {
            // apri leaves level 2 in force, and a level in force builds nothing, so level 1 is
            // chosen first to make the switch to 2 build.
            script(QList<double>{per(22, 0)} + figureDistinte(es.N()));
            es.sceltaLivello(1);
        }
        // shape slot 3, holes slot 20, colour slot 10 (order 1); level 1 takes slot 20
        script((livello == 1 ? QList<double>{per(22, 19)} : frasi(1, 3, 10, 20)) + figureDistinte(es.N()));
        QSignalSpy costruito(&es, &EsercizioAppartenenza::esercizioCostruito);
        es.sceltaLivello(livello);
        QCOMPARE(costruito.size(), 1);
        QCOMPARE(es.testoFrasi(), testo);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(es.iconaVisibile(i), icone[i]);
        QCOMPARE(es.icona(0), livello == 1 ? 20 : 3);
        if (livello == 1)
            QCOMPARE(es.icona(1), 9); // keeps the picture of the level before
        // The level in force builds nothing.
        es.sceltaLivello(livello);
        QCOMPARE(costruito.size(), 1);
    }

    void appartenenza_data()
    {
        QTest::addColumn<bool>("e");
        QTest::addColumn<QList<int>>("scelte");
        QTest::addColumn<QList<int>>("figura");
        QTest::addColumn<bool>("appartiene");
        // round, red, 2 holes
        const QList<int> f = {1, 2, 2};
        // Figure fixed as shape 1, colour 2, 2 holes. Each row lists the three chosen slots (0 =
        // none) and the verdict the window must reach.
        QTest::newRow("o: first holds") << false << QList<int>{1, 11, 0} << f << true;
        QTest::newRow("o: second holds") << false << QList<int>{2, 10, 0} << f << true;
        QTest::newRow("o: none holds") << false << QList<int>{2, 9, 15} << f << false;
        QTest::newRow("o: negative holds") << false << QList<int>{5, 12, 19} << f << true;
        QTest::newRow("e: all hold") << true << QList<int>{1, 10, 17} << f << true;
        QTest::newRow("e: one fails") << true << QList<int>{1, 10, 22} << f << true;
        QTest::newRow("e: holes fail") << true << QList<int>{1, 10, 21} << f << false;
        QTest::newRow("e: level 1") << true << QList<int>{13, 0, 0} << f << false;
        QTest::newRow("e: not 3 holes") << true << QList<int>{22, 0, 0} << f << true;
    }
    void appartenenza()
    {
        QFETCH(bool, e);
        QFETCH(QList<int>, scelte);
        QFETCH(QList<int>, figura);
        QFETCH(bool, appartiene);
        Scene scene;
        EsercizioAppartenenza es(e);
        es.setScene(&scene);
        es.Apri();
        for (int i = 0; i < 3; ++i)
            es.FrasiScelte[i + 1] = scelte[i];
        // Every figure gets the same features (index 0 unused; 1 shape, 2 colour, 3 holes), so the
        // first and the last figure must get the same verdict.
        for (int n = 1; n <= es.N(); ++n)
            es.Caratteristiche[n] = {0, figura[0], figura[1], figura[2]};
        es.DeterminaAppartenenza();
        QCOMPARE(bool(es.Appartiene[1]), appartiene);
        QCOMPARE(bool(es.Appartiene[es.N()]), appartiene);
    }

    void figureDiverse()
    {
        Scene scene;
        EsercizioAppartenenza es(false);
        es.setScene(&scene);
        es.Apri();
        QList<double> d = figureDistinte(15);
        // Figure 3 comes out as figure 1 twice and as figure 2 once before a new one.
        const QList<double> f1 = d.mid(0, 3), f2 = d.mid(3, 3);
        // Every figure is drawn first; then the duplicates are drawn again.
        d = d.mid(0, 6) + f1 + d.mid(9) + f1 + f2 + QList<double>{per(4, 3), per(3, 2), per(4, 3)};
        script(d);
        es.PreparaZembriniDiversi();
        QCOMPARE(scriptRimasto(), 0);
        QSet<int> visti;
        for (int n = 1; n <= 15; ++n) {
            const auto& c = es.Caratteristiche[n];
            // Each feature is below 10, so the three digits identify a figure uniquely.
            visti.insert(c[1] * 100 + c[2] * 10 + c[3]);
        }
        QCOMPARE(visti.size(), 15);
        QCOMPARE(es.Caratteristiche[3][1], 4);
        QCOMPARE(es.Caratteristiche[3][3], 3);
        // 22 operations for each figure, the last of each shows it.
        QCOMPARE(scene.operationLog().size(), 15 * 22);
        QCOMPARE(scene.operationLog().last(), tsp("_root.f15", 7, "1"));
    }

    void ventiduePassi()
    {
        Scene scene;
        EsercizioAppartenenza es(true);
        es.setScene(&scene);
        es.Apri();
        es.Caratteristiche[7] = {0, 2, 3, 2};
        const int n = 7;
        // Figure 7 is square, yellow, with 2 holes. The body takes 14 operations (12 visibility, 2
        // colour). The holes and the rest take 8: three hole clips, the background colour,
        // re-enabling and showing, with PercorsoClip left "" after each step.
        es.SistemaFormaColore(n);
        QCOMPARE(es.PercorsoClip, QString());
        QCOMPARE(scene.operationLog().size(), 14);
        es.SistemaBuchi(n);
        QCOMPARE(n, 7);
        QCOMPARE(es.PercorsoClip, QString());
        const QString F = QStringLiteral("_root.f7");
        QCOMPARE(scene.operationLog(),
                 QStringList({tsp(F + ".tondo", 7, "0"), tsp(F + ".ombratondo", 7, "0"),
                              tsp(F + ".quadrato", 7, "1"), setv("QualeOggetto", F + ".quadrato"),
                              setv("TestoColore.QualeColore", "FFFF00"), tsp(F + ".ombraquadrato", 7, "1"),
                              tsp(F + ".rettangolo", 7, "0"), tsp(F + ".ombrarettangolo", 7, "0"),
                              tsp(F + ".triangolo", 7, "0"), tsp(F + ".ombratriangolo", 7, "0"),
                              tsp(F + ".arti", 7, "1"), tsp(F + ".artit", 7, "0"),
                              tsp(F + ".occhi", 7, "1"), tsp(F + ".occhit", 7, "0"),
                              tsp(F + ".buchi3", 7, "0"), tsp(F + ".buchi2", 7, "2"),
                              tsp(F + ".buchi1", 7, "0"), setv("QualeOggetto", F + ".sfondo"),
                              setv("TestoColore.QualeColore", "FFFFF8"), setv("QualeOggetto", F),
                              setv("TestoRiabilita.QualeColore", F), tsp(F, 7, "1")}));
    }

    void apertura()
    {
        Scene scene;
        EsercizioAppartenenza es(true);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        QCOMPARE(scriptRimasto(), 0);
        QCOMPARE(es.Frasi[1], QStringLiteral("F0042"));
        QCOMPARE(es.Frasi[2], QStringLiteral("F0021"));
        QCOMPARE(es.Timbro, 0);
        QVERIFY(!es.avantiAbilitato());
        const QStringList log = scene.operationLog();
        QVERIFY(log.at(0).startsWith(QStringLiteral("Movie\t")));
        QVERIFY(log.at(0).endsWith(QStringLiteral("f5.swf")));
        QCOMPARE(log.at(1), QStringLiteral("TGotoFrame\tsegnale\t0"));
        // Opening loads the f5.swf movie, sets frame 0 of "segnale", and ends by setting its
        // properties 2 and 3 to 50. The caption "F0042\r\n e F0028" comes from order 0, slots 1
        // and 9 (9+19=28).
        QCOMPARE(log.mid(log.size() - 2), QStringList({tsp("segnale", 2, "50"), tsp("segnale", 3, "50")}));
        QCOMPARE(es.testoFrasi(), QStringLiteral("F0042\r\n e F0028"));
    }

    void timbri_data()
    {
        QTest::addColumn<bool>("appartiene");
        QTest::addColumn<int>("timbro");
        QTest::addColumn<QStringList>("passi");
        QTest::addColumn<QString>("suono");
        // Stamp 1 means "belongs" and 2 "does not belong". A right "belongs" colours the
        // background 00cc00, and a right "does not belong" hides the figure. A wrong stamp
        // re-enables the figure and plays no.wav.
        QTest::newRow("belongs, belongs stamp")
            << true << 1
            << QStringList({setv("QualeOggetto", "_root.f12.sfondo"), setv("TestoColore.QualeColore", "00cc00")})
            << "appartiene.wav";
        QTest::newRow("does not belong, does-not-belong stamp")
            << false << 2 << QStringList({tsp("_root.f12", 7, "0")})
            << "nonappartiene.wav";
        QTest::newRow("belongs, does-not-belong stamp")
            << true << 2
            << QStringList({setv("QualeOggetto", "_root.f12"), setv("TestoRiabilita.QualeColore", "_root.f12")})
            << "no.wav";
        QTest::newRow("does not belong, belongs stamp")
            << false << 1
            << QStringList({setv("QualeOggetto", "_root.f12"), setv("TestoRiabilita.QualeColore", "_root.f12")})
            << "no.wav";
    }
    void timbri()
    {
        QFETCH(bool, appartiene);
        QFETCH(int, timbro);
        QFETCH(QStringList, passi);
        QFETCH(QString, suono);
        Scene scene;
        EsercizioAppartenenza es(false);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        es.Appartiene[12] = appartiene;
        QSignalSpy cursore(&es, &EsercizioAppartenenza::timbroCambiato);
        es.sceltaTimbro(timbro);
        QCOMPARE(cursore.size(), 1);
        scene.clearLog();
        es.FSCommand(QStringLiteral("f12"), QString());
        // Every judgement first disables the clicked figure, so a second click cannot arrive
        // before the verdict's own steps.
        QCOMPARE(scene.operationLog(), QStringList({setv("QualeOggetto", "_root.f12"),
                                                    setv("TestoDisabilita.QualeColore", "_root.f12")})
                                           + passi);
        const bool giusta = suono != QLatin1String("no.wav");
        QCOMPARE(ultimoSuono(), suono);
        QCOMPARE(Modulo1::Esatti, giusta ? 1 : 0);
        QCOMPARE(Modulo1::Errati, giusta ? 0 : 1);
        QCOMPARE(es.RisposteEsatte, giusta ? 1 : 0);
        QCOMPARE(es.Timbro, timbro); // the stamp stays in force
    }

    void senzaTimbroNienteAccade()
    {
        Scene scene;
        EsercizioAppartenenza es(false);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        scene.clearLog();
        // With Timbro 0 a click changes nothing, neither the scene nor the counters.
        es.FSCommand(QStringLiteral("f3"), QString());
        QVERIFY(scene.operationLog().isEmpty());
        QCOMPARE(Modulo1::Esatti + Modulo1::Errati, 0);
    }

    // Every figure stamped right enables "avanti" after the last pause; its
    // click disables it and builds a new exercise with no stamp.
    void completamento_data()
    {
        QTest::addColumn<bool>("e");
        QTest::newRow("o") << false;
        QTest::newRow("e") << true;
    }
    void completamento()
    {
        QFETCH(bool, e);
        Scene scene;
        EsercizioAppartenenza es(e);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        QSignalSpy avanti(&es, &EsercizioAppartenenza::avantiCambiato);
        for (int n = 1; n <= es.N(); ++n) {
            // Each figure is stamped with its right answer. The hook checks that "avanti" stays
            // disabled during the last answer's pause and is enabled only after it.
            es.sceltaTimbro(es.Appartiene[n] ? 1 : 2);
            if (n == es.N())
                duranteLaPausa([&] { QVERIFY(!es.avantiAbilitato()); });
            es.FSCommand(QStringLiteral("f%1").arg(n), QString());
        }
        QCOMPARE(Modulo1::Esatti, es.N());
        QVERIFY(es.avantiAbilitato());
        QCOMPARE(avanti.size(), 1);
        script(frasi(2, 4, 11, 18) + figureDistinte(es.N()));
        es.avanti();
        QVERIFY(!es.avantiAbilitato());
        QCOMPARE(es.RisposteEsatte, 0);
        QCOMPARE(es.Timbro, 0);
        // Order 2 puts the colour slot first (as {10, 3, 20} in sceltaFrasi_data), so the new
        // exercise starts with slot 11.
        QCOMPARE(es.FrasiScelte[1], 11);
    }

    // A judgement whose pause sees a new exercise built completes nothing on it.
    void nuovoEsercizioDuranteLaPausa_data()
    {
        QTest::addColumn<bool>("giusta");
        QTest::addColumn<bool>("conAvanti");
        QTest::newRow("right, level change") << true << false;
        QTest::newRow("right, avanti") << true << true;
        QTest::newRow("wrong, level change") << false << false;
    }
    void nuovoEsercizioDuranteLaPausa()
    {
        QFETCH(bool, giusta);
        QFETCH(bool, conAvanti);
        Scene scene;
        EsercizioAppartenenza es(false);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        if (conAvanti) {
            // A completed exercise left "avanti" enabled through a level change.
            for (int n = 1; n <= es.N(); ++n) {
                es.sceltaTimbro(es.Appartiene[n] ? 1 : 2);
                es.FSCommand(QStringLiteral("f%1").arg(n), QString());
            }
            script(frasi(0, 1, 9, 15) + figureDistinte(es.N()));
            es.sceltaLivello(3);
            QVERIFY(es.avantiAbilitato());
        }
        // One right answer on f5 would complete the exercise. The hook replaces it mid-pause, by
        // "avanti" or by the next level 1+(L%3) (2→3, 3→1). The old judgement must then neither
        // count nor re-enable anything on the new exercise.
        es.RisposteEsatte = es.N() - 1; // one figure left
        es.sceltaTimbro(1);
        es.Appartiene[5] = giusta;
        const quint32 prima = es.esercizio();
        duranteLaPausa([&] {
            script(frasi(3, 2, 12, 16) + figureDistinte(es.N()));
            if (conAvanti)
                es.avanti();
            else
                es.sceltaLivello(1 + (es.LivelloScelto % 3));
            scene.clearLog();
        });
        es.FSCommand(QStringLiteral("f5"), QString());
        QVERIFY(es.esercizio() != prima);
        QCOMPARE(es.RisposteEsatte, 0);
        QVERIFY(!es.avantiAbilitato());
        QVERIFY(scene.operationLog().isEmpty()); // no re-enabling on the new exercise
        QCOMPARE(es.Timbro, 0);
    }

    void comandiIgnorati()
    {
        Scene scene;
        EsercizioAppartenenza es(true);
        es.setScene(&scene);
        es.Apri();
        apri(es);
        es.sceltaTimbro(2);
        es.Appartiene[3] = true;
        es.Appartiene[4] = false;
        duranteLaPausa([&] {
            // A click during the answer pause is ignored. Afterwards, names outside the window's
            // figures or not numeric (f0, f25, f99, fx, f-1) are ignored as well.
            QVERIFY(es.inPausaRisposta());
            scene.clearLog();
            es.FSCommand(QStringLiteral("f4"), QString());
            QVERIFY(scene.operationLog().isEmpty());
        });
        es.FSCommand(QStringLiteral("f3"), QString());
        QCOMPARE(Modulo1::Errati, 1);
        QCOMPARE(Modulo1::Esatti, 0);
        for (const char* c : {"f0", "f25", "f99", "fx", "f-1"}) {
            scene.clearLog();
            es.FSCommand(QLatin1String(c), QString());
            QVERIFY2(scene.operationLog().isEmpty(), c);
        }
        // Figure 24 exists in the "e" window.
        scene.clearLog();
        es.FSCommand(QStringLiteral("f24"), QString());
        QVERIFY(!scene.operationLog().isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAppartenenza)
#include "tst_Appartenenza.moc"
