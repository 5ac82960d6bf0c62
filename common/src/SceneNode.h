// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <climits>
#include <memory>
#include <vector>

// One element of a movie's drawing: a group, a clip (a named group the movie
// drives), a shape, or a run of text.  The reader builds the tree; Scene
// changes the clip state and paints it.
struct SceneNode
{
    enum class Kind { Group, Shape, Text };
    enum ColourMode { NoColour = 0, ColourFill = 1, ColourStroke = 2, ColourBoth = 3 };

    // The children; copying a node copies none of them (see clone()).
    struct Children : std::vector<std::unique_ptr<SceneNode>>
    {
        Children() = default;
        Children(const Children&) : std::vector<std::unique_ptr<SceneNode>>() {}
        Children& operator=(const Children&) { return *this; }
        Children(Children&&) = default;
        Children& operator=(Children&&) = default;
    };

    Kind kind = Kind::Group;
    SceneNode* parent = nullptr;
    Children children;

    // --- Geometry and look (local coordinates) ------------------------
    QTransform transform;        // a clip's is rebuilt from its state
    QPainterPath path;           // shape, or text once laid out
    QRectF localBounds;          // path bounds grown by the stroke
    mutable QPainterPath strokeOutline;  // for hit-testing strokes, made on demand
    mutable bool strokeOutlineMade = false;
    bool hasFill = true;
    QColor fill = Qt::black;
    QColor stroke;               // invalid: no stroke
    double strokeWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 4;
    double opacity = 1;          // the element's own, not inherited
    double fillOpacity = 1;
    double strokeOpacity = 1;
    bool displayed = true;       // display and visibility of the file
    int frame = -1;              // data-frame; -1: every frame
    SceneNode* frameOwner = nullptr;   // the clip whose frame decides
    SceneNode* colourOwner = nullptr;  // the clip whose colour this shape takes
    int colourMode = NoColour;
    int colourMark = -1;         // data-colour on this element (-1: none)

    // --- Text (kind Text): laid out when fonts are at hand ------------
    QString text;
    QStringList fontFamilies;
    double fontSize = 16;
    int fontWeight = 400;
    bool italic = false;
    int anchor = 0;              // 0 start, 1 middle, 2 end
    bool hasX = false, hasY = false;
    double textX = 0, textY = 0, textDx = 0, textDy = 0;
    bool textBlock = false;      // a <text>: its Text children are runs

    // --- Clip: kept apart, as most nodes are none ---------------------
    struct ClipState
    {
        double x = 0, y = 0, xscale = 100, yscale = 100, rotation = 0;
        bool visible = true;
        bool enabled = true;
        QColor colour;           // invalid: never coloured
        int frame = 0;
    };
    ClipState state;
    struct Clip
    {
        QString clipName;        // non-empty: a clip ("_root" for the root)
        QString clipPath;        // full path from the root
        QHash<QString, SceneNode*> childClips;  // by lower-case name
        bool draggable = false;
        bool isTarget = false;
        bool isClickable = false;
        QString targetCommand, targetArgs;
        QString clickCommand, clickArgs;
        int cursor = -1;         // Qt::CursorShape, -1: the default
        double fps = 0;
        bool loop = true;
        int frameCount = 1;
    };
    // What the node has as a clip (the defaults when it is none).
    const Clip& clip() const
    {
        static const Clip none;
        return m_clip ? *m_clip : none;
    }
    Clip& makeClip()
    {
        if (!m_clip)
            m_clip.reset(new Clip);
        return *m_clip;
    }
    int id = -1;                 // a group's number in its movie, in file order (-1: no group)

    bool holdsClip = false;      // a clip itself, or a group with a clip inside
    quint64 drawSerial = 0;      // counts the changes to the drawing of a clip's subtree

    bool isClip() const { return m_clip && !m_clip->clipName.isEmpty(); }

    // A deep copy under parent, not yet linked into a tree, of at most levels
    // levels (this node being the first).
    std::unique_ptr<SceneNode> clone(SceneNode* newParent, int levels = INT_MAX) const
    {
        auto n = std::make_unique<SceneNode>(*this);
        n->parent = newParent;
        if (n->m_clip) {
            n->m_clip->childClips.clear();
            n->m_clip->clipPath.clear();
        }
        n->frameOwner = nullptr;
        n->colourOwner = nullptr;
        if (levels > 1) {
            for (const auto& c : children)
                n->children.push_back(c->clone(n.get(), levels - 1));
        }
        return n;
    }

    // The transform of a clip from its state.
    void rebuildClipTransform()
    {
        QTransform t;
        t.translate(state.x, state.y);
        t.rotate(state.rotation);
        t.scale(state.xscale / 100.0, state.yscale / 100.0);
        transform = t;
    }

private:
    // Copied with the node.
    struct ClipPointer : std::unique_ptr<Clip>
    {
        ClipPointer() = default;
        ClipPointer(const ClipPointer& o) : std::unique_ptr<Clip>(o ? std::make_unique<Clip>(*o) : nullptr) {}
        ClipPointer& operator=(const ClipPointer& o)
        {
            reset(o ? new Clip(*o) : nullptr);
            return *this;
        }
        ClipPointer(ClipPointer&&) = default;
        ClipPointer& operator=(ClipPointer&&) = default;
    };
    ClipPointer m_clip;
};
