// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aiuti.h"

#include <QTemporaryDir>
#include <QtTest>

using Aiuti::fixture;

class TestRegistro : public QObject
{
    Q_OBJECT

    using Fabbrica = RegistroLavori::Lavoro (*)(mdlApplicazione&);

    static Fabbrica fabbrica(const QString& nome)
    {
        if (nome == QLatin1String("lista_errori"))
            return &Aiuti::listaConErrori;
        if (nome == QLatin1String("lista_giusta"))
            return &Aiuti::listaGiusta;
        if (nome == QLatin1String("griglia_giusta"))
            return &Aiuti::grigliaGiusta;
        return &Aiuti::grigliaConErrori;
    }

    QByteArray leggiTutto(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void lavoroEsatto_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("records");
        QTest::newRow("list with errors") << "lista_errori" << 15;
        QTest::newRow("list all right, long accented name") << "lista_giusta" << 15;
        QTest::newRow("grid a salti all right") << "griglia_giusta" << 16;
        QTest::newRow("grid with three errors") << "griglia_errori" << 21;
    }
    void lavoroEsatto()
    {
        QFETCH(QString, nome);
        QFETCH(int, records);
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        QString err;
        QVERIFY2(reg.accoda(fabbrica(nome)(m), &err), qPrintable(err));
        const QByteArray atteso = fixture(nome + ".bin");
        const QByteArray scritto = leggiTutto(reg.percorso());
        QCOMPARE(scritto.size(), records * 279);
        for (int r = 0; r < records; ++r)
            QCOMPARE(scritto.mid(r * 279, 279), atteso.mid(r * 279, 279));
        QCOMPARE(scritto, atteso);
    }

    void dueLavoriNumerati()
    {
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        QVERIFY(reg.accoda(Aiuti::grigliaConErrori(m)));
        const QByteArray b = leggiTutto(reg.percorso());
        QCOMPARE(b.size(), 36 * 279);
        for (int n = 1; n <= 36; ++n) {
            const auto r = RegistroLavori::leggiRecord(b.mid((n - 1) * 279, 279));
            QCOMPARE(r.numeroRiga, n);
            QCOMPARE(r.fineLavoro, n == 15 || n == 36);
        }
        // The second work is the fixture renumbered from 16.
        const QByteArray g = fixture("griglia_errori.bin");
        for (int r = 0; r < 21; ++r)
            QCOMPARE(b.mid((15 + r) * 279 + 2, 277), g.mid(r * 279 + 2, 277));
    }

    void codaDanneggiata_data()
    {
        QTest::addColumn<int>("dimensione");
        QTest::addColumn<int>("primo");
        QTest::newRow("100 bytes: empty") << 100 << 1;
        QTest::newRow("one record and 278 bytes") << 279 + 278 << 2;
        QTest::newRow("two records and 140 bytes") << 2 * 279 + 140 << 3;
        QTest::newRow("two records exactly") << 2 * 279 << 3;
    }
    void codaDanneggiata()
    {
        QFETCH(int, dimensione);
        QFETCH(int, primo);
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(dimensione, 'x'));
        f.close();
        RegistroLavori reg(path);
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        const QByteArray b = leggiTutto(path);
        // The work starts right after the last whole record: no gap, the
        // broken tail overwritten.
        QCOMPARE(b.size(), (primo - 1 + 15) * 279);
        QCOMPARE(b.left((primo - 1) * 279), QByteArray((primo - 1) * 279, 'x'));
        QCOMPARE(RegistroLavori::leggiRecord(b.mid((primo - 1) * 279, 279)).numeroRiga, primo);
        QCOMPARE(RegistroLavori::leggiRecord(b.mid((primo - 1) * 279, 279)).testo, QStringLiteral("Giulia"));
    }

    void numeroOltreIlLimite()
    {
        // A register near the 16-bit record limit: the work is written whole,
        // the numbers stop at 32767.
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(32760) * 279));
        f.close();
        RegistroLavori reg(path);
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        QCOMPARE(QFileInfo(path).size(), qint64(32775) * 279);
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QVERIFY(g.seek(qint64(32760) * 279));
        int ultimo = 0;
        for (int i = 0; i < 15; ++i) {
            const auto r = RegistroLavori::leggiRecord(g.read(279));
            QCOMPARE(r.numeroRiga, qMin(32761 + i, 32767));
            QCOMPARE(r.fineLavoro, i == 14);
            ultimo = r.numeroRiga;
        }
        QCOMPARE(ultimo, 32767);
        QCOMPARE(RegistroLavori::record(70000, "a", "b", false).left(2), QByteArray("\xff\x7f", 2));
    }

    void lettura()
    {
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));  // Giulia
        QVERIFY(reg.accoda(Aiuti::grigliaGiusta(m)));   // Marco
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));  // Giulia again
        RegistroLavori::Lavoro minuscolo{QStringLiteral("giulia"), {QStringLiteral("una riga")}};
        QVERIFY(reg.accoda(minuscolo));
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        QCOMPARE(recs.size(), 15 + 16 + 15 + 1);
        QCOMPARE(RegistroLavori::Studenti(recs), (QStringList{"Giulia", "Marco", "giulia"}));

        const QString dashes = QString(56, '-') + "\r\n";
        const QString giulia = RegistroLavori::TestoLavori(recs, "Giulia");
        QCOMPARE(giulia.count(dashes), 2);
        QVERIFY(!giulia.contains("..X..."));
        QVERIFY(giulia.startsWith("Giulia\r\n7 x 0 = \t0\tok\r\n"));
        QVERIFY(giulia.endsWith("05/03/2025 tempo impiegato 00:03:27\r\n" + dashes));
        QCOMPARE(RegistroLavori::TestoLavori(recs, "giulia"), "una riga\r\n" + dashes);

        const QString tutti = RegistroLavori::TestoLavori(recs, RegistroLavori::tutti());
        QCOMPARE(tutti.count(dashes), 4);
        QVERIFY(tutti.indexOf("..X...") > tutti.indexOf("Giulia"));
        QCOMPARE(RegistroLavori::TestoLavori(recs, "Nessuno"), QString());

        // A long name: the list shows the first 25 characters, which select.
        RegistroLavori reg2(dir.filePath("altro.txt"));
        QVERIFY(reg2.accoda(Aiuti::listaGiusta(m)));
        QVERIFY(reg2.leggi(&recs));
        QCOMPARE(RegistroLavori::Studenti(recs), QStringList{QStringLiteral("Nicolò Bianchi-Rossi di M")});
        QVERIFY(RegistroLavori::TestoLavori(recs, QStringLiteral("Nicolò Bianchi-Rossi di M"))
                    .startsWith(QStringLiteral("Nicolò Bianchi-Rossi di Montelupo\r\n")));
    }

    void letturaFileCortoOMancante()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        RegistroLavori reg(path);
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        QVERIFY(recs.isEmpty());
        QVERIFY(QFile::exists(path)); // created empty
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'y'));
        f.close();
        QVERIFY(reg.leggi(&recs));
        QVERIFY(recs.isEmpty());
    }

    void cancellazione()
    {
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        QString err;
        QVERIFY(reg.cancella(&err));
        QVERIFY(!QFile::exists(reg.percorso()));
        // Erasing again, with no register at all, is no error.
        QVERIFY2(reg.cancella(&err), qPrintable(err));
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        QVERIFY(recs.isEmpty());
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        QCOMPARE(QFileInfo(reg.percorso()).size(), 15 * 279);
        QVERIFY(reg.leggi(&recs));
        QCOMPARE(recs.first().numeroRiga, 1);
    }

    void creazioneNonTocca()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        QVERIFY(RegistroLavori(path).creaSeManca());
        QCOMPARE(leggiTutto(path), QByteArray("abc"));
    }

    void fallimenti()
    {
        QTemporaryDir dir;
        mdlApplicazione m;
        const auto lavoro = Aiuti::listaConErrori(m);
        QString err;
        // A folder that does not exist: nothing can be created.
        RegistroLavori manca(dir.filePath("manca/Numbolario.txt"));
        QVERIFY(!manca.creaSeManca(&err));
        QVERIFY(!err.isEmpty());
        err.clear();
        QVERIFY(!manca.accoda(lavoro, &err));
        QVERIFY(!err.isEmpty());
        QList<RegistroLavori::Record> recs;
        err.clear();
        QVERIFY(!manca.leggi(&recs, &err));
        QVERIFY(!err.isEmpty());
        // The register's name taken by a folder: it cannot be opened nor erased.
        QVERIFY(QDir(dir.path()).mkpath("cartella/Numbolario.txt/dentro"));
        RegistroLavori cartella(dir.filePath("cartella/Numbolario.txt"));
        err.clear();
        QVERIFY(!cartella.accoda(lavoro, &err));
        QVERIFY(!err.isEmpty());
        err.clear();
        QVERIFY(!cartella.leggi(&recs, &err));
        err.clear();
        QVERIFY(!cartella.cancella(&err));
        QVERIFY(!err.isEmpty());
    }

    void discoPieno()
    {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full");
        mdlApplicazione m;
        RegistroLavori pieno("/dev/full");
        QString err;
        QVERIFY(!pieno.accoda(Aiuti::listaConErrori(m), &err));
        QVERIFY(!err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_Registro.moc"
