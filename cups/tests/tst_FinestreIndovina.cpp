// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "BrolleWindow.h"
#include "FormEs7.h"
#include "FormEs7Logic.h"
#include "FormMenu.h"
#include "FormRegistry.h"
#include "IndovinaChi.h"
#include "RandomSource.h"
#include "Scene.h"
#include "ScenePlayer.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Brolle;

// "Indovina chi?" (FormEs7) and "Elimina gli intrusi" (FormEs6) on the
// offscreen platform: the cups and the frame the child sees, the keys of the
// switches, the judging of clicks and choices, the clue reader.
class TestFinestreIndovina : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;
    qint64 orologio = 1000000;

    static FormEs7& finestra(bool intrusi)
    {
        return intrusi ? static_cast<FormEs7&>(FormEs6::instance()) : FormEs7::instance();
    }

    void prepara(int modalita, bool parlato = false)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ParlatoAttivo = parlato;
        Imp.ModalitaInput = modalita;
        Imp.PassaggioLivelli = false;
        RandomSource::instance().seed(11);
    }

    // Opens the window (activation done) with the reader on the fake clock.
    FormEs7& apri(bool intrusi, int livello = 1)
    {
        FormEs7& f = finestra(intrusi);
        f.logica().orologio = [this] { return orologio; };
        const quint64 prima = f.attivazioni();
        f.mostra();
        [&] { QTRY_VERIFY(f.attivazioni() > prima); }();
        if (livello != 1)
            f.mnuLiv[livello]->trigger();
        return f;
    }

    static void rilascia(QWidget* w, int key, bool ripetuto = false)
    {
        QKeyEvent su(QEvent::KeyRelease, key, Qt::NoModifier, QString(), ripetuto);
        QCoreApplication::sendEvent(w, &su);
    }
    static void tasto(QWidget* w, int key)
    {
        QKeyEvent giu(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &giu);
        rilascia(w, key);
    }
    static void clicca(FormEs7& f, int i)
    {
        ScenePlayer* p = f.ShockwaveFlash1[i];
        QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center());
    }
    static int mostrate(const FormEs7& f)
    {
        int n = 0;
        for (ScenePlayer* p : f.ShockwaveFlash1)
            n += !p->isHidden();
        return n;
    }
    // The frame's top-left corner sits on the cup's and covers it.
    static bool riquadroSu(const FormEs7& f, int i)
    {
        const QRect c = f.ShockwaveFlash1[i]->geometry();
        return !f.Shape1->isHidden() && f.Shape1->geometry().contains(c);
    }
    static int primaAltra(const FormEs7& f, int escluso)
    {
        const FormEs7Logic& l = f.logica();
        for (int i = 0; i < l.Visibile.size(); ++i)
            if (i != escluso && l.Visibile[i])
                return i;
        return -1;
    }

private slots:
    // Menu entries 3, 4, 5 open the three cup windows.
    void vociDelMenu_data()
    {
        QTest::addColumn<int>("voce");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("Insiemi") << 3 << QStringLiteral("Insiemi");
        QTest::newRow("intrusi") << 4 << QStringLiteral("Elimina gli intrusi");
        QTest::newRow("indovina") << 5 << QStringLiteral("Indovina chi?");
    }
    void vociDelMenu()
    {
        QFETCH(int, voce);
        QFETCH(QString, titolo);
        prepara(0);
        QVERIFY(FormRegistry::show(voce));
        BrolleWindow* w = nullptr;
        const auto cerca = [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (!t->isHidden() && t->windowTitle() == titolo)
                    w = qobject_cast<BrolleWindow*>(t);
            return w != nullptr;
        };
        QTRY_VERIFY(cerca());
        QTRY_VERIFY(w->attivazioni() > 0);
        w->scarica();
    }

    // Every scanning mode starts with the frame on the first cup; the
    // clues are listed and the instruction is shown.
    void attivazione_data()
    {
        QTest::addColumn<bool>("intrusi");
        QTest::addColumn<int>("modalita");
        for (bool intrusi : {false, true})
            for (int m = 0; m <= 3; ++m)
                QTest::addRow("%s %d", intrusi ? "intrusi" : "indovina", m) << intrusi << m;
    }
    void attivazione()
    {
        QFETCH(bool, intrusi);
        QFETCH(int, modalita);
        prepara(modalita);
        FormEs7& f = apri(intrusi);
        FormEs7Logic& l = f.logica();
        QCOMPARE(mostrate(f), 2);
        QCOMPARE(f.Text1->toPlainText().split('\n').size(), 7);
        QCOMPARE(f.Label1->text(), intrusi ? FormEs7Logic::IstruzioneIntrusi : FormEs7Logic::IstruzioneIndovina);
        if (modalita == 0) {
            QVERIFY(f.Shape1->isHidden());
            QVERIFY(!f.Command1[0]->isEnabled());
        } else {
            QCOMPARE(l.IndiceScansione, 0);
            QCOMPARE(f.scanning().highlighted(), 0);
            QVERIFY(riquadroSu(f, 0));
        }
        QCOMPARE(f.Timer3->isActive(), true);
        f.scarica();
    }

    // Mode 3 at every level: Right walks every cup and wraps, Left walks
    // back, Down and Up move by a row in the frame's column; a held key's
    // repeats do nothing; the frame follows.
    void frecce_data()
    {
        QTest::addColumn<bool>("intrusi");
        QTest::addColumn<int>("livello");
        for (bool intrusi : {false, true})
            for (int l = 1; l <= 5; ++l)
                QTest::addRow("%s %d", intrusi ? "intrusi" : "indovina", l) << intrusi << l;
    }
    void frecce()
    {
        QFETCH(bool, intrusi);
        QFETCH(int, livello);
        prepara(3);
        FormEs7& f = apri(intrusi, livello);
        FormEs7Logic& l = f.logica();
        QWidget* k = f.PictureScansioneManuale;
        const int n = NumeroBrolle(livello);
        const int c = ColonneLivello(livello);
        QCOMPARE(mostrate(f), n);
        QCOMPARE(l.IndiceScansione, 0);
        for (int i = 1; i <= n; ++i) {
            tasto(k, Qt::Key_Right);
            QCOMPARE(l.IndiceScansione, i % n);
            QVERIFY(riquadroSu(f, i % n));
        }
        tasto(k, Qt::Key_Left);
        QCOMPARE(l.IndiceScansione, n - 1);
        rilascia(k, Qt::Key_Left, true);
        QCOMPARE(l.IndiceScansione, n - 1);
        tasto(k, Qt::Key_Down);
        const int giu = livello == 1 ? n - 1 : (n - 1 + c) % n;
        QCOMPARE(l.IndiceScansione, giu);
        QVERIFY(riquadroSu(f, giu));
        tasto(k, Qt::Key_Up);
        QCOMPARE(l.IndiceScansione, n - 1);
        tasto(k, Qt::Key_Space); // not a key of mode 3
        QCOMPARE(l.IndiceScansione, n - 1);
        QCOMPARE(Esatti + Errati, 0);
        f.scarica();
    }

    // Mouse, "Indovina chi?": a wrong cup disappears and counts wrong; the
    // described cup is framed and enables "next"; further clicks are
    // ignored; "next" puts the clown into the cups and builds a new line-up.
    void indovinaMouse()
    {
        prepara(0);
        FormEs7& f = apri(false, 3);
        FormEs7Logic& l = f.logica();
        const int d = l.Schieramento.descritta;
        const int altra = primaAltra(f, d);
        clicca(f, altra);
        QVERIFY(f.ShockwaveFlash1[altra]->isHidden());
        QCOMPARE(f.Pannello[2]->text(), QStringLiteral("Errati 1"));
        QVERIFY(!f.Command1[0]->isEnabled());
        clicca(f, d);
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti 1"));
        QVERIFY(f.Command1[0]->isEnabled());
        QVERIFY(riquadroSu(f, d));
        clicca(f, primaAltra(f, d));
        QCOMPARE(Esatti + Errati, 2);
        Scene* s = f.ShockwaveFlash1[0]->scene();
        const qsizetype prima = s->operationLog().size();
        f.Command1[0]->click();
        const QStringList dopo = s->operationLog().mid(prima);
        QVERIFY(!dopo.filter("pagliaccio0").isEmpty());
        QVERIFY(!dopo.filter(QRegularExpression("^BGColor")).isEmpty());
        QVERIFY(!f.Command1[0]->isEnabled());
        QVERIFY(f.Shape1->isHidden());
        QCOMPARE(mostrate(f), 6);
        f.scarica();
    }

    // Mouse, "Elimina gli intrusi": the judging is the other way round.
    void intrusiMouse_data()
    {
        QTest::addColumn<int>("livello");
        for (int l = 1; l <= 5; ++l)
            QTest::addRow("%d", l) << l;
    }
    void intrusiMouse()
    {
        QFETCH(int, livello);
        prepara(0);
        FormEs7& f = apri(true, livello);
        FormEs7Logic& l = f.logica();
        const int d = l.Schieramento.descritta;
        const int n = NumeroBrolle(livello);
        clicca(f, d);
        QVERIFY(!f.ShockwaveFlash1[d]->isHidden());
        QCOMPARE(f.Pannello[2]->text(), QStringLiteral("Errati 1"));
        for (int i = 0; i < n; ++i)
            if (i != d) {
                QVERIFY(!f.Command1[0]->isEnabled());
                clicca(f, i);
                QVERIFY(f.ShockwaveFlash1[i]->isHidden());
            }
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti %1").arg(n - 1));
        QCOMPARE(mostrate(f), 1);
        QVERIFY(f.Command1[0]->isEnabled());
        QVERIFY(riquadroSu(f, d));
        clicca(f, d); // still judged after the end
        QCOMPARE(Errati, 2);
        QVERIFY(f.Command1[0]->isEnabled());
        f.Command1[0]->click();
        QCOMPARE(mostrate(f), n);
        f.scarica();
    }

    // Scanning choices: mode 1 (Space walks, Enter chooses) and mode 2
    // (the timer walks, Space chooses), in both windows.
    void sceltaScansione_data()
    {
        QTest::addColumn<bool>("intrusi");
        QTest::addColumn<int>("modalita");
        for (bool intrusi : {false, true})
            for (int m : {1, 2})
                QTest::addRow("%s %d", intrusi ? "intrusi" : "indovina", m) << intrusi << m;
    }
    void sceltaScansione()
    {
        QFETCH(bool, intrusi);
        QFETCH(int, modalita);
        prepara(modalita);
        FormEs7& f = apri(intrusi, 2);
        FormEs7Logic& l = f.logica();
        QWidget* k = modalita == 1 ? f.PictureScansioneManuale : f.PictureScansioneAutomatica;
        const int scelta = modalita == 1 ? Qt::Key_Return : Qt::Key_Space;
        const int d = l.Schieramento.descritta;
        auto vaiA = [&](int i) {
            for (int passi = 0; l.IndiceScansione != i && passi < 8; ++passi)
                if (modalita == 1)
                    tasto(k, Qt::Key_Space);
                else
                    l.Avanti(); // what the timer's tick does
            QCOMPARE(l.IndiceScansione, i);
            QVERIFY(riquadroSu(f, i));
        };
        const int altra = primaAltra(f, d);
        vaiA(altra);
        tasto(k, scelta);
        if (intrusi) {
            QCOMPARE(Esatti, 1);
            QVERIFY(f.ShockwaveFlash1[altra]->isHidden());
            tasto(k, scelta); // the frame is still on the removed cup
            QCOMPARE(Esatti + Errati, 1);
            for (int i = 0; i < 4; ++i)
                if (i != d && l.Visibile[i]) {
                    vaiA(i);
                    tasto(k, scelta);
                }
        } else {
            QCOMPARE(Errati, 1);
            QVERIFY(!f.ShockwaveFlash1[altra]->isHidden());
            vaiA(d);
            tasto(k, scelta);
            QCOMPARE(Esatti, 1);
        }
        QCOMPARE(mostrate(f), 1);
        QVERIFY(!f.ShockwaveFlash1[d]->isHidden());
        QVERIFY(l.NuovoEvidenziato);
        QCOMPARE(f.scanning().highlighted(), int(FormEs7::Prossimo));
        QVERIFY(!f.Command1[0]->isEnabled());
        QCOMPARE(f.Command1[0]->palette().color(QPalette::Button), coloreQt(Imp.ColoreSelezione));
        f.Command1[0]->click(); // the mouse does nothing in these modes
        QCOMPARE(mostrate(f), 1);
        tasto(k, scelta);
        QCOMPARE(mostrate(f), 4);
        QCOMPARE(l.IndiceScansione, 0);
        QVERIFY(riquadroSu(f, 0));
        QCOMPARE(f.Command1[0]->palette().color(QPalette::Button), coloreQt(Imp.ColorePulsanti));
        f.scarica();
    }

    // The clue icons speak their clue when clicked.
    void iconeIndizi()
    {
        prepara(0, true);
        FormEs7& f = apri(false);
        QSignalSpy parla(&f.logica(), &FormEs7Logic::parla);
        QVERIFY(!f.Image1[3]->isHidden());
        f.Image1[3]->click();
        QCOMPARE(parla.size(), 1);
        QCOMPARE(parla[0].at(0).toString(), f.logica().Indizi.perAttributo[3]);
        f.scarica();
    }

    // "Elimina gli intrusi" with speech on: the saucer clue at once, then
    // one clue per pace; the steady tick sets the pace again and again, and
    // as cups go the pace shortens without starting its count again.
    void ritmoLettura()
    {
        prepara(1, true);
        Imp.VelocitaScansione = 4;
        FormEs7& f = apri(true, 2); // four cups: 4 x 1000 + 3000 ms
        FormEs7Logic& l = f.logica();
        QSignalSpy parla(&l, &FormEs7Logic::parla);
        const qint64 t0 = orologio;
        l.GeneraEsercizio();
        QCOMPARE(parla.size(), 1);
        QCOMPARE(parla[0].at(0).toString(), l.Indizi.perAttributo[0]);
        orologio = t0 + 6900;
        QTest::qWait(350); // a few ticks: each sets the pace
        QCOMPARE(parla.size(), 1);
        orologio = t0 + 7000;
        QTRY_COMPARE(parla.size(), 2);
        QCOMPARE(parla[1].at(0).toString(), l.Indizi.perAttributo[1]);
        // Two intruders go: the pace is now 2 x 1000 + 3000 ms, counted
        // from the last clue.
        const int d = l.Schieramento.descritta;
        for (int i = 0, tolte = 0; i < 4 && tolte < 2; ++i)
            if (i != d) {
                l.IndiceScansione = i;
                l.Scegli();
                ++tolte;
            }
        orologio = t0 + 11900;
        QTest::qWait(350);
        QCOMPARE(parla.size(), 2);
        orologio = t0 + 12000;
        QTRY_COMPARE(parla.size(), 3);
        QCOMPARE(f.Timer3->interval(), 100);
        f.scarica();
    }

    // The window closed while the reader runs: nothing more is read.
    void chiusuraDuranteLettura()
    {
        prepara(1, true);
        FormEs7& f = apri(false);
        QSignalSpy parla(&f.logica(), &FormEs7Logic::parla);
        f.mnuEsci_Click();
        QVERIFY(f.isHidden());
        orologio += 60000;
        QTest::qWait(350);
        QCOMPARE(parla.size(), 0);
        // Opened again, it reads again.
        apri(false);
        orologio += FormEs7Logic::RitmoIndovina;
        QTRY_VERIFY(parla.size() > 0);
        FormMenu::instance().scarica();
        f.scarica();
    }

    // The level menu: the results row of the level left, the new line-up
    // on the places of the level inside the window, never overlapping.
    void cambioLivello_data()
    {
        QTest::addColumn<bool>("intrusi");
        QTest::addColumn<int>("livello");
        for (bool intrusi : {false, true})
            for (int l = 1; l <= 5; ++l)
                QTest::addRow("%s %d", intrusi ? "intrusi" : "indovina", l) << intrusi << l;
    }
    void cambioLivello()
    {
        QFETCH(bool, intrusi);
        QFETCH(int, livello);
        prepara(0);
        EserciziEseguiti.svuota();
        EserciziEseguiti.iniziaEsercizio(intrusi ? QStringLiteral("Elimina gli intrusi")
                                                 : QStringLiteral("Indovina chi?"));
        FormEs7& f = apri(intrusi);
        FormEs7Logic& l = f.logica();
        clicca(f, l.Schieramento.descritta);
        const int riga = EserciziEseguiti.NumeroEsercizi;
        f.mnuLiv[livello]->trigger();
        QCOMPARE(EserciziEseguiti.NumeroEsercizi, riga + 1);
        QCOMPARE(EserciziEseguiti.cella(riga, 1), QStringLiteral("1"));
        QCOMPARE(EserciziEseguiti.cella(riga, 2), intrusi ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(EserciziEseguiti.cella(riga, 3), intrusi ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(f.mnuLiv[livello]->isChecked());
        QCOMPARE(f.Pannello[3]->text(), QStringLiteral("Livello %1").arg(livello));
        const int n = NumeroBrolle(livello);
        QCOMPARE(mostrate(f), n);
        QCOMPARE(f.Text1->toPlainText().split('\n').size(), 7);
        const QRect area = f.client()->rect();
        for (int i = 0; i < n; ++i) {
            const QRect g = f.ShockwaveFlash1[i]->geometry();
            QVERIFY2(area.contains(g), qPrintable(QStringLiteral("cup %1 outside").arg(i)));
            QVERIFY(!g.intersects(f.Text1->geometry()));
            QVERIFY(!g.intersects(f.Command1[0]->geometry()));
            for (int j = 0; j < i; ++j)
                QVERIFY(!g.intersects(f.ShockwaveFlash1[j]->geometry()));
        }
        f.mnuEsci_Click();
        QCOMPARE(EserciziEseguiti.NumeroEsercizi, riga + 2);
        QCOMPARE(EserciziEseguiti.cella(riga + 1, 1), QString::number(livello));
        FormMenu::instance().scarica();
    }
};

QTEST_MAIN(TestFinestreIndovina)
#include "tst_FinestreIndovina.moc"
