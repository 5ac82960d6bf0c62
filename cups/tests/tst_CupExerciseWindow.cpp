// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "CupExerciseFrame.h"
#include "CupExerciseWindow.h"
#include "FormMenu.h"
#include "FormRegistry.h"
#include "MenuScansione.h"
#include "ScreenClock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

class LogicaProva : public CupExerciseFrame
{
public:
    LogicaProva(QObject* parent) : CupExerciseFrame({QStringLiteral("Vero - falso"), 6, 7, true}, parent) {}
    int esercizi = 0;

protected:
    void GeneraEsercizio() override { ++esercizi; }
};

// An exercise window with three buttons, button 2 "next" (disabled while
// the sentence is open, as in the scanning modes).
class FinestraEsercizio : public CupExerciseWindow
{
public:
    static FinestraEsercizio& instance()
    {
        static auto* f = new FinestraEsercizio;
        return *f;
    }
    LogicaProva* logica = nullptr;
    QList<int> scelte;

protected:
    void scanSelect(int i) override
    {
        scelte << i;
        if (i == 2) {
            scanning().highlight(0);
        } else {
            logica->ContaEsatta();
            scanning().highlight(2);
        }
    }

private:
    FinestraEsercizio() : CupExerciseWindow(QStringLiteral("FormProva"), 9000, 6000)
    {
        logica = new LogicaProva(this);
        setLogic(logica);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QPushButton(QStringLiteral("B%1").arg(i), client());
            b->setObjectName(QStringLiteral("Command1"));
            b->setProperty("Index", i);
            placeTwips(b, 500 + i * 2500, 4000, 2000, 800);
            Command1 << b;
        }
        Command1[2]->setEnabled(false);
        Label1 = new QLabel(client());
        Label1->setObjectName(QStringLiteral("Label1"));
        placeTwips(Label1, 500, 500, 7000, 1000);
        placeTwips(PicMerlino, 7000, 2000, 1000, 1000);
        scanning().setHoldChoice(2);
    }
};

const FormRegistry::Registrar registrar(0, [] { FinestraEsercizio::instance().mostra(); });

QColor sfondo(QWidget* w)
{
    return w->palette().color(QPalette::Button);
}

void rilascia(QWidget* w, Qt::Key k)
{
    QTest::keyPress(w, k);
    QTest::keyRelease(w, k);
}

} // namespace

class TestCupExerciseWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<AmbienteProva> amb;
    int fine = 0;

    void chiudiTutto()
    {
        for (BrolleWindow* w : BrolleWindow::loadedWindows())
            w->scarica();
        QCoreApplication::processEvents();
    }

    FinestraEsercizio& apri(int modo, int velocita = 4)
    {
        Brolle::Imp.ModalitaInput = modo;
        Brolle::Imp.VelocitaScansione = velocita;
        FinestraEsercizio& f = FinestraEsercizio::instance();
        const quint64 prima = f.attivazioni();
        f.mostra();
        [&] { QTRY_VERIFY(f.attivazioni() > prima); }();
        return f;
    }

private slots:
    void initTestCase()
    {
        FormMenu::setFineProgramma([this] { ++fine; });
    }
    void init()
    {
        chiudiTutto();
        amb = std::make_unique<AmbienteProva>();
        fine = 0;
    }
    void cleanup()
    {
        chiudiTutto();
        amb.reset();
        // No X server here: nothing is timed (a failed row leaves no stand-in).
        ScreenClock::instance().setMarkSender({});
        ScreenClock::instance().reset();
    }

    // The activation skeleton: colours, level menu, panels, scanning start.
    void attivazione_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("passaggio");
        QTest::addColumn<bool>("timerAttivo");
        QTest::addColumn<int>("intervallo");
        QTest::newRow("mouse") << 0 << false << false << 0;
        QTest::newRow("manual scanning") << 1 << false << true << 100;
        QTest::newRow("automatic scanning, levels by themselves") << 2 << true << true << 1000;
        QTest::newRow("arrow keys") << 3 << false << true << 100;
    }
    void attivazione()
    {
        QFETCH(int, modo);
        QFETCH(bool, passaggio);
        QFETCH(bool, timerAttivo);
        QFETCH(int, intervallo);
        Brolle::Imp.PassaggioLivelli = passaggio;
        Brolle::Imp.ColorePulsanti = 0x00FF00; // green
        Brolle::Esatti = 4;
        FinestraEsercizio& f = apri(modo);
        QCOMPARE(f.logica->esercizi > 0, true);
        QCOMPARE(f.Pannello[1]->text(), QStringLiteral("Esatti 0"));
        QCOMPARE(f.Pannello[3]->text(), QStringLiteral("Livello 1"));
        QCOMPARE(f.mnuLivelli->menuAction()->isVisible(), !passaggio);
        auto* timer = f.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->isActive(), timerAttivo);
        if (timerAttivo)
            QCOMPARE(timer->interval(), intervallo);
        const QColor atteso = modo == 0 ? QColor(0, 255, 0) : QColor(255, 0, 0);
        QCOMPARE(sfondo(f.Command1[0]), atteso);
        QCOMPARE(sfondo(f.Command1[1]), QColor(0, 255, 0));
    }

    // An activation comes with the window's show and the close of a window it
    // opened modally, never with the desktop giving the focus back; the
    // return from a modal window keeps what was answered as a row.
    void attivazioneSoloDalProgramma()
    {
        FinestraEsercizio& f = apri(0);
        const int esercizi = f.logica->esercizi;
        const quint64 att = f.attivazioni();
        QEvent ev(QEvent::WindowActivate);
        QApplication::sendEvent(&f, &ev);
        QTest::qWait(30);
        QCOMPARE(f.attivazioni(), att);
        QCOMPARE(f.logica->esercizi, esercizi);

        f.logica->ContaEsatta();
        f.logica->ContaEsatta();
        f.logica->ContaErrata();
        const int riga = Brolle::EserciziEseguiti.NumeroEsercizi;
        auto* figlia = new QWidget;
        QTimer::singleShot(30, figlia, [figlia] { figlia->close(); });
        f.mostraModale(figlia);
        QTRY_COMPARE(f.attivazioni(), att + 1);
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[1], QStringLiteral("1"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[2], QStringLiteral("2"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[3], QStringLiteral("1"));
        QCOMPARE(Brolle::Esatti, 0LL);
        delete figlia;
    }

    // Closed from outside (its close box, Alt+F4, the window manager), the
    // exercise leaves as by "Esci": its row written, the menu shown.  The
    // menu closed so leaves as by "esci": the settings saved, the program
    // ended.
    void chiusoDaFuoriComeEsci()
    {
        FinestraEsercizio& f = apri(0);
        f.logica->ContaEsatta();
        f.logica->ContaErrata();
        f.logica->ContaErrata();
        const int riga = Brolle::EserciziEseguiti.NumeroEsercizi;
        f.windowHandle()->close();
        QVERIFY(!f.isLoaded() && !f.isVisible());
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[1], QStringLiteral("1"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[2], QStringLiteral("1"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[3], QStringLiteral("2"));
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, riga + 1);

        FormMenu& m = FormMenu::instance();
        QVERIFY(m.isLoaded() && m.isVisible());
        QTRY_VERIFY(m.attivazioni() > 0);
        QTest::qWait(20);
        Brolle::Imp.VelocitaVoce = 83;
        m.windowHandle()->close();
        QCOMPARE(fine, 1);
        QVERIFY(!m.isVisible());
        Brolle::Imp.VelocitaVoce = 0;
        Brolle::LeggiImpostazioni();
        QCOMPARE(Brolle::Imp.VelocitaVoce, 83);
    }

    // Switch scanning through the real key events on the key holders.
    void scansioneConITasti()
    {
        FinestraEsercizio& f = apri(1);
        QWidget* m = f.PictureScansioneManuale;
        QVERIFY(!m->isHidden());
        rilascia(m, Qt::Key_Space); // to 1
        rilascia(m, Qt::Key_Space); // 2 disabled: back to 0
        rilascia(m, Qt::Key_Space); // 1
        rilascia(m, Qt::Key_Return);
        QCOMPARE(f.scelte, QList<int>{1});
        QCOMPARE(sfondo(f.Command1[2]), QColor(255, 0, 0)); // held on "next"
        rilascia(m, Qt::Key_Space);
        QCOMPARE(sfondo(f.Command1[2]), QColor(255, 0, 0));
        rilascia(m, Qt::Key_Return);
        QCOMPARE(f.scelte, (QList<int>{1, 2}));
        QCOMPARE(sfondo(f.Command1[0]), QColor(255, 0, 0));
        // a held switch: the auto-repeated events do nothing
        QTest::keyPress(m, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent r(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(m, &r);
            QKeyEvent p(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(m, &p);
        }
        QTest::keyRelease(m, Qt::Key_Return);
        QCOMPARE(f.scelte, (QList<int>{1, 2, 0}));
    }

    // Automatic scanning on a shown window: a press handled before the
    // window has drawn the timer's step acts on the button still lit on the
    // screen; once the step is drawn, on the new one.
    void laPressioneSulPulsanteDisegnato()
    {
        FinestraEsercizio& f = apri(2, 120); // the timer's own steps 30 s apart
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.scelte.clear();
        ScanningController& c = f.scanning();
        QWidget* a = f.PictureScansioneAutomatica;
        QTRY_COMPARE(c.shown(), 0);
        c.tick(); // the step to 1 is handled, its repaint still to run
        QCOMPARE(c.highlighted(), 1);
        rilascia(a, Qt::Key_Space);
        QCOMPARE(f.scelte, QList<int>{0});
        QTRY_COMPARE(c.shown(), 2); // the answer's move to "next", drawn
        rilascia(a, Qt::Key_Space);
        QCOMPARE(f.scelte, (QList<int>{0, 2}));
        QTRY_COMPARE(c.shown(), 0);
        c.tick();
        QTRY_COMPARE(c.shown(), 1);
        rilascia(a, Qt::Key_Space);
        QCOMPARE(f.scelte, (QList<int>{0, 2, 1}));
    }

    // With the X server's record (its marks sent to a stand-in, what it
    // tells given by hand as it would come): the press acts on the button the
    // server had drawn lit when the key went down, whatever the program has
    // painted since.  The step from button 0 to 1 is painted; then the
    // server tells (or not yet) of its drawing, at time 5000 by the last
    // request before its mark, and the key's event comes, after request
    // mark - 1 + sequence and at 5000 + time.
    void laPressioneSulloSchermoDelServer_data()
    {
        QTest::addColumn<int>("sequence");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("drawn");    // its rectangle told of
        QTest::addColumn<bool>("markBack"); // its mark back
        QTest::addColumn<int>("selected");
        QTest::newRow("drawn before the key went down") << 1 << 1 << true << true << 1;
        QTest::newRow("drawn after the key went down") << 1 << -1 << true << true << 0;
        QTest::newRow("the key's event before the drawing was handled") << -1 << 1 << true << false << 0;
        QTest::newRow("mark back late, the drawing handled before the key's event") << 0 << 0 << false << false << 1;
        QTest::newRow("mark back late, the drawing not yet handled") << -1 << 0 << false << false << 0;
    }

    void laPressioneSulloSchermoDelServer()
    {
        QFETCH(int, sequence);
        QFETCH(int, time);
        QFETCH(bool, drawn);
        QFETCH(bool, markBack);
        QFETCH(int, selected);
        FinestraEsercizio& f = apri(2, 120); // the timer's own steps 30 s apart
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ScanningController& c = f.scanning();
        QTRY_COMPARE(c.shown(), 0);
        ScreenClock& clock = ScreenClock::instance();
        clock.reset();
        QList<quint32> marks;
        clock.setMarkSender([&marks](quint32* s) {
            *s = 1000 + 10 * quint32(marks.size());
            marks << *s;
            return true;
        });
        f.scelte.clear();
        c.tick(); // to button 1
        QTRY_VERIFY(!marks.isEmpty()); // painted and handed to the screen
        const quint32 mark = marks.last();
        const auto window = quint32(f.windowHandle()->winId());
        if (drawn)
            clock.damageSeen(window, mark - 3, 5000);
        if (markBack)
            clock.markBack(mark, 5002);
        const quint32 at = 5000 + time;
        clock.pressSeen(65, at, mark - 1 + quint32(sequence), false);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 0, 0, QStringLiteral(" "));
        press.setTimestamp(at);
        QApplication::sendEvent(f.PictureScansioneAutomatica, &press);
        QTest::keyRelease(f.PictureScansioneAutomatica, Qt::Key_Space);
        QCOMPARE(f.scelte, QList<int>{selected});
    }

    // Mode 0: the pointer over a button highlights it, over the text clears.
    void evidenziazioneAlPassaggio()
    {
        FinestraEsercizio& f = apri(0);
        QEvent entra(QEvent::Enter);
        QApplication::sendEvent(f.Command1[1], &entra);
        QCOMPARE(sfondo(f.Command1[1]), QColor(255, 0, 0));
        QMouseEvent muovi(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.Label1, &muovi);
        QVERIFY(sfondo(f.Command1[1]) != QColor(255, 0, 0));
    }

    // The level menu and "Esci": rows, check mark, the menu shown again.
    void menuLivelliEdEsci()
    {
        FinestraEsercizio& f = apri(0);
        QCOMPARE(f.mnuLiv.size(), 7);
        QVERIFY(f.mnuLiv[1]->isChecked());
        QCOMPARE(f.mnuLiv[3]->shortcut(), QKeySequence(Qt::Key_F3));
        f.logica->ContaErrata();
        f.mnuLiv[3]->trigger();
        QVERIFY(f.mnuLiv[3]->isChecked() && !f.mnuLiv[1]->isChecked());
        QCOMPARE(f.Pannello[3]->text(), QStringLiteral("Livello 3"));
        const int riga = Brolle::EserciziEseguiti.NumeroEsercizi;
        f.logica->ContaEsatta();
        f.mnuEsci->trigger();
        QVERIFY(!f.isLoaded());
        QTRY_VERIFY(FormMenu::instance().isVisible());
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[1], QStringLiteral("3"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(riga)[2], QStringLiteral("1"));
    }

    // A window that comes back after it was unloaded with a choice lit
    // shows nothing lit until its set-up has run (the first picture of it
    // is of what the scanning knows), and a key before then selects nothing.
    void tornaSenzaLaVecchiaEvidenziazione_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<int>("modo");
        for (const bool menu : {true, false}) {
            for (const int modo : {1, 2, 3})
                QTest::addRow("%s, mode %d", menu ? "menu" : "exercise", modo) << menu << modo;
        }
    }
    void tornaSenzaLaVecchiaEvidenziazione()
    {
        QFETCH(bool, menu);
        QFETCH(int, modo);
        Brolle::Imp.ModalitaInput = modo;
        Brolle::Imp.VelocitaScansione = 120; // no step of the timer's own here
        FormMenu& m = FormMenu::instance();
        FinestraEsercizio& f = FinestraEsercizio::instance();
        BrolleWindow& w = menu ? static_cast<BrolleWindow&>(m) : f;
        ScanningController& c = menu ? MenuScansione::di(m).controller() : f.scanning();
        const QList<QWidget*> scelte = menu ? QList<QWidget*>(std::begin(m.Command1), std::end(m.Command1))
                                            : QList<QWidget*>(f.Command1.begin(), f.Command1.end());
        const auto colore = [menu](QWidget* s) { return s->palette().color(menu ? QPalette::Window : QPalette::Button); };
        const QColor rosso(255, 0, 0);
        QWidget* tasti = modo == 2 ? w.findChild<QWidget*>(QStringLiteral("PictureScansioneAutomatica"))
                                   : w.findChild<QWidget*>(QStringLiteral("PictureScansioneManuale"));
        QVERIFY(tasti);

        quint64 prima = w.attivazioni();
        w.mostra();
        QTRY_VERIFY(w.attivazioni() > prima);
        // One step: choice 1 lit.
        if (modo == 2)
            c.tick();
        else
            c.stepForward();
        QCOMPARE(colore(scelte[1]), rosso);
        w.scarica();
        QVERIFY(!w.isVisible());

        f.scelte.clear();
        prima = w.attivazioni();
        w.mostra();
        QVERIFY(w.isVisible());
        QCOMPARE(w.attivazioni(), prima); // its set-up still to come
        QCOMPARE(c.highlighted(), -1);
        const QImage quadro = w.grab().toImage();
        for (QWidget* s : scelte) {
            QVERIFY2(colore(s) != rosso, qPrintable(s->objectName() + s->property("Index").toString()));
            const QPoint centro = s->mapTo(&w, s->rect().center()) * quadro.devicePixelRatio();
            QVERIFY(quadro.pixelColor(centro) != rosso);
        }
        // A key before the set-up: nothing is selected.
        rilascia(tasti, modo == 2 ? Qt::Key_Space : Qt::Key_Return);
        QVERIFY(f.scelte.isEmpty());
        QVERIFY(menu ? m.isVisible() && !f.isVisible() : f.isVisible());

        QTRY_VERIFY(w.attivazioni() > prima);
        // The set-up's first highlight: choice 0, but in the menu's automatic
        // scanning nothing until the first step.
        QCOMPARE(c.highlighted(), menu && modo == 2 ? -1 : 0);
        QCOMPARE(colore(scelte[0]) == rosso, !(menu && modo == 2));
    }

    // The main menu scanned: manual (Space walks, Enter starts entry 0) and
    // automatic (first tick on entry 1).
    void menuScandito()
    {
        Brolle::Imp.ModalitaInput = 1;
        FormMenu& m = FormMenu::instance();
        const quint64 primaAttivazione = m.attivazioni();
        m.mostra();
        QTRY_VERIFY(m.attivazioni() > primaAttivazione && m.isVisible());
        const QColor rosso(255, 0, 0);
        QCOMPARE(m.Command1[0]->palette().color(QPalette::Window), rosso);
        QWidget* manuale = m.PictureScansioneManuale;
        QVERIFY(!manuale->isHidden());
        for (int i = 1; i <= 7; ++i) {
            rilascia(manuale, Qt::Key_Space);
            QCOMPARE(m.PosizioneScansione, i % 7);
            QCOMPARE(m.Command1[i % 7]->palette().color(QPalette::Window), rosso);
        }
        QVERIFY(m.Command1[6]->palette().color(QPalette::Window) != rosso);
        rilascia(manuale, Qt::Key_Return);
        QTRY_VERIFY(FinestraEsercizio::instance().isVisible());
        QVERIFY(!m.isLoaded());
        QCOMPARE(Brolle::EserciziEseguiti.riga(Brolle::EserciziEseguiti.NumeroEsercizi)[0], QStringLiteral("Vero - falso"));
        chiudiTutto();

        Brolle::Imp.ModalitaInput = 2;
        Brolle::Imp.VelocitaScansione = 1; // 250 ms
        const quint64 prima = m.attivazioni();
        m.mostra();
        QTRY_VERIFY(m.attivazioni() > prima);
        ScanningController& c = MenuScansione::di(m).controller();
        QCOMPARE(c.highlighted(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(c.highlighted(), 1, 2000);
        // Pressed once entry 6 is drawn lit (a later step not drawn yet is
        // taken back by the press).
        QTRY_COMPARE_WITH_TIMEOUT(c.shown(), 6, 5000);
        QTest::keyPress(m.PictureScansioneAutomatica, Qt::Key_Space);
        QTest::qWait(400);
        QCOMPARE(c.highlighted(), 6); // stopped between press and release
        QTest::keyRelease(m.PictureScansioneAutomatica, Qt::Key_Space);
        QCOMPARE(fine, 1); // "esci"
    }
};

QTEST_MAIN(TestCupExerciseWindow)
#include "tst_CupExerciseWindow.moc"
