// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "ImpostazioniFile.h"

#include <QtTest>

#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {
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

QList<QByteArray> righe(const QByteArray& b)
{
    QList<QByteArray> r = b.split('\n');
    r.removeLast();
    return r;
}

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
    void scriveIPredefinitiByteperByte()
    {
        const QByteArray b = ImpostazioniFile::scrivi(Impostazioni());
        QCOMPARE(b, kPredefiniti);
        QCOMPARE(righe(b).size(), 50);
    }

    void rileggeCioCheScrive()
    {
        Impostazioni a;
        a.VelocitaVoce = -5;
        a.ParlatoAttivo = false;
        a.FontFumetto = QStringLiteral("Comic Sans MS");
        a.TabellaColori[2][3] = QStringLiteral("rossa, scura"); // a comma stays in the word
        a.TabellaColori[4][1] = QStringLiteral("  verdognolo è");
        a.ColoreSfondo = 12345;
        a.StileTesto = QStringLiteral("corsivo");
        a.FontTesto = QStringLiteral("Indis1");
        a.SalvaAttivita = true;
        Impostazioni b;
        QVERIFY(ImpostazioniFile::leggi(ImpostazioniFile::scrivi(a), b));
        // Leading blanks of a text are not kept: everything else is.
        a.TabellaColori[4][1] = QStringLiteral("verdognolo è");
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
        QTest::newRow("true minuscolo") << 3 << QByteArray("true") << true << "ParlatoAttivo" << "false";
        QTest::newRow("T solo") << 4 << QByteArray("T") << true << "FumettoVisibile" << "true";
        QTest::newRow("riga vuota") << 3 << QByteArray("") << true << "ParlatoAttivo" << "false";
        // 16-bit whole numbers.
        QTest::newRow("32767") << 1 << QByteArray(" 32767 ") << true << "VelocitaVoce" << "32767";
        QTest::newRow("-32768") << 1 << QByteArray("-32768 ") << true << "VelocitaVoce" << "-32768";
        QTest::newRow("40000") << 1 << QByteArray(" 40000 ") << false << "" << "";
        QTest::newRow("-32769") << 1 << QByteArray("-32769") << false << "" << "";
        QTest::newRow("non numero") << 1 << QByteArray("veloce") << false << "" << "";
        QTest::newRow("vuota") << 7 << QByteArray("") << false << "" << "";
        QTest::newRow("2.5 al pari") << 41 << QByteArray(" 2.5 ") << true << "DimensioneFont" << "2";
        QTest::newRow("3.5 al pari") << 41 << QByteArray(" 3.5 ") << true << "DimensioneFont" << "4";
        // Colours: any number.
        QTest::newRow("colore") << 37 << QByteArray(" 65280 ") << true << "ColoreSfondo" << "65280";
        QTest::newRow("colore testo") << 37 << QByteArray("verde") << false << "" << "";
        // Texts: the whole line, leading blanks skipped; a comma is part of it.
        QTest::newRow("virgola nel font") << 6 << QByteArray("Arial, Narrow") << true << "FontFumetto" << "Arial, Narrow";
        QTest::newRow("blank iniziali") << 6 << QByteArray("   Verdana ") << true << "FontFumetto" << "Verdana ";
        QTest::newRow("tra virgolette") << 6 << QByteArray("\"Comic Sans MS\",x") << true << "FontFumetto"
                                        << "Comic Sans MS";
        QTest::newRow("accento cp1252") << 27 << QByteArray("blu\xe8") << true << "colore" << "blu\u00e8";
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
        const QMap<QString, QString> valori = {
            {"FumettoVisibile", imp.FumettoVisibile ? "true" : "false"},
            {"ParlatoAttivo", imp.ParlatoAttivo ? "true" : "false"},
            {"VelocitaVoce", QString::number(imp.VelocitaVoce)},
            {"DimensioneFont", QString::number(imp.DimensioneFont)},
            {"ColoreSfondo", QString::number(imp.ColoreSfondo, 'f', 0)},
            {"FontFumetto", imp.FontFumetto},
            {"colore", imp.TabellaColori[3][0]},
        };
        QCOMPARE(valori.value(campo), valore);
    }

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

    void fileRovinatiACaso()
    {
        // Damaged copies of a good file: the read either succeeds whole or
        // leaves the record untouched; it never breaks.
        std::mt19937 caso(17);
        const QByteArray buono = ImpostazioniFile::scrivi(Impostazioni());
        for (int giro = 0; giro < 3000; ++giro) {
            QByteArray b = buono;
            const int cambi = 1 + int(caso() % 6);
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
            if (!ImpostazioniFile::leggi(b, imp))
                QCOMPARE(imp.Personaggio, QStringLiteral("intatto"));
            else
                QVERIFY(imp.VelocitaVoce >= -32768 && imp.VelocitaVoce <= 32767);
        }
    }

    // --- the shared record and the player's file ---

    void fileMancanteDaIPredefiniti()
    {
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
        QVERIFY(AmbienteProva::scrivi(Brolle::CartellaImpostazioni() + "/_predefinito.ini", conRiga(1, " 222 ")));
        Brolle::AvviaStato();
        QCOMPARE(Brolle::Imp.VelocitaVoce, 222);
        QVERIFY(Brolle::FileImpostazioni.endsWith("/_predefinito.ini"));
        QVERIFY(Brolle::SalvaImpostazioni());
        QCOMPARE(QDir(Brolle::CartellaImpostazioni()).entryList(QDir::Files).size(), 1);
    }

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
            auto segnale = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &piccolo);
            ok = Brolle::SalvaImpostazioni();
            setrlimit(RLIMIT_FSIZE, &vecchio);
            std::signal(SIGXFSZ, segnale);
            // The file written before is whole.
            QCOMPARE(AmbienteProva::leggi(Brolle::FileImpostazioni), kPredefiniti);
        }
        QVERIFY(!ok);
        QCOMPARE(amb.avvisi.size(), 1);
        QVERIFY2(amb.avvisi[0].contains("Non riesco a salvare le impostazioni"), qPrintable(amb.avvisi[0]));
        QCOMPARE(Brolle::Imp.VelocitaVoce, 180);
    }

    void coloriQt_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QColor>("atteso");
        QTest::newRow("FFFF80 azzurro") << 16777088.0 << QColor(128, 255, 255);
        QTest::newRow("rosso") << 255.0 << QColor(255, 0, 0);
        QTest::newRow("bianco") << 16777215.0 << QColor(255, 255, 255);
        QTest::newRow("testo dei pulsanti") << -2147483630.0 << QGuiApplication::palette().color(QPalette::ButtonText);
        QTest::newRow("faccia dei pulsanti") << -2147483633.0 << QGuiApplication::palette().color(QPalette::Button);
    }

    void coloriQt()
    {
        QFETCH(double, numero);
        QFETCH(QColor, atteso);
        QCOMPARE(coloreQt(numero), atteso);
        if (numero >= 0)
            QCOMPARE(numeroColore(atteso), numero);
    }
};

QTEST_MAIN(TestImpostazioni)
#include "tst_Impostazioni.moc"
