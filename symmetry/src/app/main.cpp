// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSetup.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "KeyState.h"
#include "MessageLog.h"
#include "ProgramFolder.h"
#include "SessionBus.h"
#include "ToolPalette.h"
#include "colors.h"

#include <QApplication>
#include <QSaveFile>
#include <QSettings>

int main(int argc, char** argv)
{
    SessionBus::setUp(); // menu bars in their windows; a bus that hangs holds up no window
    QApplication app(argc, argv);
    setupApplication(app, QStringLiteral("Specchiole"));
    MessageLog::installFromEnvironment();
    setProgramIcon(ProgramFolder::file(QStringLiteral("specchiole.png")));
    KeyState::install();

    DrawingState state;
    colors canvas(state);
    QWidget* palette = createToolPalette(&canvas);
    canvas.setToolWindow(palette);
    canvas.startUp();
    if (!palette) {
        // No palette to own the settings: the canvas window reads them.
        DrawingSettings s;
        s.read(*DrawingSettings::openStore());
        canvas.applySettings(s);
    }

    // Test hook: with LURENA_CANVAS_DUMP=<file.png> set, the canvas is
    // written to that file after every stroke (end-to-end tests read it).
    const QString dump = qEnvironmentVariable("LURENA_CANVAS_DUMP");
    if (!dump.isEmpty())
        QObject::connect(&canvas, &colors::strokeEnded, &canvas, [&canvas, dump] {
            QSaveFile f(dump);
            if (f.open(QIODevice::WriteOnly) && canvas.canvasImage().save(&f, dump.endsWith(QLatin1String(".ppm"), Qt::CaseInsensitive) ? "PPM" : "PNG"))
                f.commit();
        });

    const int rc = app.exec();

    if (!palette) {
        DrawingSettings s;
        canvas.fillSettings(s);
        s.write(*DrawingSettings::openStore(), canvas.innerHeight(), canvas.isMinimized());
    }
    return rc;
}
