// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a scene: painting it straight (paint()), and composing it from the
// images kept of its clips (compose()): planning which images are good and
// which runs to rasterise, rasterising them on the pool's threads (big ones in
// bands of rows), filling plain rectangles instead, blending the pictures
// straight into a raster target's pixels band by band, and making new memory
// ready before it is written.
#include "Scene.h"

#include "SceneCache.h"
#include "SceneClipImages.h"
#include "SceneNode.h"
#include "ScenePrivate.h"
#include "SceneTree.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#if defined(__GNUC__) && defined(__x86_64__)
#define LURENA_X86 1
#include <immintrin.h>
#endif

using SceneClipImages::placeKept;
using SceneClipImages::sameLinear;
using SceneClipImages::showsFrames;
using SceneTree::isInside;
using SceneTree::isShown;
using SceneTree::isShownInTree;
using SceneTree::strokeOutline;
using SceneTree::worldTransform;

// --- Drawing ---------------------------------------------------------------

QTransform Scene::stageToTarget(const QRectF& target) const
{
    QTransform t;
    const QRectF vb = d->viewBox;
    if (vb.width() <= 0 || vb.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return t;
    const double s = std::min(target.width() / vb.width(), target.height() / vb.height());
    const double ox = target.x() + (target.width() - vb.width() * s) / 2;
    const double oy = target.y() + (target.height() - vb.height() * s) / 2;
    t.translate(ox, oy);
    t.scale(s, s);
    t.translate(-vb.x(), -vb.y());
    return t;
}

namespace {

QColor withAlpha(QColor c, double factor)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
    return c;
}

struct PaintContext
{
    QPainter* painter;
    QRectF exposed;       // device coordinates
    const SceneNode* dragged;
};

void paintShape(const PaintContext& ctx, const SceneNode* n, const QTransform& world, double opacity)
{
    if (n->path.isEmpty())
        return;
    if (!world.mapRect(n->localBounds).intersects(ctx.exposed))
        return;
    QColor fill = n->fill;
    QColor stroke = n->stroke;
    if (n->colourOwner && n->colourOwner->state.colour.isValid()) {
        if (n->colourMode & SceneNode::ColourFill)
            fill = n->colourOwner->state.colour;
        if ((n->colourMode & SceneNode::ColourStroke) && stroke.isValid())
            stroke = n->colourOwner->state.colour;
    }
    const bool fills = n->hasFill && fill.isValid();
    const bool strokes = stroke.isValid() && n->strokeWidth > 0;
    if (!fills && !strokes)
        return;
    QPainter* p = ctx.painter;
    p->setTransform(world);
    if (fills)
        p->fillPath(n->path, withAlpha(fill, opacity * n->fillOpacity));
    if (strokes)
        p->fillPath(strokeOutline(n), withAlpha(stroke, opacity * n->strokeOpacity));
}

void paintNode(const PaintContext& ctx, const SceneNode* n, const QTransform& parentWorld,
               double opacity)
{
    if (n == ctx.dragged || !isShown(n))
        return;
    const double op = opacity * n->opacity;
    if (op <= 0)
        return;
    const QTransform world = n->transform * parentWorld;
    if (n->kind != SceneNode::Kind::Group) {
        paintShape(ctx, n, world, op);
        return;
    }
    for (const auto& c : n->children)
        paintNode(ctx, c.get(), world, op);
}

// --- Composing from clip images ---------------------------------------------

// One step of putting a picture together, in drawing order.
struct ComposeStep
{
    enum Kind { Draw, Begin, End } kind;
    ClipImage* image;
    QPoint at;                  // Draw, End: where the image goes
};

// Runs work(0) ... work(count - 1) on this thread and the idle threads of
// the pool; returns when all are done.  Each runs once, in no set order.
template <typename F> void inParallel(int count, F&& work)
{
    std::atomic<int> next{0};
    auto drain = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            work(i);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore finished;
    int helpers = 0;
    while (helpers < count - 1 && helpers < pool->maxThreadCount() - 1 &&
           pool->tryStart([&] {
               drain();
               finished.release();
           }))
        ++helpers;
    drain();
    finished.acquire(helpers);
}

// A run to rasterise.
struct RasterJob
{
    ClipImage* image;
    const SceneNode* group;
    size_t first, last;
    QTransform world;
    double opacity;
    int rowFirst = 0, rowLast = -1;  // a band of the image's rows (-1: all of it)
    uchar* bits = nullptr;           // the image's pixels
};

struct ComposeContext
{
    QRect limit;                // images are cut to the target
    const SceneNode* dragged;
    std::vector<GroupImages>* images;
    std::vector<ComposeStep> steps;
    std::vector<RasterJob> jobs;
};

// The device area of the shown shapes (dragged left out).
void shownBounds(const SceneNode* n, const QTransform& parentWorld, QRectF& out, const SceneNode* skip)
{
    if (n == skip || !isShown(n) || n->opacity <= 0)
        return;
    const QTransform world = n->transform * parentWorld;
    if (n->kind != SceneNode::Kind::Group) {
        if (!n->path.isEmpty())
            out |= world.mapRect(n->localBounds);
        return;
    }
    for (const auto& c : n->children)
        shownBounds(c.get(), world, out, skip);
}

QRect deviceArea(const QRectF& r)
{
    // Cut to a box far larger than any image (a clip moved or scaled far off
    // the stage), so that whole pixels and the margin cannot overflow.
    const QRectF cut = r & QRectF(-1e7, -1e7, 2e7, 2e7);
    return cut.isEmpty() ? QRect() : cut.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect pictureOf(const ClipImage& img)
{
    return QRect(0, img.top, img.rect.width(), img.rect.height());
}

// A large rectangle of the picture where every pixel is opaque (from the
// picture's corner): the background under it need not be filled.  It is the
// longest opaque run of the middle row, grown up and down while it stays
// opaque.
QRect opaqueCore(const ClipImage& img)
{
    const int w = img.rect.width(), h = img.rect.height();
    if (img.image.isNull() || w < 16 || h < 16)
        return {};
    auto line = [&](int y) { return reinterpret_cast<const quint32*>(img.image.constScanLine(y + img.top)); };
    const int mid = h / 2;
    const quint32* row = line(mid);
    int l = 0, r = 0;
    for (int x = 0, start = -1; x <= w; ++x) {
        if (x < w && (row[x] >> 24) == 0xff) {
            if (start < 0)
                start = x;
        } else if (start >= 0) {
            if (x - start > r - l) {
                l = start;
                r = x;
            }
            start = -1;
        }
    }
    if (r - l < 16)
        return {};
    auto opaque = [&](int y) {
        const quint32* p = line(y);
        quint32 all = 0xffffffff;
        for (int x = l; x < r; ++x)
            all &= p[x];
        return (all >> 24) == 0xff;
    };
    int top = mid, bottom = mid;
    while (top > 0 && opaque(top - 1))
        --top;
    while (bottom < h - 1 && opaque(bottom + 1))
        ++bottom;
    return QRect(l, top, r - l, bottom - top + 1);
}

// A run that is one opaque rectangle, upright, whose edges fall on whole
// device pixels (or outside the target): filled, not rasterised.  Gives its
// colour (invalid: not such a run) and its device area, cut to limit.
QColor solidRun(const SceneNode* group, size_t first, size_t last, const QTransform& world, double opacity,
                const QRect& limit, QRect& area)
{
    if (last != first + 1)
        return {};
    const SceneNode* n = group->children[first].get();
    if (n->kind != SceneNode::Kind::Shape || !isShown(n) || !n->hasFill ||
        (n->stroke.isValid() && n->strokeWidth > 0) || opacity * n->opacity * n->fillOpacity < 1)
        return {};
    QColor fill = n->fill;
    if (n->colourOwner && n->colourOwner->state.colour.isValid() && (n->colourMode & SceneNode::ColourFill))
        fill = n->colourOwner->state.colour;
    if (!fill.isValid() || fill.alpha() != 255)
        return {};
    const QTransform w = n->transform * world;
    const QPainterPath& path = n->path;
    if (w.type() > QTransform::TxScale || path.elementCount() != 5)
        return {};
    const QRectF b = path.boundingRect();
    for (int i = 0; i < 5; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if ((i == 0) != e.isMoveTo() || (i > 0 && !e.isLineTo()) || (e.x != b.left() && e.x != b.right()) ||
            (e.y != b.top() && e.y != b.bottom()))
            return {};
    }
    const QRectF d = w.mapRect(b);
    // An edge inside the target on a fraction of a pixel is antialiased.
    auto edge = [](double v, int outside, bool before, int& out) {
        if (before ? v <= outside : v >= outside) {
            out = outside;
            return true;
        }
        out = int(std::lround(v));
        return std::abs(v - out) < 1e-6;
    };
    int l, t, r, bt;
    const QRect lim = limit;
    if (!edge(d.left(), lim.left(), true, l) || !edge(d.top(), lim.top(), true, t) ||
        !edge(d.right(), lim.right() + 1, false, r) || !edge(d.bottom(), lim.bottom() + 1, false, bt) || r <= l ||
        bt <= t)
        return {};
    area = QRect(l, t, r - l, bt - t);
    return fill;
}

void drawStep(QPainter* painter, const ComposeStep& st)
{
    const ClipImage& img = *st.image;
    if (img.solid.isValid())
        painter->fillRect(QRect(st.at, img.rect.size()), img.solid);
    else
        painter->drawImage(st.at, img.image, pictureOf(img));
}

// Starts a fresh image for the area.  The rasteriser places edges by
// scanlines counted in chunks of 64 rows: an image starting at a row of the
// same phase as the device's gets the shapes exactly as painted on the device.
void startImage(ClipImage& img, const QRect& area)
{
    img.rect = area;
    img.top = area.y() - (area.y() >> 6 << 6);
    img.image = scenePicture(QSize(area.width(), area.height() + img.top), QImage::Format_ARGB32_Premultiplied,
                             &img.cleared);
}

// Makes a picture started transparent (on the thread that draws it: the
// first touch of new memory is slow), or the new memory it came with ready.
void clearImage(ClipImage& img)
{
    if (!img.cleared) {
        img.image.fill(Qt::transparent);
        img.cleared = true;
    } else {
        preparePages(img.image.bits(), img.image.sizeInBytes());
    }
}

// (The image was started by the planning thread: pictures are allocated
// by one thread, so that their memory goes back to one pool.)
void rasterise(const RasterJob& job)
{
    // The job's rows of the image: all of them, or a band between two
    // multiples of 64, so that edges fall as they do in the whole image.
    ClipImage& img = *job.image;
    const bool whole = job.rowLast < 0;
    const int first = job.rowFirst;
    const int rows = (whole ? img.image.height() : job.rowLast) - first;
    const qsizetype stride = img.image.bytesPerLine();
    uchar* bits = job.bits + first * stride;
    if (!img.cleared)
        std::memset(bits, 0, size_t(stride) * size_t(rows));  // transparent
    else
        preparePages(bits, stride * rows);  // new memory, this job's rows
    QImage part(bits, img.image.width(), rows, stride, img.image.format());
    QPainter p(&part);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF picture(0, img.top, img.rect.width(), img.rect.height());
    const PaintContext pc{&p, (picture & QRectF(0, first, img.rect.width(), rows)).translated(0, -first), nullptr};
    const QTransform toPart =
        job.world * QTransform::fromTranslate(-img.rect.x(), -(img.rect.y() - img.top) - first);
    for (size_t i = job.first; i < job.last; ++i)
        paintNode(pc, job.group->children[i].get(), toPart, job.opacity);
    p.end();
    if (whole) {
        img.cleared = true;
        img.core = opaqueCore(img);
    }
}

// What drawing a shape leaves in it (the outline of its stroke, the converted
// path kept by the path's data), made now on this thread: the bands of one
// image draw the same shapes at once.
void prepareShapes(QPainter* p, const SceneNode* n)
{
    if (n->kind == SceneNode::Kind::Group) {
        for (const auto& c : n->children)
            prepareShapes(p, c.get());
        return;
    }
    if (n->path.isEmpty())
        return;
    p->fillPath(n->path, Qt::black);
    if (n->kind == SceneNode::Kind::Shape && n->stroke.isValid() && n->strokeWidth > 0)
        p->fillPath(strokeOutline(n), Qt::black);
}

// Gives the jobs the pixels of their images (here: asking for them counts a
// detach), and splits the rasterising of big images into bands of rows, so
// that one large picture (a background) does not keep the other threads
// waiting.
void splitBigJobs(std::vector<RasterJob>& jobs)
{
    constexpr qint64 kBandFrom = 500000;  // pixels
    constexpr int kRows = 64;
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (RasterJob& job : jobs)
        job.bits = job.image->image.bits();
    if (threads < 2)
        return;
    const auto big = [](const RasterJob& job) {
        return qint64(job.image->rect.width()) * job.image->rect.height() >= kBandFrom &&
               job.image->image.height() / kRows >= 2;
    };
    if (std::none_of(jobs.begin(), jobs.end(), big))
        return;
    std::vector<RasterJob> out;
    QImage far(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter warm(&far);
    warm.translate(-1e7, -1e7);  // nothing lands on the image
    for (const RasterJob& job : jobs) {
        const ClipImage& img = *job.image;
        const int height = img.image.height();
        const int blocks = height / kRows;
        const int bands = std::min(threads, blocks);
        if (qint64(img.rect.width()) * img.rect.height() < kBandFrom || bands < 2) {
            out.push_back(job);
            continue;
        }
        for (size_t i = job.first; i < job.last; ++i)
            prepareShapes(&warm, job.group->children[i].get());
        for (int b = 0; b < bands; ++b) {
            RasterJob part = job;
            part.rowFirst = blocks * b / bands * kRows;
            part.rowLast = b + 1 == bands ? height : blocks * (b + 1) / bands * kRows;
            out.push_back(part);
        }
    }
    jobs = std::move(out);
}

// The children [first, last) of group, none of which holds a clip.
void planRun(ComposeContext& ctx, const QRect& exposed, ClipImage& run, const SceneNode* group,
             size_t first, size_t last, const QTransform& world, double opacity, const SceneNode* clip)
{
    if (run.framed < 0) {
        run.framed = 0;
        for (size_t i = first; i < last && !run.framed; ++i)
            run.framed = showsFrames(group->children[i].get(), clip) ? 1 : 0;
    }
    const int frame = run.framed ? clip->state.frame : 0;
    QRect at;
    const bool good = run.valid && run.opacity == opacity && run.colour == clip->state.colour &&
                      run.frame == frame && sameLinear(world, run.world) && placeKept(run, world, at);
    if (!good) {
        QRectF b;
        for (size_t i = first; i < last; ++i)
            shownBounds(group->children[i].get(), world, b, nullptr);
        at = deviceArea(b);
    }
    if (at.isEmpty() || !at.intersects(exposed))
        return;
    if (!good) {
        run.valid = true;
        run.world = world;
        run.opacity = opacity;
        run.colour = clip->state.colour;
        run.frame = frame;
        run.rect = at & ctx.limit;
        run.partial = run.rect != at;
        run.image = QImage();
        run.core = QRect();
        QRect area;
        run.solid = solidRun(group, first, last, world, opacity, ctx.limit, area);
        if (run.solid.isValid()) {
            // Cut to the target: it cannot move.
            run.rect = area;
            run.partial = true;
            run.core = QRect(QPoint(0, 0), area.size());
        }
        at = run.rect;
        if (at.isEmpty())
            return;
        if (!run.solid.isValid()) {
            startImage(run, run.rect);
            ctx.jobs.push_back({&run, group, first, last, world, opacity});
        }
    }
    ctx.steps.push_back({ComposeStep::Draw, &run, at.topLeft()});
}

// A plain filled rectangle, without stroke: it makes a run of its own, which
// may be filled instead of rasterised (see solidRun()).
bool isPlainRect(const SceneNode* n)
{
    if (n->kind != SceneNode::Kind::Shape || !n->hasFill || (n->stroke.isValid() && n->strokeWidth > 0) ||
        n->path.elementCount() != 5)
        return false;
    for (int i = 1; i < 5; ++i)
        if (!n->path.elementAt(i).isLineTo())
            return false;
    return true;
}

// The end of the run of group's children that starts at first: the children
// up to the next one that holds a clip, a plain rectangle alone.
size_t runEnd(const SceneNode* group, size_t first)
{
    const size_t count = group->children.size();
    if (isPlainRect(group->children[first].get()))
        return first + 1;
    size_t j = first + 1;
    while (j < count && !group->children[j]->holdsClip && !isPlainRect(group->children[j].get()))
        ++j;
    return j;
}

void planNode(ComposeContext& ctx, const QRect& exposed, const SceneNode* n,
              const QTransform& parentWorld, double opacity, const SceneNode* clip, bool top)
{
    if (n == ctx.dragged || !isShown(n))
        return;
    const double op = opacity * n->opacity;
    if (op <= 0)
        return;
    const QTransform world = n->transform * parentWorld;
    if (n->isClip())
        clip = n;
    GroupImages& kept = (*ctx.images)[size_t(n->id)];
    const size_t count = n->children.size();
    if (kept.parts < 0) {
        // Made once: the plan keeps pointers to the images.
        int runs = 0, groups = 0;
        for (size_t i = 0; i < count;) {
            if (n->children[i]->holdsClip) {
                ++groups;
                ++i;
            } else {
                ++runs;
                i = runEnd(n, i);
            }
        }
        kept.parts = runs + groups;
        kept.runs.resize(size_t(runs));
    }
    // A clip of more than one part is drawn from the picture of its subtree
    // (not the one the whole picture is made for, nor one a dragged clip is
    // taken out of).
    ClipImage* whole = nullptr;
    QRect inner = exposed;
    if (!top && n->isClip() && kept.parts > 1 && !(ctx.dragged && isInside(ctx.dragged, n))) {
        ClipImage& w = kept.whole;
        QRect at;
        const bool good = w.valid && w.serial == n->drawSerial && w.opacity == op &&
                          sameLinear(world, w.world) && placeKept(w, world, at);
        if (!good) {
            QRectF b;
            shownBounds(n, parentWorld, b, nullptr);
            at = deviceArea(b);
        }
        if (at.isEmpty() || !at.intersects(exposed))
            return;
        if (good) {
            ctx.steps.push_back({ComposeStep::Draw, &w, at.topLeft()});
            return;
        }
        // Composed before with this drawing: the picture of the whole is made
        // now; else its parts are composed one by one this time.
        const bool seen = kept.seenOpacity == op && kept.seenSerial == n->drawSerial &&
                          sameLinear(world, kept.seenWorld);
        if (!seen) {
            kept.seenSerial = n->drawSerial;
            kept.seenWorld = world;
            kept.seenOpacity = op;
            w = ClipImage();
        } else {
            w.valid = true;
            w.serial = n->drawSerial;
            w.opacity = op;
            w.world = world;
            w.rect = at & ctx.limit;
            w.partial = w.rect != at;
            w.image = QImage();
            if (w.rect.isEmpty())
                return;
            whole = &w;
            inner = w.rect;
            ctx.steps.push_back({ComposeStep::Begin, &w, w.rect.topLeft()});
        }
    }
    size_t index = 0;
    for (size_t i = 0; i < count;) {
        const SceneNode* c = n->children[i].get();
        if (c->holdsClip) {
            planNode(ctx, inner, c, world, op, clip, false);
            ++i;
            continue;
        }
        const size_t j = runEnd(n, i);
        planRun(ctx, inner, kept.runs[index], n, i, j, world, op, clip);
        ++index;
        i = j;
    }
    if (whole)
        ctx.steps.push_back({ComposeStep::End, whole, whole->rect.topLeft()});
}

// Makes the subtree images the plan asks for; gives the draws left for the
// target, in order.
std::vector<ComposeStep> buildSubtrees(const std::vector<ComposeStep>& steps)
{
    std::vector<ComposeStep> out;
    std::vector<std::unique_ptr<QPainter>> painters;
    for (const ComposeStep& st : steps) {
        ClipImage& img = *st.image;
        switch (st.kind) {
        case ComposeStep::Begin:
            startImage(img, img.rect);
            clearImage(img);
            painters.push_back(std::make_unique<QPainter>(&img.image));
            painters.back()->translate(-img.rect.x(), -(img.rect.y() - img.top));
            break;
        case ComposeStep::End:
            painters.pop_back();
            img.core = opaqueCore(img);
            if (painters.empty())
                out.push_back({ComposeStep::Draw, &img, st.at});
            else
                drawStep(painters.back().get(), {ComposeStep::Draw, &img, st.at});
            break;
        case ComposeStep::Draw:
            if (img.image.isNull() && !img.solid.isValid())
                break;
            if (painters.empty())
                out.push_back(st);
            else
                drawStep(painters.back().get(), st);
            break;
        }
    }
    return out;
}

// The image a painter draws into, when its device pixels are the image's own
// pixels and nothing changes what is drawn on the way (opacity, composition,
// scaling): the picture can then be put together on several threads, each on
// rows of its own.
QImage* directTarget(QPainter* painter)
{
    QPaintEngine* engine = painter->paintEngine();
    const QTransform t = painter->deviceTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || painter->opacity() < 1 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

} // namespace

// Swept band by band: far quicker than taking each rectangle out of a region.
std::vector<QRect> uncovered(const QRect& area, const std::vector<QRect>& covers)
{
    std::vector<QRect> cut;
    std::vector<int> edges{area.top(), area.bottom() + 1};
    for (const QRect& c : covers) {
        const QRect r = c & area;
        if (r.isEmpty())
            continue;
        cut.push_back(r);
        edges.push_back(r.top());
        edges.push_back(r.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<QRect> out;
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int y0 = edges[i], y1 = edges[i + 1];
        spans.clear();
        for (const QRect& c : cut)
            if (c.top() <= y0 && c.bottom() + 1 >= y1)
                spans.emplace_back(c.left(), c.right() + 1);
        std::sort(spans.begin(), spans.end());
        int x = area.left();
        for (const auto& [from, to] : spans) {
            if (from > x)
                out.emplace_back(x, y0, from - x, y1 - y0);
            x = std::max(x, to);
        }
        if (x <= area.right())
            out.emplace_back(x, y0, area.right() + 1 - x, y1 - y0);
    }
    return out;
}

namespace {

// Sets the pixels of r (image coordinates) to pixel.  The background
// between pictures comes in many short rows: those are filled here, long
// ones by the C library.
void fillPixels(uchar* bits, qsizetype stride, const QRect& r, quint32 pixel)
{
    if (r.isEmpty())
        return;
    constexpr int kShort = 64;
    const int width = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * stride) + r.left();
        if (width >= kShort && sizeof(wchar_t) == sizeof(quint32)) {
            std::wmemset(reinterpret_cast<wchar_t*>(row), wchar_t(pixel), size_t(width));
            continue;
        }
        int x = 0;
#ifdef LURENA_X86
        const __m128i four = _mm_set1_epi32(int(pixel));
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
        for (; x < width; ++x)
            row[x] = pixel;
    }
}

// x * a / 255 on each byte of x, rounded as the raster engine rounds it.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

inline void blendOneByOne(quint32* d, const quint32* s, int from, int n)
{
    for (int i = from; i < n; ++i) {
        const quint32 a = s[i] >> 24;
        if (a == 255)
            d[i] = s[i];
        else if (a)
            d[i] = s[i] + byteMul(d[i], 255 - a);
    }
}

#ifdef LURENA_X86
// Groups of four or eight pixels at once; a group all opaque is copied, one
// all transparent left alone.
inline void blendSse2(quint32* d, const quint32* s, int n)
{
    const __m128i alpha = _mm_set1_epi32(int(0xff000000));
    const __m128i redBlue = _mm_set1_epi32(0x00ff00ff);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = _mm_and_si128(src, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff)
            continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i inverse = _mm_srli_epi32(src, 24);
        inverse = _mm_sub_epi16(full, _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16)));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(dst, redBlue), inverse);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(dst, 8), inverse);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(redBlue, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(src, _mm_or_si128(rb, ag)));
    }
    blendOneByOne(d, s, i, n);
}

// Eight pixels of src over dst.
__attribute__((target("avx2"))) inline __m256i overAvx2(__m256i src, __m256i dst)
{
    const __m256i redBlue = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i inverse = _mm256_srli_epi32(src, 24);
    inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_or_si256(inverse, _mm256_slli_epi32(inverse, 16)));
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(dst, redBlue), inverse);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(dst, 8), inverse);
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_andnot_si256(redBlue, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
    return _mm256_add_epi8(src, _mm256_or_si256(rb, ag));
}

__attribute__((target("avx2"))) inline void blendAvx2(quint32* d, const quint32* s, int n)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testc_si256(src, alpha)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
            continue;
        }
        if (_mm256_testz_si256(src, alpha))
            continue;
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), overAvx2(src, dst));
    }
    if (i < n) {
        // The last few pixels, through a mask (the narrow rows around
        // pictures are mostly such).
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
        if (_mm256_testz_si256(src, alpha))
            return;
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, overAvx2(src, dst));
    }
}
#endif

// Puts rows of width pixels of s over those of d.  Chosen once for the
// processor, a whole picture at a time: the many short rows around pictures
// cost little more than their pixels.
using PutRows = void (*)(uchar* d, qsizetype dStride, const uchar* s, qsizetype sStride, int width, int rows);

template <void (*Blend)(quint32*, const quint32*, int)>
void putRowsWith(uchar* d, qsizetype dStride, const uchar* s, qsizetype sStride, int width, int rows)
{
    for (int y = 0; y < rows; ++y, d += dStride, s += sStride)
        Blend(reinterpret_cast<quint32*>(d), reinterpret_cast<const quint32*>(s), width);
}

#ifdef LURENA_X86
__attribute__((target("avx2"))) void putRowsAvx2(uchar* d, qsizetype dStride, const uchar* s, qsizetype sStride,
                                                 int width, int rows)
{
    for (int y = 0; y < rows; ++y, d += dStride, s += sStride)
        blendAvx2(reinterpret_cast<quint32*>(d), reinterpret_cast<const quint32*>(s), width);
}
#else
inline void blendPortable(quint32* d, const quint32* s, int n) { blendOneByOne(d, s, 0, n); }
#endif

PutRows simplestPutRows()
{
#ifdef LURENA_X86
    return putRowsWith<blendSse2>;
#else
    return putRowsWith<blendPortable>;
#endif
}

PutRows bestPutRows()
{
#ifdef LURENA_X86
    if (__builtin_cpu_supports("avx2"))
        return putRowsAvx2;
#endif
    return simplestPutRows();
}

const PutRows putRows = bestPutRows();

// Draws the part of a step that falls in r (the step's picture is at at)
// straight into the pixels of an image (RGB32 or premultiplied ARGB32).
void putStep(uchar* bits, qsizetype stride, const ComposeStep& st, const QRect& r, const QRect& at)
{
    const ClipImage& img = *st.image;
    const QRect to = at & r;
    if (to.isEmpty())
        return;
    if (img.solid.isValid()) {
        fillPixels(bits, stride, to, img.solid.rgba());  // opaque
        return;
    }
    const uchar* from = img.image.constBits();
    const qsizetype fromStride = img.image.bytesPerLine();
    putRows(bits + to.top() * stride + to.left() * 4, stride,
            from + (to.top() - at.y() + img.top) * fromStride + (to.left() - at.x()) * 4, fromStride, to.width(),
            to.height());
}

} // namespace

void blendPixels(quint32* d, const quint32* s, int n, bool simplest)
{
    (simplest ? simplestPutRows() : putRows)(reinterpret_cast<uchar*>(d), 0, reinterpret_cast<const uchar*>(s), 0, n, 1);
}

namespace {

// What a painter may touch of area in its image, in device pixels.
QRegion directClip(QPainter* painter, const QImage& image, const QRect& area)
{
    QRegion clip = QRegion(area) & QRegion(image.rect());
    if (painter->hasClipping())
        clip &= painter->deviceTransform().map(painter->clipRegion());
    const QRegion system = painter->paintEngine()->systemClip();
    if (!system.isEmpty())
        clip &= system;
    return clip;
}

// Into how many bands of rows bounds is shared out (at most mostBands).
int bandCount(const QRect& bounds, int mostBands)
{
    constexpr int kBandRows = 64;
    constexpr qint64 kLeastPixels = 200000;  // for more than one band
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    return qint64(bounds.width()) * bounds.height() < kLeastPixels
               ? 1
               : std::max(1, std::min({threads, mostBands, bounds.height() / kBandRows}));
}

QRect bandOf(const QRect& bounds, int b, int bands)
{
    const int top = bounds.top() + int(qint64(bounds.height()) * b / bands);
    const int bottom = bounds.top() + int(qint64(bounds.height()) * (b + 1) / bands);
    return QRect(bounds.left(), top, bounds.width(), bottom - top);
}

// Makes the pages of the image's rows that rects (a region's, from top to
// bottom) meet in band ready, each row once.
void prepareRows(uchar* bits, qsizetype stride, const std::vector<QRect>& rects, const QRect& band)
{
    int done = INT_MIN;  // the last row made ready
    for (const QRect& c : rects) {
        const QRect r = c & band;
        if (r.isEmpty() || r.bottom() <= done)
            continue;
        const int from = std::max(r.top(), done + 1);
        preparePages(bits + from * stride, (r.bottom() + 1 - from) * stride);
        done = r.bottom();
    }
}

// Fills fill (device pixels, rectangles that do not overlap, in rows from
// top to bottom) with the background and puts the steps over the area,
// straight into the pixels of the painter's image.  A large area is cut into
// at most mostBands horizontal bands, each drawn by a thread of its own.
// False (nothing drawn) when the painter does not allow it.
bool drawDirectly(QPainter* painter, const QRect& area, const std::vector<QRect>& fill, const QColor& background,
                  const std::vector<ComposeStep>& steps, int mostBands)
{
    QImage* image = directTarget(painter);
    if (!image || (!fill.empty() && background.alpha() != 255))
        return false;
    for (const ComposeStep& st : steps)
        if (!st.image->solid.isValid() && st.image->image.format() != QImage::Format_ARGB32_Premultiplied)
            return false;
    const QRegion clip = directClip(painter, *image, area);
    if (clip.isEmpty())
        return true;
    const QRect bounds = clip.boundingRect();
    const int bands = bandCount(bounds, mostBands);
    const std::vector<QRect> clipRects(clip.begin(), clip.end());
    std::vector<QRect> places;
    places.reserve(steps.size());
    for (const ComposeStep& st : steps)
        places.emplace_back(st.at, st.image->rect.size());
    const quint32 pixel = background.rgba();  // opaque: the same in either format
    // Rows of the image, written around the painter: its engine keeps no
    // pixels of its own.
    uchar* bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    inParallel(bands, [&](int b) {
        const QRect band = bandOf(bounds, b, bands);
        if (bands > 1)  // new pixels, as a rule
            prepareRows(bits, stride, clipRects, band);
        // A region's rectangles come in rows of the same height: the steps
        // that meet a row are looked for once.
        std::vector<size_t> inRow;
        int rowTop = INT_MIN, rowBottom = INT_MIN;
        for (const QRect& c : clipRects) {
            const QRect r = c & band;
            if (r.isEmpty())
                continue;
            auto f = std::partition_point(fill.begin(), fill.end(),
                                          [&](const QRect& q) { return q.bottom() < r.top(); });
            for (; f != fill.end() && f->top() <= r.bottom(); ++f)
                fillPixels(bits, stride, *f & r, pixel);
            if (r.top() != rowTop || r.bottom() != rowBottom) {
                rowTop = r.top();
                rowBottom = r.bottom();
                inRow.clear();
                for (size_t i = 0; i < places.size(); ++i)
                    if (places[i].top() <= rowBottom && rowTop <= places[i].bottom())
                        inRow.push_back(i);
            }
            for (size_t i : inRow)
                if (places[i].intersects(r))
                    putStep(bits, stride, steps[i], r, places[i]);
        }
    });
    return true;
}

const SceneNode* enclosingClipOrSelf(const SceneNode* n)
{
    for (; n; n = n->parent)
        if (n->isClip())
            return n;
    return nullptr;
}

} // namespace

void fillInBands(QPainter* painter, const QRegion& region, const QColor& colour)
{
    const QTransform toDevice = painter->deviceTransform();
    const QRegion device = toDevice.type() <= QTransform::TxTranslate ? toDevice.map(region) : QRegion();
    if (device.isEmpty() || !drawDirectly(painter, device.boundingRect(), std::vector<QRect>(device.begin(), device.end()),
                                         colour, {}, QThread::idealThreadCount())) {
        for (const QRect& r : region)
            painter->fillRect(r, colour);
    }
}

std::vector<QRect> Scene::compose(QPainter* painter, const QRectF& target, const QRectF& exposed, Layer layer,
                                 bool freshTarget) const
{
    const QRectF area = exposed.intersected(target);
    if (area.isEmpty())
        return {};
    const SceneNode* dragged = d->dragged && isShownInTree(d->dragged) ? d->dragged : nullptr;
    if (!d->root || (layer == Layer::DraggedOnly && !dragged)) {
        if (layer != Layer::DraggedOnly && layer != Layer::Shapes)
            painter->fillRect(area, d->background());
        return {};
    }
    d->ensureText();
    painter->save();
    // Images are drawn one to one on the device's pixels.
    const QTransform base = painter->deviceTransform();
    const QTransform stage = stageToTarget(target) * base;
    const QTransform original = painter->transform();
    const QRect device = base.mapRect(target).toAlignedRect();
    const QRect exposedDevice = base.mapRect(area).toAlignedRect();
    if (d->images.empty())
        d->images = SceneClipImages::takeImages(d->read);
    ComposeContext ctx{device, d->dragged, &d->images, {}, {}};
    if (layer != Layer::DraggedOnly)
        planNode(ctx, exposedDevice, d->root.get(), stage, 1.0, d->root.get(), true);
    if (dragged && layer != Layer::WithoutDragged && layer != Layer::Shapes) {
        double opacity = 1;
        for (const SceneNode* a = dragged->parent; a; a = a->parent)
            opacity *= a->opacity;
        ctx.dragged = nullptr;
        planNode(ctx, exposedDevice, dragged, worldTransform(dragged->parent) * stage, opacity,
                 enclosingClipOrSelf(dragged), true);
    }
    // The biggest first, so that the threads end together.
    std::sort(ctx.jobs.begin(), ctx.jobs.end(), [](const RasterJob& a, const RasterJob& b) {
        return qint64(a.image->rect.width()) * a.image->rect.height() >
               qint64(b.image->rect.width()) * b.image->rect.height();
    });
    splitBigJobs(ctx.jobs);
    const QColor background =
        layer == Layer::DraggedOnly || layer == Layer::Shapes ? QColor() : d->background();
    // The pixels of a new target are slow to touch for the first time (above
    // all in a virtual machine, where the host maps each page again): while
    // the pictures are rasterised, other threads fill the exposed area with
    // the background, a band of rows each.  The pictures then go over pixels
    // ready, and no background is left to fill.
    QImage* const direct =
        freshTarget && background.isValid() && background.alpha() == 255 ? directTarget(painter) : nullptr;
    std::vector<QRect> early;
    QRect earlyBounds;
    int earlyBands = 0;
    if (direct) {
        const QRegion clip = directClip(painter, *direct, exposedDevice);
        early.assign(clip.begin(), clip.end());
        earlyBounds = clip.boundingRect();
        earlyBands = early.empty() ? 0 : bandCount(earlyBounds, QThread::idealThreadCount());
    }
    inParallel(earlyBands + int(ctx.jobs.size()), [&](int i) {
        if (i >= earlyBands) {
            rasterise(ctx.jobs[size_t(i - earlyBands)]);
            return;
        }
        uchar* bits = const_cast<uchar*>(direct->constBits());  // no detach: the painter holds it
        const qsizetype stride = direct->bytesPerLine();
        const QRect band = bandOf(earlyBounds, i, earlyBands);
        prepareRows(bits, stride, early, band);
        for (const QRect& r : early)
            fillPixels(bits, stride, r & band, background.rgba());
    });
    for (const RasterJob& job : ctx.jobs) {
        if (job.rowFirst == 0 && job.rowLast >= 0) {  // the first band of an image
            job.image->cleared = true;
            job.image->core = opaqueCore(*job.image);
        }
    }
    const std::vector<ComposeStep> draws = buildSubtrees(ctx.steps);
    // The background, but where an opaque picture covers it.
    std::vector<QRect> cores;
    for (const ComposeStep& st : draws) {
        const QRect core = st.image->core.translated(st.at) & exposedDevice;
        if (!core.isEmpty())
            cores.push_back(core);
    }
    std::vector<QRect> fill;
    if (background.isValid() && !direct)
        fill = uncovered(exposedDevice, cores);
    // A new target (a whole window, as a rule) is composed by as many
    // threads as there are, each on rows of its own, and makes the pages of
    // those rows ready (at once where the fill above made them so).  Pixels written
    // before are composed by this thread alone: copying and blending pictures
    // is as fast as waking other threads, which a busy machine may not have.
    const int bands = freshTarget ? QThread::idealThreadCount() : 1;
    if (!drawDirectly(painter, exposedDevice, fill, background, draws, bands)) {
        painter->setTransform(base.inverted() * original);
        for (const QRect& r : fill)
            painter->fillRect(r, background);
        for (const ComposeStep& st : draws)
            drawStep(painter, st);
    }
    painter->restore();
    for (QRect& r : cores)
        r.translate(-device.topLeft());
    return cores;
}

void Scene::paint(QPainter* painter, const QRectF& target) const
{
    paint(painter, target, painter->hasClipping() ? painter->clipBoundingRect() : target);
}

void Scene::paint(QPainter* painter, const QRectF& target, const QRectF& exposed) const
{
    paint(painter, target, exposed, Layer::All);
}

void Scene::paint(QPainter* painter, const QRectF& target, const QRectF& exposed, Layer layer) const
{
    const QRectF area = exposed.intersected(target);
    if (area.isEmpty())
        return;
    if (layer != Layer::DraggedOnly && layer != Layer::Shapes)
        painter->fillRect(area, d->background());
    if (!d->root)
        return;
    d->ensureText();
    const SceneNode* dragged = d->dragged && isShownInTree(d->dragged) ? d->dragged : nullptr;
    if (layer == Layer::DraggedOnly && !dragged)
        return;
    painter->save();
    const QTransform base = painter->transform();
    const QTransform stage = stageToTarget(target) * base;
    painter->setRenderHint(QPainter::Antialiasing, true);
    PaintContext ctx{painter, base.mapRect(area), d->dragged};
    if (layer != Layer::DraggedOnly)
        paintNode(ctx, d->root.get(), stage, 1.0);
    // A dragged clip is drawn last, over everything.
    if (dragged && layer != Layer::WithoutDragged && layer != Layer::Shapes) {
        double opacity = 1;
        for (const SceneNode* a = dragged->parent; a; a = a->parent)
            opacity *= a->opacity;
        ctx.dragged = nullptr;
        paintNode(ctx, dragged, worldTransform(dragged->parent) * stage, opacity);
    }
    painter->restore();
}
