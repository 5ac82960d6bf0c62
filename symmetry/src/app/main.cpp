// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSetup.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "KeyState.h"
#include "ToolPalette.h"
#include "colors.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupApplication(app, QStringLiteral("Specchiole"));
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

    const int rc = app.exec();

    if (!palette) {
        DrawingSettings s;
        canvas.fillSettings(s);
        s.write(*DrawingSettings::openStore(), canvas.innerHeight(), canvas.isMinimized());
    }
    // Test hook: LURENA_CANVAS_DUMP=<file.png> writes the canvas at the end.
    const QString dump = qEnvironmentVariable("LURENA_CANVAS_DUMP");
    if (!dump.isEmpty())
        canvas.canvasImage().save(dump, "PNG");
    return rc;
}
