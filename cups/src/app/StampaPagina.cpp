// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaPagina.h"

#include "Messaggi.h"
#include "PrintQueue.h"
#include "Rounding.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QWidget>

namespace StampaPagina {

namespace {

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

// A printer of that name with that sheet, not yet given a file.
std::unique_ptr<QPrinter> prepara(const QString& nome, const QPageLayout* foglio)
{
    std::unique_ptr<QPrinter> p;
    if (ePdf(nome)) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
        if (nome.isEmpty() || info.isNull())
            return nullptr;
        p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    p->setFullPage(false);
    if (foglio && foglio->isValid())
        p->setPageLayout(*foglio);
    return p;
}

// The printer's sheet, with the settings chosen (null: its own), in that
// orientation.
QPageLayout impostazioniFoglio(const QString& nome, QPageLayout::Orientation orientamento, const QPageLayout* scelte)
{
    std::unique_ptr<QPrinter> p = prepara(nome, scelte);
    if (!p)
        return {};
    QPageLayout foglio = p->pageLayout();
    foglio.setOrientation(orientamento);
    return foglio;
}

int mm(double v)
{
    return static_cast<int>(roundHalfEvenInt(v));
}

} // namespace

QString testoNessunaStampante()
{
    return QStringLiteral("Non trovo nessuna stampante installata.\n\n"
                          "Installa una stampante e riprova.");
}

QStringList stampanti()
{
    QStringList nomi = QPrinterInfo::availablePrinterNames();
    if (pdfOfferto() && !nomi.contains(QLatin1String(NomePdf)))
        nomi << QString::fromLatin1(NomePdf);
    return nomi;
}

QString stampantePredefinita()
{
    const QString sistema = QPrinterInfo::defaultPrinterName();
    if (!sistema.isEmpty())
        return sistema;
    const QStringList nomi = stampanti();
    if (pdfOfferto())
        return QString::fromLatin1(NomePdf);
    return nomi.isEmpty() ? QString() : nomi.first();
}

StampaCalcoli::Memoria& memoria()
{
    static StampaCalcoli::Memoria m;
    return m;
}

QString stampanteCorrente()
{
    const QString scelta = memoria().nomeStampante;
    if (!scelta.isEmpty() && stampanti().contains(scelta))
        return scelta;
    return stampantePredefinita();
}

QPageLayout foglioPredefinito(const QString& nome, QPageLayout::Orientation orientamento)
{
    return impostazioniFoglio(nome, orientamento, nullptr);
}

QPageLayout impostazioniFoglio(const QString& nome, QPageLayout::Orientation orientamento)
{
    const std::optional<QPageLayout>& scelte = memoria().impostazioni;
    return impostazioniFoglio(nome, orientamento, scelte && scelte->isValid() ? &*scelte : nullptr);
}

QSize areaStampabile(const QString& nome, QPageLayout::Orientation orientamento)
{
    const QPageLayout foglio = impostazioniFoglio(nome, orientamento);
    std::unique_ptr<QPrinter> p = prepara(nome, &foglio);
    if (!p)
        return {-1, -1};
    const QRectF area = p->pageLayout().paintRect(QPageLayout::Millimeter);
    return {mm(area.width()), mm(area.height())};
}

std::unique_ptr<QPrinter> apri(const QString& nome, const QPageLayout& foglio, const QString& titolo)
{
    std::unique_ptr<QPrinter> p = prepara(nome, &foglio);
    if (!p)
        return nullptr;
    if (ePdf(nome))
        p->setOutputFileName(prossimoFilePdf());
    p->setDocName(titolo);
    return p;
}

namespace {

// One job: the printer's queue asked first, the page painted, then the job
// looked for.  No printer (null): no job, and the message that says so.
bool stampaPagina(std::unique_ptr<QPrinter> p, const QString& nome,
                  const std::function<void(QPainter&, QPrinter&)>& disegna, QString* errore)
{
    const auto fallito = [&](const QString& t) {
        if (errore)
            *errore = t;
        return false;
    };
    if (!p)
        return fallito(testoNessunaStampante());
    PrintQueue coda(*p);
    if (!coda.ready())
        return fallito(coda.reason());
    QPainter pittore;
    if (!pittore.begin(p.get()))
        return fallito(QStringLiteral("La stampante \"%1\" non accetta la stampa:\n"
                                      "controlla che sia accesa e collegata, poi riprova.")
                           .arg(nome));
    disegna(pittore, *p);
    if (!coda.accepted(pittore.end()))
        return fallito(coda.reason());
    return true;
}

} // namespace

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
            apri(lavoro.stampante, lavoro.foglio, lavoro.titolo), lavoro.stampante,
            [&](QPainter& pittore, QPrinter& p) {
                const double puntiMm = p.resolution() / 25.4;
                const QRect posto(mm(puntiMm * r.x), mm(puntiMm * r.y), mm(puntiMm * r.w), mm(puntiMm * r.h));
                pittore.setRenderHint(QPainter::SmoothPixmapTransform);
                pittore.drawImage(posto, immagine);
            },
            &motivo);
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

bool stampaAdattata(const std::function<void(QPainter&)>& disegna, QSizeF dimensioni_mm, const QString& nome,
                    const QPageLayout& foglio, const QString& titolo, QString* errore)
{
    return stampaPagina(
        apri(nome, foglio, titolo), nome, [&](QPainter& pittore, QPrinter& p) {
            const QSizeF area = p.pageLayout().paintRect(QPageLayout::Millimeter).size();
            const double f = StampaCalcoli::fattoreAdattamento(dimensioni_mm, area);
            const double puntiMm = p.resolution() / 25.4;
            pittore.scale(puntiMm * f, puntiMm * f);
            pittore.setRenderHint(QPainter::SmoothPixmapTransform);
            disegna(pittore);
        },
        errore);
}

bool stampaVeloce(QWidget* finestra)
{
    if (!finestra)
        return false;
    const QImage immagine = cattura(finestra);
    const double dpr = immagine.devicePixelRatio() > 0 ? immagine.devicePixelRatio() : 1.0;
    const QSizeF dimensioni(immagine.width() / dpr / finestra->logicalDpiX() * 25.4,
                            immagine.height() / dpr / finestra->logicalDpiY() * 25.4);
    // Always the printer's own sheet, upright: what the print dialog chose
    // last does not apply here.
    const QString nome = stampanteCorrente();
    QString errore;
    const bool ok = stampaAdattata(
        [&](QPainter& p) { p.drawImage(QRectF(QPointF(0, 0), dimensioni), immagine); }, dimensioni, nome,
        foglioPredefinito(nome, QPageLayout::Portrait), finestra->windowTitle(), &errore);
    if (!ok)
        Messaggi::errore(finestra, nome.isEmpty() ? errore : QStringLiteral("La finestra non è stata stampata.\n\n") + errore);
    return ok;
}

} // namespace StampaPagina
