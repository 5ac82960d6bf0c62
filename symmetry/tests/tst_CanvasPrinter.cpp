// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the canvas, to PDF files.
#include "CanvasPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A canvas with a blue frame round a yellow field.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    QPainter p(&img);
    p.fillRect(4, 4, w - 8, h - 8, QColor(255, 255, 0));
    return img;
}

// The bounding box of the non-white pixels of a page.
QRect inked(const QImage& page)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

class TestCanvasPrinter : public QObject
{
    Q_OBJECT
private slots:
    void printsToPdf();
    void placement_data();
    void placement();
    void noPrinterMessage();

private:
    QTemporaryDir m_dir;
    // The PDF's first page as an image at dpi, through pdftoppm.
    QImage render(const QString& pdf, int dpi);
};

QImage TestCanvasPrinter::render(const QString& pdf, int dpi)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString out = pdf + QStringLiteral("-page");
    QProcess proc;
    proc.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, out});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return {};
    return QImage(out + QStringLiteral(".png"));
}

void TestCanvasPrinter::printsToPdf()
{
    const QString pdf = m_dir.filePath(QStringLiteral("disegno.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const CanvasPrinter::Outcome out = CanvasPrinter::print(canvas(300, 200), &printer);
    QVERIFY2(out.printed, qPrintable(out.description));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    QVERIFY(data.startsWith("%PDF-"));
    QCOMPARE(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "), 1);
    QCOMPARE(printer.docName(), QStringLiteral("Specchiole"));
}

void TestCanvasPrinter::placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("small canvas, own size") << QSize(480, 240) << false;
    QTest::newRow("wide canvas, scaled to the page") << QSize(1600, 500) << true;
    QTest::newRow("tall canvas, scaled to the page") << QSize(400, 2000) << true;
}

void TestCanvasPrinter::placement()
{
    QFETCH(QSize, size);
    QFETCH(bool, scaled);
    const QString pdf = m_dir.filePath(QStringLiteral("p-%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QVERIFY(CanvasPrinter::print(canvas(size.width(), size.height()), &printer).printed);

    const int dpi = 48;
    const QImage page = render(pdf, dpi);
    if (page.isNull())
        QSKIP("pdftoppm is not installed");
    const QRect ink = inked(page);
    QVERIFY(!ink.isEmpty());
    const double mm = dpi / 25.4;
    const double margin = 32.0 * dpi / printer.resolution();
    // Top-left corner: the page margin plus 32 printer pixels.
    QVERIFY2(qAbs(ink.left() - (10 * mm + margin)) <= 2, qPrintable(QString::number(ink.left())));
    QVERIFY2(qAbs(ink.top() - (10 * mm + margin)) <= 2, qPrintable(QString::number(ink.top())));
    // The proportions are kept.
    QVERIFY(qAbs(double(ink.width()) / ink.height() - double(size.width()) / size.height()) < 0.05);
    const double own = size.width() * dpi / 96.0;
    if (!scaled) {
        QVERIFY2(qAbs(ink.width() - own) <= 2, qPrintable(QString::number(ink.width())));
    } else {
        // Inside the printable area, touching its right or bottom margin.
        const double right = page.width() - 10 * mm - margin;
        const double bottom = page.height() - 10 * mm - margin;
        QVERIFY(ink.right() <= right + 2 && ink.bottom() <= bottom + 2);
        QVERIFY(qAbs(ink.right() - right) <= 3 || qAbs(ink.bottom() - bottom) <= 3);
        QVERIFY(ink.width() < own);
    }
}

void TestCanvasPrinter::noPrinterMessage()
{
    if (CanvasPrinter::IsPrinter())
        QSKIP("this machine has a printer");
    const CanvasPrinter::Outcome out = CanvasPrinter::print(canvas(50, 50));
    QVERIFY(!out.printed);
    QCOMPARE(out.errorNumber, -2147221504L);
    QCOMPARE(out.description, QStringLiteral("Stampante non rilevata nel sistema"));
    QCOMPARE(out.title(), QStringLiteral("Errore nr° -2147221504"));
}

QTEST_MAIN(TestCanvasPrinter)
#include "tst_CanvasPrinter.moc"
