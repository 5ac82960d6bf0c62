// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a movie in a ScenePlayer window, to look at scenes while authoring:
//   sceneviewer <movie.svg> [WIDTHxHEIGHT]
// Commands raised by the movie are printed on standard output.
#include "ScenePlayer.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: sceneviewer <movie.svg> [WIDTHxHEIGHT]\n";
        return 2;
    }
    ScenePlayer player;
    player.setWindowTitle(QStringLiteral("Scena - ") + args[1]);
    player.setMovie(args[1]);
    QObject::connect(&player, &ScenePlayer::FSCommand, [](const QString& c, const QString& a) {
        QTextStream(stdout) << "FSCommand " << c << ' ' << a << Qt::endl;
    });
    QSize size(800, 600);
    if (args.size() >= 3) {
        const QStringList wh = args[2].split(u'x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    player.resize(size);
    player.move(0, 0);
    player.show();
    return app.exec();
}
