// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "Giocatori.h"
#include "ImpostazioniFile.h"

#include <QtTest>

// Players: their names, their list, switching between them.
class TestGiocatori : public QObject
{
    Q_OBJECT

    static void giocatore(const QString& file, int velocita)
    {
        // Writes a player's file in the current settings folder: default settings except the voice
        // speed, so a later switch can be checked by reading that speed back (222 in
        // maiuscoleDelleListe, 200 in cambiaTrovaIlFileInQualunqueForma).
        Impostazioni imp;
        imp.VelocitaVoce = velocita;
        // The content comes from ImpostazioniFile::scrivi, so the file is one the program's own
        // reader accepts; only the file name varies between calls.
        QVERIFY(AmbienteProva::scrivi(Brolle::CartellaImpostazioni() + "/" + file, ImpostazioniFile::scrivi(imp)));
    }

private slots:
    // Each row gives a name, whether it is accepted, and a word the refusal reason must contain;
    // accepted names carry no such word.
    void nomi_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("parolaDelMotivo");
        QTest::newRow("semplice") << "Anna" << true << "";
        QTest::newRow("con spazio e accento") << "Nicolò Rossi" << true << "";
        QTest::newRow("con virgola") << "Rossi, Anna" << true << "";
        // The limit is 64 characters: 64 passes and 65 fails with a reason that mentions 64.
        QTest::newRow("64 caratteri") << QString(64, 'a') << true << "";
        QTest::newRow("65 caratteri") << QString(65, 'a') << false << "64";
        QTest::newRow("vuoto") << "" << false << "nome";
        QTest::newRow("solo blank") << "   " << false << "nome";
        // "../Anna" is reported for its leading dot ("punto"), not for its slash.
        QTest::newRow("barra") << "../Anna" << false << "punto";
        QTest::newRow("barra in mezzo") << "a/b" << false << "/";
        QTest::newRow("barra rovescia") << "a\\b" << false << "\\";
        QTest::newRow("punto iniziale") << ".nascosto" << false << "punto";
        QTest::newRow("due punti") << ".." << false << "punto";
        QTest::newRow("a capo") << "Anna\nBruno" << false << "controllo";
        QTest::newRow("tab") << "Anna\tB" << false << "controllo";
        // A lone low surrogate is refused as not valid, while the full pair of the next row is
        // accepted.
        QTest::newRow("mezza coppia") << QString::fromUtf16(u"Anna\xdfff") << false << "valido";
        QTest::newRow("coppia intera") << QString::fromUtf16(u"Anna \U0001F600") << true << "";
        // Letters whose case mapping is unusual (ß, dotted capital I, accented capitals) are plain
        // valid names.
        QTest::newRow("ß") << "Strauß" << true << "";
        QTest::newRow("İ") << QString::fromUtf16(u"\u0130lker") << true << "";
        QTest::newRow("accenti maiuscoli") << "NICOLÒ È" << true << "";
    }

    void nomi()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QFETCH(QString, parolaDelMotivo);
        QString motivo;
        // The reason is written through the pointer; the row's word must be found in it.
        QCOMPARE(Giocatori::nomeValido(nome, &motivo), valido);
        QVERIFY2(motivo.contains(parolaDelMotivo), qPrintable(motivo));
    }

    // Only files ending in ".ini" in any case are players: note.txt and the folder are left out,
    // and the list is sorted ignoring case, so "_predefinito" comes before "Anna" ('_' sorts
    // before the small letters).
    void elencoSenzaRiguardoAlleMaiuscole()
    {
        AmbienteProva amb;
        giocatore("_predefinito.INI", 130);
        giocatore("bruno.ini", 130);
        giocatore("Anna.ini", 130);
        giocatore("Carla.INI", 130);
        giocatore("note.txt", 130);
        QDir().mkpath(amb.cartella() + "/cartella.ini.d");
        QCOMPARE(Giocatori::elenco(), (QStringList{"_predefinito", "Anna", "bruno", "Carla"}));
        // With true the same names, in the same order, come back in capitals.
        QCOMPARE(Giocatori::elenco(true), (QStringList{"_PREDEFINITO", "ANNA", "BRUNO", "CARLA"}));
        // esistente maps a name in any case to the spelling of the file on disk, or to an empty
        // QString when there is no such file.
        QCOMPARE(Giocatori::esistente("ANNA"), QStringLiteral("Anna"));
        QCOMPARE(Giocatori::esistente("carla"), QStringLiteral("Carla"));
        QCOMPARE(Giocatori::esistente("Dario"), QString());
    }

    // The lists show names in capitals, letter by letter, and find the
    // players' files from them.
    void maiuscoleDelleListe_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("maiuscolo");
        QTest::newRow("semplice") << "Anna" << "ANNA";
        QTest::newRow("accenti") << "Nicolò è" << "NICOLÒ È";
        // Capitals are made letter by letter, so ß and the ﬁ ligature stay as they are instead of
        // turning into two letters.
        QTest::newRow("ß resta ß") << "Strauß" << "STRAUß";
        QTest::newRow("ﬁ resta ﬁ") << "Daﬁ" << "DAﬁ";
    }

    void maiuscoleDelleListe()
    {
        QFETCH(QString, file);
        QFETCH(QString, maiuscolo);
        AmbienteProva amb;
        // 222 differs from the default 130, so a correct switch shows in VelocitaVoce.
        giocatore(file + ".ini", 222);
        QCOMPARE(Giocatori::maiuscolo(file), maiuscolo);
        QCOMPARE(Giocatori::elenco(true), QStringList{maiuscolo});
        // The capitalised name from the list must lead back to the file whatever its spelling.
        QVERIFY(Giocatori::cambia(maiuscolo, true));
        // The settings file keeps the spelling on disk, not the capitalised one.
        QCOMPARE(Brolle::FileImpostazioni, amb.cartella() + "/" + file + ".ini");
        QCOMPARE(Brolle::Imp.VelocitaVoce, 222);
    }

    // Three files differ only in case: one name is listed for them, and the hidden file is not
    // listed at all.
    void doppioniInAltreFormeUnaVoltaSola()
    {
        AmbienteProva amb;
        giocatore("anna.ini", 130);
        giocatore("Anna.INI", 130);
        giocatore("ANNA.ini", 130);
        giocatore("Bruno.ini", 130);
        giocatore(".nascosto.ini", 130);
        // Of names that differ only in case, the first in code order.
        QCOMPARE(Giocatori::elenco(), (QStringList{"ANNA", "Bruno"}));
        // Reading an explicit folder gives the same list as the current folder's.
        QCOMPARE(Giocatori::leggiElenco(amb.cartella()), (QStringList{"ANNA", "Bruno"}));
    }

    // Each call must see the folder as it is now: files added or removed from outside, and files
    // written by SalvaImpostazioni.
    void elencoRifattoQuandoLaCartellaCambia()
    {
        AmbienteProva amb;
        giocatore("Anna.ini", 130);
        QCOMPARE(Giocatori::elenco(), QStringList{"Anna"});
        // A file put there by someone else.
        giocatore("Bruno.ini", 130);
        QCOMPARE(Giocatori::elenco(), (QStringList{"Anna", "Bruno"}));
        QVERIFY(QFile::remove(amb.cartella() + "/Anna.ini"));
        QCOMPARE(Giocatori::elenco(), QStringList{"Bruno"});
        // A player saved by the program.
        QVERIFY(Giocatori::nuovo("Carla"));
        QVERIFY(Brolle::SalvaImpostazioni());
        QCOMPARE(Giocatori::elenco(), (QStringList{"Bruno", "Carla"}));
        // Another settings folder.
        AmbienteProva altro;
        // A second environment points to an empty settings folder, so nothing of the first
        // folder's list may remain.
        QCOMPARE(Giocatori::elenco(), QStringList());
    }

    // The switch finds "Anna.ini" from "ANNA", saves the outgoing player's settings, and with true
    // empties the results when the player changes.
    void cambiaTrovaIlFileInQualunqueForma()
    {
        AmbienteProva amb;
        giocatore("Anna.ini", 200);
        Brolle::Imp.VelocitaVoce = 150; // the default player's, saved at the switch
        // One exercise started gives NumeroEsercizi 1, which the switch to another player takes
        // back to 0.
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        QVERIFY(Giocatori::cambia("ANNA", true));
        // Utente keeps the name as typed, while the file keeps the spelling on disk.
        QCOMPARE(Brolle::Utente, QStringLiteral("ANNA"));
        QCOMPARE(Brolle::FileImpostazioni, amb.cartella() + "/Anna.ini");
        QCOMPARE(Brolle::Imp.VelocitaVoce, 200);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 0); // another player: results emptied
        Impostazioni predefinito;
        // The default player's file here is "_predefinito.INI"; it holds the 150 set before the
        // switch.
        QVERIFY(ImpostazioniFile::leggi(AmbienteProva::leggi(amb.cartella() + "/_predefinito.INI"), predefinito));
        QCOMPARE(predefinito.VelocitaVoce, 150);
        // The same player in another case keeps the results.
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        // "anna" is the same player as "ANNA", so the results stay even with true.
        QVERIFY(Giocatori::cambia("anna", true));
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 1);
        // Without emptying (the configuration window's switch) the rows stay.
        QVERIFY(Giocatori::cambia("_predefinito", false));
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 1);
        // Switching back creates no file: only Anna.ini and _predefinito.INI are there.
        QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files).size(), 2);
    }

    void nomeNonValidoNonCambiaNulla()
    {
        AmbienteProva amb;
        Brolle::Imp.VelocitaVoce = 99;
        const QString file = Brolle::FileImpostazioni;
        QString motivo;
        // An invalid name fails before anything is saved, switched or read.
        QVERIFY(!Giocatori::cambia("../../fuori", true, &motivo));
        QVERIFY(!Giocatori::nuovo(".Anna", &motivo));
        QVERIFY(!motivo.isEmpty());
        QCOMPARE(Brolle::Utente, QStringLiteral("_predefinito"));
        QCOMPARE(Brolle::FileImpostazioni, file);
        QCOMPARE(Brolle::Imp.VelocitaVoce, 99);
        // Nothing is written outside the settings folder by the path in the name.
        QVERIFY(!QFileInfo::exists(amb.dati.path() + "/fuori.ini"));
    }

    // nuovo with the name of an existing file switches to that player and reads its file; the
    // settings in memory are not written into it.
    void nuovoConNomeEsistentePassaAQuelGiocatore()
    {
        AmbienteProva amb;
        giocatore("Anna.ini", 210);
        const QByteArray prima = AmbienteProva::leggi(amb.cartella() + "/Anna.ini");
        Brolle::Imp.VelocitaVoce = 60; // what is in memory does not overwrite Anna's file
        // Unlike cambia, Utente takes the spelling of the existing file, "Anna", not "aNNa".
        QVERIFY(Giocatori::nuovo("aNNa"));
        QCOMPARE(Brolle::Utente, QStringLiteral("Anna"));
        QCOMPARE(Brolle::Imp.VelocitaVoce, 210);
        QCOMPARE(AmbienteProva::leggi(amb.cartella() + "/Anna.ini"), prima);
        // Saving now writes the 210 read from the file, so the bytes match the file as it was.
        QVERIFY(Brolle::SalvaImpostazioni());
        QCOMPARE(AmbienteProva::leggi(amb.cartella() + "/Anna.ini"), prima);
    }

    // A new name keeps the settings and results in memory, and its file appears once the settings
    // are saved.
    void nuovoConNomeNuovoPrendeLeImpostazioniInMemoria()
    {
        AmbienteProva amb;
        Brolle::Imp.VelocitaVoce = 61;
        Brolle::EserciziEseguiti.iniziaEsercizio("Insiemi");
        QVERIFY(Giocatori::nuovo("Rossi, Dario"));
        QCOMPARE(Brolle::Utente, QStringLiteral("Rossi, Dario"));
        QCOMPARE(Brolle::Imp.VelocitaVoce, 61);
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 1);
        QVERIFY(Brolle::SalvaImpostazioni());
        QVERIFY(QFileInfo::exists(amb.cartella() + "/Rossi, Dario.ini"));
        QCOMPARE(Giocatori::elenco(), (QStringList{"Rossi, Dario"}));
    }

    // --- the settings folders ---

    void cartelleAllAvvio()
    {
        QTemporaryDir d;
        // The root of the folders follows XDG_DATA_HOME, so pointing it at a temporary folder
        // keeps the test off the real one.
        qputenv("XDG_DATA_HOME", d.path().toUtf8());
        QVERIFY(!Cartelle::EsisteCartella(Cartelle::radice()));
        QVERIFY(Cartelle::PreparaCartelle());
        const QString radice = d.path() + "/ImpostazioniProgrammiLurena";
        QVERIFY(QFileInfo(radice + "/Brolle/dati").isDir());
        const QByteArray leggimi = AmbienteProva::leggi(radice + "/leggimi.txt");
        // The readme must be byte for byte the program's text, with CR LF line ends and the
        // accented letter held as a single byte, not UTF-8.
        QCOMPARE(leggimi, Cartelle::testoLeggimi());
        const QList<QByteArray> righe = leggimi.split('\n');
        QCOMPARE(righe.size(), 6);
        QCOMPARE(righe[1], QByteArray(" \r"));
        QCOMPARE(righe[2], QByteArray("Se qualche programma presenta problemi di funzionamento pu\xf2 essere utile "
                                      "cancellare il file *.ini relativo al programma in quata cartella.\r"));
        QCOMPARE(righe[4], QByteArray("Non cancellare questo file.\r"));
        // An empty path never counts as an existing folder.
        QVERIFY(!Cartelle::EsisteCartella(QString()));
    }

    // A data folder already there in another case counts as present: no "dati" folder and no
    // readme are made, and the results folder of "anna" is found as "ANNA".
    void datiInAltraFormaNonSiRifa()
    {
        QTemporaryDir d;
        qputenv("XDG_DATA_HOME", d.path().toUtf8());
        const QString radice = d.path() + "/ImpostazioniProgrammiLurena";
        QVERIFY(QDir().mkpath(radice + "/Brolle/Dati/ANNA"));
        QVERIFY(Cartelle::PreparaCartelle());
        QCOMPARE(QDir(radice + "/Brolle").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Dati"});
        QVERIFY(!QFileInfo::exists(radice + "/leggimi.txt")); // nothing was created
        QCOMPARE(Cartelle::cartellaRisultati("anna"), radice + "/Brolle/Dati/ANNA");
    }
};

// QTEST_MAIN builds an application object before the slots run.
QTEST_MAIN(TestGiocatori)
#include "tst_Giocatori.moc"
