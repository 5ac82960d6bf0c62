// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aspetto.h"

#include "ProgramFolder.h"
#include "ScreenFit.h"
#include "mdlApplicazione.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QWidget>

namespace Aspetto {

QFont carattere(double punti, bool grassetto)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

// Without setAutoFillBackground the Window colour set in the palette is not painted, and the
// widget shows whatever lies behind it.
void sfondo(QWidget* w, const QColor& colore)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colore);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void bottone(QPushButton* b, const QColor& c)
{
    // Both flags are turned off so that pressing Enter in a dialog does not trigger this button.
    b->setAutoDefault(false);
    b->setDefault(false);
    // %1 is the base colour, %2 is darker(150) and is used for the border and the pressed state,
    // and %3 is lighter(108) for hover.
    b->setStyleSheet(QStringLiteral(
                         "QPushButton { background-color: %1; border: 2px solid %2; border-radius: 8px;"
                         " color: #202020; padding: 1px; }"
                         "QPushButton:hover { background-color: %3; }"
                         "QPushButton:pressed { background-color: %2; }"
                         "QPushButton:focus { border: 2px solid #1a237e; }"
                         "QPushButton:disabled { background-color: #d8d8d8; color: #8a8a8a; border-color: #b0b0b0; }")
                         .arg(c.name(), c.darker(150).name(), c.lighter(108).name()));
}

void massimizza(QWidget* w)
{
    ScreenFit::maximize(w);
}

// Pixmaps are cached for the life of the process under name plus pixel size, e.g. "stella@64x48",
// with nothing ever evicted. An empty name, a missing or invalid SVG, or an invalid or empty size
// still produces a transparent pixmap (1x1 for the bad sizes), and that pixmap is cached too.
QPixmap immagine(const QString& nome, const QSize& dimensione)
{
    static QHash<QString, QPixmap> cache;
    const QString chiave = nome + QLatin1Char('@') + QString::number(dimensione.width()) + QLatin1Char('x')
                           + QString::number(dimensione.height());
    auto it = cache.constFind(chiave);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(dimensione.isValid() && !dimensione.isEmpty() ? dimensione : QSize(1, 1));
    pm.fill(Qt::transparent);
    if (!nome.isEmpty()) {
        QSvgRenderer r(ProgramFolder::file(QStringLiteral("immagini/") + nome + QStringLiteral(".svg")));
        if (r.isValid()) {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The SVG's own size is scaled to fit inside the pixmap and then centred. For example,
            // 100x50 into 64x64 becomes 64x32, drawn at y 16.
            QSizeF s = r.defaultSize();
            s.scale(pm.size(), Qt::KeepAspectRatio);
            const QRectF dove(QPointF((pm.width() - s.width()) / 2, (pm.height() - s.height()) / 2), s);
            r.render(&p, dove);
        }
    }
    cache.insert(chiave, pm);
    return pm;
}

void mostraImmagine(QLabel* l, const QString& nome)
{
    // The label's logical size is multiplied by the ratio so the SVG is drawn at physical pixels;
    // setting the ratio back on the pixmap makes it display at the label's logical size. At ratio
    // 2, a 100x40 label gets a 200x80 pixmap.
    const qreal dpr = l->devicePixelRatioF();
    QPixmap pm = immagine(nome, l->size() * dpr);
    pm.setDevicePixelRatio(dpr);
    l->setPixmap(pm);
}

namespace {
// Shows a modal box with a fixed title and returns the button that exec reports. Plain-text format
// makes any markup in the message appear literally.
int scatola(QWidget* padre, QMessageBox::Icon icona, const QString& testo, QMessageBox::StandardButtons bottoni,
            QMessageBox::StandardButton predefinito = QMessageBox::NoButton)
{
    QMessageBox box(icona, QStringLiteral("Numbolario"), testo, bottoni, padre);
    box.setTextFormat(Qt::PlainText);
    if (predefinito != QMessageBox::NoButton)
        box.setDefaultButton(predefinito);
    return box.exec();
}
} // namespace

void avviso(QWidget* padre, const QString& testo)
{
    scatola(padre, QMessageBox::NoIcon, testo, QMessageBox::Ok);
}

void errore(QWidget* padre, const QString& testo)
{
    scatola(padre, QMessageBox::Warning, testo, QMessageBox::Ok);
}

bool domandaSiNo(QWidget* padre, const QString& testo, QMessageBox::StandardButton predefinito)
{
    // Returns true only for Yes; No or closing the box both give false.
    return scatola(padre, QMessageBox::Question, testo, QMessageBox::Yes | QMessageBox::No, predefinito)
           == QMessageBox::Yes;
}

// Keeps trying to write the pending works, returning true as soon as a write succeeds. On failure
// it builds a singular or plural message from the count of pending works and the reason reported.
// When chiedi is false it returns false without showing anything. Retry loops back to try again;
// Cancel or closing the box returns false.
bool registraInAttesa(QWidget* padre, bool chiedi)
{
    auto& m = mdlApplicazione::instance();
    for (;;) {
        QString perche;
        if (m.RegistraInAttesa(&perche))
            return true;
        const int n = int(m.LavoriInAttesa.size());
        const QString testo
            = n == 1 ? QStringLiteral("Non è stato possibile scrivere il lavoro nel registro dei lavori\n%1\n\nMotivo: %2.\n\n"
                                      "Il lavoro non è perduto: il programma lo conserva e lo scriverà appena il registro "
                                      "sarà di nuovo scrivibile. Vuoi riprovare adesso?")
                           .arg(m.PercorsoRegistro, perche)
                     : QStringLiteral("Non è stato possibile scrivere %1 lavori nel registro dei lavori\n%2\n\nMotivo: %3.\n\n"
                                      "I lavori non sono perduti: il programma li conserva e li scriverà appena il registro "
                                      "sarà di nuovo scrivibile. Vuoi riprovare adesso?")
                           .arg(QString::number(n), m.PercorsoRegistro, perche);
        if (!chiedi)
            return false;
        if (scatola(padre, QMessageBox::Warning, testo, QMessageBox::Retry | QMessageBox::Cancel) != QMessageBox::Retry)
            return false;
    }
}

void registra(QWidget* padre, const RegistroLavori::Lavoro& lavoro)
{
    auto& m = mdlApplicazione::instance();
    // The work is queued before the attempt, so it is written along with any earlier pending ones;
    // the outcome of registraInAttesa is not used here.
    m.LavoriInAttesa.append(lavoro);
    registraInAttesa(padre, true);
}

} // namespace Aspetto
