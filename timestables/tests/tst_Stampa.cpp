// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aiuti.h"
#include "StampaTesto.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestStampa : public QObject
{
    Q_OBJECT

    static int pagine(const QByteArray& pdf)
    {
        int n = 0;
        // Counts page objects by matching "/Type /Page" not followed by "s", so the "/Type /Pages"
        // tree node is left out; Latin-1 keeps each byte as one character.
        auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")).globalMatch(QString::fromLatin1(pdf));
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

private slots:
    void lavoriSuPiuPagine()
    {
        // The viewer's text of many works: it runs over several pages.
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        for (int i = 0; i < 6; ++i)
            QVERIFY(reg.accoda(Aiuti::grigliaConErrori(m)));
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        const QString testo = RegistroLavori::TestoLavori(recs, RegistroLavori::tutti());
        // Each of the six works gives 22 lines, so 132 newlines in all.
        QCOMPARE(testo.count('\n'), 6 * 22);

        const QString pdf = dir.filePath("lavori.pdf");
        // The writer lives in an inner scope so it is destroyed, and the PDF finished, before the
        // file is read.
        int n = 0;
        {
            QPdfWriter w(pdf);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            n = StampaTesto::stampa(w, testo, "Numbolario - lavori eseguiti");
        }
        QVERIFY2(n >= 2, qPrintable(QString::number(n)));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QVERIFY(b.startsWith("%PDF"));
        if (qEnvironmentVariableIsSet("LURENA_KEEP_PDF")) // to look at the pages
            QFile::copy(pdf, qEnvironmentVariable("LURENA_KEEP_PDF"));
        // The number of page objects in the file must equal the count that stampa returned.
        QCOMPARE(pagine(b), n);
        // A subset prefix such as capitals and "+" may come before a font name ending in "Mono".
        QVERIFY2(QRegularExpression("/BaseFont /[A-Z+]*[A-Za-z]*Mono").match(QString::fromLatin1(b)).hasMatch()
                     || b.contains("Courier"),
                 "the works are printed in a fixed-pitch face");
    }

    void pochiLavoriUnaPagina()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("uno.pdf");
        QPdfWriter w(pdf);
        // A text with CR LF line ends and tabs still fits on one page.
        QCOMPARE(StampaTesto::stampa(w, "Giulia\r\n7 x 1 = \t7\tok\r\n", "Numbolario"), 1);
    }
};

QTEST_MAIN(TestStampa)
#include "tst_Stampa.moc"
