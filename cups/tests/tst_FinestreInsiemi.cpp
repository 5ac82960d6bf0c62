// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs5.h"
#include "FormEs5Logic.h"
#include "FormMenu.h"
#include "RandomSource.h"
#include "Scene.h"
#include "ScenePlayer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Brolle;

// "Insiemi" (FormEs5) on the offscreen platform: the sentence, the cup and
// the two sets the child sees, the buttons by mouse and by switch.
class TestFinestreInsiemi : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;

    // Puts the shared state back to its start with AvviaStato, then silences sounds and speech,
    // turns off moving between levels and picks the input mode: 0 is the mouse and 1 to 3 are the
    // scanning modes the other tests walk.
    void prepara(int modalita)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ParlatoAttivo = false;
        Imp.ModalitaInput = modalita;
        Imp.PassaggioLivelli = false;
        // A fixed seed makes every run draw the same sentences and cups, so the number of rounds
        // and the first right button repeat from run to run.
        RandomSource::instance().seed(5);
    }
    FormEs5& apri(int livello = 1)
    {
        // Opening waits for the activation count to grow past its value before mostra, so the test
        // touches the window only once it is active. The QTRY check sits in a lambda because the
        // macro returns from its enclosing function on failure, which cannot be done from a
        // function returning a reference.
        FormEs5& f = FormEs5::instance();
        const quint64 prima = f.attivazioni();
        f.mostra();
        [&] { QTRY_VERIFY(f.attivazioni() > prima); }();
        // The window is used as it opens for level 1, so only the other levels go through their
        // menu entry.
        if (livello != 1)
            f.mnuLiv[livello]->trigger();
        return f;
    }
    static void tasto(QWidget* w, int key, bool ripetuto = false)
    {
        // Press and release are sent straight to the widget with the same autorepeat flag, so a
        // test can imitate one repeat of a held key.
        QKeyEvent giu(QEvent::KeyPress, key, Qt::NoModifier, QString(), ripetuto);
        QKeyEvent su(QEvent::KeyRelease, key, Qt::NoModifier, QString(), ripetuto);
        QCoreApplication::sendEvent(w, &giu);
        QCoreApplication::sendEvent(w, &su);
    }
    // Counts the places of a set not explicitly hidden, that is the copies placed so far; for
    // example three copies in the yes set give 3.
    static int mostrate(const std::array<ScenePlayer*, 10>& insieme)
    {
        int n = 0;
        for (ScenePlayer* p : insieme)
            n += !p->isHidden();
        return n;
    }
    // The highlight is read from the Button role of the palette, where both the selection and the
    // plain colour are compared.
    static QColor colore(QPushButton* b) { return b->palette().color(QPalette::Button); }

private slots:
    // Every scanning mode starts on the first button, painted so.
    void evidenzaAllApertura_data()
    {
        QTest::addColumn<int>("modalita");
        for (int m = 1; m <= 3; ++m)
            QTest::addRow("%d", m) << m;
    }
    void evidenzaAllApertura()
    {
        QFETCH(int, modalita);
        prepara(modalita);
        FormEs5& f = apri();
        // Index 0 is the first button, and the check holds for all three modes.
        QCOMPARE(f.scanning().highlighted(), 0);
        QCOMPARE(colore(f.Command1[0]), coloreQt(Imp.ColoreSelezione));
        QCOMPARE(colore(f.Command1[1]), coloreQt(Imp.ColorePulsanti));
        QVERIFY(f.Label1->text().endsWith('.'));
        QCOMPARE(f.Label1->textFormat(), Qt::PlainText);
        QVERIFY(!f.ShockwaveFlash1->isHidden());
        // Both sets start empty: no place of either is shown.
        QCOMPARE(mostrate(f.ShockwaveFlash2) + mostrate(f.ShockwaveFlash3), 0);
        f.scarica();
    }

    // The mouse at every level: a wrong answer keeps the cup; each right one
    // copies the cup into the next place of its set and shows a new cup;
    // when a set is full only "next" is left; "next" empties the sets.
    void mouse_data()
    {
        QTest::addColumn<int>("livello");
        for (int l = 1; l <= 4; ++l)
            QTest::addRow("%d", l) << l;
    }
    void mouse()
    {
        QFETCH(int, livello);
        prepara(0);
        FormEs5& f = apri(livello);
        FormEs5Logic& l = f.logica();
        const QString frase = f.Label1->text();
        Scene* grande = f.ShockwaveFlash1->scene();
        int giuste = 0;
        // Each set has ten places, so at most 19 right answers come before one fills; the check of
        // 20 stops a loop that would otherwise never end.
        while (l.NumeroSi < 10 && l.NumeroNo < 10) {
            QVERIFY(giuste < 20);
            // nonAppartiene is the index of the right button: 0 adds the cup to the yes set
            // (NumeroSi, ShockwaveFlash2) and 1 to the no set (NumeroNo, ShockwaveFlash3).
            const int k = l.Corrente.nonAppartiene;
            const qsizetype spinte = grande->operationLog().size();
            // Only the first round tries the wrong button first: it must count one error and add
            // nothing to the big cup's log, so the cup stays the same.
            if (giuste == 0) {
                f.Command1[1 - k]->click();
                QCOMPARE(f.Pannello[2]->text(), QStringLiteral("Errati 1"));
                QCOMPARE(grande->operationLog().size(), spinte);
            }
            const int si = l.NumeroSi, no = l.NumeroNo;
            f.Command1[k]->click();
            ++giuste;
            QCOMPARE(l.NumeroSi, si + (k == 0));
            QCOMPARE(l.NumeroNo, no + (k == 1));
            QCOMPARE(mostrate(f.ShockwaveFlash2), l.NumeroSi);
            QCOMPARE(mostrate(f.ShockwaveFlash3), l.NumeroNo);
            // The copy goes to the place at the count taken before the click; with si = 3 it is
            // the fourth player of the yes set.
            ScenePlayer* copia = k == 0 ? f.ShockwaveFlash2[size_t(si)] : f.ShockwaveFlash3[size_t(no)];
            // A BGColor entry in the copy's log shows that the cup was drawn into that place.
            QVERIFY(!copia->scene()->operationLog().filter(QRegularExpression("^BGColor")).isEmpty());
            // The sentence stays the same for the whole round of cups.
            QCOMPARE(f.Label1->text(), frase);
        }
        // Only right clicks count as right, so the total equals the loop's count.
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti %1").arg(giuste));
        QVERIFY(f.ShockwaveFlash1->isHidden());
        QVERIFY(!f.Command1[0]->isEnabled());
        QVERIFY(!f.Command1[1]->isEnabled());
        QVERIFY(f.Command1[2]->isEnabled());
        // "Next" starts over: the big cup comes back, the sets empty, the answers are enabled
        // again and "next" is disabled.
        f.Command1[2]->click();
        QVERIFY(!f.ShockwaveFlash1->isHidden());
        QCOMPARE(mostrate(f.ShockwaveFlash2) + mostrate(f.ShockwaveFlash3), 0);
        QVERIFY(f.Command1[0]->isEnabled());
        QVERIFY(!f.Command1[2]->isEnabled());
        f.scarica();
    }

    // The keys of each scanning mode: walking, answering, a held key's
    // repeats ignored, the end on "next" and the new sentence on "yes".
    void tasti_data()
    {
        QTest::addColumn<int>("modalita");
        for (int m = 1; m <= 3; ++m)
            QTest::addRow("%d", m) << m;
    }
    void tasti()
    {
        QFETCH(int, modalita);
        prepara(modalita);
        Imp.VelocitaScansione = 1;
        FormEs5& f = apri();
        FormEs5Logic& l = f.logica();
        // Mode 2 listens on the automatic picture and chooses with Space; modes 1 and 3 listen on
        // the manual picture and choose with Return.
        QWidget* k = modalita == 2 ? f.PictureScansioneAutomatica : f.PictureScansioneManuale;
        const int scegli = modalita == 2 ? Qt::Key_Space : Qt::Key_Return;
        // One step of the highlight: Space in mode 1, the right arrow in mode 3, and in mode 2 a
        // direct step instead of waiting for the timer.
        auto passo = [&] {
            if (modalita == 1)
                tasto(k, Qt::Key_Space);
            else if (modalita == 3)
                tasto(k, Qt::Key_Right);
            else
                f.scanning().stepForward(); // the timer's step
        };
        if (modalita != 2) {
            // A key with the repeat flag set must leave the highlight on the first button.
            tasto(k, modalita == 1 ? Qt::Key_Space : Qt::Key_Right, true); // repeats do nothing
            QCOMPARE(f.scanning().highlighted(), 0);
        }
        // In a scanning mode a click on the right button counts neither as right nor as wrong.
        f.Command1[l.Corrente.nonAppartiene]->click(); // the mouse does nothing here
        QCOMPARE(Esatti + Errati, 0);
        int giuste = 0;
        while (l.NumeroSi < 10 && l.NumeroNo < 10 && giuste < 20) {
            const int giusta = l.Corrente.nonAppartiene;
            // Steps until the right button is lit; for example from 0 to the right button 1 takes
            // one step.
            while (f.scanning().highlighted() != giusta)
                passo();
            QCOMPARE(colore(f.Command1[giusta]), coloreQt(Imp.ColoreSelezione));
            tasto(k, scegli);
            ++giuste;
            QCOMPARE(Esatti, giuste);
        }
        QVERIFY(f.ShockwaveFlash1->isHidden());
        // Once a set is full the highlight rests on "next" (index 2).
        QCOMPARE(f.scanning().highlighted(), 2);
        QCOMPARE(colore(f.Command1[2]), coloreQt(Imp.ColoreSelezione));
        if (modalita == 2)
            QTest::qWait(3 * f.scanning().clock().interval()); // the timer stays on "next"
        else
            passo();
        QCOMPARE(f.scanning().highlighted(), 2);
        // Choosing "next" adds no right answer, puts the highlight back on the first button and
        // empties both sets.
        tasto(k, scegli);
        QCOMPARE(Esatti, giuste);
        QCOMPARE(f.scanning().highlighted(), 0);
        QCOMPARE(colore(f.Command1[0]), coloreQt(Imp.ColoreSelezione));
        QCOMPARE(colore(f.Command1[2]), coloreQt(Imp.ColorePulsanti));
        QVERIFY(!f.ShockwaveFlash1->isHidden());
        QCOMPARE(mostrate(f.ShockwaveFlash2) + mostrate(f.ShockwaveFlash3), 0);
        f.scarica();
    }

    // The level menu and "&Esci" write the results rows; the sets and the
    // buttons stay inside the window at every level.
    void livelliERighe()
    {
        prepara(0);
        // The results start empty with one open row for this exercise, so the row indices below
        // are known.
        EserciziEseguiti.svuota();
        EserciziEseguiti.iniziaEsercizio(QStringLiteral("Insiemi"));
        FormEs5& f = apri();
        FormEs5Logic& l = f.logica();
        f.Command1[l.Corrente.nonAppartiene]->click();
        // The level change writes the row at the current count: 1, 1 and 0, the level left, its
        // one right answer and no wrong ones.
        const int riga = EserciziEseguiti.NumeroEsercizi;
        f.mnuLiv[4]->trigger();
        QCOMPARE(EserciziEseguiti.cella(riga, 1), QStringLiteral("1"));
        QCOMPARE(EserciziEseguiti.cella(riga, 2), QStringLiteral("1"));
        QCOMPARE(EserciziEseguiti.cella(riga, 3), QStringLiteral("0"));
        QCOMPARE(l.LivelloCorrente, 4);
        QCOMPARE(f.Pannello[3]->text(), QStringLiteral("Livello 4"));
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti 0"));
        // Every direct child of the client area except the two scanning pictures must lie inside
        // it.
        const QRect area = f.client()->rect();
        for (QWidget* w : f.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->objectName() != QLatin1String("PictureScansioneManuale")
                && w->objectName() != QLatin1String("PictureScansioneAutomatica"))
                QVERIFY2(area.contains(w->geometry()), qPrintable(w->objectName()));
        f.mnuEsci_Click();
        // Leaving adds one more row, for level 4, after the one written by the level change.
        QCOMPARE(EserciziEseguiti.NumeroEsercizi, riga + 2);
        QCOMPARE(EserciziEseguiti.cella(riga + 1, 1), QStringLiteral("4"));
        FormMenu::instance().scarica();
    }
};

QTEST_MAIN(TestFinestreInsiemi)
#include "tst_FinestreInsiemi.moc"
