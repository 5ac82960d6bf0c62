// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the scene player (not for the programs): the images a scene keeps of
// its clips, what each shows and when it is still good to compose.
// A clip's drawing is kept as images of its runs: the children of a group
// between two children that hold clips, drawn at once.  An image stays good
// while what it shows stays the same: the clip's colour and frame, and the
// group's transform to the device but for a move by whole pixels.  A clip
// with more than one part also keeps the picture of its whole subtree, good
// while nothing inside it changes (SceneNode::drawSerial).  The images of a
// movie no longer shown are parked a while, for the same movie shown again.

#include "SceneNode.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <cmath>
#include <memory>
#include <vector>

struct ReadMovie;

// A picture of a run (or of a clip's whole subtree) in device pixels, with
// what it was drawn from.
struct ClipImage
{
    QImage image;
    int top = 0;                // the image's rows above the picture
    QRect rect;                 // device pixels, where it was drawn
    QTransform world;           // the group's transform when drawn
    double opacity = 1;
    QColor colour;
    int frame = 0;
    quint64 serial = 0;
    bool partial = false;       // cut to the device area: it cannot move
    bool valid = false;
    int framed = -1;            // a run shows frames of its clip (-1: not known)
    QColor solid;               // valid: the run is this colour over all of rect (no image)
    QRect core;                 // an opaque part, from rect's corner (empty: none known)
    bool cleared = true;        // false: the image is still to be made transparent
};

// What a group keeps: the images of its runs, and for a clip the picture of
// its subtree.
struct GroupImages
{
    std::vector<ClipImage> runs;   // in drawing order
    ClipImage whole;               // the subtree, for a clip
    int parts = -1;                // runs and child groups (-1: not counted)
    // The drawing the subtree had when it was last composed without a
    // picture of the whole: the picture is made when it is composed again
    // with the same drawing, so a clip drawn once (or changing all the time)
    // costs no picture of its own.
    quint64 seenSerial = 0;
    QTransform seenWorld;
    double seenOpacity = -1;
};

namespace SceneClipImages {

// Counts a change to a clip's drawing in the clip (self) and every clip
// around it.
void touch(SceneNode* n, bool self);

// Whether the shown part of a run depends on its clip's frame.
bool showsFrames(const SceneNode* n, const SceneNode* clip);

// The same turn, slant and scale (the moves apart), with no perspective.
inline bool sameLinear(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           a.type() <= QTransform::TxRotate && b.type() <= QTransform::TxRotate;
}

// Where a kept image goes now, if it can be used as it is.
inline bool placeKept(const ClipImage& img, const QTransform& world, QRect& at)
{
    const double mx = world.dx() - img.world.dx(), my = world.dy() - img.world.dy();
    const QPoint whole(int(std::lround(mx)), int(std::lround(my)));
    if (std::abs(mx - whole.x()) >= 0.01 || std::abs(my - whole.y()) >= 0.01 ||
        (img.partial && !whole.isNull()))
        return false;
    at = img.rect.translated(whole);
    return true;
}

// The images parked for movie, taken back (one entry per group, by
// SceneNode::id, empty where none were kept).  With none parked for it,
// those parked for other movies are given up: their memory goes to the
// pictures of this one.
std::vector<GroupImages> takeImages(const std::shared_ptr<ReadMovie>& movie);

} // namespace SceneClipImages
