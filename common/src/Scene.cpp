// SPDX-License-Identifier: GPL-3.0-or-later
// First cut: records operations and commands; drawing comes with the clip tree.
#include "Scene.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>

struct Scene::Private
{
    QString movie;
    QStringList log;
    QColor background = Qt::white;
};

Scene::Scene(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}
Scene::~Scene() = default;

void Scene::log(const QString& line)
{
    d->log << line;
    const QString file = qEnvironmentVariable("LURENA_SCENE_LOG");
    if (!file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write((line + u'\n').toUtf8());
    }
}

void Scene::setMovie(const QString& path)
{
    log(QStringLiteral("Movie\t") + path);
    d->movie = path;
}
QString Scene::movie() const { return d->movie; }
void Scene::SetVariable(const QString& name, const QString& value)
{
    log(QStringLiteral("SetVariable\t%1\t%2").arg(name, value));
}
void Scene::TSetProperty(const QString& clipPath, int property, const QString& value)
{
    log(QStringLiteral("TSetProperty\t%1\t%2\t%3").arg(clipPath).arg(property).arg(value));
}
void Scene::TGotoFrame(const QString& clipPath, int frame)
{
    log(QStringLiteral("TGotoFrame\t%1\t%2").arg(clipPath).arg(frame));
}
void Scene::GotoFrame(int frame) { log(QStringLiteral("GotoFrame\t%1").arg(frame)); }
void Scene::setBGColor(const QString& rrggbb) { log(QStringLiteral("BGColor\t") + rrggbb); }
QStringList Scene::operationLog() const { return d->log; }
void Scene::clearLog() { d->log.clear(); }
bool Scene::isEmpty() const { return true; }
QSizeF Scene::stageSize() const { return {}; }
QColor Scene::backgroundColour() const { return d->background; }
bool Scene::hasClip(const QString&) const { return false; }
bool Scene::isClipVisible(const QString&) const { return false; }
bool Scene::isClipEnabled(const QString&) const { return false; }
QColor Scene::clipColour(const QString&) const { return {}; }
double Scene::clipProperty(const QString&, int) const { return 0; }
int Scene::clipFrame(const QString&) const { return 0; }
QRectF Scene::clipBounds(const QString&) const { return {}; }
QString Scene::clipAt(const QPointF&) const { return {}; }
void Scene::paint(QPainter* p, const QRectF& target) const { p->fillRect(target, d->background); }
QTransform Scene::stageToTarget(const QRectF&) const { return {}; }
void Scene::mousePress(const QPointF&) {}
void Scene::mouseMove(const QPointF&) {}
void Scene::mouseRelease(const QPointF&) {}
QString Scene::draggedClip() const { return {}; }
Qt::CursorShape Scene::cursorAt(const QPointF&) const { return Qt::ArrowCursor; }
void Scene::raiseCommand(const QString& command, const QString& args)
{
    log(QStringLiteral("FSCommand\t%1\t%2").arg(command, args));
    emit FSCommand(command, args);
}
