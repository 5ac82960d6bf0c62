// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRisultati.h"
#include "StampaRisultati.h"
#include "TabellaRisultati.h"

#include <QPdfWriter>
#include <QtTest>

#include <random>
#include <sys/resource.h>

namespace {
// The process's peak memory so far.
long piccoMegabyte()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
} // namespace

// The results of a run and their .rpt file.
class TestRisultati : public QObject
{
    Q_OBJECT

private slots:
    void righeTraLivelliEUscite()
    {
        TabellaRisultati t;
        // Vero - falso: level 1 then level 2 by the level menu, then "Esci".
        QVERIFY(t.iniziaEsercizio("Vero - falso"));
        QVERIFY(t.chiudiLivello(1, 7, 2));
        QVERIFY(t.chiudiLivello(2, 3, 0));
        // Insiemi, left at once.
        QVERIFY(t.iniziaEsercizio("Insiemi"));
        QVERIFY(t.chiudiLivello(1, 0, 0));
        QCOMPARE(t.NumeroEsercizi, 5);
        QCOMPARE(t.riga(0), (TabellaRisultati::Riga{}));
        QCOMPARE(t.riga(1), (TabellaRisultati::Riga{"Vero - falso", "1", "7", "2"}));
        QCOMPARE(t.riga(2), (TabellaRisultati::Riga{"", "2", "3", "0"})); // no title after a level change
        QCOMPARE(t.riga(3), (TabellaRisultati::Riga{})); // one empty row between two exercises
        QCOMPARE(t.riga(4), (TabellaRisultati::Riga{"Insiemi", "1", "0", "0"}));
        QCOMPARE(t.riga(5), (TabellaRisultati::Riga{}));
        t.svuota();
        QCOMPARE(t.NumeroEsercizi, 0);
        QCOMPARE(t.riga(1), (TabellaRisultati::Riga{}));
    }

    void oltre500RigheSmetteDiRegistrare()
    {
        TabellaRisultati t;
        for (int i = 0; i < 249; ++i) {
            QVERIFY(t.iniziaEsercizio("Insiemi"));
            QVERIFY(t.chiudiLivello(1, i, 0));
        }
        QCOMPARE(t.NumeroEsercizi, 498);
        QVERIFY(t.iniziaEsercizio("Vero - falso")); // row 499
        QVERIFY(t.chiudiLivello(1, 1, 1));           // then 500
        QVERIFY(t.chiudiLivello(2, 5, 5));           // row 500 is the last one
        QCOMPARE(t.NumeroEsercizi, 500);
        QVERIFY(t.registrazioneFermata());
        QCOMPARE(t.riga(500), (TabellaRisultati::Riga{"", "2", "5", "5"}));
        QVERIFY(!t.chiudiLivello(3, 9, 9));
        QVERIFY(!t.iniziaEsercizio("Insiemi"));
        QVERIFY(!t.chiudiLivello(1, 9, 9));
        QCOMPARE(t.NumeroEsercizi, 500);
        QCOMPARE(t.riga(500), (TabellaRisultati::Riga{"", "2", "5", "5"}));
        QCOMPARE(t.cella(501, 0), QString());
        t.svuota();
        QVERIFY(!t.registrazioneFermata());
        QVERIFY(t.iniziaEsercizio("Insiemi"));
    }

    void fileRpt_data()
    {
        QTest::addColumn<QList<FileRisultati::Riga>>("righe");
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("nessun esercizio")
            << QList<FileRisultati::Riga>{}
            << QByteArray("Anna, Bianchi\r\nData 03/12/2005\r\n 1 \r\nnota\r\n");
        QTest::newRow("un esercizio")
            << QList<FileRisultati::Riga>{{"Vero - falso", "1", "7", "2"}, {"", "", "", ""}}
            << QByteArray("Anna, Bianchi\r\nData 03/12/2005\r\n 3 \r\nVero - falso\r\n1\r\n7\r\n2\r\n"
                          "\r\n\r\n\r\n\r\nnota\r\n");
        QTest::newRow("accento e virgola")
            << QList<FileRisultati::Riga>{{"Perch\u00e9, s\u00ec", "2", "0", "10"}}
            << QByteArray("Anna, Bianchi\r\nData 03/12/2005\r\n 2 \r\nPerch\xe9, s\xec\r\n2\r\n0\r\n10\r\nnota\r\n");
    }

    void fileRpt()
    {
        QFETCH(QList<FileRisultati::Riga>, righe);
        QFETCH(QByteArray, byte);
        FileRisultati::Dati d{"Anna, Bianchi", "Data 03/12/2005", righe, "nota"};
        QCOMPARE(FileRisultati::scrivi(d), byte);
        QCOMPARE(byte.count('\n'), 4 + 4 * righe.size());
        const FileRisultati::Lettura l = FileRisultati::leggi(byte);
        QVERIFY(l.completa);
        QCOMPARE(l.utente.value(), d.utente); // the comma stays in the name
        QCOMPARE(l.data.value(), d.data);
        QCOMPARE(l.righeGriglia.value(), righe.size() + 1);
        QCOMPARE(l.righe, righe);
        QCOMPARE(l.nota.value(), d.nota);
    }

    void fileRptRovinato_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<int>("campiLetti"); // 0 none, 1 name, 2 date, 3 count
        QTest::addColumn<int>("righeLette");
        QTest::newRow("vuoto") << QByteArray() << 0 << 0;
        QTest::newRow("solo il nome") << QByteArray("Anna\r\n") << 1 << 0;
        QTest::newRow("conteggio non numero") << QByteArray("Anna\r\nData 1/1/2020\r\ntre\r\nx\r\n") << 2 << 0;
        QTest::newRow("conteggio zero") << QByteArray("Anna\r\nData\r\n 0 \r\nx\r\n") << 2 << 0;
        // Says 3 rows but holds one: the row read stays.
        QTest::newRow("righe mancanti")
            << QByteArray("Anna\r\nData\r\n 3 \r\nInsiemi\r\n1\r\n2\r\n3\r\n") << 3 << 1;
        QTest::newRow("riga a metà") << QByteArray("Anna\r\nData\r\n 2 \r\nInsiemi\r\n1\r\n") << 3 << 1;
        QTest::newRow("senza nota") << QByteArray("Anna\r\nData\r\n 1 \r\n") << 3 << 0;
    }

    void fileRptRovinato()
    {
        QFETCH(QByteArray, byte);
        QFETCH(int, campiLetti);
        QFETCH(int, righeLette);
        const FileRisultati::Lettura l = FileRisultati::leggi(byte);
        QVERIFY(!l.completa);
        QCOMPARE(l.utente.has_value(), campiLetti >= 1);
        QCOMPARE(l.data.has_value(), campiLetti >= 2);
        QCOMPARE(l.righeGriglia.has_value(), campiLetti >= 3);
        QCOMPARE(l.righe.size(), righeLette);
        QVERIFY(!l.nota);
    }

    void fileRovinatiACaso()
    {
        // Damaged copies of a good file: what is read is always within the
        // declared rows, and a complete reading has every row.
        std::mt19937 caso(23);
        FileRisultati::Dati d{"Anna", "Data 03/12/2005", {{"Insiemi", "1", "7", "2"}, {"", "2", "0", "1"}}, "x"};
        const QByteArray buono = FileRisultati::scrivi(d);
        for (int giro = 0; giro < 3000; ++giro) {
            QByteArray b = buono;
            const int pos = int(caso() % uint(b.size()));
            switch (caso() % 3) {
            case 0: b[pos] = char(caso() % 256); break;
            case 1: b.remove(pos, 1 + int(caso() % 30)); break;
            default: b.insert(pos, QByteArray::number(int(caso() % 40000))); break;
            }
            const FileRisultati::Lettura l = FileRisultati::leggi(b);
            if (l.righeGriglia) {
                QVERIFY(*l.righeGriglia >= 1 && *l.righeGriglia <= FileRisultati::MassimoRighe + 1);
                QVERIFY(l.righe.size() <= *l.righeGriglia - 1);
                if (l.completa)
                    QCOMPARE(l.righe.size(), *l.righeGriglia - 1);
            } else {
                QVERIFY(!l.completa && l.righe.isEmpty());
            }
        }
    }

    void righeIntereSenzaTagliareBlank()
    {
        // Cells are whole lines: their blanks stay; name and date skip leading blanks.
        const auto l = FileRisultati::leggi("  Anna\n Data\n 2 \n  Insiemi, a \n 1\n\n3\n nota \n");
        QVERIFY(l.completa);
        QCOMPARE(*l.utente, QStringLiteral("Anna"));
        QCOMPARE(*l.data, QStringLiteral("Data"));
        QCOMPARE(l.righe.value(0), (FileRisultati::Riga{"  Insiemi, a ", " 1", "", "3"}));
        QCOMPARE(*l.nota, QStringLiteral(" nota "));
    }
    // Outsized or damaged files: read one line at a time and no further than
    // the results table reaches, whatever the file's size.
    void fileGrandiLettiSoloFinoAlBisogno_data()
    {
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<bool>("completa");
        QTest::addColumn<int>("righe");
        QTest::addColumn<qint64>("letti"); // the bytes taken from the file at most
        const qint64 riga = 1024 + 2;
        QTest::newRow("1 GB di zeri") << QByteArray() << false << 0 << riga + 2;
        const QByteArray buono = FileRisultati::scrivi({"Anna", "Data 03/12/2005", {{"Insiemi", "1", "7", "2"}}, "x"});
        QTest::newRow("un file buono, poi zeri") << buono << true << 1 << qint64(buono.size());
        FileRisultati::Dati pieno{"Anna", "Data", {}, "fine"};
        for (int i = 0; i < 600; ++i)
            pieno.righe << FileRisultati::Riga{"Insiemi", "1", QString::number(i), "0"};
        const QByteArray cinquecento = FileRisultati::scrivi(pieno);
        QTest::newRow("500 righe, poi zeri") << cinquecento << true << 500 << qint64(cinquecento.size());
        QByteArray troppe = "Anna\r\nData\r\n 32767 \r\n";
        const qint64 intestazione = troppe.size();
        for (int i = 0; i < 600; ++i)
            troppe += "Insiemi\r\n1\r\n2\r\n3\r\n";
        QTest::newRow("32767 righe dichiarate") << troppe << false << 500 << intestazione + 500 * 18;
    }

    void fileGrandiLettiSoloFinoAlBisogno()
    {
        QFETCH(QByteArray, inizio);
        QFETCH(bool, completa);
        QFETCH(int, righe);
        QFETCH(qint64, letti);
        QTemporaryDir dir;
        QFile f(dir.filePath("grande.rpt"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(inizio) == inizio.size());
        QVERIFY(f.resize(qint64(1) << 30)); // sparse: 1 GB that takes no disk space
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const long prima = piccoMegabyte();
        const FileRisultati::Lettura l = FileRisultati::leggi(f);
        QVERIFY2(piccoMegabyte() - prima < 8, qPrintable(QString::number(piccoMegabyte() - prima)));
        QVERIFY2(f.pos() <= letti, qPrintable(QString::number(f.pos())));
        QCOMPARE(l.completa, completa);
        QCOMPARE(l.righe.size(), righe);
        if (righe > 0) {
            QCOMPARE(l.righeGriglia.value(), righe + 1);
            QCOMPARE(l.righe.first()[0], QStringLiteral("Insiemi"));
        }
    }

    void righeDiAlPiu1024Byte_data()
    {
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<bool>("completa");
        QTest::newRow("1024") << 1024 << true;
        QTest::newRow("1025") << 1025 << false;
    }

    void righeDiAlPiu1024Byte()
    {
        QFETCH(int, lunghezza);
        QFETCH(bool, completa);
        const QByteArray cella(lunghezza, 'a');
        const auto l = FileRisultati::leggi("Anna\r\nData\r\n 2 \r\nInsiemi\r\n1\r\n" + cella + "\r\n3\r\nnota\r\n");
        QCOMPARE(l.completa, completa);
        QCOMPARE(l.righe.size(), 1);
        // What is written always reads back: a longer value is cut.
        FileRisultati::Dati d{QString(2000, u'n'), "Data", {{"Insiemi", "1", QString(lunghezza, u'a'), "3"}}, "nota"};
        const auto riletta = FileRisultati::leggi(FileRisultati::scrivi(d));
        QVERIFY(riletta.completa);
        QCOMPARE(riletta.utente->size(), 1024);
        QCOMPARE(riletta.righe[0][2].size(), 1024);
    }

    // The printed table: one that fits is printed at its size, one wider than
    // the printable area is shrunk to fit it (its right edge stays on paper).
    void tabellaStampataNelFoglio_data()
    {
        QTest::addColumn<double>("colonna");  // twips, five columns
        QTest::addColumn<double>("minimo");   // right edge, as a share of the page width
        QTest::addColumn<double>("massimo");
        QTest::newRow("stretta") << 1200.0 << 0.30 << 0.60;
        QTest::newRow("larga") << 9000.0 << 0.80 << 1.0;
    }
    void tabellaStampataNelFoglio()
    {
        QFETCH(double, colonna);
        QFETCH(double, minimo);
        QFETCH(double, massimo);
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm is missing");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("r.pdf");
        {
            QPdfWriter w(pdf);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            StampaRisultati::Pagina pg;
            pg.utente = "Anna";
            pg.celle = {{"", "Esercizio", "Livello", "Esatti", "Errati"}, {"1", "Insiemi", "2", "5", "1"}};
            pg.larghezzeTwips = QList<double>(5, colonna);
            pg.fontGriglia = QFont("Arial", 10);
            QVERIFY(StampaRisultati::StampaGriglia(w, pg, 2, 2));
        }
        QProcess p;
        p.start("pdftoppm", {"-r", "30", "-gray", pdf, dir.filePath("r")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList pagine = QDir(dir.path()).entryList({"r*.pgm"});
        QCOMPARE(pagine.size(), 1);
        const QImage img(dir.filePath(pagine.first()));
        QVERIFY(!img.isNull());
        QVERIFY(img.width() > img.height()); // landscape
        int destra = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = img.width() - 1; x > destra; --x)
                if (qGray(img.pixel(x, y)) < 128) {
                    destra = x;
                    break;
                }
        const double quota = double(destra) / img.width();
        QVERIFY2(quota >= minimo && quota <= massimo, qPrintable(QString::number(quota)));
        // Never beyond the right margin of 10 mm (with one pixel of rounding).
        QVERIFY(destra <= img.width() - 30 * 10 / 25.4 + 1);
    }
};

QTEST_MAIN(TestRisultati)
#include "tst_Risultati.moc"
