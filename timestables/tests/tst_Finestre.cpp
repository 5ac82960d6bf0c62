// SPDX-License-Identifier: GPL-3.0-or-later
// The trainer's windows driven as a pupil and a teacher would.
#include "RegistroLavori.h"
#include "frmAccessoLavori.h"
#include "frmGriglia.h"
#include "frmLavori.h"
#include "frmInizio.h"
#include "frmTabella.h"
#include "mdlApplicazione.h"
#include "RandomSource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QMenuBar>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// Answers every message box that opens, remembering its text.
class Risponditore : public QObject
{
public:
    // Every 10 ms the timer looks at the active modal widget. A modal box runs its own event loop,
    // so the timer still fires while the tested code waits on it. Modal widgets that are not
    // message boxes are left alone.
    explicit Risponditore(QMessageBox::StandardButton b = QMessageBox::Ok)
        : m_bottone(b)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The text and the default button are recorded before answering, so tests can check
            // both.
            testi << box->text();
            predefiniti << box->standardButton(box->defaultButton());
            // Each box takes the next queued answer; once the queue is empty, m_bottone keeps the
            // last answer for any further box.
            if (!m_sequenza.isEmpty())
                m_bottone = m_sequenza.takeFirst();
            // NoButton presses Return instead, so the box's own default button decides.
            if (m_bottone == QMessageBox::NoButton) { // Enter, as a stray key would
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            // If the box lacks the chosen button, the first of its buttons is clicked.
            QAbstractButton* b = box->button(m_bottone);
            if (!b)
                b = box->buttons().value(0);
            b->click();
        });
        m_timer.start(10);
    }
    // One answer per box, in turn; the last one stays for any further box.
    explicit Risponditore(const QList<QMessageBox::StandardButton>& sequenza)
        : Risponditore(sequenza.value(0))
    {
        // The delegated constructor has already started the timer with the first answer. Because
        // the whole list is stored, the first box takes that same answer again from the queue. An
        // empty list gives NoButton through value(0), so every box gets Enter.
        m_sequenza = sequenza;
    }
    // Texts of the boxes answered, in the order they appeared.
    QStringList testi;
    // Default button of each answered box, in the same order as testi.
    QList<QMessageBox::StandardButton> predefiniti;
    QList<QMessageBox::StandardButton> m_sequenza;
    QMessageBox::StandardButton m_bottone;

private:
    // Owned by the object, so a Risponditore answers boxes only while it is in scope.
    QTimer m_timer;
};

class TestFinestre : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    template <typename T>
    static T* trova(QWidget* w, const QString& nome)
    {
        // qFatal ends the whole run and names the missing control, so a renamed control fails
        // loudly instead of returning null to the caller.
        T* c = w->findChild<T*>(nome);
        if (!c)
            qFatal("no control %s", qPrintable(nome));
        return c;
    }

    void preparaLista(int concessi)
    {
        // The windows read the shared instance, so that instance is reset, pointed at the
        // temporary folder and started at index 6, which with seed 1 is the table of 7.
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        // The register file is removed so the size checks that follow start from nothing.
        QFile::remove(m.PercorsoRegistro);
        m.NomeStudente = QStringLiteral("Giulia");
        m.TentativiConcessi = concessi;
        RandomSource rnd(1);
        QCOMPARE(m.Avvia(true, 6, rnd), mdlApplicazione::Avvio::Lista);
    }

private slots:
    void initTestCase()
    {
        // Points the user configuration at the temporary folder before any QSettings is made, so
        // the login code and question read and written below stay out of the real settings.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    void listaCompleta()
    {
        preparaLista(2);
        frmTabella f(nullptr);
        f.show();
        auto* timer = trova<QPushButton>(&f, "cmdTimer");
        auto* controlla = trova<QPushButton>(&f, "cmdControlla");
        // The check button stays disabled until the timer button is clicked, and that button then
        // hides itself.
        QVERIFY(!controlla->isEnabled());
        QTest::mouseClick(timer, Qt::LeftButton);
        QVERIFY(controlla->isEnabled());
        QVERIFY(timer->isHidden());

        Risponditore r;
        auto* t0 = trova<QLineEdit>(&f, "txt1_0");
        // A letter in an answer box raises the warning and empties the box; QTRY_COMPARE leaves
        // room for the box to be answered by the timer.
        QTest::keyClicks(t0, "a");
        QTRY_COMPARE(r.testi.size(), 1);
        QCOMPARE(r.testi[0], QStringLiteral("ATTENZIONE: la risposta deve essere un NUMERO!"));
        QCOMPARE(t0->text(), QString());

        for (int i = 0; i <= 10; ++i)
            trova<QLineEdit>(&f, QStringLiteral("txt1_%1").arg(i))->setText(QString::number(7 * i));
        // Row 3 expects 21, so 20 leaves one wrong row out of eleven.
        trova<QLineEdit>(&f, "txt1_3")->setText("20");
        QTest::mouseClick(controlla, Qt::LeftButton);
        // The check reports the time used in a box. After a check that leaves attempts, the
        // register must stay empty or absent.
        QVERIFY(r.testi.last().startsWith("Tempo Utilizzato: 00:00:"));
        QCOMPARE(trova<QLabel>(&f, "lblR1_3")->text(), QStringLiteral("errore - ritenta"));
        QCOMPARE(trova<QLineEdit>(&f, "txt1_3")->text(), QString());
        QVERIFY(!trova<QLineEdit>(&f, "txt1_2")->isEnabled());
        QCOMPARE(trova<QLabel>(&f, "lblMsg")->text(), QStringLiteral("... ti resta 1 tentativo"));
        QCOMPARE(trova<QLabel>(&f, "lblRisp")->text(), QStringLiteral("GIUSTE 10, SBAGLIATE 1"));
        QVERIFY(!trova<QLabel>(&f, "imgBravoVedo")->isVisible());
        QVERIFY(!QFile::exists(mdlApplicazione::instance().PercorsoRegistro)
                || QFileInfo(mdlApplicazione::instance().PercorsoRegistro).size() == 0);

        // Enter in an answer box checks like the button.
        auto* t3 = trova<QLineEdit>(&f, "txt1_3");
        // Enter in row 3 runs the check: the second attempt is right, the images show, the check
        // button disables, and the work reaches the register at 15 * 279 bytes.
        QTest::keyClicks(t3, "21");
        QTest::keyClick(t3, Qt::Key_Return);
        QCOMPARE(trova<QLabel>(&f, "lblMsg")->text(), QStringLiteral("In 2 tentativi"));
        QVERIFY(trova<QLabel>(&f, "imgBravoVedo")->isVisible());
        QVERIFY(trova<QLabel>(&f, "imgManiVedo")->isVisible());
        QVERIFY(!controlla->isEnabled());
        QCOMPARE(QFileInfo(mdlApplicazione::instance().PercorsoRegistro).size(), 15 * 279);
        // Enter after the end appends nothing more.
        QTest::keyClick(t3, Qt::Key_Return);
        // The size is unchanged after another Enter, so the ended exercise writes nothing more.
        QCOMPARE(QFileInfo(mdlApplicazione::instance().PercorsoRegistro).size(), 15 * 279);
    }

    void listaRegistroNonScrivibile()
    {
        preparaLista(1);
        auto& m = mdlApplicazione::instance();
        // A path inside a missing folder makes the register write fail.
        m.PercorsoRegistro = m_dir.filePath("manca/Numbolario.txt");
        frmTabella f(nullptr);
        f.show();
        QTest::mouseClick(trova<QPushButton>(&f, "cmdTimer"), Qt::LeftButton);
        Risponditore r(QMessageBox::Cancel);
        QTest::mouseClick(trova<QPushButton>(&f, "cmdControlla"), Qt::LeftButton);
        // Two boxes appear, the time and then the write error, which gets Cancel; the work stays
        // queued in LavoriInAttesa and the exercise still ends.
        QCOMPARE(r.testi.size(), 2);
        QVERIFY(r.testi[1].startsWith("Non è stato possibile scrivere il lavoro nel registro dei lavori"));
        QCOMPARE(m.LavoriInAttesa.size(), 1); // kept, not dropped
        QCOMPARE(trova<QLabel>(&f, "lblMsg")->text(), QStringLiteral("Tentativi esauriti"));
        // The folder comes back: the kept work goes in whole with the next one.
        QVERIFY(QDir(m_dir.path()).mkpath("manca"));
        QString err;
        // Once the folder exists, RegistraInAttesa writes the queued work and reaches the same
        // size as a direct write.
        QVERIFY(m.RegistraInAttesa(&err));
        QCOMPARE(QFileInfo(m.PercorsoRegistro).size(), 15 * 279);
    }

    void grigliaInvioTogliRosa()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        m.NomeStudente = QStringLiteral("Marco");
        m.TentativiConcessi = 2;
        RandomSource rnd(1);
        QCOMPARE(m.Avvia(false, -1, rnd), mdlApplicazione::Avvio::Griglia);
        frmGriglia f(nullptr);
        f.show();
        QCOMPARE(trova<QLineEdit>(&f, "txtStudente")->text(), QStringLiteral("ATTENZIONE: Marco al lavoro!"));
        QCOMPARE(trova<QLineEdit>(&f, "txtStato")->text(), QStringLiteral("Di fila ,tentativi a disposizione: 2"));
        auto* b5 = trova<QLineEdit>(&f, "txtT5");
        // The grid boxes stay hidden until the timer button starts the exercise.
        QVERIFY(b5->isHidden());
        QTest::mouseClick(trova<QPushButton>(&f, "cmdTimer"), Qt::LeftButton);
        QVERIFY(!b5->isHidden());
        Risponditore r;
        QTest::keyClicks(b5, "9");
        // Enter in box 5 checks at once. Nothing counts as right; box 5 loses its pink while the
        // other wrong boxes, such as 6, are pink.
        QTest::keyClick(b5, Qt::Key_Return);
        QCOMPARE(trova<QLabel>(&f, "lblRisp")->text(), QStringLiteral("GIUSTE 0, SBAGLIATE 121"));
        QVERIFY(!f.esercizio().caselle[5].rosa);   // the box where Enter was pressed
        QVERIFY(f.esercizio().caselle[6].rosa);
        QCOMPARE(trova<QLabel>(&f, "lblMsg")->text(), QStringLiteral("... ti resta 1 tentativo"));
        // Every box from 0 to 120 receives its own tag, so the second check is all right.
        for (int i = 0; i <= 120; ++i)
            trova<QLineEdit>(&f, QStringLiteral("txtT%1").arg(i))->setText(f.esercizio().caselle[i].tag);
        QTest::mouseClick(trova<QPushButton>(&f, "cmdControlla"), Qt::LeftButton);
        QCOMPARE(trova<QLabel>(&f, "lblMsg")->text(), QStringLiteral("In 2 tentativi"));
        QVERIFY(trova<QLabel>(&f, "imgManiVedo9")->isVisible());
        // After one grid work the register holds 16 * 279 bytes, 279 more than after a list work.
        QCOMPARE(QFileInfo(m.PercorsoRegistro).size(), 16 * 279);
    }

    void accessoEVisore()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        // Three works from two pupils, with Ada twice.
        QVERIFY(RegistroLavori(m.PercorsoRegistro)
                    .accoda({{"Ada", {"uno", "due"}}, {"Bea", {"tre"}}, {"Ada", {"quattro"}}}));

        {
            frmAccessoLavori login(nullptr);
            login.show();
            auto* pwd = trova<QLineEdit>(&login, "txtPWD");
            QCOMPARE(trova<QLabel>(&login, "Label2")->text(), QStringLiteral("Quanto fa 8 x 9 + 2 ?"));
            Risponditore r;
            // Four wrong codes, one of them with a leading blank, each bring a box and empty the
            // field.
            for (const char* c : {" 74", "75", "7", "47"}) {
                pwd->setText(QString::fromLatin1(c));
                QTest::keyClick(pwd, Qt::Key_Return);
                QCOMPARE(pwd->text(), QString());
            }
            pwd->setText("74");
            QTest::mouseClick(trova<QPushButton>(&login, "cmdOk"), Qt::LeftButton);
            // The fifth try, even with 74, brings the final warning, and the dialog ends rejected
            // and hidden.
            QCOMPARE(r.testi.size(), 5);
            QCOMPARE(r.testi[3], QStringLiteral("Password errata"));
            QCOMPARE(r.testi[4], QStringLiteral("Password errata....non fare il furbo!"));
            QCOMPARE(login.result(), int(QDialog::Rejected));
            QVERIFY(login.isHidden());
        }
        {
            // The teacher's own code and question, from the settings.
            QSettings s(QSettings::IniFormat, QSettings::UserScope, "Numbolario", "Numbolario");
            // The first login stored its code in the settings. Replacing the code and the question
            // shows that the login reads both back.
            QCOMPARE(s.value("Accesso/Codice").toString(), QStringLiteral("74"));
            s.setValue("Accesso/Codice", "2024");
            s.setValue("Accesso/Domanda", "Quanto fa 2000 + 24 ?");
            s.sync();
            frmAccessoLavori login(nullptr);
            login.show();
            QCOMPARE(trova<QLabel>(&login, "Label2")->text(), QStringLiteral("Quanto fa 2000 + 24 ?"));
            Risponditore r;
            auto* pwd = trova<QLineEdit>(&login, "txtPWD");
            pwd->setText("74");
            QTest::keyClick(pwd, Qt::Key_Return);
            QCOMPARE(r.testi.value(0), QStringLiteral("Password errata"));
            // The right code opens the viewer; closing it closes the login.
            QTimer::singleShot(200, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "frmLavori" && w->isVisible())
                        w->close();
            });
            pwd->setText("2024");
            QTest::keyClick(pwd, Qt::Key_Return);
            QCOMPARE(login.result(), int(QDialog::Accepted));
            // The name is empty after the login, so the viewer built next lists every pupil's
            // works.
            QCOMPARE(m.NomeStudente, QString());
        }

        frmLavori v(nullptr);
        v.show();
        const QString dashes = QString(56, '-');
        // All works appear in register order, each followed by a line of 56 dashes.
        QCOMPARE(v.testoLavori(), "uno\ndue\n" + dashes + "\ntre\n" + dashes + "\nquattro\n" + dashes + "\n");
        m.NomeStudente = "Ada";
        // With a student name set, MostraLavori keeps only that pupil's works.
        v.MostraLavori();
        QCOMPARE(v.testoLavori(), "uno\ndue\n" + dashes + "\nquattro\n" + dashes + "\n");
        // The list holds each name once, Ada and Bea, under the placeholder "Elenco Studenti".
        v.RiempiElenco();
        auto* cmb = v.findChild<QComboBox*>("cmbStudenti");
        QCOMPARE(cmb->count(), 2);
        QCOMPARE(cmb->currentText(), QStringLiteral("Elenco Studenti"));

        Risponditore si(QMessageBox::Yes);
        // A Yes to the question deletes the register file and empties the view.
        v.mnuCancella_Click();
        QCOMPARE(si.testi.size(), 1);
        QCOMPARE(si.testi[0], QStringLiteral("Cancellazione di tutti i lavori registrati"));
        QVERIFY(!QFile::exists(m.PercorsoRegistro));
        QCOMPARE(v.testoLavori(), QString());
        // Erasing again with no register: only the question, no error.
        v.mnuCancella_Click();
        QCOMPARE(si.testi.size(), 2);
        // Showing all with no register leaves the view empty, and afterwards the register file
        // must exist.
        v.mnuTutti_Click();
        QCOMPARE(v.testoLavori(), QString());
        QVERIFY(QFile::exists(m.PercorsoRegistro));
        v.close();
        // Closing the viewer clears the student name again.
        QCOMPARE(m.NomeStudente, QString());
    }

    // The teacher chooses a pupil in "Elenco studenti": with the mouse in the
    // list, or by typing part of the name and picking it from the narrowed
    // list.  Names differing only by case are different pupils.
    void sceltaDallElenco()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        QVERIFY(RegistroLavori(m.PercorsoRegistro)
                    .accoda({{"Ada", {"uno"}}, {"Bea", {"due"}}, {"ada", {"tre"}}, {"Ada", {"quattro"}}}));
        const QString dashes = QString(56, '-');
        frmLavori v(nullptr);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* cmb = trova<QComboBox>(&v, "cmbStudenti");
        auto* studenti = v.findChild<QAction*>("mnuStudenti");
        QVERIFY(studenti);

        studenti->trigger();
        QVERIFY(!cmb->isHidden());
        QCOMPARE(cmb->currentText(), QStringLiteral("Elenco Studenti"));
        QCOMPARE(cmb->count(), 3);
        cmb->showPopup();
        QAbstractItemView* lista = cmb->view();
        QTRY_VERIFY(lista->isVisible());
        // Clicking row 2 of the open list picks "ada" and hides the combo; the print text matches
        // the view but with CRLF line ends.
        const QRect riga = lista->visualRect(cmb->model()->index(2, 0)); // "ada"
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, riga.center());
        QTRY_VERIFY(cmb->isHidden());
        QCOMPARE(v.testoLavori(), "tre\n" + dashes + "\n");
        QCOMPARE(v.testoDaStampare(), "tre\r\n" + dashes + "\r\n");

        // Typing narrows the list, without losing what is typed.
        studenti->trigger();
        // Matching is by containment, not by prefix: "d" and "da" both find "Ada" and "ada" and
        // nothing else, while the combo itself keeps all three names.
        QTest::keyClicks(cmb->lineEdit(), "d");
        QCOMPARE(cmb->lineEdit()->text(), QStringLiteral("d"));
        QCompleter* c = cmb->completer();
        QCOMPARE(c->completionCount(), 2); // "Ada" and "ada"
        QTest::keyClicks(cmb->lineEdit(), "a");
        QCOMPARE(c->completionCount(), 2);
        QTRY_VERIFY(c->popup()->isVisible());
        QAbstractItemView* stretta = c->popup();
        const QModelIndex primo = stretta->model()->index(0, 0);
        QCOMPARE(primo.data().toString(), QStringLiteral("Ada"));
        QTest::mouseClick(stretta->viewport(), Qt::LeftButton, {}, stretta->visualRect(primo).center());
        QTRY_VERIFY(cmb->isHidden());
        QCOMPARE(v.testoLavori(), "uno\n" + dashes + "\nquattro\n" + dashes + "\n");
        QCOMPARE(cmb->count(), 3);

        // A whole name typed and confirmed with Enter.
        studenti->trigger();
        // A whole name typed and confirmed with Enter selects that pupil just like a click does.
        QTest::keyClicks(cmb->lineEdit(), "Bea");
        QTest::keyClick(cmb->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(cmb->isHidden());
        QCOMPARE(v.testoLavori(), "due\n" + dashes + "\n");

        // The works cannot be edited; printing takes them from the register.
        auto* testo = trova<QPlainTextEdit>(&v, "txtLavori");
        // The text is read-only: typing and Delete change neither the shown text nor the print
        // text.
        QVERIFY(testo->isReadOnly());
        testo->setFocus();
        QTest::keyClicks(testo, "cambiato");
        QTest::keyClick(testo, Qt::Key_Delete);
        QCOMPARE(v.testoLavori(), "due\n" + dashes + "\n");
        QCOMPARE(v.testoDaStampare(), "due\r\n" + dashes + "\r\n");
    }

    // Enter on the question that erases the register answers No.
    void cancellaConInvio()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        QVERIFY(RegistroLavori(m.PercorsoRegistro).accoda({{"Ada", {"uno"}}}));
        frmLavori v(nullptr);
        v.show();
        // NoButton sends Enter, and the box's default must be No, so the register keeps its single
        // work at 279 bytes.
        Risponditore invio(QMessageBox::NoButton);
        v.mnuCancella_Click();
        QCOMPARE(invio.testi, QStringList{"Cancellazione di tutti i lavori registrati"});
        QCOMPARE(invio.predefiniti.value(0), QMessageBox::No);
        QCOMPARE(QFileInfo(m.PercorsoRegistro).size(), 279);
        QCOMPARE(v.testoLavori(), "uno\n" + QString(56, '-') + "\n");
    }

    // With "Griglia" the table numbers are greyed yet readable on the grey
    // window.
    void numeriLeggibili()
    {
        const QString prima = QDir::currentPath();
        // frmInizio is built with the temporary folder as working directory, and the old directory
        // is restored at once so later tests are unaffected.
        QDir::setCurrent(m_dir.path());
        frmInizio f;
        QDir::setCurrent(prima);
        f.show();
        // Choosing the grid disables the table buttons. Their disabled text must differ from the
        // window background by at least 90 in qGray's 0-255 grey and must not equal the enabled
        // colour.
        trova<QRadioButton>(&f, "optGriglia")->click();
        auto* o = trova<QRadioButton>(&f, "optTab6");
        QVERIFY(!o->isEnabled());
        const QColor testo = o->palette().color(QPalette::Disabled, QPalette::WindowText);
        const QColor fondo = f.findChild<QWidget*>("area")->palette().color(QPalette::Window);
        QVERIFY2(qAbs(qGray(testo.rgb()) - qGray(fondo.rgb())) >= 90,
                 qPrintable(testo.name() + " on " + fondo.name()));
        // Still visibly greyed: not the enabled black.
        QVERIFY(testo != o->palette().color(QPalette::Active, QPalette::WindowText));
    }

    // Leaving with works the register did not take: Enter keeps the program
    // open, and the count agrees with its noun.
    void uscitaConLavoriInAttesa_data()
    {
        QTest::addColumn<int>("quanti");
        QTest::addColumn<QString>("testo");
        QTest::newRow("uno") << 1 << "Un lavoro finito non è stato scritto nel registro e andrebbe perduto.";
        QTest::newRow("due") << 2 << "2 lavori finiti non sono stati scritti nel registro e andrebbero perduti.";
    }
    void uscitaConLavoriInAttesa()
    {
        QFETCH(int, quanti);
        QFETCH(QString, testo);
        const QString prima = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        frmInizio f;
        QDir::setCurrent(prima);
        f.show();
        auto& m = mdlApplicazione::instance();
        // A path two missing folders deep makes writing the pending works fail when the window
        // closes.
        m.PercorsoRegistro = m_dir.filePath("nessuna/cartella/Numbolario.txt");
        m.LavoriInAttesa.clear();
        for (int i = 0; i < quanti; ++i)
            m.LavoriInAttesa.append(RegistroLavori::Lavoro{"Ada", {"uno"}});
        // The write-error box gets Cancel; the second box gets Enter, which must fall on its
        // default No.
        Risponditore r({QMessageBox::Cancel, QMessageBox::NoButton});
        // close returns false: the window stays open and the pending works are kept.
        QVERIFY(!f.close());
        QCOMPARE(r.testi.size(), 2);
        QVERIFY(r.testi[0].startsWith(quanti == 1 ? "Non è stato possibile scrivere il lavoro nel registro"
                                                  : "Non è stato possibile scrivere 2 lavori nel registro"));
        // One work takes the singular sentence; two take the plural with the number.
        QCOMPARE(r.testi[1], testo + "\n\nVuoi uscire lo stesso?");
        QCOMPARE(r.predefiniti[1], QMessageBox::No);
        QVERIFY(f.isVisible());
        QCOMPARE(m.LavoriInAttesa.size(), quanti);
        // Cleared so later tests start with no queued works.
        m.LavoriInAttesa.clear();
    }

    void tuttoSulloSchermo_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QSize>("schermo");
        // Five windows times three screen sizes give 15 rows, each named by window and size.
        for (const char* f : {"frmInizio", "frmTabella", "frmGriglia", "frmLavori", "frmAccessoLavori"})
            for (QSize s : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)})
                QTest::addRow("%s %dx%d", f, s.width(), s.height()) << QString::fromLatin1(f) << s;
    }

    // Every control lies inside its window on the screens a school has, the
    // hands and pictures that appear later included.
    void tuttoSulloSchermo()
    {
        QFETCH(QString, finestra);
        QFETCH(QSize, schermo);
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        m.NomeStudente = QStringLiteral("Giulia");
        RandomSource rnd(1);
        std::unique_ptr<QWidget> w;
        const QString prima = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // Only the exercise windows need the model started first, as a list (index 6) or as the
        // grid.
        if (finestra == "frmInizio") {
            w = std::make_unique<frmInizio>();
        } else if (finestra == "frmTabella") {
            QCOMPARE(m.Avvia(true, 6, rnd), mdlApplicazione::Avvio::Lista);
            w = std::make_unique<frmTabella>(nullptr);
        } else if (finestra == "frmGriglia") {
            QCOMPARE(m.Avvia(false, -1, rnd), mdlApplicazione::Avvio::Griglia);
            w = std::make_unique<frmGriglia>(nullptr);
        } else if (finestra == "frmLavori") {
            w = std::make_unique<frmLavori>(nullptr);
        } else {
            w = std::make_unique<frmAccessoLavori>(nullptr);
        }
        QDir::setCurrent(prima);
        // The largest window the screen leaves room for (a panel and a title).
        const QSize spazio = schermo - QSize(0, 60);
        if (w->minimumSize().width() > spazio.width() || w->minimumSize().height() > spazio.height())
            QFAIL("the window cannot fit the screen");
        // The login dialog is sized at its size hint bounded by the space; every other window
        // fills the space.
        if (finestra == "frmAccessoLavori")
            w->resize(w->sizeHint().boundedTo(spazio));
        else
            w->resize(spazio);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Pending events are processed so layouts settle before positions are read.
        QCoreApplication::processEvents();
        const QRect dentro = w->rect();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Skips child windows and children of hidden inner widgets. Widgets placed directly in
            // the window are checked even while hidden, which covers the hands and pictures that
            // appear later.
            if (c->isWindow() || (!c->parentWidget()->isWindow() && c->parentWidget()->isHidden()))
                continue;
            // The menu bar and zero-size widgets are not checked.
            if (qobject_cast<QMenuBar*>(c) || c->size().isEmpty())
                continue;
            // mapTo gives the child's origin in window coordinates, and the whole rectangle must
            // lie inside the window.
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            QVERIFY2(dentro.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                                                        .arg(c->objectName())
                                                        .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                                        .arg(dentro.width()).arg(dentro.height())));
        }
    }
};

// The tests show real widgets, so the main that creates a QApplication is used.
QTEST_MAIN(TestFinestre)
#include "tst_Finestre.moc"
