// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aiuti.h"
#include "DiscoPiccolo.h"

#include <QTemporaryDir>
#include <QtTest>

using Aiuti::fixture;

class TestRegistro : public QObject
{
    Q_OBJECT

    using Fabbrica = RegistroLavori::Lavoro (*)(mdlApplicazione&);

    // Picks the fixture builder for a data row. Any name not listed here, griglia_errori among
    // them, gets grigliaConErrori.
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

    // A file that is missing or cannot be opened reads as an empty array, so it compares equal to
    // an empty file.
    QByteArray leggiTutto(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

private slots:
    void lavoroEsatto_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("records");
        // Each row gives how many 279-byte records the work takes: 15 for either list, 16 for the
        // correct grid, and 21 for the grid with three errors.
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
        // The temporary folder is fresh, so the register does not exist yet and accoda has to
        // create it.
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        QString err;
        // The builder fills m and returns the work; if appending fails, its message is printed.
        QVERIFY2(reg.accoda(fabbrica(nome)(m), &err), qPrintable(err));
        const QByteArray atteso = fixture(nome + ".bin");
        const QByteArray scritto = leggiTutto(reg.percorso());
        QCOMPARE(scritto.size(), records * 279);
        // Comparing record by record first makes a mismatch name its record; the whole-file
        // comparison follows.
        for (int r = 0; r < records; ++r)
            QCOMPARE(scritto.mid(r * 279, 279), atteso.mid(r * 279, 279));
        QCOMPARE(scritto, atteso);
    }

    void dueLavoriNumerati()
    {
        QTemporaryDir dir;
        RegistroLavori reg(dir.filePath("Numbolario.txt"));
        mdlApplicazione m;
        // The second work continues the numbering of the first.
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        QVERIFY(reg.accoda(Aiuti::grigliaConErrori(m)));
        const QByteArray b = leggiTutto(reg.percorso());
        QCOMPARE(b.size(), 36 * 279);
        for (int n = 1; n <= 36; ++n) {
            const auto r = RegistroLavori::leggiRecord(b.mid((n - 1) * 279, 279));
            QCOMPARE(r.numeroRiga, n);
            // fineLavoro marks only the last record of each work: 15 for the list, and 15 + 21 =
            // 36 for the grid.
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
        // A file shorter than one record holds no whole record, so the work starts at record 1 and
        // overwrites it all.
        QTest::newRow("100 bytes: empty") << 100 << 1;
        // 557 bytes hold one whole record and 278 broken bytes, so the work starts at record 2.
        QTest::newRow("one record and 278 bytes") << 279 + 278 << 2;
        QTest::newRow("two records and 140 bytes") << 2 * 279 + 140 << 3;
        // Exactly two whole records and no tail: the work follows as record 3.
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
        // The whole records before the work keep their bytes, even though they are not valid
        // records.
        QCOMPARE(b.left((primo - 1) * 279), QByteArray((primo - 1) * 279, 'x'));
        // The new work's first record takes the number after the last whole record.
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
        // 32760 records of zero bytes, just short of the 32767 limit.
        QVERIFY(f.resize(qint64(32760) * 279));
        f.close();
        RegistroLavori reg(path);
        mdlApplicazione m;
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m)));
        // All 15 records are written, even though eight of them pass the limit.
        QCOMPARE(QFileInfo(path).size(), qint64(32775) * 279);
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QVERIFY(g.seek(qint64(32760) * 279));
        int ultimo = 0;
        for (int i = 0; i < 15; ++i) {
            const auto r = RegistroLavori::leggiRecord(g.read(279));
            // i = 0 gives 32761, i = 6 reaches 32767, and i = 7 to 14 stay at 32767.
            QCOMPARE(r.numeroRiga, qMin(32761 + i, 32767));
            QCOMPARE(r.fineLavoro, i == 14);
            ultimo = r.numeroRiga;
        }
        QCOMPARE(ultimo, 32767);
        // record() itself bounds a number far past the limit, here 70000, checked on its first two
        // bytes.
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
        // A one-line work by a lowercase name, which counts as a different student.
        RegistroLavori::Lavoro minuscolo{QStringLiteral("giulia"), {QStringLiteral("una riga")}};
        QVERIFY(reg.accoda(minuscolo));
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        // The records of all four works: 15 + 16 + 15 + 1 = 47.
        QCOMPARE(recs.size(), 15 + 16 + 15 + 1);
        // Each name appears once, in order of first appearance, and names differing only in case
        // are kept apart.
        QCOMPARE(RegistroLavori::Studenti(recs), (QStringList{"Giulia", "Marco", "giulia"}));

        // Every work's text closes with 56 dashes and CRLF, so counting separators counts works.
        const QString dashes = QString(56, '-') + "\r\n";
        const QString giulia = RegistroLavori::TestoLavori(recs, "Giulia");
        QCOMPARE(giulia.count(dashes), 2);
        // Marco's grid, which contains this marker, stays out of Giulia's text.
        QVERIFY(!giulia.contains("..X..."));
        // The text starts with the name line, then one line per row: prompt, tab, answer, tab,
        // verdict.
        QVERIFY(giulia.startsWith("Giulia\r\n7 x 0 = \t0\tok\r\n"));
        // It ends with the closing time line of Giulia's second work and its separator.
        QVERIFY(giulia.endsWith("05/03/2025 tempo impiegato 00:03:27\r\n" + dashes));
        QCOMPARE(RegistroLavori::TestoLavori(recs, "giulia"), "una riga\r\n" + dashes);

        // tutti() selects all four works in register order, so Marco's grid comes after Giulia's
        // first list.
        const QString tutti = RegistroLavori::TestoLavori(recs, RegistroLavori::tutti());
        QCOMPARE(tutti.count(dashes), 4);
        QVERIFY(tutti.indexOf("..X...") > tutti.indexOf("Giulia"));
        // An unknown name gives an empty text, not an error.
        QCOMPARE(RegistroLavori::TestoLavori(recs, "Nessuno"), QString());

        // A long name: the list shows the first 25 characters, which select.
        RegistroLavori reg2(dir.filePath("altro.txt"));
        QVERIFY(reg2.accoda(Aiuti::listaGiusta(m)));
        QVERIFY(reg2.leggi(&recs));
        // Only the first 25 characters of the name are listed.
        QCOMPARE(RegistroLavori::Studenti(recs), QStringList{QStringLiteral("Nicolò Bianchi-Rossi di M")});
        // Selecting by those 25 characters still finds the work, whose text carries the full name.
        QVERIFY(RegistroLavori::TestoLavori(recs, QStringLiteral("Nicolò Bianchi-Rossi di M"))
                    .startsWith(QStringLiteral("Nicolò Bianchi-Rossi di Montelupo\r\n")));
    }

    void letturaFileCortoOMancante()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        RegistroLavori reg(path);
        QList<RegistroLavori::Record> recs;
        // Reading a missing register succeeds with no records and leaves an empty file behind.
        QVERIFY(reg.leggi(&recs));
        QVERIFY(recs.isEmpty());
        QVERIFY(QFile::exists(path)); // created empty
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'y'));
        f.close();
        // 100 bytes are less than one record, so there are still no records.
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
        // cancella deletes the file itself, not only its records.
        QVERIFY(reg.cancella(&err));
        QVERIFY(!QFile::exists(reg.percorso()));
        // Erasing again, with no register at all, is no error.
        QVERIFY2(reg.cancella(&err), qPrintable(err));
        QList<RegistroLavori::Record> recs;
        QVERIFY(reg.leggi(&recs));
        QVERIFY(recs.isEmpty());
        // After erasing, numbering starts again from 1 and the file holds only this work.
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
        // creaSeManca leaves an existing file as it is, even three bytes that make no record.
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
        // creaSeManca, accoda and leggi each fail here and each sets a message.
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
        // Reading fails too, though its message is not checked here.
        QVERIFY(!cartella.leggi(&recs, &err));
        err.clear();
        // cancella cannot remove the folder and says so.
        QVERIFY(!cartella.cancella(&err));
        QVERIFY(!err.isEmpty());
    }

    void messaggi_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("scrittura");
        QTest::addColumn<QString>("lettura");
        // Writing and reading give the same message for each case.
        QTest::newRow("cartella mancante") << "manca" << "la cartella del registro non esiste"
                                           << "la cartella del registro non esiste";
        QTest::newRow("una cartella al suo posto")
            << "cartella" << "al posto del registro c'è una cartella con lo stesso nome"
            << "al posto del registro c'è una cartella con lo stesso nome";
    }

    // Failures are told in plain Italian, naming what is wrong.
    void messaggi()
    {
        QFETCH(QString, caso);
        QFETCH(QString, scrittura);
        QFETCH(QString, lettura);
        QTemporaryDir dir;
        QString path = dir.filePath("Numbolario.txt");
        if (caso == "manca") {
            path = dir.filePath("manca/Numbolario.txt");
        } else {
            QVERIFY(QDir(dir.path()).mkpath("Numbolario.txt/dentro"));
        }
        // Whatever the path holds beforehand is compared after the failed write, showing accoda
        // changed nothing.
        const QByteArray prima = leggiTutto(path);
        RegistroLavori reg(path);
        mdlApplicazione m;
        QString err;
        QVERIFY(!reg.accoda(Aiuti::listaConErrori(m), &err));
        QCOMPARE(err, scrittura);
        QCOMPARE(leggiTutto(path), prima);
        err.clear();
        QList<RegistroLavori::Record> recs;
        QVERIFY(!reg.leggi(&recs, &err));
        QCOMPARE(err, lettura);
    }

    // A register on a read-only disk (a write-protected stick, a read-only
    // share): named as such when a work is written, and still shown.
    void registroSolaLettura()
    {
        QTemporaryDir dir;
        const QString cartella = dir.filePath("disco");
        QVERIFY(QDir().mkpath(cartella));
        // DiscoPiccolo::inFiglio runs the check and hands back the lambda's string: empty means
        // passed, and SKIP means the disk setup was not possible.
        const QString esito = DiscoPiccolo::inFiglio("tmpfs", cartella, 0, [&]() -> QString {
            RegistroLavori reg(cartella + "/Numbolario.txt");
            // One work is written before the disk turns read-only, so there is something to read
            // afterwards.
            if (!reg.accoda({{"Bea", {"uno"}}}))
                return "cannot prepare";
            // Remounts the folder read-only; if the system refuses, the test is skipped.
            if (mount(nullptr, QFile::encodeName(cartella).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "SKIP";
            const QByteArray prima = leggiTutto(reg.percorso());
            mdlApplicazione m;
            QString err;
            if (reg.accoda(Aiuti::listaConErrori(m), &err))
                return "written on a read-only disk";
            // The message must say the register is read-only, not report a generic failure.
            if (err != QStringLiteral("il registro è di sola lettura"))
                return "message: " + err;
            if (leggiTutto(reg.percorso()) != prima)
                return "register changed";
            QList<RegistroLavori::Record> recs;
            // The single record written before is still read back.
            if (!reg.leggi(&recs, &err) || recs.size() != 1 || recs[0].testo != "uno")
                return "not read: " + err;
            return QString();
        });
        if (esito == "SKIP")
            QSKIP("this system allows no private tmpfs");
        QVERIFY2(esito.isEmpty(), qPrintable(esito));
    }

    // A register past what the record numbers allow (damaged, or not ours):
    // readers look at the first MassimoRecord records only, and no work is
    // added to it.
    void registroOltreIlMassimo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Numbolario.txt");
        RegistroLavori reg(path);
        // One record for Ada; the file is then padded past MassimoRecord with zero bytes.
        QVERIFY(reg.accoda({{"Ada", {"uno"}}}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(qint64(RegistroLavori::MassimoRecord + 5) * 279));
        f.close();
        QList<RegistroLavori::Record> recs;
        bool oltre = false;
        // leggi returns true but reports through its third argument that the file passes the
        // maximum, and it stops at MassimoRecord records.
        QVERIFY(reg.leggi(&recs, nullptr, &oltre));
        QVERIFY(oltre);
        QCOMPARE(recs.size(), RegistroLavori::MassimoRecord);
        QStringList nomi;
        // studenti reports the same excess and still finds Ada in the first record.
        QVERIFY(reg.studenti(&nomi, nullptr, &oltre));
        QCOMPARE(nomi.first(), QStringLiteral("Ada"));
        QVERIFY(oltre);
        QString err;
        mdlApplicazione m;
        // No work is added: the message speaks of a full register and the file size is unchanged.
        QVERIFY(!reg.accoda(Aiuti::listaConErrori(m), &err));
        QVERIFY(err.startsWith(QStringLiteral("il registro è pieno")));
        QCOMPARE(QFileInfo(path).size(), qint64(RegistroLavori::MassimoRecord + 5) * 279);
        // Full to the last record: the next work does not fit either.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // This leaves 14 free records, one too few for the 15 of the list.
        QVERIFY(f.resize(qint64(RegistroLavori::MassimoRecord - 14) * 279));
        f.close();
        QVERIFY(!reg.accoda(Aiuti::listaConErrori(m), &err));
        QVERIFY(reg.leggi(&recs, nullptr, &oltre));
        // At MassimoRecord - 14 the file is within the maximum, so no excess is reported.
        QVERIFY(!oltre);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // With exactly 15 free records the work fits and fills the register to MassimoRecord.
        QVERIFY(f.resize(qint64(RegistroLavori::MassimoRecord - 15) * 279));
        f.close();
        QVERIFY(reg.accoda(Aiuti::listaConErrori(m), &err));
        QCOMPARE(QFileInfo(path).size(), qint64(RegistroLavori::MassimoRecord) * 279);
    }

    void discoPienoAMeta_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("coda"); // bytes of a broken tail after the whole records
        // The tmpfs rows fill a small disk, while the limite rows cap the file size instead.
        QTest::newRow("tmpfs pieno") << "tmpfs" << 0;
        QTest::newRow("tmpfs pieno, coda rotta") << "tmpfs" << 100;
        QTest::newRow("limite di dimensione") << "limite" << 0;
        QTest::newRow("limite di dimensione, coda rotta") << "limite" << 100;
    }

    // The disk fills up while the work is being written: the register stays
    // exactly as it was, the work waits, and once there is room again it goes
    // in once and whole.
    void discoPienoAMeta()
    {
        QFETCH(QString, modo);
        QFETCH(int, coda);
        QByteArray prima;
        {
            QTemporaryDir d;
            RegistroLavori r(d.filePath("Numbolario.txt"));
            // Bea's work of two rows takes two records.
            QVERIFY(r.accoda({{"Bea", {"uno", "due"}}}));
            // The starting register is Bea's two records plus coda broken bytes.
            prima = leggiTutto(r.percorso()) + QByteArray(coda, 'z');
        }
        mdlApplicazione m0;
        const auto lavoro = Aiuti::listaConErrori(m0);
        QByteArray atteso;
        {
            QTemporaryDir d;
            RegistroLavori r(d.filePath("Numbolario.txt"));
            QFile f(r.percorso());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(prima);
            f.close();
            // The expected result is built on a normal disk, where the broken tail is overwritten,
            // leaving 2 + 15 records.
            QVERIFY(r.accoda(lavoro));
            atteso = leggiTutto(r.percorso());
            QCOMPARE(atteso.size(), (2 + 15) * 279);
        }

        QTemporaryDir dir;
        const QString cartella = dir.filePath("disco");
        QVERIFY(QDir().mkpath(cartella));
        const QString path = cartella + "/Numbolario.txt";
        // With the file-size limit the work stops after 1000 of its 4185 bytes.
        const QString esito = DiscoPiccolo::inFiglio(modo, cartella, prima.size() + 1000, [&]() -> QString {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(prima) != prima.size())
                return "cannot prepare the register";
            f.close();
            const QString riempitivo = cartella + "/riempitivo";
            // Fill the disk: only the slack of the register's last page is
            // left, less than the work needs.
            if (modo == "tmpfs" && !DiscoPiccolo::riempiDisco(riempitivo))
                return "cannot fill";
            mdlApplicazione m;
            m.PercorsoRegistro = path;
            QString perche;
            // RegistraLavoro must report the failure with a message that points to a full disk.
            if (m.RegistraLavoro(lavoro, &perche))
                return "the work was written on a full disk";
            if (perche != QStringLiteral("la scrittura non è riuscita: il disco potrebbe essere pieno"))
                return "message: " + perche;
            // No partial records are written and any broken tail is still there, so the file is
            // byte for byte as before.
            if (leggiTutto(path) != prima)
                return QStringLiteral("register changed: %1 bytes instead of %2").arg(leggiTutto(path).size()).arg(prima.size());
            // The failed work must wait in LavoriInAttesa rather than be lost.
            if (m.LavoriInAttesa.size() != 1)
                return "the work was not kept";
            // Room again: the kept work goes in, once.
            if (modo == "tmpfs")
                QFile::remove(riempitivo);
            else
                DiscoPiccolo::togliLimite();
            // RegistraInAttesa writes the waiting work, and matching atteso proves it went in once
            // and whole.
            if (!m.RegistraInAttesa(&perche))
                return "retry failed: " + perche;
            if (leggiTutto(path) != atteso)
                return "register after the retry differs";
            return QString();
        });
        if (esito == "SKIP")
            QSKIP("this system allows no private tmpfs nor file-size limit");
        QVERIFY2(esito.isEmpty(), qPrintable(esito));
    }

    void discoPieno()
    {
        // On Linux, /dev/full fails every write for lack of space.
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full");
        mdlApplicazione m;
        RegistroLavori pieno("/dev/full");
        QString err;
        // A register on /dev/full: accoda must fail and say why.
        QVERIFY(!pieno.accoda(Aiuti::listaConErrori(m), &err));
        QVERIFY(!err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_Registro.moc"
