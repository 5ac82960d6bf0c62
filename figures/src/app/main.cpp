// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSetup.h"
#include "ExerciseLogic.h"
#include "FormAvvio.h"
#include "Modulo1.h"
#include "ProgramFolder.h"
#include "SessionBus.h"
#include "SingleInstance.h"
#include "modLanguageSupport.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The start of the program: one copy only (a second one ends silently), the
// run state, then the splash.  False when another copy runs.
bool AvviaProgramma(const SingleInstance& single)
{
    if (!single.isFirst())
        return false;
    Modulo1::AvviaStato();
    FormAvvio::instance().mostra();
    ExerciseLogic::LeggiFilmatiInAnticipo();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SessionBus::setUp(); // menu bars in their windows; a bus that hangs holds up no window
    QApplication app(argc, argv);
    setupApplication(app, QStringLiteral("Zembrini"));
    setProgramIcon(ProgramFolder::file(QStringLiteral("zembrini.png")));
    MLSSetTabCaptionSetter([](QObject* control, int i, const QString& text) {
        if (auto* tw = qobject_cast<QTabWidget*>(control))
            tw->setTabText(i, text);
        else if (auto* tb = qobject_cast<QTabBar*>(control))
            tb->setTabText(i, text);
    });
    SingleInstance single(QStringLiteral("Zembrini"));
    if (!AvviaProgramma(single))
        return 0;
    return app.exec();
}
