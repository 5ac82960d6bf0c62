// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the scene player (not for the programs): the questions about a
// movie's tree that its operations, hit tests and composing all ask, for a
// node and its ancestors.  Inline: composing asks them for every node it
// draws.

#include "SceneNode.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

namespace SceneTree {

inline bool isShown(const SceneNode* n)
{
    if (!n->displayed)
        return false;
    if (n->isClip() && !n->state.visible)
        return false;
    if (n->frame >= 0 && n->frameOwner && n->frameOwner->state.frame != n->frame)
        return false;
    return true;
}

// Shown with every ancestor.
inline bool isShownInTree(const SceneNode* n)
{
    for (; n; n = n->parent)
        if (!isShown(n))
            return false;
    return true;
}

// The transform from the node's own coordinates to the stage.
inline QTransform worldTransform(const SceneNode* n)
{
    QTransform t;
    for (; n; n = n->parent)
        t = t * n->transform;
    return t;
}

inline bool isInside(const SceneNode* n, const SceneNode* ancestor)
{
    for (; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// The outline of a shape's stroke, made once: painting fills it, hits test it.
inline const QPainterPath& strokeOutline(const SceneNode* n)
{
    if (!n->strokeOutlineMade) {
        QPainterPathStroker stroker;
        stroker.setWidth(n->strokeWidth);
        stroker.setCapStyle(n->cap);
        stroker.setJoinStyle(n->join);
        stroker.setMiterLimit(n->miterLimit);
        n->strokeOutline = stroker.createStroke(n->path);
        n->strokeOutline.setFillRule(Qt::WindingFill);
        n->strokeOutlineMade = true;
    }
    return n->strokeOutline;
}

} // namespace SceneTree
