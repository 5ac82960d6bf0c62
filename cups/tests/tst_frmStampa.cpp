// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog and page printing, on the PDF printer: the files are
// rasterised with pdftoppm to find where the image landed.
#include "AiutiFinestre.h"
#include "ImmagineSvg.h"
#include "StampaFPB.h"
#include "StampaPagina.h"
#include "frmStampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs azione on the print dialog once it is shown.
void conDialogo(std::function<void(frmStampa*)> azione, int tentativi = 300)
{
    // Polls every 10 ms, up to 300 more times (about 3 s). The calls that open the dialog return
    // only after it closes, so the action has to run from a timer inside that wait.
    QTimer::singleShot(10, qApp, [azione, tentativi] {
        frmStampa* f = frmStampa::aperto();
        if (f && f->isVisible()) {
            azione(f);
            // a failed check leaves the lambda early: the dialog must not stay open
            if (frmStampa::aperto() == f && f->isVisible() && !QApplication::activeModalWidget()->inherits("QMessageBox"))
                f->reject();
            return;
        }
        // Once the attempts run out nothing is run, and the caller sees its flag still false.
        if (tentativi > 0)
            conDialogo(azione, tentativi - 1);
    });
}

// Presses the button of the next message box; its text goes to testo.
void rispondi(QMessageBox::StandardButton b, QString* testo = nullptr, int tentativi = 300)
{
    // [=] copies b, the testo pointer and the count, so the pointed-to string must still exist
    // when the box appears.
    QTimer::singleShot(10, qApp, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            if (testo)
                *testo = box->text();
            // Clicks the button the caller asked for; the box must offer that button.
            box->button(b)->click();
            return;
        }
        if (tentativi > 0)
            rispondi(b, testo, tentativi - 1);
    });
}

// Types as a user would, so the box's key filtering and correction run: select all, then either
// delete the selection or type over it.
void scrivi(CasellaNumero* c, const QString& t)
{
    c->testo->setFocus();
    c->testo->selectAll();
    if (t.isEmpty())
        QTest::keyClick(c->testo, Qt::Key_Backspace);
    else
        QTest::keyClicks(c->testo, t); // the first key replaces the selection
}

// The red part of a rasterised page, in millimetres.
struct Pagina
{
    // Size of the whole rasterised page.
    QSizeF foglio_mm;
    // Bounding box of the red pixels; an empty rectangle when there are none.
    QRectF rosso_mm;
};

// At 100 dpi one pixel is about 0.25 mm, well inside the 1 mm tolerance of vicino.
constexpr int Dpi = 100;

Pagina rasterizza(const QString& pdf)
{
    // With -singlefile, pdftoppm writes a single file named prefix.png, read and then deleted
    // below.
    const QString prefisso = pdf + QStringLiteral(".r");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             prefisso});
    // If pdftoppm fails or takes more than 30 s, a default Pagina comes back with a zero sheet and
    // an empty red box, so the callers' size checks fail.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QImage img(prefisso + QStringLiteral(".png"));
    QFile::remove(prefisso + QStringLiteral(".png"));
    // 100 / 25.4 ≈ 3.94 pixels per millimetre.
    const double pxMm = Dpi / 25.4;
    // The bounds start inverted, so the first red pixel sets all four; x1 stays -1 when none is
    // found.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Strongly red pixels only, so a white sheet or grey edges do not count.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    Pagina r;
    r.foglio_mm = QSizeF(img.width() / pxMm, img.height() / pxMm);
    if (x1 >= 0)
        r.rosso_mm = QRectF(x0 / pxMm, y0 / pxMm, (x1 - x0 + 1) / pxMm, (y1 - y0 + 1) / pxMm);
    return r;
}

// Absolute difference within the tolerance, 1 mm by default.
bool vicino(double a, double b, double tolleranza = 1.0)
{
    return std::abs(a - b) <= tolleranza;
}

} // namespace

class tst_frmStampa : public QObject
{
    Q_OBJECT
    QTemporaryDir cartella;
    QWidget* finestra = nullptr; // a red window to print

    QStringList files() const
    {
        // Only the job files, sorted by name and returned as full paths.
        QStringList l = QDir(cartella.path()).entryList({QStringLiteral("stampa-*.pdf")}, QDir::Files, QDir::Name);
        for (QString& f : l)
            f = QDir(cartella.path()).filePath(f);
        return l;
    }
    void svuota()
    {
        for (const QString& f : files())
            QFile::remove(f);
    }

private slots:
    void initTestCase()
    {
        // Print jobs go to the temporary folder, where files() finds them.
        qputenv(StampaPagina::VariabilePdf, cartella.path().toUtf8());
        finestra = finestraRossa();
        QVERIFY(finestra->isVisible());
    }
    void init()
    {
        // Resets the remembered copies and orientation, and chooses the PDF printer, so each test
        // starts alike.
        StampaPagina::memoria() = {};
        StampaPagina::memoria().nomeStampante = QString::fromLatin1(StampaPagina::NomePdf);
        // Removes jobs left by the previous test so that file counts start at zero.
        svuota();
    }
    void cleanupTestCase() { delete finestra; }

    void laStampantePdfEOfferta()
    {
        const std::optional<StampaPagina::Stampanti> elenco = StampaPagina::stampanti();
        QVERIFY(elenco);
        QVERIFY(elenco->nomi.contains(QStringLiteral("PDF")));
        // Only when the system has no printers must PDF be the default.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QCOMPARE(elenco->predefinita, QStringLiteral("PDF"));
        // The PDF sheet is 210 × 297 mm (see the rasterised sizes below); a 5 mm margin on each
        // side leaves 200 × 287.
        QCOMPARE(StampaPagina::areaStampabile(QStringLiteral("PDF"), QPageLayout::Portrait), QSize(200, 287));
        QCOMPARE(StampaPagina::areaStampabile(QStringLiteral("PDF"), QPageLayout::Landscape), QSize(287, 200));
        // An unknown printer gives (-1, -1).
        QCOMPARE(StampaPagina::areaStampabile(QStringLiteral("nessuna"), QPageLayout::Portrait), QSize(-1, -1));
    }

    void ilDialogoSiApreConIValoriDelChiamante_data()
    {
        QTest::addColumn<int>("orientamento");
        QTest::addColumn<QSize>("foglio");
        // Orientation 2 is landscape and 1 is portrait.
        QTest::newRow("orizzontale") << 2 << QSize(287, 200);
        QTest::newRow("verticale") << 1 << QSize(200, 287);
    }
    void ilDialogoSiApreConIValoriDelChiamante()
    {
        QFETCH(int, orientamento);
        QFETCH(QSize, foglio);
        bool visto = false;
        conDialogo([&](frmStampa* f) {
            visto = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("  Stampa Brolle "));
            QCOMPARE(f->cboPrinterNames->currentText(), QStringLiteral("PDF"));
            QCOMPARE(f->lblFgW->text(), QString::number(foglio.width()));
            QCOMPARE(f->lblFgH->text(), QString::number(foglio.height()));
            QCOMPARE(f->txtPrX->testo->text(), QStringLiteral("10"));
            QCOMPARE(f->txtPrY->testo->text(), QStringLiteral("10"));
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("100"));
            QCOMPARE(f->txtPrH->testo->text(), QStringLiteral("100"));
            QCOMPARE(f->txtNCopies->testo->text(), QStringLiteral("1"));
            // 300 pixels wide = 4500 twips at 96 dpi: "1 : 45"
            QCOMPARE(f->txtScala->text(),
                     StampaCalcoli::testoScala(300 * 1440.0 / finestra->logicalDpiX(), 100));
            QVERIFY(f->cmdStampa->isVisible());
            QVERIFY(!f->cmdOK->isVisible());
            QVERIFY(!f->lblFuoriFoglio->isVisible());
            // the long side of the sheet is 1905 twips on the screen
            const QSize anteprima = f->picPreview->areaFoglio().size();
            QCOMPARE(std::max(anteprima.width(), anteprima.height()),
                     int(std::nearbyint(1905.0 * f->logicalDpiX() / 1440.0)));
            // The preview sheet lies wide only for landscape.
            QCOMPARE(anteprima.width() > anteprima.height(), orientamento == 2);
            QVERIFY(f->picPreview->posto().width() > 0);
            f->cmdChiudi->click();
        });
        // Blocks until the dialog closes; the conDialogo action runs during that wait.
        frmStampa::stampaFinestra(finestra, orientamento);
        QVERIFY(visto);
        // Closing with cmdChiudi prints nothing.
        QVERIFY(files().isEmpty());
    }

    void leCaselleCorreggonoCioCheSiScrive()
    {
        bool visto = false;
        conDialogo([&](frmStampa* f) {
            visto = true;
            // only digits reach the boxes
            scrivi(f->txtPrW, QStringLiteral("1a-5"));
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("15"));
            // With proportions on and equal width and height, the height follows the width.
            QCOMPARE(f->txtPrH->testo->text(), QStringLiteral("15")); // proportions on, ratio 1
            scrivi(f->txtPrW, QStringLiteral("2500"));
            // 2500 is clamped to 2000, which is still wider than the 200 mm sheet, so the warning
            // shows and its timer runs.
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("2000"));
            QVERIFY(f->lblFuoriFoglio->isVisible());
            QVERIFY(f->Timer1->isActive());
            scrivi(f->txtPrW, QStringLiteral("0"));
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("1"));
            // the arrows stop at 2 and at the margins' -2000
            f->txtPrW->giu->click();
            // Down from 1 lands on 2: the arrows' lower bound is above the typed minimum of 1.
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("2"));
            scrivi(f->txtPrX, QStringLiteral("3000"));
            QCOMPARE(f->txtPrX->testo->text(), QStringLiteral("2000"));
            // Origin puts X at 0, so one step down reaches -1, off the sheet.
            f->cmdOrigine->click();
            QCOMPARE(f->txtPrX->testo->text(), QStringLiteral("0"));
            f->txtPrX->giu->click();
            QCOMPARE(f->modello().x, -1);
            QVERIFY(f->lblFuoriFoglio->isVisible());
            // the warning blinks
            const QColor prima = f->lblFuoriFoglio->palette().color(QPalette::Window);
            // QTRY_VERIFY keeps processing events until the colour changes or its timeout passes.
            QTRY_VERIFY(f->lblFuoriFoglio->palette().color(QPalette::Window) != prima);
            f->txtPrX->su->click();
            // Back to 0 the picture fits again, so the warning hides and the blinking stops.
            QVERIFY(!f->lblFuoriFoglio->isVisible());
            QVERIFY(!f->Timer1->isActive());
            // copies: 1 to 100, an empty box is 1
            scrivi(f->txtNCopies, QStringLiteral("250"));
            QCOMPARE(f->txtNCopies->testo->text(), QStringLiteral("100"));
            QCOMPARE(StampaPagina::memoria().nCopie, 100);
            // An empty box is stored as 1 copy.
            scrivi(f->txtNCopies, QString());
            QCOMPARE(StampaPagina::memoria().nCopie, 1);
            scrivi(f->txtNCopies, QStringLiteral("0"));
            QCOMPARE(f->txtNCopies->testo->text(), QStringLiteral("1"));
            // the scale: Enter applies it, leaving the box too
            f->txtScala->setFocus();
            const QString scala = f->txtScala->text();
            f->txtScala->selectAll();
            QTest::keyClicks(f->txtScala, QStringLiteral("x,-"));
            // Letters, commas and signs are dropped, so the text is unchanged.
            QCOMPARE(f->txtScala->text(), scala); // dropped
            f->txtScala->clear();
            QTest::keyClicks(f->txtScala, QStringLiteral("50"));
            QTest::keyClick(f->txtScala, Qt::Key_Return);
            // At 96 dpi the window is 4500 twips wide, and 4500 / 50 = 90 mm; at ratio 1 the
            // height becomes 90 as well.
            const int attesa = int(std::nearbyint(300 * 1440.0 / f->logicalDpiX() / 50));
            QCOMPARE(f->modello().w, attesa);
            QCOMPARE(f->txtPrH->testo->text(), QString::number(attesa));
            // centring turns the margins off and centres
            f->chkCentro->setChecked(true);
            QVERIFY(!f->txtPrX->isEnabled());
            // Centred on the 200 mm sheet: (200 - 90) / 2 = 55.
            QCOMPARE(f->modello().x, int(std::nearbyint((200 - attesa) / 2.0)));
            f->chkCentro->setChecked(false);
            // proportions off: the scale is only shown
            f->chkProporzioni->setChecked(false);
            QCOMPARE(f->lblLblScala->text(), QStringLiteral("Scala X:"));
            QVERIFY(!f->txtScala->isEnabled());
            scrivi(f->txtPrW, QStringLiteral("80"));
            // With proportions off, a new width leaves the height alone.
            QCOMPARE(f->txtPrH->testo->text(), QString::number(attesa));
            f->cmdMax->click();
            // Max fills the whole 200 × 287 printable area from its origin.
            QCOMPARE(f->modello().rettangolo(), (StampaCalcoli::Rettangolo{0, 0, 200, 287}));
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(visto);
    }

    // The preview shows what the boxes end up holding, also a value the box
    // corrected (a width of 0 becomes 1), after every way of changing it.
    void lAnteprimaSegueOgniValore()
    {
        bool visto = false;
        conDialogo([&](frmStampa* f) {
            visto = true;
            const auto segue = [f] {
                // The preview rectangle must equal what the model computes for the current sheet
                // size.
                return f->picPreview->posto() == f->modello().rettangoloAnteprima(f->picPreview->areaFoglio().size());
            };
            scrivi(f->txtPrW, QStringLiteral("150"));
            QVERIFY(segue());
            const QRect grande = f->picPreview->posto();
            scrivi(f->txtPrW, QStringLiteral("0"));
            QCOMPARE(f->txtPrW->testo->text(), QStringLiteral("1"));
            // Proportions are on, so the width corrected to 1 also makes the height 1.
            QCOMPARE(f->modello().h, 1);
            QVERIFY(segue());
            QVERIFY(f->picPreview->posto() != grande);
            scrivi(f->txtPrH, QStringLiteral("1"));
            QVERIFY(segue());
            f->txtPrH->su->click();
            QVERIFY(segue());
            f->chkProporzioni->setChecked(false);
            scrivi(f->txtPrW, QStringLiteral("1"));
            QVERIFY(segue());
            f->chkProporzioni->setChecked(true);
            QVERIFY(segue());
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(visto);
    }

    // The sheet stays where it is when the out-of-sheet warning comes and goes.
    void lAnteprimaNonSiSposta()
    {
        bool visto = false;
        conDialogo([&](frmStampa* f) {
            visto = true;
            // The preview's place and size in the dialog's own coordinates.
            const auto dove = [f] { return QRect(f->picPreview->mapTo(f, QPoint(0, 0)), f->picPreview->size()); };
            QVERIFY(!f->lblFuoriFoglio->isVisible());
            const QRect prima = dove();
            const QSize dialogo = f->size();
            scrivi(f->txtPrW, QStringLiteral("2500"));
            QVERIFY(f->lblFuoriFoglio->isVisible());
            // Lets layout changes take effect before measuring.
            QCoreApplication::processEvents();
            QCOMPARE(dove(), prima);
            QCOMPARE(f->size(), dialogo);
            scrivi(f->txtPrW, QStringLiteral("20"));
            QVERIFY(!f->lblFuoriFoglio->isVisible());
            QCoreApplication::processEvents();
            QCOMPARE(dove(), prima);
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(visto);
    }

    void chiudiRipristinaCopieEFoglio()
    {
        // Remembered copies that the dialog must show and then restore.
        StampaPagina::memoria().nCopie = 2;
        conDialogo([&](frmStampa* f) {
            QCOMPARE(f->txtNCopies->testo->text(), QStringLiteral("2"));
            scrivi(f->txtNCopies, QStringLiteral("7"));
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 2);
        // Closing puts back the copies and orientation held before the dialog, even though it was
        // opened in landscape.
        QCOMPARE(StampaPagina::memoria().nCopie, 2);
        QCOMPARE(StampaPagina::memoria().orientamento, QPageLayout::Portrait);
        QVERIFY(files().isEmpty());

        // printing keeps the copies and the orientation for the next time
        conDialogo([&](frmStampa* f) {
            scrivi(f->txtNCopies, QStringLiteral("3"));
            f->cmdStampa->click();
        });
        // Printing from landscape stores Landscape and the 3 copies.
        frmStampa::stampaFinestra(finestra, 2);
        QCOMPARE(StampaPagina::memoria().nCopie, 3);
        QCOMPARE(StampaPagina::memoria().orientamento, QPageLayout::Landscape);
        QCOMPARE(files().size(), 3); // one job per copy
        QString copie;
        conDialogo([&](frmStampa* f) {
            copie = f->txtNCopies->testo->text();
            f->cmdChiudi->click();
        });
        // Opened this way too, the dialog shows the 3 copies kept by the print above.
        frmStampa::StampaFPB(finestra, 10, 10, 100, 100.0, 0);
        QCOMPARE(copie, QStringLiteral("3"));
        QCOMPARE(StampaPagina::memoria().orientamento, QPageLayout::Landscape);
    }

    void laFinestraVaNelSuoRettangolo_data()
    {
        QTest::addColumn<int>("orientamento");
        QTest::addColumn<QRect>("mm");
        QTest::addColumn<QSizeF>("foglio");
        // The rectangles are in millimetres from the printable area's origin; the sheet sizes are
        // those of the whole page.
        QTest::newRow("verticale") << 1 << QRect(10, 10, 100, 100) << QSizeF(210, 297);
        QTest::newRow("orizzontale") << 2 << QRect(30, 20, 150, 75) << QSizeF(297, 210);
        QTest::newRow("margine negativo") << 1 << QRect(-5, 0, 50, 40) << QSizeF(210, 297);
    }
    void laFinestraVaNelSuoRettangolo()
    {
        QFETCH(int, orientamento);
        QFETCH(QRect, mm);
        QFETCH(QSizeF, foglio);
        conDialogo([&](frmStampa* f) {
            f->chkProporzioni->setChecked(false);
            scrivi(f->txtPrW, QString::number(mm.width()));
            scrivi(f->txtPrH, QString::number(mm.height()));
            scrivi(f->txtPrY, QString::number(mm.y()));
            if (mm.x() >= 0)
                scrivi(f->txtPrX, QString::number(mm.x()));
            else
                for (int i = 10; i > mm.x(); --i)
                    f->txtPrX->giu->click();
            f->cmdStampa->click();
        });
        frmStampa::stampaFinestra(finestra, orientamento);
        QCOMPARE(files().size(), 1);
        const Pagina p = rasterizza(files().first());
        QVERIFY(vicino(p.foglio_mm.width(), foglio.width()));
        QVERIFY(vicino(p.foglio_mm.height(), foglio.height()));
        // from the printable area's origin, 5 mm in from the paper's edge
        const QRectF atteso = QRectF(mm).translated(5, 5).intersected(QRectF(QPointF(0, 0), foglio));
        // For the negative-margin row, x -5 + 5 lands on the paper's edge at 0, so the red area
        // should span 0 to 50 mm.
        QVERIFY2(vicino(p.rosso_mm.left(), atteso.left()) && vicino(p.rosso_mm.top(), atteso.top()) &&
                     vicino(p.rosso_mm.width(), atteso.width()) && vicino(p.rosso_mm.height(), atteso.height()),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(p.rosso_mm.left())
                                .arg(p.rosso_mm.top())
                                .arg(p.rosso_mm.width())
                                .arg(p.rosso_mm.height())));
    }

    void unaFiguraSiStampaComeSiVede()
    {
        QTemporaryDir d;
        const QString svg = d.filePath(QStringLiteral("figura.svg"));
        QFile f(svg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A red square filling the whole figure, so the red bounding box is the printed figure.
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
                "<rect x='0' y='0' width='100' height='100' fill='#ff0000'/></svg>");
        f.close();
        QWidget galleria;
        auto* figura = new ImmagineSvg(&galleria);
        figura->setObjectName(QStringLiteral("Picture1"));
        figura->setSorgente(svg);
        figura->setGeometry(0, 0, 120, 120);
        galleria.show();
        QVERIFY(QTest::qWaitForWindowExposed(&galleria));
        bool anteprima = false;
        conDialogo([&](frmStampa* d) {
            anteprima = d->picPreview->posto().width() > 0;
            d->cmdStampa->click();
        });
        frmStampa::stampaFigura(figura);
        QVERIFY(anteprima);
        QCOMPARE(files().size(), 1);
        const Pagina p = rasterizza(files().first());
        // The default 10, 10, 100 × 100 mm plus the 5 mm margin: red from 15 mm, 100 mm wide.
        QVERIFY(vicino(p.rosso_mm.left(), 15) && vicino(p.rosso_mm.top(), 15));
        QVERIFY(vicino(p.rosso_mm.width(), 100) && vicino(p.rosso_mm.height(), 100));
    }

    void laDomandaSullaScala()
    {
        // 150 mm with a 60 mm margin on a sheet 200 mm wide
        QString domanda;
        conDialogo([&](frmStampa* f) {
            scrivi(f->txtPrX, QStringLiteral("60"));
            scrivi(f->txtPrW, QStringLiteral("150"));
            // The answer is queued before the click, because the question box waits inside the
            // click.
            rispondi(QMessageBox::Cancel, &domanda);
            f->cmdStampa->click();
            // cancelled: still open, the label still on the preview
            QVERIFY(f->isVisible());
            QVERIFY(f->picPreview->lblStampaInCorso->isVisible());
            // This time Yes lets the print go ahead with the scale changed.
            rispondi(QMessageBox::Yes);
            f->cmdStampa->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(domanda.endsWith(QStringLiteral("Posso cambiare la scala?")));
        QCOMPARE(files().size(), 1);
        // scaled by 200/210: 57, 10, 143 x 143
        const Pagina p = rasterizza(files().first());
        // 60 × 200/210 ≈ 57 and 150 × 200/210 ≈ 143; the right edge is 5 + 57 + 143 = 205, the
        // edge of the printable area.
        QVERIFY(vicino(p.rosso_mm.left(), 5 + 57) && vicino(p.rosso_mm.top(), 5 + 10));
        QVERIFY(vicino(p.rosso_mm.width(), 143) && vicino(p.rosso_mm.height(), 143));
        QVERIFY(vicino(p.rosso_mm.right(), 205));
    }

    void laStampaVeloce_data()
    {
        QTest::addColumn<QSize>("pixel");
        QTest::addColumn<bool>("ridotta");
        // 300 px at 96 dpi is about 79 mm and fits at 1:1. 1400 px is about 370 mm, wider than
        // 200, so it is reduced.
        QTest::newRow("piccola: 1:1") << QSize(300, 200) << false;
        QTest::newRow("larga: ridotta") << QSize(1400, 300) << true;
    }
    void laStampaVeloce()
    {
        QFETCH(QSize, pixel);
        QFETCH(bool, ridotta);
        finestra->resize(pixel);
        QApplication::processEvents();
        QVERIFY(StampaPagina::stampaVeloce(finestra));
        // Restores the size that later tests expect.
        finestra->resize(300, 200);
        QCOMPARE(files().size(), 1);
        const Pagina p = rasterizza(files().first());
        const double mmPx = 25.4 / finestra->logicalDpiX();
        QSizeF atteso(pixel.width() * mmPx, pixel.height() * mmPx);
        // Fits the image into 200 × 287 keeping its ratio: 1400 × 300 becomes about 200 × 43 mm.
        if (ridotta)
            atteso.scale(200, 287, Qt::KeepAspectRatio);
        // The quick print starts at the printable area's corner, 5 mm in from the paper's edge.
        QVERIFY(vicino(p.rosso_mm.left(), 5) && vicino(p.rosso_mm.top(), 5));
        QVERIFY2(vicino(p.rosso_mm.width(), atteso.width()) && vicino(p.rosso_mm.height(), atteso.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(p.rosso_mm.width()).arg(p.rosso_mm.height())));
    }

    void leFinestreDiStampaAccettanoSoloFinestreEFigure()
    {
        QWidget contenitore;
        auto* pulsante = new QPushButton(&contenitore);
        pulsante->setObjectName(QStringLiteral("Command1"));
        QString testo;
        // Queued first, because the error box waits inside StampaFPB.
        rispondi(QMessageBox::Ok, &testo);
        frmStampa::StampaFPB(pulsante, 10, 10, 100, 100.0, 1);
        // A push button is neither a window nor a figure, so it is refused with this text.
        QCOMPARE(testo, QStringLiteral("Stampa di Command1\n\nL' oggetto da stampare\ne' di tipo errato."));
        rispondi(QMessageBox::Ok, &testo);
        // Leaving the scale argument empty is refused as wrong parameters.
        frmStampa::StampaFPB(finestra, 10, 10, 100, std::nullopt, 1);
        QCOMPARE(testo, QStringLiteral("Parametri errati."));
        QVERIFY(files().isEmpty());
    }

    void laVoceDelMenuChiamaIlDialogo()
    {
        bool visto = false;
        conDialogo([&](frmStampa* f) {
            visto = true;
            f->cmdChiudi->click();
        });
        // The free function named StampaFPB, with an empty string, also ends in the dialog.
        StampaFPB(finestra, 10, 10, 100, 100, 2, QString());
        QVERIFY(visto);
    }

    void senzaStampantiUnMessaggio()
    {
        // The test is only meaningful when there are no system printers, since the PDF printer is
        // then the only one.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers");
        // Without the variable the PDF printer is not offered, so no printer is left.
        qunsetenv(StampaPagina::VariabilePdf);
        StampaPagina::memoria() = {};
        QString testo;
        rispondi(QMessageBox::Ok, &testo);
        frmStampa::stampaFinestra(finestra, 1);
        QCOMPARE(testo, StampaPagina::testoNessunaStampante());
        // A null window fails at once; no message box is checked for it.
        QVERIFY(!StampaPagina::stampaVeloce(nullptr));
        // The answer is queued before the call; the clear on the next line runs before the timer
        // fires.
        rispondi(QMessageBox::Ok, &testo);
        testo.clear();
        QVERIFY(!StampaPagina::stampaVeloce(finestra));
        QCOMPARE(testo, StampaPagina::testoNessunaStampante());
        // Puts the PDF folder back for any later test.
        qputenv(StampaPagina::VariabilePdf, cartella.path().toUtf8());
    }
};

QTEST_MAIN(tst_frmStampa)
#include "tst_frmStampa.moc"
