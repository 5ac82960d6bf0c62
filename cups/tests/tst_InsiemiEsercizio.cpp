// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs5Logic.h"
#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Brolle;

// "Insiemi" without its window: the answer step, the two sets, the end of
// an exercise, the activation's highlight.
class TestInsiemiEsercizio : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;
    // Twenty-one scenes owned by the test. Index 0 is the exercise's own scene, 1 to 10 the
    // belonging set and 11 to 20 the other set. prepara clears and rebuilds them, so each test
    // starts with fresh scenes.
    std::vector<std::unique_ptr<Scene>> scene;

    // Resets the shared state and settings before each test: sound off, the given input mode and
    // no passing of levels. It also uses a fixed seed of 11 so the drawn cups repeat from run to
    // run.
    void prepara(FormEs5Logic& l, int modalita)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ModalitaInput = modalita;
        Imp.PassaggioLivelli = false;
        RandomSource::instance().seed(11);
        EserciziEseguiti.iniziaEsercizio(QStringLiteral("prova"));
        scene.clear();
        for (int i = 0; i < 21; ++i)
            scene.push_back(std::make_unique<Scene>());
        // Slot i of si is scene 1+i and slot i of no is scene 11+i. Later the test finds the scene
        // a judged cup went into from the set's count alone.
        std::array<Scene*, 10> si{}, no{};
        for (int i = 0; i < 10; ++i) {
            si[size_t(i)] = scene[size_t(1 + i)].get();
            no[size_t(i)] = scene[size_t(11 + i)].get();
        }
        l.setScene(scene[0].get());
        l.setInsiemi(si, no);
    }

    static void rispondi(FormEs5Logic& l, bool giusta)
    {
        // Button 0 answers that the cup belongs and button 1 that it does not, matching
        // nonAppartiene. A wrong answer picks the other one: with nonAppartiene 1 and giusta
        // false, k = 1 - 1 = 0.
        const int k = giusta ? l.Corrente.nonAppartiene : 1 - l.Corrente.nonAppartiene;
        // Mode 0 clicks the button as the mouse would; every scanning mode selects it by index
        // instead.
        if (Imp.ModalitaInput == 0)
            l.Command1_Click(k);
        else
            l.Seleziona(k);
    }

private slots:
    // The highlight starts on the first button in every scanning mode.
    void evidenziaAllAttivazione_data()
    {
        QTest::addColumn<int>("modalita");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void evidenziaAllAttivazione()
    {
        QFETCH(int, modalita);
        FormEs5Logic l;
        prepara(l, modalita);
        // The spy catches the highlight signals sent while opening and activating. Exactly one is
        // expected, on button 0.
        QSignalSpy ev(&l, &EsercizioPulsanti::evidenzia);
        l.Apri();
        l.Attiva();
        QCOMPARE(ev.size(), 1);
        QCOMPARE(ev[0].at(0).toInt(), 0);
        QCOMPARE(l.IndiceScansione, 0);
    }

    void esercizio_data()
    {
        QTest::addColumn<int>("modalita");
        QTest::newRow("mouse") << 0;
        QTest::newRow("scansione") << 1;
    }
    // A wrong answer keeps the cup; a right one copies it into its set and
    // shows a shown cup that fits the sentence; ten in a set end the exercise.
    void esercizio()
    {
        QFETCH(int, modalita);
        FormEs5Logic l;
        prepara(l, modalita);
        l.Apri();
        l.Attiva();
        QVERIFY(l.Label1.endsWith('.'));
        const Brolla prima = l.Corrente.brolla;
        // The wrong answer is counted in Errati, but the same cup stays on screen to be judged.
        rispondi(l, false);
        QCOMPARE(Errati, 1);
        QCOMPARE(l.Corrente.brolla, prima);
        int giuste = 0;
        while (l.BrollaVisibile) {
            QCOMPARE(Appartiene(l.Frase, l.Corrente.brolla), l.Corrente.nonAppartiene == 0);
            const int si = l.NumeroSi, no = l.NumeroNo;
            const bool inNo = l.Corrente.nonAppartiene == 1;
            rispondi(l, true);
            ++giuste;
            // The counts read before answering give the slot the cup lands in. For example, with
            // no = 2 a non-belonging cup goes to scene 13, whose log must then hold drawing
            // operations.
            Scene* s = scene[size_t(inNo ? 11 + no : 1 + si)].get();
            QVERIFY(!s->operationLog().isEmpty());
            // Nineteen right answers split between two sets already put ten in one of them (at
            // most 9 + 9 = 18 otherwise). So reaching twenty would mean the exercise never ended.
            QVERIFY(giuste < 20);
        }
        QVERIFY(l.NumeroSi == 10 || l.NumeroNo == 10);
        QCOMPARE(Esatti, (long long)giuste);
        if (modalita == 0) {
            QCOMPARE(l.Abilitato, (std::array<bool, 3>{false, false, true}));
            l.Command1_Click(2);
        } else {
            // At the end the scanning highlight sits on button 2. Selecting button 0 then adds no
            // right answer, since no cup is left.
            QCOMPARE(l.IndiceScansione, 2);
            l.Seleziona(0); // no cup left to judge
            QCOMPARE(Esatti, (long long)giuste);
            l.Seleziona(2);
            QCOMPARE(l.IndiceScansione, 0);
        }
        QVERIFY(l.BrollaVisibile);
        // After button 2 a cup is shown again and both sets are empty.
        QCOMPARE(l.NumeroSi + l.NumeroNo, 0);
    }
};

QTEST_GUILESS_MAIN(TestInsiemiEsercizio)
#include "tst_InsiemiEsercizio.moc"
