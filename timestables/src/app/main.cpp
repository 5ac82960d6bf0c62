// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSetup.h"
#include "Aspetto.h"
#include "MessageLog.h"
#include "frmInizio.h"

#include <QApplication>

#include "ProgramFolder.h"
#include "SessionBus.h"

int main(int argc, char** argv)
{
    SessionBus::setUp(); // menu bars in their windows; a bus that hangs holds up no window
    QApplication app(argc, argv);
    setupApplication(app, QStringLiteral("Numbolario"));
    MessageLog::installFromEnvironment();
    setProgramIcon(ProgramFolder::file(QStringLiteral("numbolario.png")));
    frmInizio inizio;
    Aspetto::massimizza(&inizio);
    inizio.show();
    return app.exec();
}
