// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs1Logic.h"
#include "FormEs2Logic.h"
#include "FormEs8Logic.h"
#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Brolle;

namespace {
int conta(const QStringList& log, const QString& inizio)
{
    int n = 0;
    for (const QString& l : log)
        n += l.startsWith(inizio);
    return n;
}

// A two-cup exercise wired to its two recording scenes.
template <class Logica>
struct Banco
{
    Scene a, b;
    Logica l;
    Banco()
    {
        l.setScene(&a);
        l.setScena2(&b);
    }
};
} // namespace

// The flow of "Vero - falso", "Uguale - Diverso" and "Trova le differenze"
// without their windows: activation, answers by mouse and by scanning, the
// cup cycle, the reward and the level changes, against recording scenes.
class TestEserciziBrolle : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;

    void pulisci(int modalita = 0)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ModalitaInput = modalita;
        RandomSource::instance().seed(42);
        EserciziEseguiti.iniziaEsercizio(QStringLiteral("prova"));
    }

private slots:
    // --- Vero - falso --------------------------------------------------------
    void veroFalsoAttivazione()
    {
        pulisci();
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        QSignalSpy parla(&l, &EsercizioPulsanti::parla);
        l.Apri();
        l.Attiva();
        const QStringList log = s.operationLog();
        QVERIFY(log[0].startsWith("Movie\t"));
        QCOMPARE(log[1], QStringLiteral("GotoFrame\t0"));
        QCOMPARE(log.size(), 2 + 14);
        QCOMPARE(l.ContaFrasi, 1);
        QVERIFY(l.Label1.endsWith('.'));
        QCOMPARE(l.Label1.left(1), l.Label1.left(1).toUpper());
        QCOMPARE(parla.size(), 1);
        QCOMPARE(parla[0][0].toString(), l.Label1);
        QCOMPARE(l.Abilitato, (std::array<bool, 3>{true, true, false}));
    }

    // Three sentences per cup; a wrong answer leaves the sentence open.
    void veroFalsoTreFrasiPerBrolla()
    {
        pulisci();
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        l.Attiva();
        for (int i = 0; i < 6; ++i) {
            const QString frase = l.Label1;
            l.Command1_Click(1 - l.FraseFalsa);  // wrong
            QCOMPARE(l.Label1, frase);
            QCOMPARE(l.Abilitato, (std::array<bool, 3>{true, true, false}));
            l.Command1_Click(l.FraseFalsa);      // right
            QCOMPARE(l.Abilitato, (std::array<bool, 3>{false, false, true}));
            l.Command1_Click(0);                 // disabled now: nothing
            QCOMPARE(Esatti, i + 1);
            QCOMPARE(Errati, i + 1);
            l.Command1_Click(EsercizioPulsanti::Avanti);
        }
        // Sentences 1, 4 and 7 drew a cup.
        QCOMPARE(conta(s.operationLog(), "BGColor"), 3);
        QCOMPARE(l.ContaFrasi, 1);
    }

    // Every tenth right answer shows a reward movie, counted across reopenings;
    // the next sentence reloads the cup movie once and draws a new cup.
    void veroFalsoPremio()
    {
        pulisci();
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        l.Attiva();
        for (int i = 0; i < 6; ++i) {
            l.Command1_Click(l.FraseFalsa);
            l.Command1_Click(EsercizioPulsanti::Avanti);
        }
        QCOMPARE(l.ContaPremio, 6);
        // Closed and opened again: the count goes on.
        l.Esci();
        l.Apri();
        l.Attiva();
        QCOMPARE(l.ContaPremio, 6);
        for (int i = 0; i < 3; ++i) {
            l.Command1_Click(l.FraseFalsa);
            l.Command1_Click(EsercizioPulsanti::Avanti);
        }
        QCOMPARE(l.ContaFrasi, 1); // the reward comes on a cup's first sentence
        s.clearLog();
        l.Command1_Click(l.FraseFalsa);
        QCOMPARE(l.ContaPremio, 0);
        QVERIFY(s.movie().contains("animazioni", Qt::CaseInsensitive));
        QVERIFY(l.Label1.isEmpty());
        QVERIFY(l.RicaricaFilmato);
        s.clearLog();
        l.Command1_Click(EsercizioPulsanti::Avanti);
        QCOMPARE(conta(s.operationLog(), "Movie"), 1);
        QCOMPARE(conta(s.operationLog(), "BGColor"), 1);
        QVERIFY(!l.RicaricaFilmato);
        l.Command1_Click(l.FraseFalsa);
        s.clearLog();
        l.Command1_Click(EsercizioPulsanti::Avanti);
        QCOMPARE(conta(s.operationLog(), "Movie"), 0);
        QCOMPARE(conta(s.operationLog(), "BGColor"), 0);
    }

    // Scanning: the mouse does nothing; a right selection moves the highlight
    // to "next"; selecting "next" brings it back to "Vero".
    void veroFalsoScansione()
    {
        pulisci(1);
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        QSignalSpy evidenzia(&l, &EsercizioPulsanti::evidenzia);
        l.Attiva();
        l.PreparaPulsanti();
        QCOMPARE(evidenzia.last()[0].toInt(), 0);
        const QString frase = l.Label1;
        l.Command1_Click(l.FraseFalsa);
        QCOMPARE(Esatti, 0);
        l.Seleziona(1 - l.FraseFalsa);
        QCOMPARE(Errati, 1);
        QCOMPARE(l.IndiceScansione, 1 - l.FraseFalsa);
        l.Seleziona(l.FraseFalsa);
        QCOMPARE(Esatti, 1);
        QCOMPARE(l.IndiceScansione, 2);
        QCOMPARE(evidenzia.last()[0].toInt(), 2);
        // The enabled flags stay those of an open sentence.
        QCOMPARE(l.Abilitato, (std::array<bool, 3>{true, true, false}));
        l.Seleziona(EsercizioPulsanti::Avanti);
        QCOMPARE(l.IndiceScansione, 0);
        QCOMPARE(evidenzia.last()[0].toInt(), 0);
        QCOMPARE(l.ContaFrasi, 2);
    }

    void veroFalsoMaiuscolo()
    {
        pulisci();
        Imp.StileTesto = QStringLiteral("maiuscolo");
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        l.Attiva();
        QCOMPARE(l.Label1, l.Frase.toUpper() + ".");
    }

    // With automatic level change the level moves at the start of a sentence.
    void veroFalsoCambioLivello()
    {
        pulisci();
        Imp.PassaggioLivelli = true;
        Scene s;
        FormEs1Logic l;
        l.setScene(&s);
        l.Attiva();
        const int righe = EserciziEseguiti.NumeroEsercizi;
        for (int i = 0; i < 7; ++i) {
            l.Command1_Click(l.FraseFalsa);
            l.Command1_Click(EsercizioPulsanti::Avanti);
        }
        QCOMPARE(l.LivelloCorrente, 2);
        QCOMPARE(EserciziEseguiti.NumeroEsercizi, righe + 1);
        QCOMPARE(Esatti, 0);
    }

    // --- Uguale - Diverso ------------------------------------------------------
    void ugualeDiversoCompleta()
    {
        pulisci();
        Banco<FormEs2Logic> banco;
        auto& [a, b, l] = banco;
        QSignalSpy parla(&l, &EsercizioPulsanti::parla);
        l.Attiva();
        QCOMPARE(conta(a.operationLog(), "GotoFrame"), 1);
        QCOMPARE(conta(b.operationLog(), "BGColor"), 1);
        const QString frase = l.Label1;
        QVERIFY(!frase.endsWith('.'));
        const int giusta = l.Coppia.RispostaGiusta;
        l.Command1_Click(1 - giusta);
        QCOMPARE(l.Label1, frase);
        l.Command1_Click(giusta);
        QCOMPARE(l.Label1, frase + " " + (giusta ? "diverso" : "uguale"));
        QCOMPARE(parla.last()[0].toString(), l.Label1);
        QCOMPARE(l.Abilitato, (std::array<bool, 3>{false, false, true}));
        // Two sentences per pair.
        l.Command1_Click(EsercizioPulsanti::Avanti);
        QCOMPARE(conta(b.operationLog(), "BGColor"), 1);
        l.Command1_Click(l.Coppia.RispostaGiusta);
        l.Command1_Click(EsercizioPulsanti::Avanti);
        QCOMPARE(conta(b.operationLog(), "BGColor"), 2);
    }

    // The level step rebuilds the exercise inside itself: one row, one new
    // pair, the sentence counter as before, no endless recursion.
    void ugualeDiversoCambioLivello_data()
    {
        QTest::addColumn<int>("contaFrasi");
        QTest::newRow("prima frase della coppia") << 0;
        QTest::newRow("seconda frase della coppia") << 1;
    }

    void ugualeDiversoCambioLivello()
    {
        QFETCH(int, contaFrasi);
        pulisci();
        Imp.PassaggioLivelli = true;
        Banco<FormEs2Logic> banco;
        auto& [a, b, l] = banco;
        QSignalSpy parla(&l, &EsercizioPulsanti::parla);
        l.Attiva();
        l.ContaFrasi = contaFrasi;
        Esatti = 7;
        const int righe = EserciziEseguiti.NumeroEsercizi;
        a.clearLog();
        parla.clear();
        l.GeneraEsercizio();
        QCOMPARE(l.LivelloCorrente, 2);
        QCOMPARE(EserciziEseguiti.NumeroEsercizi, righe + 1);
        QCOMPARE(conta(a.operationLog(), "BGColor"), 1);
        QCOMPARE(l.ContaFrasi, contaFrasi);
        QCOMPARE(parla.size(), 2);
        QCOMPARE(parla.last()[0].toString(), l.Label1);
        // At the top level the margin changes nothing.
        l.mnuLiv_Click(3);
        Esatti = 20;
        l.GeneraEsercizio();
        QCOMPARE(l.LivelloCorrente, 3);
    }

    // --- Trova le differenze ------------------------------------------------
    void differenzeMouse()
    {
        pulisci();
        Banco<FormEs8Logic> banco;
        auto& [a, b, l] = banco;
        l.Attiva();
        QCOMPARE(conta(a.operationLog(), "GotoFrame"), 0);
        l.mnuLiv_Click(3);
        QCOMPARE(l.Esercizio.DifferenzeAperte(), 3);
        int uguale = 0;
        while (l.Esercizio.Differenze[static_cast<std::size_t>(uguale + 1)])
            ++uguale;
        b.clearLog();
        l.Image1_Click(uguale);
        QCOMPARE(Errati, 1);
        QVERIFY(b.operationLog().isEmpty());
        int giuste = 0;
        for (int i = 0; i < 7; ++i) {
            if (!l.Esercizio.Differenze[static_cast<std::size_t>(i + 1)])
                continue;
            QVERIFY(!l.NuovoAbilitato);
            l.Image1_Click(i);
            ++giuste;
            QCOMPARE(conta(b.operationLog(), "BGColor"), giuste);
            l.Image1_Click(i); // mended already: wrong
            if (giuste < 3)
                QCOMPARE(Errati, 1 + giuste);
        }
        QVERIFY(l.NuovoAbilitato);
        QCOMPARE(Esatti, 3);
        QCOMPARE(l.Esercizio.Attributi[1], l.Esercizio.Attributi[0]);
        // Complete: the drawings answer nothing more.
        const int errati = Errati;
        l.Image1_Click(uguale);
        QCOMPARE(Errati, errati);
        l.Command1_Click0();
        QVERIFY(!l.NuovoAbilitato);
        QCOMPARE(l.Esercizio.DifferenzeAperte(), 3);
    }

    // The ring over the seven drawings, the stop on the new-exercise button.
    void differenzeScansione()
    {
        pulisci(3);
        Banco<FormEs8Logic> banco;
        auto& [a, b, l] = banco;
        l.Attiva();
        QCOMPARE(l.IndiceScansione, 0);
        QVERIFY(l.Cornice[0]);
        l.Indietro();
        QCOMPARE(l.IndiceScansione, 6);
        QVERIFY(l.Cornice[6] && !l.Cornice[0]);
        l.Avanti();
        QCOMPARE(l.IndiceScansione, 0);
        l.Image1_Click(0); // the mouse does nothing
        QCOMPARE(Esatti + Errati, 0);
        // Walk to the one difference and select it.
        while (!l.Esercizio.Differenze[static_cast<std::size_t>(l.IndiceScansione + 1)])
            l.Avanti();
        const int trovata = l.IndiceScansione;
        l.Seleziona();
        QCOMPARE(Esatti, 1);
        QCOMPARE(l.IndiceScansione, FormEs8Logic::NuovoEsercizio);
        QVERIFY(l.NuovoEvidenziato);
        QVERIFY(!l.NuovoAbilitato);
        QVERIFY(l.Cornice[static_cast<std::size_t>(trovata)]);
        l.Avanti();
        l.Indietro();
        QCOMPARE(l.IndiceScansione, FormEs8Logic::NuovoEsercizio);
        l.Seleziona();
        QCOMPARE(l.IndiceScansione, 0);
        QVERIFY(!l.NuovoEvidenziato);
        QCOMPARE(l.Esercizio.DifferenzeAperte(), 1);
        // A drawing where the cups agree is wrong.
        while (l.Esercizio.Differenze[static_cast<std::size_t>(l.IndiceScansione + 1)])
            l.Avanti();
        l.Seleziona();
        QCOMPARE(Errati, 1);
    }

    // Hover frames: one at a time in mode 0; the bar hides them in every mode.
    void differenzeCornici()
    {
        pulisci();
        FormEs8Logic l;
        l.Image1_MouseMove(4);
        QCOMPARE(l.Cornice, (std::array<bool, 7>{false, false, false, false, true, false, false}));
        l.Image1_MouseMove(1);
        QCOMPARE(l.Cornice, (std::array<bool, 7>{false, true, false, false, false, false, false}));
        l.NascondiCornici();
        QCOMPARE(l.Cornice, (std::array<bool, 7>{}));
        Imp.ModalitaInput = 2;
        l.Image1_MouseMove(3);
        QCOMPARE(l.Cornice, (std::array<bool, 7>{}));
    }
};

QTEST_MAIN(TestEserciziBrolle)
#include "tst_EserciziBrolle.moc"
