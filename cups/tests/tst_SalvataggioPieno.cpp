// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "DiscoPiccolo.h"
#include "StatoBrolle.h"

#include <QtTest>

using namespace Brolle;

// The settings are saved at every return to the menu.  On a disk that stays
// full the failure is told once, the settings stay in use, and the message
// comes again only after a save has gone through in between.
class TestSalvataggioPieno : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;

private slots:
    void unaVolta_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("tmpfs pieno") << "tmpfs";
        QTest::newRow("limite di dimensione") << "limite";
    }

    void unaVolta()
    {
        QFETCH(QString, modo);
        const QString cartella = CartellaImpostazioni();
        const QString esito = DiscoPiccolo::inFiglio(modo, cartella, 0, [&]() -> QString {
            QStringList& avvisi = ambiente.avvisi;
            avvisi.clear();
            AvviaStato();
            const QString riempitivo = cartella + QStringLiteral("/riempitivo");
            const QString file = FileImpostazioni;
            if (modo == QLatin1String("tmpfs") && !DiscoPiccolo::riempiDisco(riempitivo))
                return QStringLiteral("cannot fill");
            Imp.VelocitaVoce = 200;
            // Five returns to the menu on the full disk: one message.
            for (int i = 0; i < 5; ++i)
                if (SalvaImpostazioni())
                    return QStringLiteral("saved on a full disk");
            if (avvisi.size() != 1)
                return QStringLiteral("%1 messages on the full disk").arg(avvisi.size());
            if (!avvisi[0].contains(QStringLiteral("Non riesco a salvare le impostazioni di _predefinito")))
                return QStringLiteral("message: ") + avvisi[0];
            if (Imp.VelocitaVoce != 200)
                return QStringLiteral("the settings in use were lost");
            // Room again: the save goes through, silently.
            if (modo == QLatin1String("tmpfs"))
                QFile::remove(riempitivo);
            else
                DiscoPiccolo::togliLimite();
            if (!SalvaImpostazioni())
                return QStringLiteral("no save with room");
            LeggiImpostazioni();
            if (Imp.VelocitaVoce != 200)
                return QStringLiteral("the file does not hold the settings");
            if (avvisi.size() != 1)
                return QStringLiteral("a message after a good save");
            // Full again: told once more.
            if (modo == QLatin1String("tmpfs")) {
                if (!DiscoPiccolo::riempiDisco(riempitivo))
                    return QStringLiteral("cannot fill again");
            } else {
                rlimit rl;
                getrlimit(RLIMIT_FSIZE, &rl);
                rl.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &rl);
            }
            Imp.VelocitaVoce = 90;
            SalvaImpostazioni();
            SalvaImpostazioni();
            if (avvisi.size() != 2)
                return QStringLiteral("%1 messages after the disk filled again").arg(avvisi.size());
            if (!AmbienteProva::leggi(file).startsWith(" 200 \r\n"))
                return QStringLiteral("the last good file was lost");
            return QString();
        });
        if (esito == QLatin1String("SKIP"))
            QSKIP("this system allows no private tmpfs nor file-size limit");
        QVERIFY2(esito.isEmpty(), qPrintable(esito));
    }
};

QTEST_GUILESS_MAIN(TestSalvataggioPieno)
#include "tst_SalvataggioPieno.moc"
