// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaPagina.h"

#include "Messaggi.h"
#include "PrintQueue.h"
#include "PrintSystem.h"
#include "Rounding.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QWidget>

namespace StampaPagina {

namespace {

// --- on the print thread -------------------------------------------------------

QString cartellaPdf()
{
    return qEnvironmentVariable(VariabilePdf);
}

bool pdfOfferto()
{
    return !cartellaPdf().isEmpty();
}

bool ePdf(const QString& nome)
{
    return pdfOfferto() && nome == QLatin1String(NomePdf) && QPrinterInfo::printerInfo(nome).isNull();
}

// The next free "stampa-NNNN.pdf" of the folder.
QString prossimoFilePdf()
{
    QDir cartella(cartellaPdf());
    cartella.mkpath(QStringLiteral("."));
    static const QRegularExpression nome(QStringLiteral("^stampa-(\\d+)\\.pdf$"));
    int ultimo = 0;
    const QStringList files = cartella.entryList({QStringLiteral("stampa-*.pdf")}, QDir::Files);
    for (const QString& f : files) {
        const QRegularExpressionMatch m = nome.match(f);
        if (m.hasMatch())
            ultimo = std::max(ultimo, m.captured(1).toInt());
    }
    return cartella.filePath(QStringLiteral("stampa-%1.pdf").arg(ultimo + 1, 4, 10, QLatin1Char('0')));
}

// A printer of that name on that paper, not yet given a file; the papers
// it takes go to formati.  The paper is set by its size: the printer then
// gives its own margins for it (a whole layout with margins read back from
// the printer can be refused for a rounding of them, leaving the paper as
// it was).
std::unique_ptr<QPrinter> prepara(const QString& nome, const Carta& carta, QList<QPageSize>* formati = nullptr)
{
    std::unique_ptr<QPrinter> p;
    if (ePdf(nome)) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        if (formati)
            *formati = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::Letter)};
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
        if (nome.isEmpty() || info.isNull())
            return nullptr;
        p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (formati)
            *formati = info.supportedPageSizes();
    }
    p->setFullPage(false);
    if (carta.formato && carta.formato->isValid())
        p->setPageSize(*carta.formato);
    p->setPageOrientation(carta.orientamento);
    return p;
}

Stampanti elenco(const QString& scelta)
{
    Stampanti s;
    s.nomi = QPrinterInfo::availablePrinterNames();
    if (pdfOfferto() && !s.nomi.contains(QLatin1String(NomePdf)))
        s.nomi << QString::fromLatin1(NomePdf);
    const QString sistema = QPrinterInfo::defaultPrinterName();
    if (!sistema.isEmpty())
        s.predefinita = sistema;
    else if (pdfOfferto())
        s.predefinita = QString::fromLatin1(NomePdf);
    else
        s.predefinita = s.nomi.value(0);
    s.corrente = !scelta.isEmpty() && s.nomi.contains(scelta) ? scelta : s.predefinita;
    return s;
}

int mm(double v)
{
    return static_cast<int>(roundHalfEvenInt(v));
}

QString nonAccetta(const QString& nome)
{
    return QStringLiteral("La stampante \"%1\" non accetta la stampa:\n"
                          "controlla che sia accesa e collegata, poi riprova.")
        .arg(nome);
}

// One job on a printer of this program: made by apri() on the print
// thread, the page painted by disegna there.
bool stampaPagina(const QString& nome, const Carta& carta, const QString& titolo,
                  const std::function<void(QPainter&, QPagedPaintDevice&)>& disegna,
                  const std::function<void(const QString&)>& fallitoDopo, QString* errore)
{
    PrintQueue::Job job;
    job.printer = [nome, carta, titolo](QString* perche) -> std::unique_ptr<QPagedPaintDevice> {
        return apri(nome, carta, titolo, perche);
    };
    job.print = [nome, disegna](QPagedPaintDevice& d) {
        QPainter pittore;
        if (!pittore.begin(&d))
            return nonAccetta(nome);
        disegna(pittore, d);
        return pittore.end() ? QString() : PrintQueue::notCompleted();
    };
    job.failedLater = fallitoDopo;
    return PrintQueue::print(job, errore);
}

} // namespace

// --- on the windows' thread ------------------------------------------------------

QString testoNessunaStampante()
{
    return QStringLiteral("Non trovo nessuna stampante installata.\n\n"
                          "Installa una stampante e riprova.");
}

StampaCalcoli::Memoria& memoria()
{
    static StampaCalcoli::Memoria m;
    return m;
}

std::optional<Stampanti> stampanti()
{
    return PrintSystem::ask<Stampanti>([scelta = memoria().nomeStampante] { return elenco(scelta); });
}

Carta cartaScelta(QPageLayout::Orientation orientamento)
{
    return Carta{memoria().carta, orientamento};
}

std::optional<Foglio> foglio(const QString& nome, const Carta& carta)
{
    return PrintSystem::ask<Foglio>([nome, carta] {
        Foglio f;
        const std::unique_ptr<QPrinter> p = prepara(nome, carta, &f.formati);
        if (!p)
            return f;
        f.esiste = true;
        f.impostazioni = p->pageLayout();
        const QRectF area = f.impostazioni.paintRect(QPageLayout::Millimeter);
        f.area = QSize(mm(area.width()), mm(area.height()));
        return f;
    });
}

std::optional<QSize> areaStampabile(const QString& nome, QPageLayout::Orientation orientamento)
{
    const std::optional<Foglio> f = foglio(nome, cartaScelta(orientamento));
    if (!f)
        return std::nullopt;
    return f->esiste ? f->area : QSize(-1, -1);
}

std::unique_ptr<QPrinter> apri(const QString& nome, const Carta& carta, const QString& titolo, QString* perche)
{
    std::unique_ptr<QPrinter> p = prepara(nome, carta);
    if (!p) {
        if (perche)
            *perche = nome.isEmpty() ? testoNessunaStampante() : PrintQueue::gone(nome);
        return nullptr;
    }
    if (ePdf(nome))
        p->setOutputFileName(prossimoFilePdf());
    p->setDocName(titolo);
    return p;
}

QString stampanteCorrente(const QString& scelta)
{
    return elenco(scelta).corrente;
}

QImage cattura(QWidget* w)
{
    if (!w)
        return {};
    QImage img = w->grab().toImage();
    return img.convertToFormat(QImage::Format_RGB32);
}

bool stampaImmagine(const QImage& immagine, const StampaCalcoli::Rettangolo& r, const Lavoro& lavoro,
                    QString* errore)
{
    if (immagine.isNull()) {
        if (errore)
            *errore = QStringLiteral("Non c'e' nessuna immagine da stampare.");
        return false;
    }
    for (int copia = 0; copia < lavoro.copie; ++copia) {
        QString motivo;
        const bool ok = stampaPagina(
            lavoro.stampante, lavoro.carta, lavoro.titolo,
            [immagine, r](QPainter& pittore, QPagedPaintDevice& d) {
                const double puntiMm = d.logicalDpiX() / 25.4;
                const QRect posto(mm(puntiMm * r.x), mm(puntiMm * r.y), mm(puntiMm * r.w), mm(puntiMm * r.h));
                pittore.setRenderHint(QPainter::SmoothPixmapTransform);
                pittore.drawImage(posto, immagine);
            },
            lavoro.fallitoDopo, &motivo);
        if (!ok) {
            if (copia > 0)
                motivo += QStringLiteral("\n\nSono state stampate %1 copie su %2.").arg(copia).arg(lavoro.copie);
            if (errore)
                *errore = motivo;
            return false;
        }
    }
    return true;
}

bool stampaAdattata(const std::function<void(QPainter&)>& disegna, QSizeF dimensioni_mm,
                    QPageLayout::Orientation orientamento, const QString& titolo,
                    const std::function<void(const QString& perche)>& fallitoDopo, QString* errore)
{
    // the printer is found on the print thread, as the job is made
    auto nome = std::make_shared<QString>();
    PrintQueue::Job job;
    job.printer = [nome, scelta = memoria().nomeStampante, orientamento,
                   titolo](QString* perche) -> std::unique_ptr<QPagedPaintDevice> {
        *nome = stampanteCorrente(scelta);
        return apri(*nome, Carta{std::nullopt, orientamento}, titolo, perche);
    };
    job.print = [nome, disegna, dimensioni_mm](QPagedPaintDevice& d) {
        QPainter pittore;
        if (!pittore.begin(&d))
            return nonAccetta(*nome);
        const QSizeF area = d.pageLayout().paintRect(QPageLayout::Millimeter).size();
        const double f = StampaCalcoli::fattoreAdattamento(dimensioni_mm, area);
        const double puntiMm = d.logicalDpiX() / 25.4;
        pittore.scale(puntiMm * f, puntiMm * f);
        pittore.setRenderHint(QPainter::SmoothPixmapTransform);
        disegna(pittore);
        return pittore.end() ? QString() : PrintQueue::notCompleted();
    };
    job.failedLater = fallitoDopo;
    return PrintQueue::print(job, errore);
}

bool stampaVeloce(QWidget* finestra)
{
    if (!finestra)
        return false;
    const QImage immagine = cattura(finestra);
    const double dpr = immagine.devicePixelRatio() > 0 ? immagine.devicePixelRatio() : 1.0;
    const QSizeF dimensioni(immagine.width() / dpr / finestra->logicalDpiX() * 25.4,
                            immagine.height() / dpr / finestra->logicalDpiY() * 25.4);
    QPointer<QWidget> w(finestra);
    // Always the printer's own sheet, upright: what the print dialog chose
    // last does not apply here.
    QString errore;
    const bool ok = stampaAdattata(
        [immagine, dimensioni](QPainter& p) { p.drawImage(QRectF(QPointF(0, 0), dimensioni), immagine); },
        dimensioni, QPageLayout::Portrait, finestra->windowTitle(),
        avvisoDopo(finestra, finestraNonStampata(finestra->windowTitle())), &errore);
    if (!ok) {
        QWidget* sopra = w && w->isVisible() ? w.data() : QApplication::activeWindow();
        Messaggi::errore(sopra, errore == testoNessunaStampante()
                                    ? errore
                                    : QStringLiteral("La finestra non è stata stampata.\n\n") + errore);
    }
    return ok;
}

QString finestraNonStampata(const QString& titolo)
{
    return titolo.isEmpty() ? QStringLiteral("La finestra non è stata stampata.")
                            : QStringLiteral("La finestra \"%1\" non è stata stampata.").arg(titolo);
}

std::function<void(const QString& perche)> avvisoDopo(QWidget* finestra, const QString& quale)
{
    QPointer<QWidget> w(finestra);
    return [w, quale](const QString& perche) {
        QWidget* sopra = w && w->isVisible() ? w.data() : QApplication::activeWindow();
        Messaggi::errore(sopra, quale + QStringLiteral("\n\n") + perche);
    };
}

} // namespace StampaPagina
