// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLavori.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "PrintQueue.h"
#include "PrintSystem.h"
#include "RegistroLavori.h"
#include "StampaTesto.h"
#include "frmStampaLavori.h"
#include "mdlApplicazione.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Aspetto;

// The menu bar sits in the layout's menu slot, outside m_area, and the constructor ends by loading
// every pupil's works, so the box is filled before the window is first shown.
frmLavori::frmLavori(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLavori"));
    setWindowTitle(QStringLiteral("Le Numbolie: dettaglio dei lavori eseguiti"));
    // QDialog shows no maximize or minimize button unless these hints are set.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QMenuBar(this);
    barra->setObjectName(QStringLiteral("mnuBarra"));
    // setMenuBar keeps the bar above the layout's contents, so m_area gets only the height left
    // below it; m_progetto subtracts the bar's height for the same reason.
    lay->setMenuBar(barra);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("area"));
    lay->addWidget(m_area);

    txtLavori = new QPlainTextEdit(m_area);
    txtLavori->setObjectName(QStringLiteral("txtLavori"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(11);
    txtLavori->setFont(mono);
    // No wrapping, and tab stops every eight space widths of the monospaced font, keep the
    // register's columns lined up; with a 7-pixel space advance the stops fall every 56 pixels.
    txtLavori->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLavori->setReadOnly(true);
    txtLavori->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtLavori->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 8);
    txtLavori->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffdf5; }"));
    // Editable so the teacher can type to search; NoInsert keeps typed text from being added to
    // the list as a new name.
    cmbStudenti = new QComboBox(m_area);
    cmbStudenti->setObjectName(QStringLiteral("cmbStudenti"));
    cmbStudenti->setEditable(true);
    cmbStudenti->setInsertPolicy(QComboBox::NoInsert);
    // Typing narrows the list to the names holding the typed letters; names
    // are told apart by case, as the register does.
    auto* completa = new QCompleter(cmbStudenti->model(), cmbStudenti);
    completa->setCompletionMode(QCompleter::PopupCompletion);
    completa->setFilterMode(Qt::MatchContains);
    completa->setCaseSensitivity(Qt::CaseSensitive);
    cmbStudenti->setCompleter(completa);
    cmbStudenti->setFont(carattere(11));
    cmbStudenti->setMinimumWidth(300);
    cmbStudenti->resize(320, cmbStudenti->sizeHint().height());
    // Hidden until "Elenco studenti" is chosen; scegli reads this hidden state to know whether a
    // choice is still pending.
    cmbStudenti->hide();

    auto* menu = barra->addMenu(QStringLiteral("&Lavori"));
    menu->setObjectName(QStringLiteral("mnuLavori"));
    // voce adds one menu entry, gives it an object name and connects it to a member slot; it
    // captures menu by reference, so it is called only inside this constructor.
    auto voce = [&](const char* nome, const QString& testo, void (frmLavori::*f)()) {
        auto* a = menu->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, f);
    };
    voce("mnuTutti", QStringLiteral("&Tutti i lavori"), &frmLavori::mnuTutti_Click);
    voce("mnuStudenti", QStringLiteral("&Elenco studenti"), &frmLavori::mnuStudenti_Click);
    voce("mnuStampa", QStringLiteral("&Stampa"), &frmLavori::mnuStampa_Click);
    voce("mnuCancella", QStringLiteral("&Cancella "), &frmLavori::mnuCancella_Click);
    auto* fine = menu->addAction(QStringLiteral("&Fine"));
    fine->setObjectName(QStringLiteral("mnuFine"));
    // Fine goes through reject, which reaches done() below and so also clears the chosen pupil.
    connect(fine, &QAction::triggered, this, &QDialog::reject);

    // A name chosen in the list, picked from the narrowed list, or typed
    // whole and confirmed with Enter.
    connect(cmbStudenti, &QComboBox::activated, this, [this](int i) { scegli(cmbStudenti->itemText(i)); });
    // A name picked from the completer's narrowed popup reaches scegli directly.
    connect(completa, qOverload<const QString&>(&QCompleter::activated), this, &frmLavori::scegli);
    // Enter counts only when the typed text matches a listed name exactly, case included; partial
    // text stays in the box and does nothing.
    connect(cmbStudenti->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString t = cmbStudenti->lineEdit()->text();
        if (cmbStudenti->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            scegli(t);
    });

    resize(900, 640);
    mnuTutti_Click();
    // The design size is the window's 900x640 less the menu bar's height: a 24-pixel bar gives
    // 900x616.
    m_progetto = QSize(900, 640 - barra->sizeHint().height());
    auto* c = new Centratore(m_area, m_progetto);
    // disponi is handed to the Centratore as its dopo callback, so the placement below is redone
    // whenever that object calls it.
    c->dopo = [this] { disponi(); };
}

void frmLavori::disponi()
{
    // The works box covers the whole window, the pupil list over its corner.
    txtLavori->move(px(25), 0);
    cmbStudenti->move(px(50), 0);
    txtLavori->resize(m_area->size() - QSize(px(25), 0));
}

QString frmLavori::testoLavori() const
{
    // The text as shown, with line ends already turned into \n; testoDaStampare gives the
    // register's own text instead.
    return txtLavori->toPlainText();
}

void frmLavori::mnuTutti_Click()
{
    // Storing RegistroLavori::tutti() as the pupil's name is how MostraLavori is told to read
    // every pupil's works.
    mdlApplicazione::instance().NomeStudente = RegistroLavori::tutti();
    MostraLavori();
}

void frmLavori::mnuStudenti_Click()
{
    // The list is refreshed before it is shown, so names recorded since the last opening appear.
    RiempiElenco();
    cmbStudenti->show();
    cmbStudenti->raise();
    cmbStudenti->setFocus();
    cmbStudenti->lineEdit()->selectAll(); // the first letter typed replaces the title
}

void frmLavori::scegli(const QString& nome)
{
    // One choice can fire several signals (the combo's, the completer's, Enter); the first runs
    // MostraLavori, which hides the list, so the later ones stop here.
    if (cmbStudenti->isHidden()) // already chosen by another of the signals
        return;
    mdlApplicazione::instance().NomeStudente = nome;
    MostraLavori();
}

void frmLavori::RiempiElenco()
{
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    RegistroLavori registro(path);
    // Called before QFileInfo takes the file's size and time, so those describe the file as it is
    // after this call.
    registro.creaSeManca();
    const QFileInfo info(path);
    // The names are read again when the last read failed (m_letto is -1) or the size or
    // modification time differs from those saved after the last successful read; a failure sets
    // m_letto back to -1, so the next opening tries again.
    if (m_letto < 0 || info.size() != m_letto || info.lastModified() != m_lettoIl) {
        QString perche;
        QStringList nomi;
        if (!registro.studenti(&nomi, &perche)) {
            errore(this, QStringLiteral("Non è stato possibile leggere il registro dei lavori\n%1\n\nMotivo: %2.").arg(path, perche));
            m_letto = -1;
        } else {
            m_letto = info.size();
            m_lettoIl = info.lastModified();
        }
        // The combo is rebuilt only when the names differ, so an unchanged register leaves the
        // list and its completer model as they are.
        if (nomi != m_nomi) {
            m_nomi = nomi;
            cmbStudenti->clear();
            cmbStudenti->addItems(m_nomi);
        }
    }
    // No current item, and a title in the edit field; mnuStudenti_Click then selects that title so
    // the first letter typed replaces it.
    cmbStudenti->setCurrentIndex(-1);
    cmbStudenti->setEditText(QStringLiteral("Elenco Studenti"));
}

void frmLavori::MostraLavori()
{
    // Hiding the list marks the choice as done for scegli; the box and m_testo are emptied first,
    // so a failed read leaves no earlier works to view or print.
    cmbStudenti->hide();
    txtLavori->clear();
    m_testo.clear();
    QString perche;
    bool oltre = false;
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    // oltre comes back true when the register holds more than RegistroLavori::MassimoRecord lines;
    // the text read still holds only the first ones, and the warning below says so.
    if (!RegistroLavori(path).testoLavori(mdlApplicazione::instance().NomeStudente, &m_testo, &perche, &oltre)) {
        errore(this, QStringLiteral("Non è stato possibile leggere il registro dei lavori\n%1\n\nMotivo: %2.").arg(path, perche));
        return;
    }
    QString t = m_testo;
    // Line ends are converted only for the view; m_testo keeps the register's own and is what
    // Stampa prints.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtLavori->setPlainText(t);
    if (oltre)
        avviso(this, QStringLiteral("Il registro dei lavori è più lungo di quanto il programma possa mostrare: "
                                    "sono mostrate solo le sue prime %1 righe.")
                         .arg(RegistroLavori::MassimoRecord));
}

namespace {

// The same title names the print job, the PDF's title and the heading passed to StampaTesto.
const QString titoloStampa = QStringLiteral("Numbolario - lavori eseguiti");

// The printers as the print system lists them, and its default one.
struct Stampanti
{
    QStringList nomi;
    QString predefinita;
};

} // namespace

void frmLavori::mnuStampa_Click()
{
    if (!domandaSiNo(this, QStringLiteral("Stampa: Confermare")))
        return;
    // A copy taken now and captured by value in job.print, so the queued job prints this text even
    // if another selection is shown before it runs.
    const QString testo = m_testo;
    if (testo.trimmed().isEmpty()) {
        avviso(this, QStringLiteral("Non c'è nessun lavoro da stampare."));
        return;
    }
    // The print system is asked from its own thread, with a bound; before
    // and after the job: a printer that refuses it must not lose it without
    // a word, nor one that takes it and then cannot print it.
    const QString nonStampati = QStringLiteral("I lavori non sono stati stampati.\n\n");
    // finestra turns null if this dialog is deleted while the print system is being asked, and the
    // method then returns without touching it.
    QPointer<frmLavori> finestra(this);
    const std::optional<Stampanti> elenco = PrintSystem::ask<Stampanti>(
        [] { return Stampanti{QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()}; });
    if (!finestra)
        return;
    // An empty optional means the print system gave no answer; the error adds
    // PrintSystem::noAnswer() to the "not printed" line.
    if (!elenco) {
        errore(this, nonStampati + PrintSystem::noAnswer());
        return;
    }
    // With no printer at all the teacher is told so and offered a PDF file instead.
    if (elenco->nomi.isEmpty()) {
        avviso(this, QStringLiteral("Su questo computer non è installata nessuna stampante.\n"
                                    "Puoi salvare i lavori in un file PDF e stamparlo da un altro computer."));
        salvaPdf(testo);
        return;
    }
    frmStampaLavori dlg(elenco->nomi, elenco->predefinita, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintQueue::Job job;
    // The printer is looked up again by name when the job runs, so one removed after the list was
    // read gives PrintQueue::gone as the reason and no device.
    job.printer = [nome = dlg.stampante(), copie = dlg.copie()](QString* perche) -> std::unique_ptr<QPagedPaintDevice> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
        if (info.isNull()) {
            *perche = PrintQueue::gone(nome);
            return nullptr;
        }
        auto stampante = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        stampante->setDocName(titoloStampa);
        stampante->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        stampante->setCopyCount(copie);
        return stampante;
    };
    // An empty string means success; StampaTesto::stampa returning 0 is taken as failure and its
    // reason is put in the message.
    job.print = [testo](QPagedPaintDevice& d) {
        QString perche;
        if (StampaTesto::stampa(d, testo, titoloStampa, &perche) == 0)
            return QStringLiteral("La stampa non è riuscita: %1.").arg(perche);
        return QString();
    };
    // This may run after the viewer is closed or deleted: the error then goes to the active window
    // instead.
    job.failedLater = [finestra, nonStampati](const QString& perche) {
        errore(finestra && finestra->isVisible() ? finestra.data() : QApplication::activeWindow(),
               nonStampati + perche);
    };
    QString perche;
    // A failure reported at once is shown only while the viewer still exists.
    if (!PrintQueue::print(job, &perche) && finestra)
        errore(this, nonStampati + perche);
}

void frmLavori::salvaPdf(const QString& testo)
{
    QFileDialog scelta(this, QStringLiteral("Salva i lavori in un file PDF"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       QStringLiteral("File PDF (*.pdf)"));
    // Qt draws the dialog itself instead of the platform's own.
    scelta.setOption(QFileDialog::DontUseNativeDialog);
    scelta.setAcceptMode(QFileDialog::AcceptSave);
    scelta.setDefaultSuffix(QStringLiteral("pdf"));
    scelta.selectFile(QStringLiteral("lavori.pdf"));
    // Cancelling, or no file chosen, writes nothing.
    if (scelta.exec() != QDialog::Accepted || scelta.selectedFiles().isEmpty())
        return;
    // a file, written with no print system to wait for (a QPrinter, even
    // one writing PDF, asks it for the default printer)
    QPdfWriter file(scelta.selectedFiles().constFirst());
    file.setTitle(titoloStampa);
    // A4 with 15 mm margins, the same margins the printer job uses.
    file.setPageSize(QPageSize(QPageSize::A4));
    file.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QString perche;
    if (StampaTesto::stampa(file, testo, titoloStampa, &perche) == 0)
        errore(this, QStringLiteral("La stampa non è riuscita: %1.").arg(perche));
}

void frmLavori::mnuCancella_Click()
{
    // No is the default button, so pressing Enter does not erase the register.
    if (!domandaSiNo(this, QStringLiteral("Cancellazione di tutti i lavori registrati"), QMessageBox::No))
        return;
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    QString perche;
    if (!RegistroLavori(path).cancella(&perche)) {
        errore(this, QStringLiteral("Non è stato possibile cancellare il registro dei lavori\n%1\n\nMotivo: %2.").arg(path, perche));
        return;
    }
    // Only after a successful erase are the box and m_testo emptied; on failure the shown works
    // stay.
    txtLavori->clear();
    m_testo.clear();
}

void frmLavori::changeEvent(QEvent* e)
{
    // Whenever the viewer stops being the active window, including when its own message boxes or
    // the print dialog open, the chosen pupil is cleared; the shown text and m_testo are kept.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        mdlApplicazione::instance().NomeStudente.clear();
    QDialog::changeEvent(e);
}

void frmLavori::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar does not pass through done(), so the pupil is cleared here as
    // well.
    mdlApplicazione::instance().NomeStudente.clear();
    QDialog::closeEvent(e);
}

void frmLavori::done(int r)
{
    // accept, reject and Escape all end here.
    mdlApplicazione::instance().NomeStudente.clear();
    QDialog::done(r);
}
