// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs1.h"
#include "FormEs1Logic.h"
#include "FormEs2.h"
#include "FormEs2Logic.h"
#include "FormEs8.h"
#include "FormEs8Logic.h"
#include "FormRegistry.h"
#include "Scene.h"
#include "ScenePlayer.h"
#include "Speaker.h"
#include "SpeakingCharacter.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Brolle;

// The three exercise windows on the offscreen platform: what the child sees
// and the keys of the switches.
class TestFinestreEsercizi : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;

    void prepara(int modalita, bool parlato = false)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ParlatoAttivo = parlato;
        Imp.ModalitaInput = modalita;
    }

    static void tasto(QWidget* w, int key)
    {
        QKeyEvent giu(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent su(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &giu);
        QCoreApplication::sendEvent(w, &su);
    }

    template <class F>
    static void apri(F& f)
    {
        const quint64 prima = f.attivazioni();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > prima);
    }

private slots:
    void voci()
    {
        QVERIFY(FormRegistry::has(1));
        QVERIFY(FormRegistry::has(2));
    }

    // Speech off: the answer buttons read "Vero" and "Falso".
    void veroFalsoDidascalie()
    {
        prepara(0);
        FormEs1& f = FormEs1::instance();
        apri(f);
        QCOMPARE(f.Command1[0]->text(), QStringLiteral("Vero"));
        QCOMPARE(f.Command1[1]->text(), QStringLiteral("Falso"));
        QVERIFY(f.Command1[0]->icon().isNull());
        QVERIFY(f.Label1->text().endsWith('.'));
        QCOMPARE(f.Label1->textFormat(), Qt::PlainText);
        QVERIFY(!f.Command1[2]->isEnabled());
        f.Command1[f.logica().FraseFalsa]->click();
        QVERIFY(f.Command1[2]->isEnabled());
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti 1"));
        f.scarica();
    }

    // The mouse with the level menu's keys in between: whatever came before
    // (a right or a wrong answer, a reward movie, "next" clicked while it is
    // off), a click on "Vero" after a level change is judged, and every level
    // change writes its row, also of a level where nothing was answered.  Steps: v "Vero", g the right answer, L a level
    // change (levels 2 and 3 in turn), n "next".
    void veroFalsoLivelliMouse_data()
    {
        QTest::addColumn<QString>("passi");
        QTest::newRow("answer, level, next") << QStringLiteral("vLnvLnvLnvLn");
        QTest::newRow("nothing answered, level") << QStringLiteral("LLvL");
        QTest::newRow("right, level, next") << QStringLiteral("gLnvLngLnvLn");
        QTest::newRow("right, next, level") << QStringLiteral("gnLvLgnLvL");
        QTest::newRow("reward, level, next") << QStringLiteral("gngngngngngngngngngLnvLnvLn");
        QTest::newRow("reward, next, level") << QStringLiteral("gngngngngngngngngngnLvLn");
    }
    void veroFalsoLivelliMouse()
    {
        QFETCH(QString, passi);
        prepara(0);
        FormEs1& f = FormEs1::instance();
        apri(f);
        FormEs1Logic& l = f.logica();
        l.ContaPremio = 0;
        int livello = 2;
        bool premio = false;
        for (int k = 0; k < passi.size(); ++k) {
            const QChar p = passi[k];
            const int risposte = Esatti + Errati;
            const int righe = EserciziEseguiti.NumeroEsercizi;
            const bool avanti = f.Command1[2]->isEnabled();
            auto clicca = [&](int i) {
                QPushButton* b = f.Command1[i];
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            };
            if (p == 'v' || p == 'g') {
                const int i = p == 'v' ? 0 : l.FraseFalsa;
                QVERIFY2(f.Command1[i]->isEnabled(), qPrintable(QStringLiteral("step %1").arg(k)));
                clicca(i);
                QVERIFY2(Esatti + Errati == risposte + 1, qPrintable(QStringLiteral("step %1: not judged").arg(k)));
                QCOMPARE(f.Command1[0]->isEnabled(), l.Abilitato[0]);
                premio = premio || l.RicaricaFilmato;
            } else if (p == 'L') {
                f.mnuLiv[livello]->trigger();
                QCOMPARE(EserciziEseguiti.NumeroEsercizi, righe + 1);
                QCOMPARE(l.LivelloCorrente, livello);
                QVERIFY(f.Command1[0]->isEnabled() && f.Command1[1]->isEnabled());
                QVERIFY(!f.Command1[2]->isEnabled());
                livello = livello == 2 ? 3 : 2;
            } else {
                const QString frase = f.Label1->text();
                clicca(2);
                // Off (after a level change): nothing; on: a new sentence.
                QCOMPARE(f.Command1[0]->isEnabled(), true);
                if (!avanti)
                    QCOMPARE(f.Label1->text(), frase);
            }
        }
        QCOMPARE(premio, passi.count(QLatin1Char('g')) >= 10);
        f.scarica();
    }

    // Mode 3: Left from "Vero" skips the disabled "next" and stops on
    // "Falso"; Enter answers; after a right answer the arrows do nothing and
    // Enter opens the next sentence with the highlight on "Vero".
    void veroFalsoFrecce()
    {
        prepara(3);
        FormEs1& f = FormEs1::instance();
        apri(f);
        FormEs1Logic& l = f.logica();
        QCOMPARE(f.scanning().highlighted(), 0);
        tasto(f.PictureScansioneManuale, Qt::Key_Left);
        QCOMPARE(f.scanning().highlighted(), 1);
        tasto(f.PictureScansioneManuale, Qt::Key_Space); // not a key of mode 3
        QCOMPARE(f.scanning().highlighted(), 1);
        if (l.FraseFalsa != 1) {
            tasto(f.PictureScansioneManuale, Qt::Key_Return);
            QCOMPARE(Errati, 1);
            tasto(f.PictureScansioneManuale, Qt::Key_Right);
        }
        QCOMPARE(f.scanning().highlighted(), l.FraseFalsa);
        const QString frase = f.Label1->text();
        tasto(f.PictureScansioneManuale, Qt::Key_Return);
        QCOMPARE(Esatti, 1);
        QCOMPARE(f.scanning().highlighted(), 2);
        tasto(f.PictureScansioneManuale, Qt::Key_Right);
        tasto(f.PictureScansioneManuale, Qt::Key_Up);
        QCOMPARE(f.scanning().highlighted(), 2);
        f.Command1[0]->click(); // the mouse does nothing here
        QCOMPARE(Esatti + Errati, l.FraseFalsa == 1 ? 1 : 2);
        tasto(f.PictureScansioneManuale, Qt::Key_Return);
        QCOMPARE(f.scanning().highlighted(), 0);
        QCOMPARE(l.ContaFrasi, 2);
        f.scarica();
    }

    // Mode 2 with Space alone: a held Space stops the ring and selects once.
    void ugualeDiversoSpazio()
    {
        prepara(2);
        FormEs2& f = FormEs2::instance();
        apri(f);
        FormEs2Logic& l = f.logica();
        QCOMPARE(f.scanning().highlighted(), 0);
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
        QKeyEvent su(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(f.PictureScansioneAutomatica, &giu);
        QCoreApplication::sendEvent(f.PictureScansioneAutomatica, &ripetuto);
        QVERIFY(!f.scanning().clock().isActive());
        QCoreApplication::sendEvent(f.PictureScansioneAutomatica, &su);
        QVERIFY(f.scanning().clock().isActive());
        QCOMPARE(Esatti + Errati, 1);
        if (l.Coppia.RispostaGiusta == 0) {
            QCOMPARE(f.scanning().highlighted(), 2);
            // The scanning answer does not complete the sentence.
            QVERIFY(!f.Label1->text().endsWith("uguale"));
        }
        f.scarica();
    }

    // Drawings: the frame follows the mouse in mode 0; the bar hides it.
    void differenzeCornici()
    {
        prepara(0);
        FormEs8& f = FormEs8::instance();
        apri(f);
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(f.Image1[2], &entra);
        QVERIFY(!f.Shape1[2]->isHidden());
        QVERIFY(f.Shape1[1]->isHidden());
        // A move over the drawing also reaches the window behind it: the
        // frame stays.
        QMouseEvent sopra(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.Image1[2], &sopra);
        QVERIFY(!f.Shape1[2]->isHidden());
        QMouseEvent muovi(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.Picture1, &muovi);
        QVERIFY(f.Shape1[2]->isHidden());
        // The repeat button with speech off shows the instruction box.
        QVERIFY(f.Picture2->isHidden());
        f.Command1[1]->click();
        QVERIFY(!f.Picture2->isHidden());
        QCOMPARE(f.Label1->text(), QStringLiteral("Clicca sui disegni in basso per rendere le brolle uguali."));
        f.scarica();
        // Opened again: the box is hidden as at the first opening.
        apri(f);
        QVERIFY(f.Picture2->isHidden());
        f.scarica();
    }

    // With speech on the repeat button has the character say the
    // instruction and then go; the box stays hidden.
    void differenzeRipetiParlato()
    {
        prepara(0, true);
        FormEs8& f = FormEs8::instance();
        apri(f);
        SpeakingCharacter* m = f.Merlino.get();
        QVERIFY(m && m->isLoaded());
        m->setOutput(nullptr);
        m->hide();
        f.Command1[1]->click();
        QVERIFY(f.Picture2->isHidden());
        QVERIFY(!m->isHidden());
        QVERIFY(m->isSpeaking());
        QCOMPARE(m->speaker()->currentText(), QStringLiteral("Clicca sui disegni in basso per rendere le brolle uguali."));
        QTRY_VERIFY_WITH_TIMEOUT(m->isHidden(), 20000);
        QVERIFY(!m->isSpeaking());
        f.scarica();
    }

    // Mode 1 over the drawings: Space steps, Enter selects; after the last
    // difference the new-exercise button carries the highlight.
    void differenzeScansione()
    {
        prepara(1);
        FormEs8& f = FormEs8::instance();
        apri(f);
        FormEs8Logic& l = f.logica();
        QVERIFY(!f.Shape1[0]->isHidden());
        int passi = 0;
        while (!l.Esercizio.Differenze[static_cast<std::size_t>(l.IndiceScansione + 1)] && passi++ < 7)
            tasto(f.PictureScansioneManuale, Qt::Key_Space);
        QVERIFY(!f.Shape1[l.IndiceScansione]->isHidden());
        tasto(f.PictureScansioneManuale, Qt::Key_Return);
        QCOMPARE(Esatti, 1);
        QCOMPARE(l.IndiceScansione, FormEs8Logic::NuovoEsercizio);
        QCOMPARE(f.Command1[0]->palette().color(QPalette::Button), coloreQt(Imp.ColoreSelezione));
        QVERIFY(!f.Command1[0]->isEnabled());
        tasto(f.PictureScansioneManuale, Qt::Key_Space);
        QCOMPARE(l.IndiceScansione, FormEs8Logic::NuovoEsercizio);
        const int spinte = f.ShockwaveFlash2->scene()->operationLog().filter(QRegularExpression("^BGColor")).size();
        tasto(f.PictureScansioneManuale, Qt::Key_Return);
        QCOMPARE(l.IndiceScansione, 0);
        QVERIFY(!f.Shape1[0]->isHidden());
        QCOMPARE(f.ShockwaveFlash2->scene()->operationLog().filter(QRegularExpression("^BGColor")).size(), spinte + 1);
        f.scarica();
    }
};

QTEST_MAIN(TestFinestreEsercizi)
#include "tst_FinestreEsercizi.moc"
