// SPDX-License-Identifier: GPL-3.0-or-later
// Turns an HTML manual into an A4 PDF at build time:
//   htmltopdf <input.html> <output.pdf>
// Images and style sheets are found beside the HTML file.  Runs without a
// display (QT_QPA_PLATFORM=offscreen).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: htmltopdf <input.html> <output.pdf>\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "htmltopdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString html = QString::fromUtf8(in.readAll());
    const QFileInfo inInfo(args[1]);

    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(inInfo.absolutePath() + u'/'));
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    doc.setHtml(html);

    const QString outName = args[2];
    QDir().mkpath(QFileInfo(outName).absolutePath());
    const QString tmpName = outName + QStringLiteral(".part");
    {
        QPdfWriter pdf(tmpName);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Lurena"));
        QString title = doc.metaInformation(QTextDocument::DocumentTitle);
        if (title.isEmpty())
            title = inInfo.completeBaseName();
        pdf.setTitle(title);
        doc.print(&pdf);
    }
    // Replace the output only when the new file is whole.
    if (QFileInfo(tmpName).size() <= 0) {
        QFile::remove(tmpName);
        std::fprintf(stderr, "htmltopdf: nothing written to %s\n", qPrintable(outName));
        return 1;
    }
    QFile::remove(outName);
    if (!QFile::rename(tmpName, outName)) {
        QFile::remove(tmpName);
        std::fprintf(stderr, "htmltopdf: cannot write %s\n", qPrintable(outName));
        return 1;
    }
    return 0;
}
