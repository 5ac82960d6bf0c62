// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the scene player (not for the programs): the state of a scene, shared
// by the files that do its jobs.  Scene.cpp keeps it (the operations and the
// mouse), SceneComposer.cpp draws from it, SceneClipImages.cpp parks its
// images, SceneShelf.cpp gives it the movies read.

#include "Scene.h"
#include "SceneClipImages.h"
#include "SceneNode.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <functional>
#include <memory>
#include <vector>

struct ReadMovie;

struct Scene::Private
{
    QString movie;
    quint64 movieSerial = 0;
    QStringList log;
    QColor explicitBackground;  // BGColor, kept over later movies
    QColor movieBackground = Qt::white;
    quint64 drawingSerial = 0;  // see Scene::drawingSerial()
    std::unique_ptr<SceneNode> root;
    QRectF viewBox;
    mutable QHash<QString, SceneNode*> pathCache;
    QHash<QString, QString> variables;  // by lower-case name
    QString qualeOggetto;
    bool textLaidOut = false;
    // Images of the runs of each group, in drawing order.
    // (by SceneNode::id; empty until the first compose, and when released)
    mutable std::vector<GroupImages> images;
    std::shared_ptr<ReadMovie> read;  // the movie the tree was copied from

    // Back to no movie (the BGColor set stays).
    void forgetMovie();

    // Gives the clip images up (kept a while for the same movie).
    void releaseImages();

    // Mouse
    SceneNode* dragged = nullptr;
    QPointF dragOrigin;        // the dragged clip's _x, _y
    QPointF dragGrab;          // the press point in the clip's parent coordinates
    QTransform dragParentInverse;
    bool dragMoved = false;
    SceneNode* pressed = nullptr;  // the clip a press landed on (click)

    // Animation
    struct Playing
    {
        SceneNode* clip;
        double intervalMs;
        double dueMs;
    };
    std::vector<Playing> playing;
    QTimer* timer = nullptr;
    QElapsedTimer clock;

    // Visits the shown shapes under pt from the topmost down (a dragged clip
    // first, as it is drawn on top), leaving out leaveOut.
    void visitTopDown(const QPointF& pt, const SceneNode* leaveOut,
                      const std::function<bool(const SceneNode*)>& visit) const;

    bool backgroundAlone = false;  // changed() reports a new background colour, nothing else

    QColor background() const
    {
        return explicitBackground.isValid() ? explicitBackground : movieBackground;
    }

    // The clip at a path ("_root." optional, any case); null when there is none.
    SceneNode* resolve(const QString& path) const;

    // Lays out the text of the movie, once, where there are fonts (windows).
    void ensureText();

    // Puts a clip at a frame; gives the stage area of what appears or
    // disappears (empty when the clip is not shown).
    QRectF goToFrame(SceneNode* clip, int frame);

    // The stage area of the clip's shown parts, whatever its own visibility.
    QRectF bounds(const SceneNode* clip);

    // The clip answering a press at pt: the innermost clip that can be
    // clicked or dragged around the topmost shape that has one.  Null when
    // nothing answers or the press lands on a disabled clip.
    SceneNode* interactiveAt(const QPointF& pt);

    // The target a drop at pt lands on (leaveOut, the dragged clip, left out).
    SceneNode* targetAt(const QPointF& pt, const SceneNode* leaveOut);
};
