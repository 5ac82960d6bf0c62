// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "ImpostazioniFile.h"

#include <QtTest>

#include <cmath>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {
// The process's peak memory so far.
long piccoMegabyte()
{
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The file of a player with the default settings, as it must be written.
const QByteArray kPredefiniti =
    " 130 \r\n 100 \r\nTrue\r\nFalse\r\nTrue\r\nArial\r\n 14 \r\nTrue\r\nFalse\r\n 0 \r\n 4 \r\n"
    "FFFFCC\r\nsfondo\r\nsfondo\r\nsfondo\r\nsfondo\r\n"
    "00FF00\r\nverde\r\nverdi\r\nverde\r\nverdi\r\n"
    "FF0000\r\nrosso\r\nrossi\r\nrossa\r\nrosse\r\n"
    "0000FF\r\nblu\r\nblu\r\nblu\r\nblu\r\n"
    "FFFF00\r\ngiallo\r\ngialli\r\ngialla\r\ngialle\r\n"
    " 16777088 \r\nminuscolo\r\narial\r\narial\r\n 24 \r\n-2147483630 \r\n-2147483633 \r\nTrue\r\n 255 \r\n"
    " 16777215 \r\nFalse\r\nFalse\r\n{7EF71701-A92D-11d1-B17B-0020AFED142E}\r\nMerlin\r\n";

// Splits on LF and drops the empty piece after the final break; each line keeps its CR, so
// kPredefiniti gives 50 entries.
QList<QByteArray> righe(const QByteArray& b)
{
    QList<QByteArray> r = b.split('\n');
    r.removeLast();
    return r;
}

// numero counts from 1; the line is put back with its CR and the file rejoined with a final LF, so
// conRiga(1, " 99 ") begins " 99 \r\n" and is otherwise the default file.
QByteArray conRiga(int numero, const QByteArray& testo)
{
    QList<QByteArray> r = righe(kPredefiniti);
    r[numero - 1] = testo + '\r';
    return r.join('\n') + '\n';
}
} // namespace

class TestImpostazioni : public QObject
{
    Q_OBJECT

private slots:
    // The default record must be written exactly as kPredefiniti, 50 lines.
    void scriveIPredefinitiByteperByte()
    {
        const QByteArray b = ImpostazioniFile::scrivi(Impostazioni());
        QCOMPARE(b, kPredefiniti);
        QCOMPARE(righe(b).size(), 50);
    }

    // Every value set here lies in the reader's ranges, so reading what was written must give an
    // equal record.
    void rileggeCioCheScrive()
    {
        Impostazioni a;
        a.VelocitaVoce = 250;
        a.TonoVoce = 50;
        a.ParlatoAttivo = false;
        a.FontFumetto = QStringLiteral("Comic Sans MS");
        // 512 is the largest bubble font size the reader accepts.
        a.DimensioneFontFumetto = 512;
        a.ModalitaInput = 3;
        a.VelocitaScansione = 60;
        a.TabellaColori[2][3] = QStringLiteral("rossa, scura"); // a comma stays in the word
        a.TabellaColori[4][1] = QStringLiteral("  verdognolo è"); // leading blanks too
        a.ColoreSfondo = 12345;
        a.ColoreFont = 16777215;
        a.StileTesto = QStringLiteral("corsivo");
        a.FontTesto = QStringLiteral("Indis1");
        a.DimensioneFont = 1;
        a.SalvaAttivita = true;
        Impostazioni b;
        QVERIFY(ImpostazioniFile::leggi(ImpostazioniFile::scrivi(a), b));
        QCOMPARE(b, a);
    }

    // A number the record should never hold is written in a form the reader
    // takes: as a whole number, and as the field's default when outside its
    // range; a text as one line of at most 1024 bytes.
    void scriveSoloCioCheRilegge_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QByteArray>("scritto");
        // A speed of -5 is outside the range 50–250, so the field's default 130 is written
        // instead.
        QTest::newRow("velocità -5") << 1 << QByteArray(" 130 ");
        QTest::newRow("modalità 32767") << 10 << QByteArray(" 0 ");
        QTest::newRow("font 32767") << 41 << QByteArray(" 24 ");
        QTest::newRow("colore 1e15") << 37 << QByteArray(" 16777088 ");
        QTest::newRow("colore 9.3e18") << 42 << QByteArray("-2147483630 ");
        // 254.5 is written as 254, the same rounding of halves to even the reader uses (2.5 gives
        // 2, 3.5 gives 4).
        QTest::newRow("colore 254.5") << 45 << QByteArray(" 254 ");
        QTest::newRow("colore non numero") << 46 << QByteArray(" 16777215 ");
        // CR and LF inside a text each turn into a blank, so the text stays on its own line.
        QTest::newRow("testo a capo") << 6 << QByteArray("Arial  Narrow");
        QTest::newRow("testo lunghissimo") << 49 << QByteArray(1024, 'x');
        // Quotes keep the leading blanks, which the reader would skip otherwise.
        QTest::newRow("blank iniziali") << 50 << QByteArray("\"  Mago\"");
    }

    // Each row checks one line of the file written from a record full of values out of range, then
    // that the file is read, and that writing and reading it once more changes nothing.
    void scriveSoloCioCheRilegge()
    {
        QFETCH(int, riga);
        QFETCH(QByteArray, scritto);
        Impostazioni a;
        a.VelocitaVoce = -5;
        a.ModalitaInput = 32767;
        a.DimensioneFont = 32767;
        a.ColoreSfondo = 1e15;
        a.ColoreFont = 9.3e18;
        a.ColoreSelezione = 254.5;
        a.ColoreSfondoTesto = std::nan("");
        a.FontFumetto = QStringLiteral("Arial\r\nNarrow");
        a.ModoVoce = QString(5000, u'x');
        a.Personaggio = QStringLiteral("  Mago");
        const QByteArray file = ImpostazioniFile::scrivi(a);
        // value() gives an empty array for a missing line, so a short file fails the compare
        // instead of indexing past the end.
        QCOMPARE(righe(file).value(riga - 1), scritto + '\r');
        Impostazioni b;
        QVERIFY(ImpostazioniFile::leggi(file, b));
        Impostazioni c;
        // b may differ from a; what must hold is that b, written and read again, stays b.
        QVERIFY(ImpostazioniFile::leggi(ImpostazioniFile::scrivi(b), c));
        QCOMPARE(c, b);
    }

    // Whatever the reader takes, written and read again, gives the same
    // settings: each line below, in an otherwise default file.
    void rilettoUgualeDopoLaScrittura_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QByteArray>("testo");
        QTest::newRow("velocità con decimali") << 1 << QByteArray(" 130.5 ");
        QTest::newRow("tono +60") << 2 << QByteArray("+60");
        QTest::newRow("colore .5") << 37 << QByteArray(".5");
        QTest::newRow("colore di sistema 30") << 42 << QByteArray("-2147483618");
        // The reader takes the text between the quotes and drops what follows; writing must keep
        // that text.
        QTest::newRow("testo fra virgolette con blank") << 6 << QByteArray("  \"  Arial\" resto");
        QTest::newRow("virgolette non chiuse") << 6 << QByteArray("\"\tArial");
        QTest::newRow("virgolette nel testo") << 12 << QByteArray("FF\"00\"");
        QTest::newRow("CR nel mezzo") << 13 << QByteArray("ver\rde");
        QTest::newRow("CR in fondo") << 14 << QByteArray("verde\r");
        QTest::newRow("1024 byte") << 50 << QByteArray(1024, 'z');
        QTest::newRow("1024 byte fra virgolette") << 50 << "\" " + QByteArray(1022, 'z');
        // Bytes such as NUL, 0x1a and high bytes in a colour word must come back unchanged after a
        // second write.
        QTest::newRow("byte di controllo") << 26 << QByteArray("a\0b\x1a\x81\xff", 6);
        QTest::newRow("booleano strano") << 3 << QByteArray(" \tTx");
    }

    void rilettoUgualeDopoLaScrittura()
    {
        QFETCH(int, riga);
        QFETCH(QByteArray, testo);
        Impostazioni a;
        // The default file with one line replaced is read, written and read again; both records
        // must be equal.
        QVERIFY(ImpostazioniFile::leggi(conRiga(riga, testo), a));
        Impostazioni b;
        QVERIFY(ImpostazioniFile::leggi(ImpostazioniFile::scrivi(a), b));
        QCOMPARE(b, a);
    }

    void unaRigaLetta_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<bool>("riesce");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        // Booleans: only an upper-case T first (after blanks) is true.
        QTest::newRow("True dopo blank") << 4 << QByteArray("   True") << true << "FumettoVisibile" << "true";
        // Only an upper-case T counts, so "true" reads as false while the file is still accepted.
        QTest::newRow("true minuscolo") << 3 << QByteArray("true") << true << "ParlatoAttivo" << "false";
        QTest::newRow("T solo") << 4 << QByteArray("T") << true << "FumettoVisibile" << "true";
        QTest::newRow("riga vuota") << 3 << QByteArray("") << true << "ParlatoAttivo" << "false";
        // Whole numbers: within what the configuration window offers, else
        // the whole file is refused (as one that cannot be read).
        QTest::newRow("velocità 250") << 1 << QByteArray(" 250 ") << true << "VelocitaVoce" << "250";
        QTest::newRow("velocità 50") << 1 << QByteArray("50") << true << "VelocitaVoce" << "50";
        // The speed range is 50–250: 251 and 49 refuse the whole file, as do 40000 and -32769.
        QTest::newRow("velocità 251") << 1 << QByteArray(" 251 ") << false << "" << "";
        QTest::newRow("velocità 49") << 1 << QByteArray(" 49 ") << false << "" << "";
        QTest::newRow("40000") << 1 << QByteArray(" 40000 ") << false << "" << "";
        QTest::newRow("-32769") << 1 << QByteArray("-32769") << false << "" << "";
        QTest::newRow("tono 400") << 2 << QByteArray(" 400 ") << true << "TonoVoce" << "400";
        QTest::newRow("tono 401") << 2 << QByteArray(" 401 ") << false << "" << "";
        QTest::newRow("font fumetto 512") << 7 << QByteArray(" 512 ") << true << "DimensioneFontFumetto" << "512";
        QTest::newRow("font fumetto 0") << 7 << QByteArray(" 0 ") << false << "" << "";
        QTest::newRow("modalità 3") << 10 << QByteArray(" 3 ") << true << "ModalitaInput" << "3";
        QTest::newRow("modalità 4") << 10 << QByteArray(" 4 ") << false << "" << "";
        QTest::newRow("modalità 32767") << 10 << QByteArray(" 32767 ") << false << "" << "";
        QTest::newRow("modalità -1") << 10 << QByteArray("-1 ") << false << "" << "";
        QTest::newRow("scansione 4") << 11 << QByteArray(" 4 ") << true << "VelocitaScansione" << "4";
        QTest::newRow("scansione 61") << 11 << QByteArray(" 61 ") << false << "" << "";
        QTest::newRow("font 32767") << 41 << QByteArray(" 32767 ") << false << "" << "";
        QTest::newRow("font 513") << 41 << QByteArray(" 513 ") << false << "" << "";
        QTest::newRow("non numero") << 1 << QByteArray("veloce") << false << "" << "";
        // Whole-number fields take no exponent.
        QTest::newRow("esponente") << 1 << QByteArray(" 1e+2 ") << false << "" << "";
        QTest::newRow("vuota") << 7 << QByteArray("") << false << "" << "";
        // Halves round to even: 2.5 gives 2 and 3.5 gives 4, while 0.5 gives 0, below the field's
        // range, and is refused.
        QTest::newRow("2.5 al pari") << 41 << QByteArray(" 2.5 ") << true << "DimensioneFont" << "2";
        QTest::newRow("3.5 al pari") << 41 << QByteArray(" 3.5 ") << true << "DimensioneFont" << "4";
        QTest::newRow("0.5 al pari") << 41 << QByteArray(" 0.5 ") << false << "" << "";
        QTest::newRow("1000 cifre") << 41 << QByteArray(1000, '9') << false << "" << "";
        // Colours: 0..16777215 or one of the 31 system colours.
        QTest::newRow("colore") << 37 << QByteArray(" 65280 ") << true << "ColoreSfondo" << "65280";
        QTest::newRow("colore 16777215") << 37 << QByteArray(" 16777215 ") << true << "ColoreSfondo" << "16777215";
        QTest::newRow("colore 16777216") << 37 << QByteArray(" 16777216 ") << false << "" << "";
        QTest::newRow("colore -1") << 37 << QByteArray("-1 ") << false << "" << "";
        // The system colours run from -2147483648 (number 0) to -2147483618 (number 30);
        // -2147483617 is refused.
        QTest::newRow("colore di sistema 0") << 37 << QByteArray("-2147483648 ") << true << "ColoreSfondo"
                                            << "-2147483648";
        QTest::newRow("colore di sistema 31") << 37 << QByteArray("-2147483617 ") << false << "" << "";
        QTest::newRow("colore 1e15") << 37 << QByteArray(" 1000000000000000 ") << false << "" << "";
        QTest::newRow("colore 9.2e18") << 37 << QByteArray(" 9223372036854775808 ") << false << "" << "";
        QTest::newRow("colore 1e+15 scritto così") << 37 << QByteArray(" 1e+15 ") << false << "" << "";
        QTest::newRow("colore testo") << 37 << QByteArray("verde") << false << "" << "";
        QTest::newRow("colore del font 1e15") << 42 << QByteArray(" 1000000000000000 ") << false << "" << "";
        QTest::newRow("colore dei pulsanti 1e15") << 43 << QByteArray(" 1000000000000000 ") << false << "" << "";
        QTest::newRow("colore di selezione -2") << 45 << QByteArray(" -2 ") << false << "" << "";
        QTest::newRow("sfondo del testo 2^31") << 46 << QByteArray(" 2147483648 ") << false << "" << "";
        // Texts: the whole line, leading blanks skipped; a comma is part of it.
        QTest::newRow("virgola nel font") << 6 << QByteArray("Arial, Narrow") << true << "FontFumetto" << "Arial, Narrow";
        QTest::newRow("blank iniziali") << 6 << QByteArray("   Verdana ") << true << "FontFumetto" << "Verdana ";
        QTest::newRow("tra virgolette") << 6 << QByteArray("\"Comic Sans MS\",x") << true << "FontFumetto"
                                        << "Comic Sans MS";
        // A byte 0xE8 is read as cp1252 and becomes U+00E8.
        QTest::newRow("accento cp1252") << 27 << QByteArray("blu\xe8") << true << "colore" << "blu\u00e8";
        // A line holds at most 1024 bytes.
        QTest::newRow("1024 byte") << 6 << QByteArray(1024, 'A') << true << "FontFumetto" << QString(1024, u'A');
        // 1024 bytes is the longest line; one byte more refuses the file.
        QTest::newRow("1025 byte") << 6 << QByteArray(1025, 'A') << false << "" << "";
    }

    void unaRigaLetta()
    {
        QFETCH(int, riga);
        QFETCH(QByteArray, testo);
        QFETCH(bool, riesce);
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        Impostazioni imp;
        imp.VelocitaVoce = 77; // must stay when the read fails
        QCOMPARE(ImpostazioniFile::leggi(conRiga(riga, testo), imp), riesce);
        if (!riesce) {
            QCOMPARE(imp.VelocitaVoce, 77);
            return;
        }
        // Each field is turned into text so that one string column can check any of them;
        // ColoreSfondo is printed with no decimals and no exponent.
        const QMap<QString, QString> valori = {
            {"FumettoVisibile", imp.FumettoVisibile ? "true" : "false"},
            {"ParlatoAttivo", imp.ParlatoAttivo ? "true" : "false"},
            {"VelocitaVoce", QString::number(imp.VelocitaVoce)},
            {"TonoVoce", QString::number(imp.TonoVoce)},
            {"DimensioneFontFumetto", QString::number(imp.DimensioneFontFumetto)},
            {"ModalitaInput", QString::number(imp.ModalitaInput)},
            {"VelocitaScansione", QString::number(imp.VelocitaScansione)},
            {"DimensioneFont", QString::number(imp.DimensioneFont)},
            {"ColoreSfondo", QString::number(imp.ColoreSfondo, 'f', 0)},
            {"FontFumetto", imp.FontFumetto},
            {"colore", imp.TabellaColori[3][0]},
        };
        QCOMPARE(valori.value(campo), valore);
    }

    // A file cut short (empty, 20 or 49 of the 50 lines) is refused, and the record must keep
    // Personaggio.
    void fileTagliatoOIncompleto_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QList<QByteArray> r = righe(kPredefiniti);
        QTest::newRow("vuoto") << QByteArray();
        QTest::newRow("20 righe") << r.mid(0, 20).join('\n') + '\n';
        QTest::newRow("49 righe") << r.mid(0, 49).join('\n') + '\n';
    }

    void fileTagliatoOIncompleto()
    {
        QFETCH(QByteArray, contenuto);
        Impostazioni imp;
        imp.Personaggio = QStringLiteral("Genie");
        QVERIFY(!ImpostazioniFile::leggi(contenuto, imp));
        QCOMPARE(imp.Personaggio, QStringLiteral("Genie"));
    }

    // LF alone is accepted, and so is a last line without its break; TonoVoce 1 is replaced by the
    // default 100.
    void accettaAncheSoloLF()
    {
        QByteArray lf = kPredefiniti;
        lf.replace("\r\n", "\n");
        lf.replace("Merlin\n", "Merlin"); // the last line without its break
        Impostazioni imp;
        imp.TonoVoce = 1;
        QVERIFY(ImpostazioniFile::leggi(lf, imp));
        QCOMPARE(imp, Impostazioni());
    }

    // The seed is fixed, so the 3000 damaged files are the same on every run; each gets 1 to 6
    // changes: a byte overwritten, 1–20 bytes removed, 1–4 copies of a byte inserted, or the rest
    // cut off.
    void fileRovinatiACaso()
    {
        // Damaged copies of a good file: the read either succeeds whole or
        // leaves the record untouched; it never breaks.
        std::mt19937 caso(17);
        const QByteArray buono = ImpostazioniFile::scrivi(Impostazioni());
        for (int giro = 0; giro < 3000; ++giro) {
            QByteArray b = buono;
            const int cambi = 1 + int(caso() % 6);
            // The loop stops on an empty array, since the position is taken modulo its size.
            for (int k = 0; k < cambi && !b.isEmpty(); ++k) {
                const int pos = int(caso() % uint(b.size()));
                switch (caso() % 4) {
                case 0: b[pos] = char(caso() % 256); break;
                case 1: b.remove(pos, 1 + int(caso() % 20)); break;
                case 2: b.insert(pos, QByteArray(1 + int(caso() % 4), char(caso() % 256))); break;
                default: b.truncate(pos); break;
                }
            }
            Impostazioni imp;
            imp.Personaggio = QStringLiteral("intatto");
            if (!ImpostazioniFile::leggi(b, imp)) {
                QCOMPARE(imp.Personaggio, QStringLiteral("intatto"));
            } else {
                // A file that is accepted must hold a speed in range and survive a further write
                // and read unchanged.
                QVERIFY(Intervalli::VelocitaVoce.contiene(imp.VelocitaVoce));
                Impostazioni ancora;
                QVERIFY(ImpostazioniFile::leggi(ImpostazioniFile::scrivi(imp), ancora));
                QCOMPARE(ancora, imp);
            }
        }
    }

    // A settings file is read no further than its 50 lines, whatever its size.
    void fileGrandiLettiSoloFinoAlBisogno_data()
    {
        // letti bounds how far into the 1 GB file the reader may get: a line's 1024 bytes plus 4,
        // after any good lines.
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<bool>("riesce");
        QTest::addColumn<qint64>("letti"); // the bytes taken from the file at most
        QTest::newRow("1 GB di zeri") << QByteArray() << false << qint64(1024 + 4);
        QTest::newRow("un file buono, poi zeri") << kPredefiniti << true << qint64(kPredefiniti.size());
        QTest::newRow("una riga buona, poi zeri") << righe(kPredefiniti).first() + '\n' << false
                                                 << qint64(righe(kPredefiniti).first().size() + 1 + 1024 + 4);
    }

    void fileGrandiLettiSoloFinoAlBisogno()
    {
        QFETCH(QByteArray, inizio);
        QFETCH(bool, riesce);
        QFETCH(qint64, letti);
        AmbienteProva amb;
        QVERIFY(AmbienteProva::scrivi(Brolle::FileImpostazioni, inizio));
        // The file grows to 1 GB of zeros after its start.
        QVERIFY(QFile::resize(Brolle::FileImpostazioni, qint64(1) << 30)); // sparse: no disk space taken
        QFile f(Brolle::FileImpostazioni);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Peak memory before the reads; growth under 8 MB shows the 1 GB file was never loaded
        // whole.
        const long prima = piccoMegabyte();
        Impostazioni imp;
        imp.TonoVoce = 77;
        QCOMPARE(ImpostazioniFile::leggi(f, imp), riesce);
        QVERIFY2(f.pos() <= letti, qPrintable(QString::number(f.pos())));
        // A good file sets TonoVoce to its 100; a refused one leaves 77.
        QCOMPARE(imp.TonoVoce, riesce ? 100 : 77);
        // The program's own reading: the defaults, or the file's settings.
        Brolle::Imp.TonoVoce = 77;
        // With a good file or a refused one, the shared record ends as the defaults, since the
        // good file is kPredefiniti itself.
        Brolle::LeggiImpostazioni();
        QCOMPARE(Brolle::Imp, Impostazioni());
        QVERIFY2(piccoMegabyte() - prima < 8, qPrintable(QString::number(piccoMegabyte() - prima)));
    }

    // --- the shared record and the player's file ---

    void fileMancanteDaIPredefiniti()
    {
        // A missing file gives the defaults, replacing the changes made to the shared record
        // beforehand.
        AmbienteProva amb;
        Brolle::Imp.VelocitaVoce = 200;
        Brolle::Imp.TabellaColori[1][0] = QStringLiteral("123456");
        Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("nessuno"));
        Brolle::LeggiImpostazioni();
        QCOMPARE(Brolle::Imp, Impostazioni());
    }

    void fileDannegiatoDaTuttiIPredefiniti()
    {
        // A mixture never: a file that fails on line 40 leaves nothing of lines 1-39.
        AmbienteProva amb;
        QByteArray b = conRiga(1, " 99 ");
        b = b.replace(" 24 \r\n", " 99999 \r\n");
        QVERIFY(AmbienteProva::scrivi(Brolle::FileImpostazioni, b));
        Brolle::Imp.VelocitaVoce = 5;
        Brolle::LeggiImpostazioni();
        QCOMPARE(Brolle::Imp, Impostazioni());
    }

    void predefinitoConMaiuscoleEMinuscole()
    {
        // "_predefinito.ini" written by another copy is the default player's file.
        QTemporaryDir d;
        qputenv("XDG_DATA_HOME", d.path().toUtf8());
        QVERIFY(Cartelle::PreparaCartelle());
        // The default player's file in small letters, with speed 222, is found at startup.
        QVERIFY(AmbienteProva::scrivi(Brolle::CartellaImpostazioni() + "/_predefinito.ini", conRiga(1, " 222 ")));
        Brolle::AvviaStato();
        QCOMPARE(Brolle::Imp.VelocitaVoce, 222);
        QVERIFY(Brolle::FileImpostazioni.endsWith("/_predefinito.ini"));
        QVERIFY(Brolle::SalvaImpostazioni());
        // Saving reuses "_predefinito.ini" rather than adding a file in another case.
        QCOMPARE(QDir(Brolle::CartellaImpostazioni()).entryList(QDir::Files).size(), 1);
    }

    // The environment's default player file is "_predefinito.INI"; saving writes kPredefiniti
    // exactly, with no warning.
    void salvaScriveIl50Righe()
    {
        AmbienteProva amb;
        QVERIFY(Brolle::FileImpostazioni.endsWith("/_predefinito.INI"));
        QVERIFY(Brolle::SalvaImpostazioni());
        QCOMPARE(AmbienteProva::leggi(Brolle::FileImpostazioni), kPredefiniti);
        QVERIFY(amb.avvisi.isEmpty());
    }

    void salvataggioFallitoTieneLeImpostazioni_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("cartella mancante") << "cartella";
        QTest::newRow("disco pieno") << "pieno";
    }

    // A save that fails shows one warning and keeps the settings in memory (180).
    void salvataggioFallitoTieneLeImpostazioni()
    {
        QFETCH(QString, caso);
        AmbienteProva amb;
        QVERIFY(AmbienteProva::scrivi(Brolle::FileImpostazioni, kPredefiniti));
        Brolle::Imp.VelocitaVoce = 180;
        bool ok = true;
        if (caso == "cartella") {
            Brolle::FileImpostazioni = amb.dati.path() + "/manca/Anna.ini";
            ok = Brolle::SalvaImpostazioni();
        } else {
            // A file-size limit makes every write beyond 100 bytes fail, as a full disk does.
            struct rlimit vecchio;
            getrlimit(RLIMIT_FSIZE, &vecchio);
            struct rlimit piccolo = vecchio;
            piccolo.rlim_cur = 100;
            // SIGXFSZ is ignored so that a write beyond the limit returns an error instead of
            // ending the process; the limit and the handler are put back afterwards.
            auto segnale = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &piccolo);
            ok = Brolle::SalvaImpostazioni();
            setrlimit(RLIMIT_FSIZE, &vecchio);
            std::signal(SIGXFSZ, segnale);
            // The file written before is whole.
            QCOMPARE(AmbienteProva::leggi(Brolle::FileImpostazioni), kPredefiniti);
        }
        // Both ways the save reports failure.
        QVERIFY(!ok);
        QCOMPARE(amb.avvisi.size(), 1);
        QVERIFY2(amb.avvisi[0].contains("Non riesco a salvare le impostazioni"), qPrintable(amb.avvisi[0]));
        QCOMPARE(Brolle::Imp.VelocitaVoce, 180);
    }

    void coloriQt_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QColor>("atteso");
        // The low byte is red: 16777088 is 0xFFFF80, so red 128, green 255, blue 255; 255 alone is
        // pure red.
        QTest::newRow("FFFF80 azzurro") << 16777088.0 << QColor(128, 255, 255);
        QTest::newRow("rosso") << 255.0 << QColor(255, 0, 0);
        QTest::newRow("bianco") << 16777215.0 << QColor(255, 255, 255);
        // System colour numbers map to colours of the application palette, which needs the
        // application object QTEST_MAIN builds.
        QTest::newRow("testo dei pulsanti") << -2147483630.0 << QGuiApplication::palette().color(QPalette::ButtonText);
        QTest::newRow("faccia dei pulsanti") << -2147483633.0 << QGuiApplication::palette().color(QPalette::Button);
    }

    void coloriQt()
    {
        QFETCH(double, numero);
        QFETCH(QColor, atteso);
        QCOMPARE(coloreQt(numero), atteso);
        // Only ordinary colours are checked back to their number, since a palette colour turns
        // into an ordinary one.
        if (numero >= 0)
            QCOMPARE(numeroColore(atteso), numero);
    }
};

// QTEST_MAIN builds the application object whose palette coloriQt reads.
QTEST_MAIN(TestImpostazioni)
#include "tst_Impostazioni.moc"
