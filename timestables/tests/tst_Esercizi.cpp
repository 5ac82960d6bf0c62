// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aiuti.h"
#include "Risposte.h"

#include <QtTest>

// Checks the answer readers in Risposte and the list and grid exercises built on mdlApplicazione,
// with no window shown. The data-driven slots pass text and expected values to giustaLista,
// isNumero and giustaGriglia, one row at a time. The exercise slots all follow one order. They
// reset the model and start it with a fixed random seed, build EsercizioLista or EsercizioGriglia
// on it, start its clock, fill answers, then call the check again and again and read the messages,
// counts, face and flags it leaves. For a finished work, RegistroLavori is then asked for the
// lines it would add to the register.
class TestEsercizi : public QObject
{
    Q_OBJECT

    static void lista(mdlApplicazione& m, int concessi, int tabella = 4)
    {
        // Assigning a fresh model drops whatever an earlier test left, so every test starts from
        // default attempts, hand phase and counts.
        m = mdlApplicazione();
        m.Inizializza("/tmp");
        m.NomeStudente = "Ada";
        m.TentativiConcessi = concessi;
        // Seed 1 makes the draw the same on every run, so the row indices used below always name
        // the same questions.
        RandomSource rnd(1);
        // Avvia takes the table less one, so the default 4 passes 3 and the exercise asks 4 x 0 up
        // to 4 x 10; the start must come back as a list.
        QCOMPARE(m.Avvia(true, tabella - 1, rnd), mdlApplicazione::Avvio::Lista);
    }
    // Only enabled rows are filled, so rows the check has already locked keep the text they had.
    static void tutteGiuste(EsercizioLista& es)
    {
        for (auto& r : es.righe)
            if (r.abilitata)
                r.risposta = QString::number(r.atteso);
    }

private slots:
    void letturaLista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("atteso");
        QTest::addColumn<bool>("giusta");
        QTest::newRow("plain") << "12" << 12 << true;
        QTest::newRow("leading zero") << "012" << 12 << true;
        // Halves round to even: 12.5 reads 12 and 13.5 reads 14, and the next row confirms this by
        // failing against 13.
        QTest::newRow("half to even down") << "12.5" << 12 << true;
        QTest::newRow("half to even up") << "13.5" << 14 << true;
        QTest::newRow("13.5 is not 13") << "13.5" << 13 << false;
        QTest::newRow("blanks around") << "  21 " << 21 << true;
        // An empty answer is read as 99, so it matches only an expected 99.
        QTest::newRow("empty reads 99") << "" << 99 << true;
        // Blanks alone are not read as 0; the row name says they read as 99 like the empty answer.
        QTest::newRow("blanks only read 99") << "   " << 0 << false;
        QTest::newRow("sign") << "+8" << 8 << true;
        // 40000 must not match -25536, its 16-bit wrap, and larger or negative out-of-range texts
        // must not match 0; 32767 is still read as itself.
        QTest::newRow("above 16 bits") << "40000" << 40000 - 65536 << false;
        QTest::newRow("far above") << "99999999999999999999" << 0 << false;
        QTest::newRow("huge") << QString(400, '9') << 0 << false;
        QTest::newRow("below 16 bits") << "-40000" << 0 << false;
        QTest::newRow("16-bit edge") << "32767" << 32767 << true;
        // Reading stops at the comma, so "12,7" counts as 12.
        QTest::newRow("comma stops the number") << "12,7" << 12 << true;
    }
    void letturaLista()
    {
        QFETCH(QString, testo);
        QFETCH(int, atteso);
        QFETCH(bool, giusta);
        QCOMPARE(Risposte::giustaLista(testo, atteso), giusta);
    }

    void numeri_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("numero");
        // isNumero accepts blanks around, one point or comma and a leading minus, but rejects a
        // lone sign, any letter, an inner blank and a second point.
        QTest::newRow("digits") << "42" << true;
        QTest::newRow("blanks") << " 4 " << true;
        QTest::newRow("decimal") << "4.5" << true;
        QTest::newRow("comma") << "4,5" << true;
        QTest::newRow("negative") << "-3" << true;
        QTest::newRow("letter") << "4a" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("sign only") << "-" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "  " << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("inner blank") << "1 2" << false;
    }
    void numeri()
    {
        QFETCH(QString, testo);
        QFETCH(bool, numero);
        QCOMPARE(Risposte::isNumero(testo), numero);
    }

    void letturaGriglia_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("giusta");
        // Grid answers are compared as text after trimming spaces, so "07" and "7.0" are wrong
        // though equal in value, and a tab is not trimmed.
        QTest::newRow("same") << "7" << "7" << true;
        QTest::newRow("blanks") << " 7  " << "7" << true;
        QTest::newRow("leading zero") << "07" << "7" << false;
        QTest::newRow("decimal") << "7.0" << "7" << false;
        QTest::newRow("empty") << "" << "0" << false;
        QTest::newRow("tab stays") << "\t7" << "7" << false;
    }
    void letturaGriglia()
    {
        QFETCH(QString, testo);
        QFETCH(QString, tag);
        QFETCH(bool, giusta);
        QCOMPARE(Risposte::giustaGriglia(testo, tag), giusta);
    }

    void tentativiLista()
    {
        mdlApplicazione m;
        // Three attempts at table 4: row 2 (expects 8) and row 5 (expects 20, left empty) are
        // wrong at the first check.
        lista(m, 3);
        EsercizioLista es(m);
        QCOMPARE(es.msg, QStringLiteral("Hai a disposizione 3 tentativi"));
        // The check stays disabled until the clock starts.
        QVERIFY(!es.controllaAbilitato);
        es.AvviaOrologio(Aiuti::t0());
        QVERIFY(es.controllaAbilitato);
        tutteGiuste(es);
        es.righe[2].risposta = "9";
        es.righe[5].risposta = "";
        // 207 seconds after the start formats as 00:03:27, and reading the time also sets the hand
        // phase to 1.
        QCOMPARE(es.SegnaTempo(Aiuti::t0().addSecs(207)), QStringLiteral("00:03:27"));
        QCOMPARE(m.FaseMani, 1);
        // A wrong check with attempts left empties the wrong rows and keeps them open, locks the
        // right rows, moves focus to the first wrong row (2), and leaves face 0 with no hands.
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Continua);
        QCOMPARE(es.msg, QStringLiteral("... ti restano 2 tentativi"));
        QCOMPARE(es.righe[2].verdetto, QStringLiteral("errore - ritenta"));
        QCOMPARE(es.righe[2].risposta, QString()); // emptied
        QVERIFY(es.righe[2].abilitata);
        QCOMPARE(es.righe[3].verdetto, QStringLiteral("ok"));
        QVERIFY(!es.righe[3].abilitata);
        QCOMPARE(es.fuoco, 2);
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 9, SBAGLIATE 2"));
        QCOMPARE(es.faccia, 0);
        QVERIFY(!es.mani);

        // With rows 2 and 5 still empty, the second check again gives 9 and 2, because the counts
        // are recomputed from every row, not added up.
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Continua);
        QCOMPARE(es.msg, QStringLiteral("... ti resta 1 tentativo"));
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 9, SBAGLIATE 2")); // recounted over every row
        es.righe[5].risposta = "99";
        // The third check spends the last attempt: verdicts name the expected value, answers are
        // kept, every row locks, a retry is offered, no focus remains and the model marks the work
        // finished.
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Finito);
        QCOMPARE(es.msg, QStringLiteral("Tentativi esauriti"));
        QCOMPARE(es.righe[2].verdetto, QStringLiteral("errore .....era 8"));
        QCOMPARE(es.righe[5].verdetto, QStringLiteral("errore .....era 20"));
        QCOMPARE(es.righe[5].risposta, QStringLiteral("99")); // kept on the last attempt
        for (const auto& r : es.righe)
            QVERIFY(!r.abilitata);
        QVERIFY(es.riproviamo);
        QCOMPARE(es.fuoco, -1);
        QCOMPARE(m.TentativiRimasti, mdlApplicazione::LavoroFinito);
        QVERIFY(!es.controllaAbilitato);
        // Once the exercise has ended, a further check does nothing and returns Nessuno.
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Nessuno);
    }

    void successi_data()
    {
        QTest::addColumn<int>("concessi");
        QTest::addColumn<int>("errati"); // checks with an error before the right one
        QTest::addColumn<QString>("messaggio");
        // The message counts the attempt that was right: errati wrong checks followed by a right
        // one give "In errati+1 tentativi", and a right first check gives "AL PRIMO COLPO!!!"
        // whatever the allowance.
        QTest::newRow("one attempt") << 1 << 0 << "AL PRIMO COLPO!!!";
        QTest::newRow("four, right at the third") << 4 << 2 << "In 3 tentativi";
        QTest::newRow("four, right at the last") << 4 << 3 << "In 4 tentativi";
        QTest::newRow("two, right at once") << 2 << 0 << "AL PRIMO COLPO!!!";
    }
    void successi()
    {
        QFETCH(int, concessi);
        QFETCH(int, errati);
        QFETCH(QString, messaggio);
        mdlApplicazione m;
        lista(m, concessi);
        EsercizioLista es(m);
        es.AvviaOrologio(Aiuti::t0());
        for (int k = 0; k < errati; ++k) {
            tutteGiuste(es);
            // Row 10 expects 40, so "1" leaves exactly one wrong row for each failed check.
            es.righe[10].risposta = "1";
            QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Continua);
        }
        tutteGiuste(es);
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Finito);
        QCOMPARE(es.msg, messaggio);
        QVERIFY(es.mani);
        QVERIFY(!es.riproviamo);
        QCOMPARE(es.faccia, 0);
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 11, SBAGLIATE 0"));
    }

    void unTentativoConErrore()
    {
        mdlApplicazione m;
        lista(m, 1);
        EsercizioLista es(m);
        es.AvviaOrologio(Aiuti::t0());
        // With one attempt and nothing typed, all 11 rows are wrong and the face is 2, against 0
        // when every row is right.
        QCOMPARE(es.ControllaTabella(), EsercizioLista::Esito::Finito);
        QCOMPARE(es.msg, QStringLiteral("Tentativi esauriti"));
        QCOMPARE(es.faccia, 2);
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 0, SBAGLIATE 11"));
        const auto lavoro = RegistroLavori::LavoroLista(es, QDate(2025, 1, 2));
        QCOMPARE(lavoro.righe.size(), 15);
        QCOMPARE(lavoro.righe[13], QStringLiteral("GIUSTE 0, SBAGLIATE 11 - USCITO SENZA PROVARE"));
        QCOMPARE(lavoro.righe[1], QStringLiteral("4 x 0 = \t\terrore .....era 0"));
    }

    void nonProvatoConLettere()
    {
        mdlApplicazione m;
        lista(m, 1);
        EsercizioLista es(m);
        es.AvviaOrologio(Aiuti::t0());
        // Blanks and letters count as not tried, so the summary line still carries the note.
        es.righe[0].risposta = "  ";
        es.righe[1].risposta = "ab"; // can only come from a paste; still not a number
        es.ControllaTabella();
        QVERIFY(RegistroLavori::LavoroLista(es, QDate(2025, 1, 2)).righe[13].endsWith(" - USCITO SENZA PROVARE"));
    }

    void numerazione()
    {
        mdlApplicazione m;
        // In Numerazione mode index 5 gives table 6; rows carry no question text, only the
        // multiples, and the second title is the table number.
        Aiuti::allieva(m, mdlApplicazione::Numerazione);
        RandomSource rnd(1);
        m.Avvia(true, 5, rnd);
        EsercizioLista es(m);
        for (int i = 0; i <= 10; ++i) {
            QCOMPARE(es.righe[i].domanda, QString());
            QCOMPARE(es.righe[i].atteso, 6 * i);
        }
        QCOMPARE(es.titolo2, QStringLiteral("6"));
    }

    void tempoCresce()
    {
        QCOMPARE(mdlApplicazione::TempoUtilizzato(0), QStringLiteral("00:00:00"));
        // 3 * 3600 + 62 = 10862 seconds reads 03:01:02; a whole day plus 5 seconds reads 00:00:05,
        // so the hours wrap at 24.
        QCOMPARE(mdlApplicazione::TempoUtilizzato(3 * 3600 + 62), QStringLiteral("03:01:02"));
        QCOMPARE(mdlApplicazione::TempoUtilizzato(86400 + 5), QStringLiteral("00:00:05"));
    }

    void maniTabella()
    {
        mdlApplicazione m; // FaseMani starts at 0, which is "not 1"
        // From phase 0 the table hands step 1 then 2; from phase 1, as left by a check, the table
        // gives 2, while the grid gives 2 then 1.
        QCOMPARE(m.MuoviManiTabella(), 1);
        QCOMPARE(m.MuoviManiTabella(), 2);
        m.FaseMani = 1; // a check
        QCOMPARE(m.MuoviManiTabella(), 2); // the open hand and the word first
        m.FaseMani = 1;
        QCOMPARE(m.MuoviManiGriglia(), 2); // the word first
        QCOMPARE(m.MuoviManiGriglia(), 1);
    }

    void grigliaDueControlli()
    {
        mdlApplicazione m;
        m.Inizializza("/tmp");
        m.NomeStudente = "Ada";
        m.TentativiConcessi = 3;
        RandomSource rnd(1);
        // Index -1 with false starts the grid; its message is empty and its clock stopped until
        // AvviaOrologio, which here returns 0 and requests all 121 boxes.
        m.Avvia(false, -1, rnd);
        EsercizioGriglia es(m);
        QCOMPARE(es.msg, QString());
        QVERIFY(!es.orologioPartito);
        QCOMPARE(es.AvviaOrologio(Aiuti::t0(), rnd), 0);
        QCOMPARE(m.Richiesti, 121);
        // The first 100 boxes get their own tag, so 21 stay wrong.
        for (int i = 0; i < 100; ++i)
            es.caselle[i].testo = es.caselle[i].tag;
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Continua);
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 100, SBAGLIATE 21"));
        QCOMPARE(es.msg, QStringLiteral("... ti restano 2 tentativi"));
        // Right boxes lock; wrong ones stay open and pink. Focus goes to box 100, the first open
        // one, and a key pressed there clears its pink.
        QVERIFY(!es.caselle[5].abilitata);
        QVERIFY(es.caselle[100].rosa && es.caselle[100].abilitata);
        QCOMPARE(es.SettaFuoco(), 100);
        QCOMPARE(es.faccia, 0);
        es.TastoPremuto(100);
        QVERIFY(!es.caselle[100].rosa);
        // Half right at the second check: the counts carry on.
        for (int i = 100; i < 110; ++i)
            es.caselle[i].testo = es.caselle[i].tag;
        // Grid counts carry on: the ten boxes answered now add to the 100 already right, giving
        // 110 and 11.
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Continua);
        QCOMPARE(es.risp, QStringLiteral("GIUSTE 110, SBAGLIATE 11"));
        QCOMPARE(es.msg, QStringLiteral("... ti resta 1 tentativo"));
        for (int i = 110; i < 121; ++i)
            es.caselle[i].testo = es.caselle[i].tag;
        // The third check is all right, giving "In 3 tentativi", hands and no retry; after that a
        // check returns Nessuno.
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Finito);
        QCOMPARE(es.msg, QStringLiteral("In 3 tentativi"));
        QVERIFY(es.mani);
        QVERIFY(!es.riproviamo);
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Nessuno);
    }

    void grigliaEsaurita()
    {
        mdlApplicazione m;
        Aiuti::allieva(m, mdlApplicazione::ASalti);
        RandomSource rnd(1);
        m.Avvia(false, -1, rnd);
        EsercizioGriglia es(m);
        // The scripted draws decide which boxes turn grey when the clock starts, which leaves 81
        // requested.
        rnd.script(Aiuti::grigie1a40());
        es.AvviaOrologio(Aiuti::t0(), rnd);
        QCOMPARE(m.Richiesti, 81);
        // An even number of requested boxes, half of them right: neutral face.
        es.caselle[41].grigia = true; // one more not requested makes 80
        es.caselle[41].abilitata = false;
        // Richiesti and Sbagliate are set by hand to match the extra grey box, so the check starts
        // from 80 requested, all counted wrong.
        m.Richiesti = 80;
        m.Sbagliate = 80;
        int fatte = 0;
        // Only the first 40 open boxes get their tag, so exactly half of the 80 are right.
        for (int i = 0; i < 121 && fatte < 40; ++i) {
            if (es.caselle[i].abilitata) {
                es.caselle[i].testo = es.caselle[i].tag;
                ++fatte;
            }
        }
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Finito);
        // Half right gives face 1, between 0 for all right and 2 for none.
        QCOMPARE(es.faccia, 1);
        QCOMPARE(es.msg, QStringLiteral("Tentativi esauriti"));
        QVERIFY(es.riproviamo);
        // Wrong boxes stay open and pink; nothing more is judged.
        QVERIFY(es.caselle[120].abilitata && es.caselle[120].rosa);
        QCOMPARE(es.GrigliaControlla(), EsercizioGriglia::Esito::Nessuno);
        const auto lavoro = RegistroLavori::LavoroGriglia(es, QDate(2025, 1, 2));
        QCOMPARE(lavoro.righe.size(), 18 + 40);
        QVERIFY(lavoro.righe[2].startsWith("..0...  0  __  __ "));
    }

    void righeGriglia()
    {
        mdlApplicazione m;
        // Lines of a grid with errors are 50 characters long, even the row ending in 99; only a
        // right row 10, ending in the three-digit 100, reaches 51.
        const auto l = Aiuti::grigliaConErrori(m);
        QCOMPARE(l.righe[1].size(), 50);
        QCOMPARE(l.righe[5].size(), 50); // row 3, answered fully and rightly
        QCOMPARE(l.righe[12].size(), 50); // row 10 ending with 99
        QCOMPARE(Aiuti::grigliaGiusta(m).righe[12].size(), 51); // ending with the three-digit 100
        // Each last digit stands under the last digit of its column label.
        for (int c = 0; c <= 10; ++c) {
            // Column c's last digit sits at 6 + 4c + 2: c = 3 gives 20, where row 3 holds the 9 of
            // 3 x 3; c = 10 gives 48, holding the 0 of both 10 and 30.
            const int col = 6 + 4 * c + 2;
            QCOMPARE(l.righe[1].at(col), QString::number(c).back());
            QCOMPARE(l.righe[5].at(col), QString::number(3 * c).back());
        }
    }
};

// No widget is created here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestEsercizi)
#include "tst_Esercizi.moc"
