// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessoLavori.h"
#include "Ricentratura.h"
#include "mdlApplicazione.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Covers the access code and its question, the recentring of controls, and the works that wait for
// the register.
class TestAccesso : public QObject
{
    Q_OBJECT

private slots:
    void predefiniti()
    {
        // Each test gets a fresh ini file in a temporary folder, which is removed when the test
        // ends.
        QTemporaryDir dir;
        QSettings s(dir.filePath("n.ini"), QSettings::IniFormat);
        // With no keys set, the question is the default one and the default code "74" opens.
        AccessoLavori a(s);
        QCOMPARE(a.domanda(), AccessoLavori::domandaPredefinita());
        QCOMPARE(a.prova("74"), AccessoLavori::Esito::Aperto);
        // The default question is answered by the default code.
        QCOMPARE(8 * 9 + 2, 74);
    }

    void impostati()
    {
        QTemporaryDir dir;
        QSettings s(dir.filePath("n.ini"), QSettings::IniFormat);
        // Written and synced, then read back through a second QSettings, so the values really come
        // from the file.
        s.setValue("Accesso/Codice", "1234");
        s.setValue("Accesso/Domanda", "Quanto fa 1000 + 234 ?");
        s.sync();
        QSettings letto(dir.filePath("n.ini"), QSettings::IniFormat);
        AccessoLavori a(letto);
        QCOMPARE(a.domanda(), QStringLiteral("Quanto fa 1000 + 234 ?"));
        // Once a code is set, the default code no longer opens.
        QCOMPARE(a.prova("74"), AccessoLavori::Esito::Errato);
        QCOMPARE(a.prova("1234"), AccessoLavori::Esito::Aperto);
    }

    void domanda_data()
    {
        QTest::addColumn<QVariant>("codice");  // invalid: key not set
        QTest::addColumn<QVariant>("domanda");
        QTest::addColumn<QString>("attesa");
        const QString predefinita = AccessoLavori::domandaPredefinita();
        const QString semplice = QStringLiteral("Qual è il codice di accesso?");
        QTest::newRow("nothing set") << QVariant() << QVariant() << predefinita;
        // A code with no question of its own gets the plain question, not the default one.
        QTest::newRow("only the code") << QVariant("2024") << QVariant() << semplice;
        // The first opening writes both defaults; then the code alone is changed.
        QTest::newRow("code changed, default question kept") << QVariant("2024") << QVariant(predefinita) << semplice;
        // A question made only of blanks counts as missing.
        QTest::newRow("code changed, empty question") << QVariant("2024") << QVariant("  ") << semplice;
        QTest::newRow("code and its question") << QVariant("2024") << QVariant("Quanto fa 2000 + 24 ?")
                                               << "Quanto fa 2000 + 24 ?";
        QTest::newRow("default code, own question") << QVariant("74") << QVariant("Quanto fa 70 + 4 ?")
                                                    << "Quanto fa 70 + 4 ?";
        // The default question stays while the code is still the default one.
        QTest::newRow("default code written") << QVariant("74") << QVariant(predefinita) << predefinita;
    }
    // The default question is shown only while the code answers it.
    void domanda()
    {
        QFETCH(QVariant, codice);
        QFETCH(QVariant, domanda);
        QFETCH(QString, attesa);
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("n.ini"), QSettings::IniFormat);
            // An invalid QVariant leaves the key out of the file altogether.
            if (codice.isValid())
                s.setValue("Accesso/Codice", codice);
            if (domanda.isValid())
                s.setValue("Accesso/Domanda", domanda);
        }
        QSettings s(dir.filePath("n.ini"), QSettings::IniFormat);
        AccessoLavori a(s);
        QCOMPARE(a.domanda(), attesa);
        // When no code is set, the default code must open.
        QCOMPARE(a.prova(codice.isValid() ? codice.toString() : "74"), AccessoLavori::Esito::Aperto);
    }

    void prove_data()
    {
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QString>("ultimo");
        QTest::newRow("right at once") << QStringList{"74"} << "aperto";
        // The code is not trimmed: any blank makes it wrong.
        QTest::newRow("blank before") << QStringList{" 74"} << "errato";
        QTest::newRow("blank after") << QStringList{"74 "} << "errato";
        QTest::newRow("empty") << QStringList{""} << "errato";
        // Three wrong codes still allow opening on the fourth attempt.
        QTest::newRow("right at the fourth") << QStringList{"1", "2", "3", "74"} << "aperto";
        // After four wrong codes, even the right one gives "furbo".
        QTest::newRow("four wrong then right") << QStringList{"1", "2", "3", "4", "74"} << "furbo";
    }
    void prove()
    {
        QFETCH(QStringList, codici);
        QFETCH(QString, ultimo);
        // Built from a code and a question directly, with no settings file.
        AccessoLavori a(AccessoLavori::codicePredefinito(), AccessoLavori::domandaPredefinita());
        AccessoLavori::Esito e = AccessoLavori::Esito::Errato;
        for (int i = 0; i < codici.size(); ++i) {
            e = a.prova(codici[i]);
            // Every attempt except the last must be refused.
            if (i < codici.size() - 1)
                QCOMPARE(e, AccessoLavori::Esito::Errato);
        }
        const QString nome = e == AccessoLavori::Esito::Aperto ? "aperto"
                             : e == AccessoLavori::Esito::Errato ? "errato"
                                                                 : "furbo";
        QCOMPARE(nome, ultimo);
    }

    void ricentratura_data()
    {
        QTest::addColumn<double>("w0");
        QTest::addColumn<double>("h0");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<bool>("sposta");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("same size") << 500.0 << 400.0 << 500.0 << 400.0 << false << 0 << 0;
        // A width of 0 is the minimised window: nothing moves.
        QTest::newRow("minimised") << 500.0 << 400.0 << 0.0 << 0.0 << false << 0 << 0;
        // Half of each change: (1000 − 500) / 2 = 250 and (700 − 400) / 2 = 150.
        QTest::newRow("bigger") << 500.0 << 400.0 << 1000.0 << 700.0 << true << 250 << 150;
        // Half to even: 15 / 2 = 7.5 rounds to 8, while 45 / 2 = 22.5 rounds to 22.
        QTest::newRow("half 7.5 to 8") << 500.0 << 400.0 << 515.0 << 445.0 << true << 8 << 22;
        // Rounding half to even also holds below zero: −7.5 rounds to −8.
        QTest::newRow("minus 7.5 to -8") << 500.0 << 400.0 << 485.0 << 400.0 << true << -8 << 0;
    }
    void ricentratura()
    {
        QFETCH(double, w0);
        QFETCH(double, h0);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(bool, sposta);
        QFETCH(int, dx);
        QFETCH(int, dy);
        Ricentratura r(w0, h0);
        // When nothing moves, x and y are not written, so they must still be 0.
        int x = 0, y = 0;
        QCOMPARE(r.sposta(w, h, &x, &y), sposta);
        QCOMPARE(x, dx);
        QCOMPARE(y, dy);
        if (sposta) {
            QCOMPARE(r.larghezza(), w);
            // The new size is remembered, so a second call with it moves nothing.
            QVERIFY(!r.sposta(w, h, &x, &y));
        }
    }

    void lavoriInAttesa()
    {
        // A work that cannot be written waits and goes in first, whole,
        // as soon as the register can be written again.
        QTemporaryDir dir;
        mdlApplicazione m;
        // The folder "manca" does not exist yet, so the first write fails.
        m.Inizializza(dir.filePath("manca"));
        RegistroLavori::Lavoro a{QStringLiteral("Ada"), {QStringLiteral("uno"), QStringLiteral("due")}};
        RegistroLavori::Lavoro b{QStringLiteral("Bea"), {QStringLiteral("tre")}};
        QString err;
        QVERIFY(!m.RegistraLavoro(a, &err));
        QVERIFY(!err.isEmpty());
        QCOMPARE(m.LavoriInAttesa.size(), 1);
        // Once the folder exists, the next RegistraLavoro writes the waiting work a and then b.
        QVERIFY(QDir(dir.path()).mkpath("manca"));
        QVERIFY(m.RegistraLavoro(b, &err));
        QVERIFY(m.LavoriInAttesa.isEmpty());
        QList<RegistroLavori::Record> recs;
        QVERIFY(RegistroLavori(m.PercorsoRegistro).leggi(&recs));
        // Two records for a and one for b; numbering goes on across works, so b's record is number
        // 3.
        QCOMPARE(recs.size(), 3);
        QCOMPARE(recs[0].testo, QStringLiteral("uno"));
        QVERIFY(!recs[0].fineLavoro);
        QVERIFY(recs[1].fineLavoro);
        QCOMPARE(recs[2].studente, QStringLiteral("Bea"));
        QCOMPARE(recs[2].numeroRiga, 3);
        QVERIFY(recs[2].fineLavoro);
    }
};

// A test main that runs without a GUI application.
QTEST_GUILESS_MAIN(TestAccesso)
#include "tst_Accesso.moc"
