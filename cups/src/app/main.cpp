// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSetup.h"
#include "Cartelle.h"
#include "FormAvvio.h"
#include "MessageLog.h"
#include "Messaggi.h"
#include "ProgramFolder.h"
#include "RandomSource.h"
#include "SessionBus.h"
#include "SingleInstance.h"
#include "StatoBrolle.h"

#include <QApplication>
#include <QFont>

namespace {

// The start of the program: one copy only, the settings folders, the default
// player's settings, the palette, then the splash.  False when the program
// must end.
bool AvviaProgramma(const SingleInstance& single)
{
    if (!single.isFirst()) {
        Messaggi::avverti(nullptr, QStringLiteral("E' già stata avviata una copia di questo programma!"));
        return false;
    }
    RandomSource::instance().Randomize();
    QString errore;
    if (!Cartelle::PreparaCartelle(&errore)) {
        Messaggi::errore(nullptr, errore + QStringLiteral("\nSenza la cartella delle impostazioni Brolle non può partire."));
        return false;
    }
    Brolle::AvviaStato();
    FormAvvio::instance().mostra();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SessionBus::setUp(); // menu bars in their windows; a bus that hangs holds up no window
    QApplication app(argc, argv);
    setupApplication(app, QStringLiteral("Brolle"));
    MessageLog::installFromEnvironment();
    // The cursive letters: the settings name the font "Indis1".
    QFont::insertSubstitution(QStringLiteral("Indis1"), QStringLiteral("Dancing Script"));
    setProgramIcon(ProgramFolder::file(QStringLiteral("brolle.png")));
    Brolle::setAvvisoErrore([](const QString& messaggio) {
        Messaggi::errore(QApplication::activeWindow(), messaggio);
    });
    SingleInstance single(QStringLiteral("Brolle"));
    if (!AvviaProgramma(single))
        return single.isFirst() ? 1 : 0;
    return app.exec();
}
