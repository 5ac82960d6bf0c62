// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "BrolleWindow.h"
#include "CupExerciseWindow.h"
#include "FormConfigura.h"
#include "FormEs1.h"
#include "FormEs2.h"
#include "FormEs5.h"
#include "FormEs7.h"
#include "FormEs8.h"
#include "FormMenu.h"
#include "ImmagineSvg.h"
#include "RandomSource.h"
#include "SpeakingCharacter.h"
#include "SpeechBalloon.h"
#include "FormEs7Logic.h"
#include "IndovinaChi.h"
#include "AppSetup.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTextBlock>
#include <QTabBar>
#include <QtTest>

using namespace Brolle;

// Every window of the program on the screens of a classroom (1024 x 768,
// 1280 x 1024, 1920 x 1080), with the speaking character on: every control
// inside the window, no two controls in part over each other (a frame or a
// bar may hold others whole), every text whole in its control and none
// behind a scroll bar, the menu's captions clear of their pictures, and the
// character in its place, off every control and off the status bar, after
// ten activations, and its balloon (short, long and very long texts) off
// every button and every text the child reads.  "Indovina chi?" and "Elimina gli intrusi" show the longest
// seven clues the exercise can list, whole and with no scroll bar, at every
// level and in every text style.
//
// The test runs itself once per screen, each time on an offscreen screen of
// that size (the variable LURENA_SCHERMO says which).
class TestFinestreSchermi : public QObject
{
    Q_OBJECT

    std::unique_ptr<AmbienteProva> ambiente;
    // Collects every fault a check finds, so one report lists them all instead of stopping at the
    // first.
    QStringList errori;

    // The parent process runs without LURENA_SCHERMO and the child with it; every slot returns at
    // once in the role it does not belong to, so the parent only starts the children and the child
    // only checks windows.
    static bool figlio() { return qEnvironmentVariableIsSet("LURENA_SCHERMO"); }

    // The object's name, or its class name when it has none, with the Index property in
    // parentheses so the members of a control array are told apart, as in "Command1(2)".
    static QString nome(const QWidget* w)
    {
        QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        const QVariant i = w->property("Index");
        if (i.isValid())
            n += QStringLiteral("(%1)").arg(i.toInt());
        return n;
    }

    // The rectangle in the top-level window's coordinates, so controls with different parents can
    // be compared.
    static QRect inFinestra(const QWidget* w)
    {
        return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    }

    void errore(const QString& e) { errori << e; }

    // The controls the window shows (those it places itself), in window
    // coordinates.
    static QList<QWidget*> controlli(QWidget* client)
    {
        QList<QWidget*> l;
        for (QWidget* w : client->findChildren<QWidget*>())
            if (w->property("designControl").toBool() && w->isVisible())
                l << w;
        return l;
    }

    // Removes every '&', so a message shows the caption without its mnemonic markers.
    static QString testoVisibile(QString t)
    {
        return t.remove(u'&');
    }

    // Every text whole in its control.
    void testiInteri(QWidget* w)
    {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Labels with no text or showing a picture are not measured.
            if (l->text().isEmpty() || !l->pixmap().isNull())
                return;
            const QRect dentro = l->contentsRect();
            const QFontMetrics m(l->font(), l);
            if (l->wordWrap()) {
                // A word cannot be broken across lines, so each word must fit the width alone;
                // then the height the wrapped text needs at the current width must fit the label's
                // height.
                for (const QString& p : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (m.horizontalAdvance(p) > dentro.width())
                        errore(QStringLiteral("%1: the word \"%2\" is wider than its label").arg(nome(w), p));
                if (l->heightForWidth(l->width()) > l->height())
                    errore(QStringLiteral("%1: text taller than its label (%2 > %3)")
                               .arg(nome(w)).arg(l->heightForWidth(l->width())).arg(l->height()));
            } else {
                // An unwrapped label must hold its whole text, in both width and height, inside
                // its contents rectangle.
                const QSize s = m.size(0, l->text());
                if (s.width() > dentro.width() || s.height() > dentro.height())
                    errore(QStringLiteral("%1: text %2x%3 in %4x%5").arg(nome(w)).arg(s.width()).arg(s.height())
                               .arg(dentro.width()).arg(dentro.height()));
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                return;
            // A button's size hint is taken as the width its caption needs.
            const int serve = b->sizeHint().width();
            if (serve > b->width())
                errore(QStringLiteral("%1 \"%2\": needs %3 pixels, has %4")
                           .arg(nome(w), testoVisibile(b->text())).arg(serve).arg(b->width()));
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            // Any scroll range above zero means some text cannot be seen without scrolling.
            if (t->verticalScrollBar()->maximum() > 0 || t->horizontalScrollBar()->maximum() > 0)
                errore(QStringLiteral("%1: part of the text behind a scroll bar").arg(nome(w)));
        }
    }

    // The geometry of the window shown now.
    void controlla(BrolleWindow& f)
    {
        QWidget* client = f.client();
        const QRect area = inFinestra(client);
        // The window must lie inside the available part of the screen.
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        if (!schermo.contains(f.geometry()))
            errore(QStringLiteral("the window %1 passes the screen %2").arg(QDebug::toString(f.geometry()),
                                                                            QDebug::toString(schermo)));
        const QList<QWidget*> l = controlli(client);
        for (QWidget* w : l) {
            const QRect r = inFinestra(w);
            if (!area.contains(r))
                errore(QStringLiteral("%1 %2 is not inside the window's area %3")
                           .arg(nome(w), QDebug::toString(r), QDebug::toString(area)));
            testiInteri(w);
        }
        // Each pair of controls is checked once, since j starts after i.
        for (int i = 0; i < l.size(); ++i)
            for (int j = i + 1; j < l.size(); ++j) {
                const QRect a = inFinestra(l[i]), b = inFinestra(l[j]);
                // (A pixel's overlap comes from rounding each control's edges.)
                const QRect comune = a & b;
                // An overlap counts only when it is more than one pixel in both directions and
                // neither rectangle holds the other whole; so a 2x1 overlap passes, and so does a
                // frame holding a button.
                if (comune.width() > 1 && comune.height() > 1 && !a.contains(b) && !b.contains(a))
                    errore(QStringLiteral("%1 %2 and %3 %4 overlap")
                               .arg(nome(l[i]), QDebug::toString(a), nome(l[j]), QDebug::toString(b)));
            }
        // Only characters that are shown are checked, each against the area, the status bar and
        // the controls.
        for (auto* m : f.findChildren<SpeakingCharacter*>()) {
            if (m->isHidden())
                continue;
            const QRect r = m->geometry();
            if (!area.contains(r))
                errore(QStringLiteral("the character %1 leaves the window's area %2")
                           .arg(QDebug::toString(r), QDebug::toString(area)));
            if (f.statusBar() && f.statusBar()->isVisible() && r.intersects(f.statusBar()->geometry()))
                errore(QStringLiteral("the character covers the status bar"));
            for (QWidget* w : l) {
                // Only the controls, not the frames that hold them.
                if (!w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()
                    && w->property("ResizeContainer").toBool())
                    continue;
                if (r.intersects(inFinestra(w)))
                    errore(QStringLiteral("the character %1 covers %2 %3")
                               .arg(QDebug::toString(r), nome(w), QDebug::toString(inFinestra(w))));
            }
            fumetto(f, m);
        }
    }

    // Where a label's words are drawn in the window (the label's alignment
    // in its contents), or nothing for a label without words.
    QRect parole(BrolleWindow& f, QLabel* l)
    {
        // Empty and rich text labels give an empty rectangle, so they add nothing to the texts the
        // balloon must avoid.
        if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText)
            return {};
        // visualAlignment turns leading and trailing alignment into left and right for the layout
        // direction, and the wrap flag makes boundingRect break lines as the label does.
        int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
        if (l->wordWrap())
            flags |= Qt::TextWordWrap;
        // The text's bounds are cut to the label, so text running past it is not counted, then
        // moved into window coordinates.
        const QRect r = QFontMetrics(l->font()).boundingRect(l->contentsRect(), flags, l->text()) & l->rect();
        return r.isEmpty() ? QRect() : QRect(l->mapTo(&f, r.topLeft()), r.size());
    }

    // The character's balloon, for texts of every length, whole or reduced to
    // two lines: inside the window's area, off every button shown, and off
    // every text the child reads (the words of the labels: the instruction,
    // the sentence; the list of clues).
    void fumetto(BrolleWindow& f, SpeakingCharacter* m)
    {
        SpeechBalloon* b = m->balloon();
        // The balloon must share the character's parent, so both are placed in the same
        // coordinates.
        QVERIFY(b && b->parentWidget() == m->parentWidget());
        const QRect area = inFinestra(f.client());
        QList<QAbstractButton*> pulsanti;
        for (QAbstractButton* p : f.findChildren<QAbstractButton*>())
            if (p->isVisible())
                pulsanti << p;
        QVERIFY(!pulsanti.isEmpty());
        QList<QPair<QString, QRect>> testi;
        for (QLabel* l : f.findChildren<QLabel*>()) {
            // Labels of the status bar are not texts the child reads, so the balloon may cover
            // them.
            if (!l->isVisible() || (f.statusBar() && f.statusBar()->isAncestorOf(l)))
                continue;
            const QRect r = parole(f, l);
            if (!r.isEmpty())
                testi.append({QStringLiteral("the words \"%1\" of %2").arg(l->text(), nome(l)), r});
        }
        for (QPlainTextEdit* t : f.findChildren<QPlainTextEdit*>())
            if (t->isVisible())
                testi.append({QStringLiteral("the text box ") + nome(t), inFinestra(t)});
        // The sizing mode is saved here and restored after both modes are tried.
        const bool prima = b->isSizedToText();
        for (const bool intero : {true, false}) {
            b->setSizedToText(intero);
            for (const QString& testo : testiFumetto()) {
                // The balloon is placed for each text from the character's rectangle.
                b->present(testo, m->geometry());
                const QRect r = b->geometry();
                const QString chi = QStringLiteral("the balloon %1 (%2 characters%3)")
                                        .arg(QDebug::toString(r)).arg(testo.size())
                                        .arg(intero ? QString() : QStringLiteral(", two lines"));
                if (!area.contains(r))
                    errore(chi + QStringLiteral(" leaves the window's area ") + QDebug::toString(area));
                for (QAbstractButton* p : pulsanti)
                    if (r.intersects(inFinestra(p)))
                        errore(chi + QStringLiteral(" covers the button %1 %2").arg(nome(p), QDebug::toString(inFinestra(p))));
                for (const auto& [cosa, dove] : testi)
                    if (r.intersects(dove))
                        errore(chi + QStringLiteral(" covers ") + cosa + u' ' + QDebug::toString(dove));
            }
        }
        b->setSizedToText(prima);
        // An empty text and hiding leave no balloon over the window for the next check.
        b->present(QString(), m->geometry());
        b->hide();
    }

    // Four texts from short to long; the last repeats a 22-character sentence twelve times, 264
    // characters in all.
    static QStringList testiFumetto()
    {
        return {QStringLiteral("Non c'è il piattino."),
                QStringLiteral("Trova la brolla che  possiede tutte le caratteristiche"),
                QStringLiteral("Guarda bene le brolle: vicino alla brolla c'è un biscotto, nella brolla c'è un "
                               "cucchiaino e sulla brolla sono disegnate stelline."),
                QStringLiteral("Questa è la mia voce. ").repeated(12)};
    }

    // Shows the window (or activates it again) and waits until it fills the
    // screen with its controls in place.
    template <class F>
    static bool attiva(F& f)
    {
        // As in the exercise tests, an activation is known by the count growing. Each wait allows
        // up to ten seconds, and the window must also take the whole available screen. The checks
        // sit in a lambda because the QTRY macros return on failure, and the result tells the
        // caller whether they passed.
        const quint64 prima = f.attivazioni();
        f.mostra();
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(f.attivazioni() > prima, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(f.geometry(), schermo, 10000);
        }();
        // Lets pending layout events run before the geometry is read.
        QCoreApplication::processEvents();
        return !QTest::currentTestFailed();
    }

    void rapporto(const QString& dove)
    {
        if (errori.isEmpty())
            return;
        // The heading and each fault go on their own indented line. The list is cleared before
        // QFAIL, which leaves only this function, so the caller goes on with an empty list.
        const QString t = dove + QStringLiteral(":\n  ") + errori.join(QStringLiteral("\n  "));
        errori.clear();
        QFAIL(qPrintable(t));
    }

private slots:
    void initTestCase()
    {
        if (!figlio())
            return;
        // The fonts the program shows its texts in.
        setupApplication(*qobject_cast<QGuiApplication*>(QCoreApplication::instance()), QStringLiteral("Brolle"));
        QFont::insertSubstitution(StiliTesto::FontCorsivo, QStringLiteral("Dancing Script"));
        // The environment is created only in the child, so the parent opens no windows.
        ambiente = std::make_unique<AmbienteProva>();
        // The end-of-program action is replaced by one that does nothing, so unloading the menu
        // cannot end the test process.
        FormMenu::setFineProgramma([] {});
        // The offscreen screen must have the size in LURENA_SCHERMO: "1280x1024" gives 1280 wide
        // and 1024 high.
        QCOMPARE(QGuiApplication::primaryScreen()->size(),
                 QSize(qEnvironmentVariable("LURENA_SCHERMO").section(u'x', 0, 0).toInt(),
                       qEnvironmentVariable("LURENA_SCHERMO").section(u'x', 1, 1).toInt()));
    }

    void init()
    {
        if (!figlio())
            return;
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ParlatoAttivo = true;
        Imp.ModalitaInput = 0;
        Imp.PassaggioLivelli = false;
        // The balloon is shown, so every window is also checked with it open.
        Imp.FumettoVisibile = true;
        RandomSource::instance().seed(5);
        errori.clear();
    }

    // --- the parent: one run per screen ----------------------------------------
    void schermi_data()
    {
        QTest::addColumn<QSize>("schermo");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void schermi()
    {
        if (figlio())
            return;
        QFETCH(QSize, schermo);
        // The offscreen platform reads one screen from a temporary JSON file: this size at 96 dpi,
        // with a pixel ratio of 1 and no frame margins, so a window's geometry can equal the
        // available screen.
        QTemporaryDir dir;
        QFile conf(dir.filePath(QStringLiteral("schermo.json")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "aula", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(schermo.width())
                       .arg(schermo.height())
                       .toUtf8());
        conf.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + conf.fileName());
        env.insert(QStringLiteral("LURENA_SCHERMO"),
                   QStringLiteral("%1x%2").arg(schermo.width()).arg(schermo.height()));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same program, run with the names of the four slots to check, so
        // schermi and its data do not run again in it.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("menu"), QStringLiteral("configurazione"),
                                                          QStringLiteral("esercizi"), QStringLiteral("indizi")});
        // Each screen gets up to five minutes (300000 ms).
        QVERIFY(p.waitForFinished(300000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        // A clean exit is not enough: QtTest's summary must also report no failures and no skipped
        // tests.
        QVERIFY2(out.contains(QStringLiteral(" 0 failed, 0 skipped")), qPrintable(out));
    }

    // --- the child: the windows on its screen -------------------------------------
    void menu()
    {
        if (!figlio())
            return;
        // Each text style gets a full check, with activity saving turned on.
        for (const QString& stile : {StiliTesto::Minuscolo, StiliTesto::Maiuscolo}) {
            Imp.StileTesto = stile;
            Imp.SalvaAttivita = true;
            FormMenu& m = FormMenu::instance();
            QVERIFY(attiva(m));
            controlla(m);
            // The captions keep clear of their pictures.
            for (int i = 0; i < int(std::size(m.Command1)); ++i) {
                // The caption begins at the left of the button's contents rectangle. With the
                // picture's right edge at 100 it must begin at 104 or later, and at 103 the gap
                // reported is 2.
                const QRect testo = m.Command1[i]->contentsRect().translated(inFinestra(m.Command1[i]).topLeft());
                const QRect figura = inFinestra(m.Image1[i]);
                if (testo.left() < figura.right() + 4)
                    errore(QStringLiteral("entry %1: its caption begins %2 pixels after its picture")
                               .arg(i).arg(testo.left() - figura.right() - 1));
            }
            m.scarica();
            rapporto(stile);
        }
    }

    void configurazione()
    {
        if (!figlio())
            return;
        FormConfigura& c = FormConfigura::instance();
        QVERIFY(attiva(c));
        // Each tab is shown and checked on its own, and reported under its own caption.
        for (int tab = 0; tab < c.TabStrip1->count(); ++tab) {
            c.TabStrip1->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            controlla(c);
            rapporto(c.TabStrip1->tabText(tab));
        }
        c.TabStrip1->setCurrentIndex(0);
        for (int i : {1, 2}) {
            // Each of the two user choices is clicked, and the page is checked with the controls
            // it shows.
            c.OptionUtente[i]->click();
            controlla(c);
            rapporto(c.OptionUtente[i]->text());
        }
        // The reason of a name that cannot be used, beside the field.
        c.TextNuovoUtente->setText(QStringLiteral("../questo/nome/non/va"));
        controlla(c);
        rapporto(QStringLiteral("Nuovo utente, invalid name"));
        c.scarica();
    }

    void esercizi_data()
    {
        QTest::addColumn<QString>("finestra");
        for (const char* n : {"FormEs1", "FormEs2", "FormEs5", "FormEs6", "FormEs7", "FormEs8"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    // Ten activations (ten returns from the print dialog or the gallery), at
    // every level.
    void esercizi()
    {
        if (!figlio())
            return;
        QFETCH(QString, finestra);
        CupExerciseWindow* f = nullptr;
        if (finestra == QLatin1String("FormEs1"))
            f = &FormEs1::instance();
        else if (finestra == QLatin1String("FormEs2"))
            f = &FormEs2::instance();
        else if (finestra == QLatin1String("FormEs5"))
            f = &FormEs5::instance();
        else if (finestra == QLatin1String("FormEs6"))
            f = &FormEs6::instance();
        else if (finestra == QLatin1String("FormEs7"))
            f = &FormEs7::instance();
        else
            f = &FormEs8::instance();
        // Ten activations in a row, before any checks.
        for (int i = 0; i < 10; ++i)
            QVERIFY(attiva(*f));
        SpeakingCharacter* m = f->Merlino.get();
        QVERIFY(m && !m->isHidden());
        // The character may grow to at most twice its design size in each direction.
        QVERIFY(m->width() <= 2 * m->designSize().width() && m->height() <= 2 * m->designSize().height());
        // Levels are numbered from 1, so the menu entry at index 0 is never clicked.
        for (int livello = 1; livello < f->mnuLiv.size(); ++livello) {
            f->mnuLiv_Click(livello);
            QCoreApplication::processEvents();
            controlla(*f);
            rapporto(QStringLiteral("level %1").arg(livello));
        }
        f->scarica();
    }

    void indizi_data()
    {
        QTest::addColumn<bool>("intrusi");
        QTest::addColumn<int>("livello");
        for (const bool intrusi : {false, true})
            for (int livello = 1; livello <= 5; ++livello)
                QTest::addRow("%s level %d", intrusi ? "FormEs6" : "FormEs7", livello) << intrusi << livello;
    }
    // The longest clues the exercise can list (for each attribute the widest
    // of its clues in the list's font), in each text style at the player's
    // text size: all seven lines whole in the list, with no scroll bar.
    void indizi()
    {
        if (!figlio())
            return;
        QFETCH(bool, intrusi);
        QFETCH(int, livello);
        // FormEs6 is used through a reference to FormEs7, its base class, so both exercises share
        // the same list and logic.
        FormEs7& f = intrusi ? static_cast<FormEs7&>(FormEs6::instance()) : FormEs7::instance();
        for (const QString& stile : {StiliTesto::Minuscolo, StiliTesto::Maiuscolo, StiliTesto::Corsivo}) {
            Imp.StileTesto = stile;
            // The cursive style uses the cursive font; the other styles use the font the player
            // chose.
            Imp.FontTesto = stile == StiliTesto::Corsivo ? StiliTesto::FontCorsivo : Imp.FontScelto;
            QVERIFY(attiva(f));
            f.mnuLiv_Click(livello);
            QCoreApplication::processEvents();
            QPlainTextEdit* t = f.Text1;
            QFont font = t->font();
            // The lines are measured at the player's text size, not at the size the list happens
            // to have.
            font.setPointSize(Imp.DimensioneFont);
            const QFontMetrics fm(font);
            QStringList righe;
            // For each attribute its possible clues are listed in the current style and the widest
            // is kept; one line per attribute makes the seven lines.
            for (int k = 1; k <= NumeroAttributi; ++k) {
                QString piuLunga;
                for (const QString& frase : IndiziPossibili(k, Imp.TabellaColori)) {
                    const QString riga = IndizioElencato(frase, stile);
                    if (fm.horizontalAdvance(riga) > fm.horizontalAdvance(piuLunga))
                        piuLunga = riga;
                }
                righe << piuLunga;
            }
            // The lines are written into the logic, joined by CRLF and ended with one, and
            // statoCambiato makes the window fill its list again from them.
            f.logica().Indizi.testo = righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            emit f.logica().statoCambiato();
            QCoreApplication::processEvents();
            const QString dove = QStringLiteral("%1, %2").arg(f.windowTitle(), stile);
            // The list must show one block per attribute.
            QCOMPARE(t->document()->blockCount(), NumeroAttributi);
            if (t->verticalScrollBar()->isVisible() || t->verticalScrollBar()->maximum() > 0)
                errore(QStringLiteral("a scroll bar over the clues (font %1 pt)").arg(t->font().pointSize()));
            if (t->horizontalScrollBar()->isVisible())
                errore(QStringLiteral("a horizontal scroll bar over the clues"));
            const QRect vista = t->viewport()->rect();
            for (QTextBlock b = t->document()->begin(); b.isValid(); b = b.next()) {
                QTextCursor inizio(b);
                QTextCursor fine(b);
                fine.movePosition(QTextCursor::EndOfBlock);
                // A line is whole when the rectangles of its first and last cursor positions both
                // lie inside the viewport.
                const QRect r = t->cursorRect(inizio).united(t->cursorRect(fine));
                if (!vista.contains(r))
                    errore(QStringLiteral("the clue \"%1\" %2 is not whole in the list %3 (font %4 pt)")
                               .arg(b.text(), QDebug::toString(r), QDebug::toString(vista))
                               .arg(t->font().pointSize()));
            }
            controlla(f);
            // LURENA_SHOTS=<folder>: a picture of the window, the character
            // saying the longest clue in its balloon.
            const QString foto = qEnvironmentVariable("LURENA_SHOTS");
            if (!foto.isEmpty() && f.Merlino) {
                f.Merlino->balloon()->present(righe.value(6), f.Merlino->geometry());
                f.Merlino->balloon()->show();
                f.Merlino->balloon()->raise();
                // The picture is named by folder, window, screen, level and style.
                f.grab().save(QStringLiteral("%1/%2_%3_livello%4_%5.png")
                                  .arg(foto, f.objectName(), qEnvironmentVariable("LURENA_SCHERMO"))
                                  .arg(livello)
                                  .arg(stile));
                f.Merlino->balloon()->hide();
            }
            rapporto(dove);
            // rapporto's QFAIL returns only from rapporto, so the loop stops here after the first
            // style that fails.
            if (QTest::currentTestFailed())
                break;
        }
        f.scarica();
    }
};

QTEST_MAIN(TestFinestreSchermi)
#include "tst_FinestreSchermi.moc"
