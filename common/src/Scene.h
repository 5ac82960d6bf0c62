// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QTimer;

// A movie: a scene drawn from an SVG file, driven clip by clip, that reports
// clicks and drops with a command event.  Scene holds no widget: ScenePlayer
// shows it in a window; tests drive it directly and read its operation log.
//
// Scene vocabulary (the SVG subset and the data- attributes we author)
// ---------------------------------------------------------------------
// Elements: svg, g, rect, circle, ellipse, line, polyline, polygon, path
// (all commands, arcs included), text (with tspan).  Attributes: transform,
// fill, stroke, stroke-width, stroke-linecap, stroke-linejoin, opacity,
// fill-opacity, stroke-opacity, fill-rule, font-family, font-size,
// font-weight, text-anchor, display="none", visibility="hidden", and the same
// inside a style="" attribute.  <defs>, <title>, <desc> and unknown elements are
// skipped.
//
// <svg viewBox="0 0 W H">            the stage is W x H; it is fitted into the
//                                    widget keeping its proportions ("ShowAll")
//   data-bgcolor="#RRGGBB"           the background (BGColor changes it)
//   data-click="cmd" data-args="a"   a click anywhere on the movie raises
//                                    FSCommand(cmd, a)
//   data-fps="n" data-loop="0|1"     root frames play by themselves at n per
//                                    second (loop 1 by default)
//
// <g data-clip="name">               a clip; clips nest, and a path names them
//                                    from the root: "_root.casa1.tetto" or
//                                    "casa1.tetto" ("_root." is optional).
//                                    The clip's transform attribute places its
//                                    registration point: _x/_y replace its
//                                    translation, _xscale/_yscale and _rotation
//                                    act around the registration point.
//   data-colour="fill|stroke|both"   on a shape or group inside a clip: takes the
//                                    colour given to the nearest enclosing clip
//                                    with TestoColore (default "fill").  When a
//                                    clip has no marked part, its own shapes
//                                    (not those of nested clips) take the fill.
//   data-drag="1"                    the clip follows the mouse while the button
//                                    is held; at release it is put back where it
//                                    was and, over a target, the target's
//                                    command is raised
//   data-target="cmd" data-args="a"  a drop target: a drop on it raises
//                                    FSCommand(cmd, a)
//   data-click="cmd" data-args="a"   a click on the clip's shapes raises
//                                    FSCommand(cmd, a)
//   data-frame="n"                   on a child of a clip (or of the root): that
//                                    child is shown only while its parent is at
//                                    frame n (frames count from 0); children
//                                    without data-frame show at every frame
//   data-fps="n" data-loop="0|1"     the clip's frames play by themselves
//   data-cursor="hand|cross|arrow"   mouse pointer over the clip
//
// A disabled clip (TestoDisabilita) answers neither a click nor a drop: it is
// not dragged, not clicked and is no target; its sub-clips neither.
//
// Operation log: every operation received and every command raised is one
// line, fields separated by one tab:
//   Movie<TAB>path | SetVariable<TAB>name<TAB>value |
//   TSetProperty<TAB>clip<TAB>n<TAB>value | TGotoFrame<TAB>clip<TAB>n |
//   GotoFrame<TAB>n | BGColor<TAB>RRGGBB | FSCommand<TAB>command<TAB>args
// With LURENA_SCENE_LOG=<file> the same lines are appended to that file.
class Scene : public QObject
{
    Q_OBJECT
public:
    // Property numbers of TSetProperty.
    enum Property { X = 0, Y = 1, XScale = 2, YScale = 3, Visible = 7, Rotation = 10 };

    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    // --- Movie control operations -------------------------------------
    // Movie (set): loads the movie at path (".swf" is read as the ".svg" beside
    // it; the file name is matched without regard to case).  A missing or
    // unreadable file leaves the scene empty; nothing fails.
    void setMovie(const QString& path);
    QString movie() const;
    void SetVariable(const QString& name, const QString& value);
    void TSetProperty(const QString& clipPath, int property, const QString& value);
    void TGotoFrame(const QString& clipPath, int frame);
    void GotoFrame(int frame);
    void setBGColor(const QString& rrggbb);

    // --- Operation log ------------------------------------------------
    QStringList operationLog() const;
    void clearLog();

    // --- State, for windows and tests ---------------------------------
    bool isEmpty() const;                   // no movie loaded
    QSizeF stageSize() const;               // the viewBox size
    QColor backgroundColour() const;
    bool hasClip(const QString& clipPath) const;
    bool isClipVisible(const QString& clipPath) const;  // the clip's own flag
    bool isClipEnabled(const QString& clipPath) const;
    QColor clipColour(const QString& clipPath) const;   // invalid when never coloured
    double clipProperty(const QString& clipPath, int property) const;
    int clipFrame(const QString& clipPath) const;       // "" or "_root": the root
    QRectF clipBounds(const QString& clipPath) const;   // in stage coordinates
    QString clipAt(const QPointF& stagePoint) const;    // topmost shown clip's path

    // --- Drawing ------------------------------------------------------
    // Paints the stage fitted into target keeping its proportions; the
    // margins take the background colour.
    void paint(QPainter* painter, const QRectF& target) const;
    // The transform from stage to target coordinates used by paint().
    QTransform stageToTarget(const QRectF& target) const;

    // --- Mouse, in stage coordinates ----------------------------------
    void mousePress(const QPointF& stagePoint);
    void mouseMove(const QPointF& stagePoint);
    void mouseRelease(const QPointF& stagePoint);
    QString draggedClip() const;            // "" when nothing is dragged
    Qt::CursorShape cursorAt(const QPointF& stagePoint) const;

    // Raises the command event as the movie would (and logs it).
    void raiseCommand(const QString& command, const QString& args);

signals:
    // The movie reports an item.
    void FSCommand(const QString& command, const QString& args);
    // Something visible changed inside this stage rectangle.
    void changed(const QRectF& stageRect);

private:
    struct Private;
    std::unique_ptr<Private> d;
    void log(const QString& line);
};
