// SPDX-License-Identifier: GPL-3.0-or-later
#include "AiutiFinestre.h"
#include "AmbienteProva.h"
#include "CommDlgs.h"
#include "Dialoghi.h"
#include "FileRisultati.h"
#include "Form1.h"
#include "FormEserciziEseguiti.h"
#include "FormInfo.h"
#include "FormMenu.h"
#include "FormRegistry.h"
#include "ImmagineSvg.h"
#include "ImpostazioniFile.h"
#include "Messaggi.h"
#include "StampaFPB.h"
#include "VociMenu.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// A stand-in exercise window for entry 0.
class FinestraProva : public BrolleWindow
{
public:
    // Returns the one FinestraProva of the run. It is made with new on the first call and never
    // deleted, so the same object outlives each test's chiudiTutto and is the window that menu
    // entry 0 shows in every test.
    static FinestraProva& instance()
    {
        static auto* f = new FinestraProva;
        return *f;
    }

private:
    // Private, so instance() is the only way to get a FinestraProva.
    FinestraProva() : BrolleWindow(QStringLiteral("FinestraProva"), 3000, 2000) {}
};

// Returns the text of the grid cell at row r and column c, or an empty string when no item was
// ever set there. This lets tests compare empty cells, such as row 2 column 1 of the results grid,
// without dereferencing a null item.
QString testoCella(QTableWidget* g, int r, int c)
{
    auto* it = g->item(r, c);
    return it ? it->text() : QString();
}

// Meant to run inside an alProssimoDialogo callback. It checks that the widget is the program's
// file dialog, named "DialogoFile", writes the path into the name field and accepts. A failing
// QVERIFY here leaves only this helper, not the test.
void scegliFile(QWidget* w, const QString& percorso)
{
    auto* d = qobject_cast<QFileDialog*>(w);
    QVERIFY(d);
    QCOMPARE(d->objectName(), QStringLiteral("DialogoFile"));
    // What a person types in the name field (selectFile() leaves a focused field alone).
    auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nome);
    nome->setText(percorso);
    // Called through QDialog because QFileDialog declares accept() protected. The call is virtual,
    // so the file dialog's own accept still runs and reads the typed name.
    static_cast<QDialog*>(d)->accept();
}

} // namespace

// Drives the real windows with real widgets. Every test starts with no loaded window, a fresh
// AmbienteProva and empty counters. Each dialog a test expects is answered by a callback
// registered with alProssimoDialogo before the call that opens it.
class TestFinestre : public QObject
{
    Q_OBJECT

    std::unique_ptr<AmbienteProva> amb;
    // Texts of the message boxes answered by rispondiMessaggi, in order. Tests compare the whole
    // list, so an unexpected extra box shows up as a failure.
    QStringList messaggi;
    // How many times the end-of-program hook installed in initTestCase ran during the current
    // test.
    int fine = 0;

    // Unloads every loaded window, then processes pending events so the closes finish before the
    // next test begins.
    void chiudiTutto()
    {
        for (BrolleWindow* w : BrolleWindow::loadedWindows())
            w->scarica();
        QCoreApplication::processEvents();
    }

    // QTRY_VERIFY polls until the menu has been activated at least once and is visible. The extra
    // qWait processes events for another 20 ms before the test starts clicking.
    void mostraMenu()
    {
        FormMenu& m = FormMenu::instance();
        m.mostra();
        QTRY_VERIFY(m.attivazioni() > 0 && m.isVisible());
        QTest::qWait(20);
    }

    // Answers every message box with its default (Yes or OK), recording its text.
    void rispondiMessaggi(int quanti)
    {
        // Queues quanti one-shot callbacks, one per expected dialog. A dialog that is not a
        // QMessageBox still uses up a callback and is left open.
        for (int i = 0; i < quanti; ++i)
            alProssimoDialogo([this](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    messaggi << box->text();
                    QCOMPARE(box->windowTitle(), QStringLiteral("Brolle"));
                    // A question that offers Yes is answered Yes, and an information box is
                    // answered OK. This is how "Avvio la stampa?" gets Yes in the printing test.
                    box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
                }
            });
    }

private slots:
    void initTestCase()
    {
        // Entry 0 opens a stand-in window; entries 1-5 and the configuration
        // have none, whatever windows the program has.
        FormRegistry::add(0, [] { FinestraProva::instance().mostra(); });
        for (int i = 1; i <= 5; ++i)
            FormRegistry::remove(i);
        FormRegistry::remove(FormMenu::VoceConfigurazione);
        // The hook only counts, so leaving the menu never ends the test process, and
        // esciSalvaEFinisce and chiusoDaFuori can check that the program would have ended exactly
        // once.
        FormMenu::setFineProgramma([this] { ++fine; });
    }

    void init()
    {
        // Windows are unloaded before the environment is replaced, so nothing shown is still open
        // when the next AmbienteProva takes over.
        chiudiTutto();
        amb = std::make_unique<AmbienteProva>();
        messaggi.clear();
        fine = 0;
    }

    void cleanup()
    {
        // Same order as in init: windows go first, while the environment they were opened in still
        // exists.
        chiudiTutto();
        amb.reset();
    }

    // --- the main menu ---

    void testiDelleVoci_data()
    {
        QTest::addColumn<QString>("stile");
        QTest::addColumn<QString>("voce2");
        QTest::addColumn<QString>("voce6");
        // Every entry text begins with a newline. "maiuscolo" upper-cases the text, while
        // "corsivo" keeps the lower case of "minuscolo" and only changes the font.
        QTest::newRow("minuscolo") << "minuscolo" << "\ntrova le\ndifferenze" << "\nesci";
        QTest::newRow("maiuscolo") << "maiuscolo" << "\nTROVA LE\nDIFFERENZE" << "\nESCI";
        QTest::newRow("corsivo") << "corsivo" << "\ntrova le\ndifferenze" << "\nesci";
    }

    void testiDelleVoci()
    {
        QFETCH(QString, stile);
        QFETCH(QString, voce2);
        QFETCH(QString, voce6);
        Brolle::Imp.StileTesto = stile;
        // The italic style is paired with the "Indis1" family and the others with "arial". The
        // checks below expect entry 3 to carry exactly this family, in bold.
        Brolle::Imp.FontTesto = stile == "corsivo" ? "Indis1" : "arial";
        mostraMenu();
        FormMenu& m = FormMenu::instance();
        QCOMPARE(m.Command1[2]->text(), voce2);
        QCOMPARE(m.Command1[6]->text(), voce6);
        QCOMPARE(m.Command1[0]->text(), stile == "maiuscolo" ? QString("\nVERO O FALSO") : QString("\nvero o falso"));
        QCOMPARE(m.Command1[3]->font().family(), Brolle::Imp.FontTesto);
        QVERIFY(m.Command1[3]->font().bold());
    }

    void dimensioneDelFont_data()
    {
        QTest::addColumn<int>("larghezza");
        // Width 0: 14 points already measures at least 0, and one point less could never measure
        // below 0, so the checks in dimensioneDelFont accept only 14.
        QTest::newRow("nulla") << 0;
        QTest::newRow("stretta") << 40;
        QTest::newRow("media") << 150;
        QTest::newRow("larga") << 400;
    }

    void dimensioneDelFont()
    {
        // The smallest size from 14 up whose measure is at least the label's width.
        QFETCH(int, larghezza);
        const int punti = VociMenu::DimensioneFontVoci(larghezza);
        QVERIFY(punti >= 14);
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(punti);
        // Together with the check below, this brackets the result. The size fits, meaning its
        // measure is at least the width, and one point less would not fit, which proves it is the
        // smallest. At 14 only the first check applies, because 14 is the floor.
        QVERIFY(QFontMetricsF(f).horizontalAdvance(VociMenu::TestoMisura) >= larghezza);
        if (punti > 14) {
            f.setPointSize(punti - 1);
            QVERIFY(QFontMetricsF(f).horizontalAdvance(VociMenu::TestoMisura) < larghezza);
        }
    }

    void ilMenuAdattaIlFontAlleVoci()
    {
        mostraMenu();
        FormMenu& m = FormMenu::instance();
        const int primo = m.puntiVoci();
        // Here the size is computed from entry 0's actual width, with the label itself passed as a
        // second argument, and every label must share that one size.
        QCOMPARE(primo, VociMenu::DimensioneFontVoci(m.Command1[0]->width(), m.Command1[0]));
        for (QLabel* l : m.voci())
            QCOMPARE(l->font().pointSize(), primo);
        // A wider window, wider labels: a larger size, never a smaller one.
        m.resize(m.width() * 2, m.height() * 2);
        // QTRY_VERIFY because the new width reaches the labels through layout events after resize.
        QTRY_VERIFY(m.puntiVoci() > primo);
    }

    void avviaUnEsercizio()
    {
        mostraMenu();
        FormMenu& m = FormMenu::instance();
        QVERIFY(m.Command1[0]->isEnabled());
        // An entry is usable exactly when its window is there; one without a
        // window starts nothing.
        int senzaFinestra = -1;
        // Covers the entries before VoceEsci. Each must be enabled exactly when FormRegistry has a
        // window for it, and the first one without a window is remembered for the click below.
        for (int i = 1; i < VociMenu::VoceEsci; ++i) {
            QCOMPARE(m.Command1[i]->isEnabled(), FormRegistry::has(i));
            if (senzaFinestra < 0 && !FormRegistry::has(i))
                senzaFinestra = i;
        }
        if (senzaFinestra > 0) {
            // Clicking an entry with no window must leave the menu loaded and add no row to the
            // results.
            QTest::mouseClick(m.Command1[senzaFinestra], Qt::LeftButton);
            QVERIFY(m.isLoaded());
            QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 0);
        }

        // The picture of entry 0 starts the exercise as the label would. Row 1 of the results gets
        // "Vero - falso", the cell at row 0 column 0 stays empty, the menu unloads and
        // FinestraProva is shown.
        QTest::mouseClick(m.Image1[0], Qt::LeftButton);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 1);
        QCOMPARE(Brolle::EserciziEseguiti.cella(1, 0), QStringLiteral("Vero - falso"));
        QCOMPARE(Brolle::EserciziEseguiti.cella(0, 0), QString());
        QVERIFY(!m.isLoaded());
        QVERIFY(FinestraProva::instance().isVisible());
    }

    void inScansioneIlClicNonAvvia_data()
    {
        QTest::addColumn<int>("modalita");
        QTest::newRow("manuale") << 1;
        QTest::newRow("automatica") << 2;
        QTest::newRow("frecce") << 3;
    }

    void inScansioneIlClicNonAvvia()
    {
        QFETCH(int, modalita);
        Brolle::Imp.ModalitaInput = modalita;
        mostraMenu();
        FormMenu& m = FormMenu::instance();
        // In every scanning mode a mouse click starts nothing: neither entry 0's label nor picture
        // 6, the exit, has any effect. No row is added, the program is not ended, and the menu
        // stays loaded.
        QTest::mouseClick(m.Command1[0], Qt::LeftButton);
        QTest::mouseClick(m.Image1[6], Qt::LeftButton);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 0);
        QCOMPARE(fine, 0);
        QVERIFY(m.isLoaded());
        // The labels take the buttons' colour in the scanning modes (entry 0
        // may carry the scanning highlight).
        QCOMPARE(m.Command1[3]->palette().color(QPalette::Window), coloreQt(Brolle::Imp.ColorePulsanti));
    }

    void esciSalvaEFinisce()
    {
        mostraMenu();
        // Changed just before leaving, so finding 77 in the file read back proves that leaving
        // wrote the settings before ending.
        Brolle::Imp.VelocitaVoce = 77;
        QTest::mouseClick(FormMenu::instance().Command1[6], Qt::LeftButton);
        QCOMPARE(fine, 1);
        Impostazioni letta;
        // ImpostazioniFile::leggi parses the saved bytes into letta and reports whether parsing
        // succeeded.
        QVERIFY(ImpostazioniFile::leggi(AmbienteProva::leggi(Brolle::FileImpostazioni), letta));
        QCOMPARE(letta.VelocitaVoce, 77);
    }

    void vociDelMenuBar()
    {
        FormMenu& m = FormMenu::instance();
        mostraMenu();
        // The results entry of the menu bar stays hidden while activity saving is off.
        QVERIFY(!m.mnuEserciziEseguiti->isVisible());
        QCOMPARE(m.mnuConfigura->isEnabled(), FormRegistry::has(FormMenu::VoceConfigurazione));
        // Configuration was removed in initTestCase, so this item is expected to be disabled.
        // Triggering it anyway must leave the menu loaded.
        if (!m.mnuConfigura->isEnabled()) {
            m.mnuConfigura->trigger();
            QVERIFY(m.isLoaded());
        }
        // The menu is unloaded, the flag is set and saved, and the menu is shown again. The item's
        // visibility is checked only after this fresh show.
        m.scarica();
        Brolle::Imp.SalvaAttivita = true;
        QVERIFY(Brolle::SalvaImpostazioni());
        mostraMenu();
        QVERIFY(m.mnuEserciziEseguiti->isVisible());
        m.mnuEserciziEseguiti->trigger();
        QVERIFY(!m.isLoaded());
        QTRY_VERIFY(FormEserciziEseguiti::instance().isVisible());
    }

    void laListaDeiGiocatori()
    {
        Impostazioni anna;
        anna.VelocitaVoce = 211;
        anna.StileTesto = QStringLiteral("maiuscolo");
        // Two player files are written in the environment's folder: "Anna.ini" with its own speed
        // and upper-case style, and "bruno.ini" with default settings.
        QVERIFY(AmbienteProva::scrivi(amb->cartella() + "/Anna.ini", ImpostazioniFile::scrivi(anna)));
        QVERIFY(AmbienteProva::scrivi(amb->cartella() + "/bruno.ini", ImpostazioniFile::scrivi(Impostazioni())));
        Brolle::Utente = QStringLiteral("anna");
        Brolle::FileImpostazioni = Brolle::FilePerUtente("anna");
        Brolle::LeggiImpostazioni();
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        mostraMenu();
        FormMenu& m = FormMenu::instance();
        QVERIFY(m.Combo1->isHidden());
        QCOMPARE(m.Combo1->count(), 2);
        // The current user was set as "anna", but the list shows "ANNA" because Anna's saved style
        // is "maiuscolo". The list holds exactly the two files written above.
        QCOMPARE(m.Combo1->itemText(0), QStringLiteral("ANNA")); // the style is "maiuscolo"
        // The current player is selected, saved and read back: the results stay.
        QCOMPARE(Brolle::Utente, QStringLiteral("ANNA"));
        QCOMPARE(Brolle::Imp.VelocitaVoce, 211);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 1);
        // Choosing another player in the list reads theirs and empties the results.
        m.Combo1->setCurrentIndex(1);
        m.Combo1_Click();
        QCOMPARE(Brolle::Utente, QStringLiteral("BRUNO"));
        // 130 comes from bruno's file, which was written from a default-constructed Impostazioni.
        // The entry texts return to lower case for the same reason.
        QCOMPARE(Brolle::Imp.VelocitaVoce, 130);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 0);
        QCOMPARE(m.Command1[0]->text(), QStringLiteral("\nvero o falso"));
    }

    // --- the results window ---

    void laGrigliaMostraLaTabella()
    {
        Brolle::Utente = QStringLiteral("Anna");
        Brolle::EserciziEseguiti.iniziaEsercizio("Vero - falso");
        // Closes level 1 with 7 right and 2 wrong answers into row 1 of the results.
        Brolle::EserciziEseguiti.chiudiLivello(1, 7, 2);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        QCOMPARE(f.Label1->text(), QStringLiteral("Anna"));
        QCOMPARE(f.Label2->text(), "Data " + QDate::currentDate().toString("dd/MM/yyyy"));
        // Three rows: the header, the closed row, and row 2, which shows only its number "2" and
        // has no exercise yet.
        QCOMPARE(f.MSFlexGrid1->rowCount(), 3);
        const QStringList intestazioni = {"", "Esercizio", "Livello", "Esatti", "Errati"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(testoCella(f.MSFlexGrid1, 0, c), intestazioni[c]);
        const QStringList riga1 = {"1", "Vero - falso", "1", "7", "2"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(testoCella(f.MSFlexGrid1, 1, c), riga1[c]);
        QCOMPARE(testoCella(f.MSFlexGrid1, 2, 0), QStringLiteral("2"));
        QCOMPARE(testoCella(f.MSFlexGrid1, 2, 1), QString());
        QVERIFY(f.Label3->text().isEmpty());
        // Widths are whole units of one twenty-fourth of the grid (integer division), and column 1
        // spans ten units. A 480-pixel grid, for example, gives units of 20 and a column of 200
        // pixels.
        const int w = f.MSFlexGrid1->width() / 24;
        QCOMPARE(f.MSFlexGrid1->columnWidth(1), 10 * w);
        f.mnuEsci->trigger();
        QVERIFY(!f.isLoaded());
        QTRY_VERIFY(FormMenu::instance().isVisible());
    }

    void salvaEApreUnRpt()
    {
        // The comma in the name checks that the first line of the file keeps the whole name.
        Brolle::Utente = QStringLiteral("Rossi, Anna");
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        Brolle::EserciziEseguiti.chiudiLivello(1, 7, 2);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        const QString cartella = Cartelle::cartellaRisultati(Brolle::Utente);
        // Saving: the player's results folder is made, and the file is written.
        QString iniziale;
        // The callback records the folder the dialog opens in, which must be the player's results
        // folder, and then types a name without an extension.
        alProssimoDialogo([&](QWidget* w) {
            iniziale = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
            scegliFile(w, cartella + "/prova"); // the extension is added
        });
        f.mnuSalva_Click();
        QCOMPARE(iniziale, cartella);
        // CRLF lines hold the name, "Data " with today's date, and the row count padded with
        // spaces. Next come four lines per row after the header, then the note line. Here " 3 "
        // gives Insiemi, 1, 7, 2, then four empty fields for row 2 and an empty note: five empty
        // lines. The "altro" file below follows the same layout: " 2 ", one row, then "bene".
        const QByteArray atteso = "Rossi, Anna\r\nData " + QDate::currentDate().toString("dd/MM/yyyy").toLatin1()
                                  + "\r\n 3 \r\nInsiemi\r\n1\r\n7\r\n2\r\n\r\n\r\n\r\n\r\n\r\n";
        QCOMPARE(AmbienteProva::leggi(cartella + "/prova.rpt"), atteso);
        QVERIFY(messaggi.isEmpty());

        // Opening another file, then this one again.
        QVERIFY(AmbienteProva::scrivi(cartella + "/altro.rpt",
                                      "Bruno\r\nData 01/02/2003\r\n 2 \r\nUguale - Diverso\r\n3\r\n4\r\n5\r\nbene\r\n"));
        alProssimoDialogo([&](QWidget* w) { scegliFile(w, cartella + "/altro.rpt"); });
        f.mnuApri_Click();
        QCOMPARE(f.Label1->text(), QStringLiteral("Bruno"));
        QCOMPARE(f.Label2->text(), QStringLiteral("Data 01/02/2003"));
        QCOMPARE(f.MSFlexGrid1->rowCount(), 2);
        QCOMPARE(testoCella(f.MSFlexGrid1, 1, 1), QStringLiteral("Uguale - Diverso"));
        QCOMPARE(f.Label3->text(), QStringLiteral("bene"));
        alProssimoDialogo([&](QWidget* w) { scegliFile(w, cartella + "/prova.rpt"); });
        f.mnuApri_Click();
        QCOMPARE(f.Label1->text(), QStringLiteral("Rossi, Anna"));
        // Writing back what the window shows after reopening gives exactly the bytes that were
        // saved, so a save and open round trip loses nothing.
        QCOMPARE(FileRisultati::scrivi(f.datiMostrati()), atteso);
        QVERIFY(messaggi.isEmpty());
    }

    void annullareNonCambiaNulla()
    {
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        for (int i = 0; i < 2; ++i) {
            // Each dialog is rejected: the first time the save dialog, the second time the open
            // dialog. The grid, the messages and the results folder must stay as they were.
            alProssimoDialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
            i == 0 ? f.mnuSalva_Click() : f.mnuApri_Click();
            QCOMPARE(testoCella(f.MSFlexGrid1, 1, 1), QStringLiteral("Insiemi"));
        }
        QVERIFY(messaggi.isEmpty());
        QCOMPARE(QDir(Cartelle::cartellaRisultati(Brolle::Utente)).entryList(QDir::Files), QStringList());
    }

    void unRptRovinatoDaUnErrore_data()
    {
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<qint64>("dimensione"); // the file grown with zero bytes to this size
        QTest::addColumn<int>("righeGriglia");
        QTest::addColumn<QString>("nome");
        // The file declares 3 rows but holds only one. The grid still has 3 rows and shows the one
        // present, while the error message appears.
        QTest::newRow("righe mancanti") << QByteArray("Anna\r\nData\r\n 3 \r\nInsiemi\r\n1\r\n2\r\n3\r\n")
                                        << qint64(0) << 3 << "Anna";
        // A damaged file of 1 GB: its first line is too long to be a name.
        QTest::newRow("1 GB di zeri") << QByteArray() << (qint64(1) << 30) << 1 << "";
        // More rows than the results table holds: the first 500 are shown.
        QByteArray lungo = "Anna\r\nData\r\n 32767 \r\n";
        for (int i = 0; i < 600; ++i)
            lungo += "Insiemi\r\n1\r\n2\r\n3\r\n";
        // 501 means the header plus the first 500 of the 600 rows present, although the file
        // declares 32767.
        QTest::newRow("32767 righe") << lungo << qint64(0) << 501 << "Anna";
    }

    void unRptRovinatoDaUnErrore()
    {
        QFETCH(QByteArray, inizio);
        QFETCH(qint64, dimensione);
        QFETCH(int, righeGriglia);
        QFETCH(QString, nome);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        const QString cartella = Cartelle::cartellaRisultati(Brolle::Utente);
        const QString file = cartella + "/rovinato.rpt";
        QVERIFY(AmbienteProva::scrivi(file, inizio));
        if (dimensione > 0)
            QVERIFY(QFile::resize(file, dimensione)); // sparse: no disk space taken
        alProssimoDialogo([&](QWidget* w) {
            scegliFile(w, file);
            // Queued inside the file-dialog callback, so the answer is in place for the error box
            // that follows the file dialog.
            rispondiMessaggi(1);
        });
        f.mnuApri_Click();
        // Exactly one message box, the error, for every damaged file.
        QCOMPARE(messaggi, QStringList{"Si è verificato un errore!"});
        QCOMPARE(f.MSFlexGrid1->rowCount(), righeGriglia);
        if (righeGriglia > 1)
            QCOMPARE(testoCella(f.MSFlexGrid1, 1, 1), QStringLiteral("Insiemi"));
        if (righeGriglia == 501)
            QCOMPARE(testoCella(f.MSFlexGrid1, 500, 1), QStringLiteral("Insiemi"));
        QCOMPARE(f.Label1->text(), nome.isEmpty() ? Brolle::Utente : nome);
    }

    void stampaSuUnFoglioOrizzontale()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("risultati.pdf");
        // The printer factory is replaced so that printing writes a PDF into a temporary folder,
        // where the bytes can be checked.
        FormEserciziEseguiti::setCreaStampante([pdf] { return std::make_unique<QPdfWriter>(pdf); });
        Brolle::Utente = QStringLiteral("Anna");
        Brolle::EserciziEseguiti.iniziaEsercizio(QStringLiteral("Un titolo lunghissimo che non entra nella colonna "
                                                                "della griglia stampata e viene tagliato in fondo"));
        Brolle::EserciziEseguiti.chiudiLivello(3, 11, 4);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        // Two boxes answered in order: the question answered Yes, then the notice that printing is
        // under way.
        rispondiMessaggi(2);
        f.mnuStampa_Click();
        QCOMPARE(messaggi, (QStringList{"Avvio la stampa?", "Sto stampando"}));
        const QByteArray b = AmbienteProva::leggi(pdf);
        QVERIFY(b.startsWith("%PDF"));
        // Reads the width and height of the PDF's MediaBox. A width greater than the height means
        // the page is landscape.
        const QRegularExpressionMatch box =
            QRegularExpression("/MediaBox \\[\\s*0 0 ([\\d.]+) ([\\d.]+)").match(QString::fromLatin1(b));
        QVERIFY(box.hasMatch());
        QVERIFY2(box.captured(1).toDouble() > box.captured(2).toDouble(), "landscape");
        // The text checks need pdftotext. Without it the test is skipped, after the landscape
        // check has already run.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is missing");
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString testo = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* atteso : {"Anna", "Esercizio", "Livello", "Esatti", "Errati", "11"})
            QVERIFY2(testo.contains(QLatin1String(atteso)), qPrintable(testo));
        QVERIFY2(testo.contains("Un titolo"), qPrintable(testo));
        QVERIFY2(!testo.contains("in fondo"), qPrintable(testo)); // cut to the column

        // Answering No prints nothing.
        QFile::remove(pdf);
        // Answering No to the question must produce no file at all.
        alProssimoDialogo([](QWidget* w) { qobject_cast<QMessageBox*>(w)->done(QMessageBox::No); });
        f.mnuStampa_Click();
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // --- dialogs ---

    void ilFontScelto_data()
    {
        QTest::addColumn<double>("punti");
        QTest::addColumn<int>("applicati");
        // Qt's dialog offers whole points; the halves are rounded by PuntiFont (below).
        QTest::newRow("20") << 20.0 << 20;
        QTest::newRow("9") << 9.0 << 9;
    }

    void ilFontScelto()
    {
        QFETCH(double, punti);
        QFETCH(int, applicati);
        QLabel target;
        target.setFont(QFont("Arial", 10));
        // Chooses a bold, underlined, struck-out font. The target must take the family, the size,
        // bold and underline, but not the strike-out.
        alProssimoDialogo([punti](QWidget* w) {
            auto* d = qobject_cast<QFontDialog*>(w);
            QFont f("DejaVu Sans");
            f.setPointSizeF(punti);
            f.setBold(true);
            f.setStrikeOut(true);
            f.setUnderline(true);
            d->setCurrentFont(f);
            d->accept();
        });
        QVERIFY(Dialoghi::ScegliFont(nullptr, &target));
        QCOMPARE(target.font().pointSize(), applicati);
        QVERIFY(target.font().bold());
        QVERIFY(target.font().underline());
        QVERIFY(!target.font().strikeOut());
        QCOMPARE(target.font().family(), QStringLiteral("DejaVu Sans"));
    }

    void annullareIDialoghi()
    {
        QLabel target;
        target.setFont(QFont("Arial", 10));
        const QColor prima = target.palette().color(QPalette::WindowText);
        // Each dialog is rejected in turn. ScegliFont and ScegliColore return false, DialogoFile
        // returns an empty string, and the label's font and colour stay unchanged.
        alProssimoDialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!Dialoghi::ScegliFont(nullptr, &target));
        alProssimoDialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!Dialoghi::ScegliColore(nullptr, &target));
        alProssimoDialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        // The filter uses the NUL-separated form of a description, NUL, a pattern, NUL, here with
        // an empty description. stringheEFiltri shows FiltroQt turning it into "*.rpt".
        QCOMPARE(Dialoghi::DialogoFile(nullptr, 1, "Apri", "", QString(QChar(0)) + "*.rpt" + QChar(0),
                                       amb->dati.path(), "rpt"),
                 QString());
        QCOMPARE(target.font().pointSize(), 10);
        QCOMPARE(target.palette().color(QPalette::WindowText), prima);
        alProssimoDialogo([](QWidget* w) {
            auto* d = qobject_cast<QColorDialog*>(w);
            // The colour dialog is expected to open on black. The colour chosen in it becomes the
            // label's text colour.
            QCOMPARE(d->currentColor(), QColor(Qt::black));
            d->setCurrentColor(QColor(0, 128, 255));
            d->accept();
        });
        QVERIFY(Dialoghi::ScegliColore(nullptr, &target));
        QCOMPARE(target.palette().color(QPalette::WindowText), QColor(0, 128, 255));
    }

    void puntiDelFont_data()
    {
        QTest::addColumn<double>("punti");
        QTest::addColumn<int>("applicati");
        // In these rows a half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
        QTest::newRow("12.5") << 12.5 << 12;
        QTest::newRow("13.5") << 13.5 << 14;
        // Rounding works on tenths, as the row names state. 12.54 becomes 125 tenths, a half, and
        // goes to the even 12. 12.56 becomes 126 tenths and gives 13.
        QTest::newRow("12.54 in decimi 125") << 12.54 << 12;
        QTest::newRow("12.56 in decimi 126") << 12.56 << 13;
        QTest::newRow("11") << 11.0 << 11;
    }

    void puntiDelFont()
    {
        QFETCH(double, punti);
        QFETCH(int, applicati);
        QCOMPARE(CommDlgs::PuntiFont(punti), applicati);
    }

    void stringheEFiltri()
    {
        // The string ends at the first NUL byte, so "Arial\0X" gives "Arial".
        QCOMPARE(CommDlgs::StringaDaByte(QByteArray("Arial\0X", 7)), QStringLiteral("Arial"));
        // A byte above 127 is read as one Latin-1 character: 0xE9 gives é.
        QCOMPARE(CommDlgs::StringaDaByte(QByteArray("Perch\xe9")), QStringLiteral("Perch\u00e9"));
        QCOMPARE(CommDlgs::FiltroQt(QString(QChar(0)) + "*.rpt" + QChar(0)), QStringLiteral("*.rpt"));
        // A description before the pattern becomes the Qt form "description (pattern)".
        QCOMPARE(CommDlgs::FiltroQt("Risultati" + QString(QChar(0)) + "*.rpt" + QChar(0)),
                 QStringLiteral("Risultati (*.rpt)"));
    }

    // --- pictures to colour, about box, activation ---

    void unaBrollaDaColorareVaInStampa()
    {
        QWidget* sorgente = nullptr;
        QList<double> valori;
        // The print hook is replaced by a recorder that keeps the source widget and the numbers it
        // receives. It also checks that no title and no scale are passed.
        setStampaFPB([&](QWidget* src, int x, int y, int w, double h, int orientamento, const QString& titolo,
                         std::optional<double> scala) {
            sorgente = src;
            valori = {double(x), double(y), double(w), h, double(orientamento)};
            QVERIFY(titolo.isEmpty());
            QVERIFY(!scala);
        });
        Form1& f = Form1::instance();
        f.mostra();
        QTest::mouseClick(f.Picture1[3], Qt::LeftButton);
        QCOMPARE(sorgente, f.Picture1[3]);
        // Clicking picture 3 asks for a print at x 10, y 10, width 100, height 100, with
        // orientation 1.
        QCOMPARE(valori, (QList<double>{10, 10, 100, 100, 1}));
        QCOMPARE(f.Label1->text(), QStringLiteral("Clicca sulla brolla che vuoi stampare"));
        // The hook is cleared because the recorder captures local variables by reference, and
        // those are gone once this test returns.
        setStampaFPB({});
        f.scarica();
    }

    void laFinestraModaleRiattivaChiLaApre()
    {
        FinestraProva& e = FinestraProva::instance();
        e.mostra();
        QTRY_COMPARE(e.attivazioni(), quint64(1));
        // A message box does not activate the window again...
        rispondiMessaggi(1);
        Messaggi::informa(&e, "ciao");
        QTest::qWait(50);
        // A message box opened over the window does not count as a new activation when it closes.
        QCOMPARE(e.attivazioni(), quint64(1));
        // ...closing the pictures to colour does.
        QTimer::singleShot(50, [] { Form1::instance().mnuEsci->trigger(); });
        e.mostraModale(&Form1::instance());
        QTRY_COMPARE(e.attivazioni(), quint64(2));
        QVERIFY(!Form1::instance().isVisible());
    }

    // A window closed from outside (its close box, Alt+F4, the window
    // manager) leaves as its own "Esci" or "Chiudi" does.
    void chiusoDaFuori_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::newRow("the menu: settings saved, program ended") << "menu";
        QTest::newRow("the about box: back to the menu") << "informazioni";
        QTest::newRow("the results: back to the menu") << "risultati";
        QTest::newRow("the pictures to colour: back to the exercise") << "colorare";
    }

    void chiusoDaFuori()
    {
        QFETCH(QString, finestra);
        if (finestra == "colorare") {
            FinestraProva& e = FinestraProva::instance();
            e.mostra();
            QTRY_VERIFY(e.isVisible());
            QTest::qWait(20);
            const quint64 prima = e.attivazioni();
            // Closing through the QWindow acts like the window manager's close button rather than
            // the window's own menu.
            QTimer::singleShot(50, [] { Form1::instance().windowHandle()->close(); });
            e.mostraModale(&Form1::instance());
            QTRY_COMPARE(e.attivazioni(), prima + 1);
            QVERIFY(!Form1::instance().isVisible());
            QVERIFY(e.isVisible());
            return;
        }
        BrolleWindow* w = finestra == "menu"          ? static_cast<BrolleWindow*>(&FormMenu::instance())
                          : finestra == "informazioni" ? static_cast<BrolleWindow*>(&FormInfo::instance())
                                                       : static_cast<BrolleWindow*>(&FormEserciziEseguiti::instance());
        const quint64 prima = w->attivazioni();
        w->mostra();
        QTRY_VERIFY(w->attivazioni() > prima);
        QTest::qWait(20);
        // Set just before closing. Only the menu case reads it back, to prove that closing the
        // menu from outside saved the settings.
        Brolle::Imp.VelocitaVoce = 78;
        w->windowHandle()->close();
        QVERIFY(!w->isVisible());
        if (finestra == "menu") {
            QCOMPARE(fine, 1);
            Impostazioni letta;
            QVERIFY(ImpostazioniFile::leggi(AmbienteProva::leggi(Brolle::FileImpostazioni), letta));
            QCOMPARE(letta.VelocitaVoce, 78);
        } else {
            // Every other window just returns to the menu: the program is not ended, the window is
            // unloaded and the menu is shown again.
            QCOMPARE(fine, 0);
            QVERIFY(!w->isLoaded());
            QVERIFY(FormMenu::instance().isLoaded());
            QTRY_VERIFY(FormMenu::instance().isVisible());
        }
    }

    void informazioni()
    {
        FormInfo& f = FormInfo::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        QVERIFY(f.Label1->text().startsWith("Software di\n "));
        QVERIFY(f.Label2->text().isEmpty());
        QCOMPARE(f.Label3->text().count('\n'), 2);
        QVERIFY(f.Label4->text().isEmpty());
        // The label is changed by hand, then the window is unloaded and shown again. The second
        // show must clear the label back to empty.
        f.Label2->setText("x");
        f.Image1_Click(); // no documento.pdf here: nothing happens
        f.scarica();
        f.mostra();
        QTRY_VERIFY(f.Label2->text().isEmpty());
        // The button closes the about box and returns to the menu, as closing it from outside
        // does.
        f.Command1->click();
        QVERIFY(!f.isLoaded());
        QTRY_VERIFY(FormMenu::instance().isVisible());
    }
};

// QTEST_MAIN creates a full QApplication, which the widget tests need.
QTEST_MAIN(TestFinestre)
#include "tst_Finestre.moc"
