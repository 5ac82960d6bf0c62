// SPDX-License-Identifier: GPL-3.0-or-later
// A scene's state and the operations the programs drive it with: the movie
// set and closed, the clips' properties, frames and colours, the animation,
// the operation log, what windows and tests ask of the clips, and the mouse
// (hits, drags, drops, clicks).  Drawing is in SceneComposer.cpp, the images
// kept of clips in SceneClipImages.cpp, the movies read in SceneShelf.cpp.
#include "Scene.h"

#include "SceneCache.h"
#include "SceneClipImages.h"
#include "SceneNode.h"
#include "ScenePrivate.h"
#include "SceneShelf.h"
#include "SceneTree.h"
#include "SvgSceneReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <sys/resource.h>

using SceneTree::isInside;
using SceneTree::isShown;
using SceneTree::isShownInTree;
using SceneTree::strokeOutline;
using SceneTree::worldTransform;

namespace {

// The file named by LURENA_SCENE_LOG, shared by every scene of the program.
void appendToLogFile(const QString& line)
{
    // The file stays open across calls and is reopened only when the variable names another file
    // or no file is open; an unset variable writes nothing.
    static QFile file;
    const QString name = qEnvironmentVariable("LURENA_SCENE_LOG");
    if (name.isEmpty())
        return;
    if (file.fileName() != name || !file.isOpen()) {
        file.close();
        file.setFileName(name);
        // A failed open drops this line; the next call tries again.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    file.write((line + u'\n').toUtf8());
    // Each line is flushed so the log is complete up to the last call.
    file.flush();
}

const SceneNode* enclosingClip(const SceneNode* n)
{
    // The search starts at the parent, so a clip passed in yields the clip around it, not itself;
    // null when no clip lies above.
    for (n = n->parent; n; n = n->parent)
        if (n->isClip())
            return n;
    return nullptr;
}

bool isEnabledInTree(const SceneNode* clip)
{
    // Only clips are checked: plain groups in the chain neither enable nor disable.
    for (const SceneNode* c = clip; c; c = c->parent)
        if (c->isClip() && !c->state.enabled)
            return false;
    return true;
}

bool hitShape(const SceneNode* n, const QTransform& world, const QPointF& stagePoint)
{
    if (n->path.isEmpty())
        return false;
    // The stage bounding box rejects most points before the inverse transform and the path tests.
    if (!world.mapRect(n->localBounds).contains(stagePoint))
        return false;
    bool invertible = false;
    const QTransform inv = world.inverted(&invertible);
    // A transform that cannot be inverted, such as a zero scale, means the shape is never hit.
    if (!invertible)
        return false;
    const QPointF p = inv.map(stagePoint);
    if (n->kind == SceneNode::Kind::Text)
        return n->path.boundingRect().contains(p);  // the whole word, not its strokes
    // A filled interior counts; otherwise only the stroke's outline, so an unfilled shape is hit
    // on its line alone.
    if (n->hasFill && n->path.contains(p))
        return true;
    if (n->stroke.isValid() && n->strokeWidth > 0)
        return strokeOutline(n).contains(p);
    return false;
}

// Visits the shown shapes under a stage point from the topmost down, until
// visit() returns true.  skip (with everything inside it) is left out; a
// dragged clip is visited first, as it is drawn on top.
bool visitHits(const SceneNode* n, const QTransform& parentWorld, const QPointF& pt,
               const SceneNode* skip, const SceneNode* onTop,
               const std::function<bool(const SceneNode*)>& visit)
{
    // onTop is left out here because visitTopDown has already visited it ahead of the whole tree.
    if (n == skip || n == onTop || !isShown(n))
        return false;
    const QTransform world = n->transform * parentWorld;
    if (n->kind != SceneNode::Kind::Group)
        return hitShape(n, world, pt) && visit(n);
    // Children go last to first: later children are drawn over earlier ones, so the topmost shape
    // answers first.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (visitHits(it->get(), world, pt, skip, onTop, visit))
            return true;
    return false;
}

void unionBounds(const SceneNode* n, const QTransform& parentWorld, QRectF& out, bool self)
{
    if (!self && !isShown(n))
        return;
    // For the starting node only "displayed" and the frame-owner test apply, not isShown, so a
    // clip just hidden still reports the area it covered; its children go through isShown.
    if (self && (!n->displayed ||
                 (n->frame >= 0 && n->frameOwner && n->frameOwner->state.frame != n->frame)))
        return;
    const QTransform world = n->transform * parentWorld;
    if (n->kind != SceneNode::Kind::Group) {
        if (!n->path.isEmpty())
            out |= world.mapRect(n->localBounds);
        return;
    }
    for (const auto& c : n->children)
        unionBounds(c.get(), world, out, false);
}

// The stage area of the parts of a clip shown only at one of its frames.
QRectF frameArea(const SceneNode* clip, int frame)
{
    QRectF out;
    std::function<void(const SceneNode*, const QTransform&)> walk = [&](const SceneNode* n,
                                                                          const QTransform& world) {
        for (const auto& c : n->children) {
            // Parts tied to this clip's frames are added only for the asked frame; nested clips
            // are not entered, since their frames are not changing.
            if (c->frame >= 0 && c->frameOwner == clip) {
                if (c->frame == frame)
                    unionBounds(c.get(), world, out, true);
            } else if (!c->isClip() && c->kind == SceneNode::Kind::Group && c->displayed) {
                // Displayed plain groups are walked with their transform composed, because frame
                // parts can sit inside them.
                walk(c.get(), c->transform * world);
            }
        }
    };
    walk(clip, worldTransform(clip));
    return out;
}

} // namespace

void Scene::Private::forgetMovie()
{
    ++movieSerial;
    timer->stop();
    // References into the old tree are dropped before the tree is released, so no playing entry,
    // drag or press keeps a freed node.
    playing.clear();
    dragged = nullptr;
    pressed = nullptr;
    pathCache.clear();
    variables.clear();
    qualeOggetto.clear();
    textLaidOut = false;
    releaseImages();
    // Drawing a path leaves a converted copy of it in the path's data,
    // which the copy shares with the movie read: the movie kept takes
    // paths of its own, and the converted copies go with this tree.
    if (read && root && read.use_count() > 1)
        SceneShelf::ownPaths(read->root.get());
    read.reset();
    root.reset();
    viewBox = QRectF();
    movieBackground = Qt::white;
}

void Scene::Private::visitTopDown(const QPointF& pt, const SceneNode* leaveOut,
                                  const std::function<bool(const SceneNode*)>& visit) const
{
    if (!root)
        return;
    // The dragged clip is tried first, under its parent's world transform, because it is drawn on
    // top; the full walk then skips it as onTop.
    if (dragged && dragged != leaveOut && isShownInTree(dragged->parent) &&
        visitHits(dragged, worldTransform(dragged->parent), pt, leaveOut, nullptr, visit))
        return;
    visitHits(root.get(), QTransform(), pt, leaveOut, dragged, visit);
}

SceneNode* Scene::Private::resolve(const QString& path) const
{
    if (!root)
        return nullptr;
    // The cache is keyed by the raw string, so "A.b" and "a.b" are separate entries for the same
    // node; misses are cached as null too.
    auto it = pathCache.constFind(path);
    if (it != pathCache.constEnd())
        return *it;
    // Case, slashes and leading dots are normalised: "/_root/Menu/Tasto" becomes "menu.tasto", and
    // "_root" or "_level0" alone mean the root.
    QString p = path.trimmed().toLower();
    p.replace(u'/', u'.');
    while (p.startsWith(u'.'))
        p.remove(0, 1);
    if (p == u"_root" || p == u"_level0")
        p.clear();
    else if (p.startsWith(u"_root."))
        p.remove(0, 6);
    else if (p.startsWith(u"_level0."))
        p.remove(0, 8);
    SceneNode* n = root.get();
    if (!p.isEmpty()) {
        for (const QString& name : p.split(u'.')) {
            // Each name is looked up among the current clip's child clips; an unknown name gives
            // null and stops the walk.
            n = n->clip().childClips.value(name, nullptr);
            if (!n)
                break;
        }
    }
    pathCache.insert(path, n);
    return n;
}

void Scene::Private::ensureText()
{
    // Text is laid out at most once per movie, lazily, and only when a QGuiApplication exists.
    if (textLaidOut || !root || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    textLaidOut = true;
    SceneShelf::layOutText(root.get());
}

QRectF Scene::Private::goToFrame(SceneNode* clip, int frame)
{
    ensureText();
    const bool shown = isShownInTree(clip);
    // The dirty area joins the old frame's parts with the new frame's; a clip not shown in the
    // tree gives an empty rect.
    const QRectF before = shown ? frameArea(clip, clip->state.frame) : QRectF();
    clip->state.frame = frame;
    SceneClipImages::touch(clip, true);
    return shown ? before | frameArea(clip, frame) : QRectF();
}

QRectF Scene::Private::bounds(const SceneNode* clip)
{
    ensureText();
    QRectF out;
    if (clip)
        unionBounds(clip, clip->parent ? worldTransform(clip->parent) : QTransform(), out, true);
    return out;
}

SceneNode* Scene::Private::interactiveAt(const QPointF& pt)
{
    ensureText();
    if (!root)
        return nullptr;
    SceneNode* found = nullptr;
    bool blocked = false;
    // For each hit shape, the nearest draggable or clickable clip above it answers; if that
    // shape's chain is disabled the press is blocked rather than passed to clips below.
    auto answerOf = [&](const SceneNode* start) -> bool {
        for (const SceneNode* c = start; c; c = c->parent) {
            if (!c->isClip())
                continue;
            if (c->clip().draggable || c->clip().isClickable) {
                if (!isEnabledInTree(start))
                    blocked = true;
                else
                    found = const_cast<SceneNode*>(c);
                return true;
            }
        }
        return false;
    };
    visitTopDown(pt, nullptr, answerOf);
    if (blocked)
        return nullptr;
    // With no answering shape, an interactive, enabled root takes presses anywhere inside the
    // stage.
    if (!found && (root->clip().isClickable || root->clip().draggable) && root->state.enabled &&
        viewBox.contains(pt))
        found = root.get();
    return found;
}

SceneNode* Scene::Private::targetAt(const QPointF& pt, const SceneNode* leaveOut)
{
    ensureText();
    if (!root)
        return nullptr;
    SceneNode* found = nullptr;
    auto visit = [&](const SceneNode* shape) {
        for (const SceneNode* c = shape; c; c = c->parent) {
            if (c->isClip() && c->clip().isTarget) {
                if (isEnabledInTree(c)) {
                    found = const_cast<SceneNode*>(c);
                    return true;
                }
                // Unlike interactiveAt, a disabled target does not block: shapes below it are
                // still tried.
                return false;  // a disabled target: look below
            }
        }
        return false;
    };
    // leaveOut is the dropped clip, so it can never be its own target.
    visitTopDown(pt, leaveOut, visit);
    if (!found && root->clip().isTarget && root->state.enabled && viewBox.contains(pt))
        found = root.get();
    return found;
}

Scene::Scene(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->timer = new QTimer(this);
    d->timer->setTimerType(Qt::PreciseTimer);
    connect(d->timer, &QTimer::timeout, this, [this] {
        const double now = double(d->clock.elapsed());
        QRectF dirty;
        std::vector<SceneNode*> done;
        for (auto& p : d->playing) {
            int steps = 0;
            // Missed intervals are caught up: interval 100 ms, due 100, now 350 gives 3 steps and
            // due 400; the cap of 1000 bounds the loop after a long stall.
            while (now >= p.dueMs && steps < 1000) {
                p.dueMs += p.intervalMs;
                ++steps;
            }
            if (steps == 0)
                continue;
            SceneNode::ClipState& st = p.clip->state;
            int frame = st.frame + steps;
            // A looping clip wraps (10 frames, frame 8 plus 3 steps gives 1); a non-looping one
            // stops on its last frame and leaves the list.
            if (frame >= p.clip->clip().frameCount) {
                if (p.clip->clip().loop) {
                    frame %= p.clip->clip().frameCount;
                } else {
                    frame = p.clip->clip().frameCount - 1;
                    done.push_back(p.clip);
                }
            }
            if (frame != st.frame)
                dirty |= d->goToFrame(p.clip, frame);
        }
        // Finished clips are removed after the loop so the range-for over playing stays valid.
        for (SceneNode* c : done)
            std::erase_if(d->playing, [c](const Private::Playing& p) { return p.clip == c; });
        if (d->playing.empty())
            d->timer->stop();
        if (!dirty.isEmpty())
            notifyChanged(dirty);
    });
}

Scene::~Scene()
{
    d->releaseImages();
}

void Scene::log(const QString& line)
{
    d->log << line;
    appendToLogFile(line);
}

// --- Movie -----------------------------------------------------------------

void Scene::closeMovie()
{
    // Closing when no movie is set does nothing and emits nothing.
    if (!d->root && d->movie.isEmpty())
        return;
    d->movie.clear();
    d->forgetMovie();
    notifyChanged(QRectF());
    giveBackFreedMemory();
}

void Scene::setMovie(const QString& path)
{
    logStep("setMovie");
    log(QStringLiteral("Movie\t") + path);
    d->movie = path;
    // The old movie is dropped even when the new file cannot be read, leaving an empty scene whose
    // movie() still names path.
    d->forgetMovie();

    const QString file = SceneShelf::movieFile(path);
    if (!file.isEmpty()) {
        if (std::shared_ptr<ReadMovie> m = SceneShelf::readMovie(file)) {
            // The scene changes its own copy of the tree; the movie read stays shared through
            // d->read.
            d->root = SceneShelf::copyTree(m->root.get());
            d->read = m;
            // Text needs laying out only when the movie has text that was not laid out when it was
            // read.
            d->textLaidOut = m->textLaidOut || !m->hasText;
            d->viewBox = m->viewBox;
            if (m->background.isValid())
                d->movieBackground = m->background;
            // Clips whose frames play by themselves start at once.
            d->clock.start();
            std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
                // Only clips with positive fps and more than one frame play, each first due one
                // interval after start; fps 12 gives 83.33 ms.
                if (n->isClip() && n->clip().fps > 0 && n->clip().frameCount > 1) {
                    const double interval = 1000.0 / n->clip().fps;
                    d->playing.push_back({n, interval, interval});
                }
                for (auto& c : n->children)
                    walk(c.get());
            };
            walk(d->root.get());
            if (!d->playing.empty()) {
                double shortest = d->playing.front().intervalMs;
                for (const auto& p : d->playing)
                    shortest = std::min(shortest, p.intervalMs);
                // The timer ticks at the shortest interval, truncated (83.33 gives 83) and at
                // least 5 ms; slower clips skip ticks until their due time passes.
                d->timer->start(std::max(5, int(shortest)));
            }
        }
    }
    notifyChanged(QRectF());
    logStep("movieSet");
}

QString Scene::movie() const { return d->movie; }
quint64 Scene::movieSerial() const { return d->movieSerial; }

void Scene::logDrawn()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    appendToLogFile(QStringLiteral("Drawn\t%1\t%2\t%3")
                        .arg(d->movie)
                        .arg(QDateTime::currentMSecsSinceEpoch())
                        .arg(use.ru_minflt));
}

void Scene::logStep(const char* name)
{
    // The variable is read once per run, so setting it later does not turn steps on, though
    // appendToLogFile rereads it each time.
    static const bool on = !qEnvironmentVariableIsEmpty("LURENA_SCENE_LOG");
    if (!on)
        return;
    // The page faults so far go with it: new memory is slow to touch.
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    appendToLogFile(QStringLiteral("Step\t%1\t%2\t%3")
                        .arg(QLatin1String(name))
                        .arg(QDateTime::currentMSecsSinceEpoch())
                        .arg(use.ru_minflt));
}

void Scene::SetVariable(const QString& name, const QString& value)
{
    log(QStringLiteral("SetVariable\t%1\t%2").arg(name, value));
    // Names are trimmed and lowercased, so "QualeOggetto " and "qualeoggetto" are one variable;
    // values are stored as given.
    const QString key = name.trimmed().toLower();
    d->variables.insert(key, value);
    // qualeoggetto only records which clip the later colour and enable variables apply to.
    if (key == u"qualeoggetto") {
        d->qualeOggetto = value;
        return;
    }
    const bool colour = key == u"testocolore.qualecolore";
    const bool disable = key == u"testodisabilita.qualecolore";
    const bool enable = key == u"testoriabilita.qualecolore";
    if (!colour && !disable && !enable)
        return;
    // When qualeoggetto is empty, the value itself is taken as the clip path.
    SceneNode* clip = d->resolve(d->qualeOggetto.isEmpty() ? value : d->qualeOggetto);
    if (!clip)
        return;
    if (colour) {
        const QColor c = SvgSceneReader::parseColour(value);
        // An unreadable colour or the same colour changes nothing and repaints nothing.
        if (!c.isValid() || c == clip->state.colour)
            return;
        clip->state.colour = c;
        SceneClipImages::touch(clip, true);
        if (isShownInTree(clip))
            notifyChanged(d->bounds(clip));
    } else {
        // The disable and re-enable keys both land here; disabling a clip around the pressed clip
        // drops the press, so its release clicks nothing.
        clip->state.enabled = enable;
        if (!enable && d->pressed && isInside(d->pressed, clip))
            d->pressed = nullptr;
    }
}

void Scene::TSetProperty(const QString& clipPath, int property, const QString& value)
{
    log(QStringLiteral("TSetProperty\t%1\t%2\t%3").arg(clipPath).arg(property).arg(value));
    SceneNode* clip = d->resolve(clipPath);
    if (!clip)
        return;
    SceneNode::ClipState& st = clip->state;
    // Bounds are taken before the change so the repaint covers both the old and the new area.
    const QRectF before = d->bounds(clip);
    const bool wasShown = isShownInTree(clip);
    if (property == Visible) {
        // Any value other than "0" after trimming shows the clip, so "1" and "-1" both do.
        const bool visible = value.trimmed() != u"0";
        if (visible == st.visible)
            return;
        st.visible = visible;
    } else {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        // A value that does not parse, or is infinite or NaN, leaves the property unchanged.
        if (!ok || !std::isfinite(v))
            return;
        switch (property) {
        case X: st.x = v; break;
        case Y: st.y = v; break;
        case XScale: st.xscale = v; break;
        case YScale: st.yscale = v; break;
        case Rotation: st.rotation = v; break;
        default: return;
        }
        // A scripted move of the dragged clip moves its drag origin too, so release puts it back
        // at the new place.
        if (clip == d->dragged)
            d->dragOrigin = QPointF(st.x, st.y);
        clip->rebuildClipTransform();
    }
    SceneClipImages::touch(clip, false);
    // The repaint happens when the clip was shown before or after, so hiding it still clears its
    // old area.
    if (wasShown || isShownInTree(clip)) {
        const QRectF dirty = before | d->bounds(clip);
        if (!dirty.isEmpty())
            notifyChanged(dirty);
    }
}

namespace {
int clampFrame(const SceneNode* clip, int frame)
{
    // frame 12 on a 10-frame clip gives 9; a clip with no frames always gives 0.
    return std::clamp(frame, 0, std::max(0, clip->clip().frameCount - 1));
}
} // namespace

void Scene::TGotoFrame(const QString& clipPath, int frame)
{
    log(QStringLiteral("TGotoFrame\t%1\t%2").arg(clipPath).arg(frame));
    SceneNode* clip = d->resolve(clipPath);
    if (!clip)
        return;
    // A scripted jump stops the clip's own playback even when the frame stays the same.
    std::erase_if(d->playing, [clip](const Private::Playing& p) { return p.clip == clip; });
    const int f = clampFrame(clip, frame);
    if (f == clip->state.frame)
        return;
    const QRectF dirty = d->goToFrame(clip, f);
    if (!dirty.isEmpty())
        notifyChanged(dirty);
}

void Scene::GotoFrame(int frame)
{
    log(QStringLiteral("GotoFrame\t%1").arg(frame));
    SceneNode* root = d->root.get();
    if (!root)
        return;
    std::erase_if(d->playing, [root](const Private::Playing& p) { return p.clip == root; });
    const int f = clampFrame(root, frame);
    if (f == root->state.frame)
        return;
    const QRectF dirty = d->goToFrame(root, f);
    if (!dirty.isEmpty())
        notifyChanged(dirty);
}

void Scene::setBGColor(const QString& rrggbb)
{
    log(QStringLiteral("BGColor\t") + rrggbb);
    const QColor c = SvgSceneReader::parseColour(rrggbb);
    if (!c.isValid() || c == d->explicitBackground)
        return;
    d->explicitBackground = c;
    // backgroundAlone is true only during the emit, so a slot can tell a background-only change;
    // drawingSerial is not raised, since notifyChanged is bypassed.
    d->backgroundAlone = true;
    emit changed(QRectF());
    d->backgroundAlone = false;
}

bool Scene::backgroundChangedAlone() const { return d->backgroundAlone; }

QStringList Scene::operationLog() const { return d->log; }
void Scene::clearLog() { d->log.clear(); }

// --- State -----------------------------------------------------------------

bool Scene::isEmpty() const { return !d->root; }
QSizeF Scene::stageSize() const { return d->viewBox.size(); }
QColor Scene::backgroundColour() const { return d->background(); }
bool Scene::hasClip(const QString& clipPath) const { return d->resolve(clipPath) != nullptr; }

bool Scene::isClipVisible(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c && c->state.visible;
}

bool Scene::isClipEnabled(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c && c->state.enabled;
}

QColor Scene::clipColour(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c ? c->state.colour : QColor();
}

// An unknown path or property gives 0.
double Scene::clipProperty(const QString& clipPath, int property) const
{
    const SceneNode* c = d->resolve(clipPath);
    if (!c)
        return 0;
    switch (property) {
    case X: return c->state.x;
    case Y: return c->state.y;
    case XScale: return c->state.xscale;
    case YScale: return c->state.yscale;
    case Visible: return c->state.visible ? 1 : 0;
    case Rotation: return c->state.rotation;
    default: return 0;
    }
}

int Scene::clipFrame(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c ? c->state.frame : 0;
}

int Scene::clipFrameCount(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c ? c->clip().frameCount : 0;
}

bool Scene::isPlaying(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    // An unknown path gives null, which matches no playing entry.
    for (const auto& p : d->playing)
        if (p.clip == c)
            return true;
    return false;
}

QString Scene::variable(const QString& name) const
{
    return d->variables.value(name.trimmed().toLower());
}

QStringList Scene::clipPaths() const
{
    QStringList out;
    if (!d->root)
        return out;
    std::function<void(const SceneNode*)> walk = [&](const SceneNode* n) {
        // The root is left out; paths come parents before children, in tree order.
        if (n->isClip() && n != d->root.get())
            out << n->clip().clipPath;
        for (const auto& c : n->children)
            walk(c.get());
    };
    walk(d->root.get());
    return out;
}

// Each playing clip advances exactly one frame regardless of the clock; a non-looping clip already
// on its last frame just leaves the list.
void Scene::stepAnimation()
{
    QRectF dirty;
    std::vector<SceneNode*> done;
    for (auto& p : d->playing) {
        const SceneNode::ClipState& st = p.clip->state;
        if (st.frame + 1 >= p.clip->clip().frameCount) {
            if (p.clip->clip().loop) {
                dirty |= d->goToFrame(p.clip, 0);
            } else {
                done.push_back(p.clip);
                continue;
            }
        } else {
            dirty |= d->goToFrame(p.clip, st.frame + 1);
        }
    }
    for (SceneNode* c : done)
        std::erase_if(d->playing, [c](const Private::Playing& p) { return p.clip == c; });
    if (!dirty.isEmpty())
        notifyChanged(dirty);
}

QRectF Scene::clipBounds(const QString& clipPath) const { return d->bounds(d->resolve(clipPath)); }

QString Scene::clipAt(const QPointF& stagePoint) const
{
    d->ensureText();
    if (!d->root)
        return {};
    QString out;
    // Only the topmost shape decides: its nearest clip, or an empty string when that is the root
    // or there is none.
    d->visitTopDown(stagePoint, nullptr, [&](const SceneNode* shape) {
        const SceneNode* c = enclosingClip(shape);
        if (c && c != d->root.get())
            out = c->clip().clipPath;
        return true;
    });
    return out;
}

void Scene::notifyChanged(const QRectF& stageRect)
{
    // drawingSerial counts every change reported through here.
    ++d->drawingSerial;
    emit changed(stageRect);
}

quint64 Scene::drawingSerial() const { return d->drawingSerial; }

QTransform Scene::clipTransform(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c ? worldTransform(c) : QTransform();
}

// --- Mouse -----------------------------------------------------------------

void Scene::mousePress(const QPointF& stagePoint)
{
    // A press during a drag is ignored.
    if (d->dragged)
        return;
    d->pressed = nullptr;
    SceneNode* c = d->interactiveAt(stagePoint);
    if (!c)
        return;
    // The root is never dragged: a draggable root is only pressed.
    if (c->clip().draggable && c != d->root.get()) {
        bool invertible = false;
        d->dragParentInverse = worldTransform(c->parent).inverted(&invertible);
        if (!invertible)
            return;
        d->dragged = c;
        d->dragOrigin = QPointF(c->state.x, c->state.y);
        // The grab point is kept in parent coordinates so the clip follows the pointer under
        // scaled or rotated parents.
        d->dragGrab = d->dragParentInverse.map(stagePoint);
        d->dragMoved = false;
        notifyChanged(d->bounds(c));  // it comes to the top
        return;
    }
    d->pressed = c;
}

void Scene::mouseMove(const QPointF& stagePoint)
{
    SceneNode* c = d->dragged;
    if (!c)
        return;
    // Origin (10,20), grab (5,5), pointer mapping to (8,9) gives (13,24).
    const QPointF pos = d->dragOrigin + (d->dragParentInverse.map(stagePoint) - d->dragGrab);
    if (pos == QPointF(c->state.x, c->state.y))
        return;
    const QRectF before = d->bounds(c);
    c->state.x = pos.x();
    c->state.y = pos.y();
    c->rebuildClipTransform();
    SceneClipImages::touch(c, false);
    d->dragMoved = true;
    notifyChanged(before | d->bounds(c));
}

void Scene::mouseRelease(const QPointF& stagePoint)
{
    if (SceneNode* c = d->dragged) {
        // Put back first, then report the drop.
        const QRectF before = d->bounds(c);
        c->state.x = d->dragOrigin.x();
        c->state.y = d->dragOrigin.y();
        c->rebuildClipTransform();
        SceneClipImages::touch(c, false);
        d->dragged = nullptr;
        notifyChanged(before | d->bounds(c));
        // A clip disabled or hidden during the drag raises no command on release.
        if (!isEnabledInTree(c) || !isShownInTree(c))
            return;
        // A drop on a target wins over a click; a draggable clip counts as clicked only if it
        // never moved.
        if (const SceneNode* t = d->targetAt(stagePoint, c)) {
            raiseCommand(t->clip().targetCommand, t->clip().targetArgs);
            return;
        }
        if (!d->dragMoved && c->clip().isClickable)
            raiseCommand(c->clip().clickCommand, c->clip().clickArgs);
        return;
    }
    SceneNode* pressed = d->pressed;
    d->pressed = nullptr;
    if (!pressed)
        return;
    // A click needs the release over the same clip that took the press.
    if (d->interactiveAt(stagePoint) == pressed && pressed->clip().isClickable)
        raiseCommand(pressed->clip().clickCommand, pressed->clip().clickArgs);
}

void Scene::cancelDrag()
{
    // The clip goes back to its origin and no command is raised.
    d->pressed = nullptr;
    SceneNode* c = d->dragged;
    if (!c)
        return;
    const QRectF before = d->bounds(c);
    c->state.x = d->dragOrigin.x();
    c->state.y = d->dragOrigin.y();
    c->rebuildClipTransform();
    SceneClipImages::touch(c, false);
    d->dragged = nullptr;
    notifyChanged(before | d->bounds(c));
}

QString Scene::draggedClip() const { return d->dragged ? d->dragged->clip().clipPath : QString(); }

Qt::CursorShape Scene::cursorAt(const QPointF& stagePoint) const
{
    if (d->dragged)
        return Qt::ClosedHandCursor;
    d->ensureText();
    if (!d->root)
        return Qt::ArrowCursor;
    int shape = -1;
    auto fromChain = [&](const SceneNode* start) -> bool {
        for (const SceneNode* c = start; c; c = c->parent) {
            if (!c->isClip())
                continue;
            // A clip's own cursor wins over the pointing hand; a disabled interactive clip shows
            // the arrow.
            if (c->clip().cursor >= 0) {
                shape = c->clip().cursor;
                return true;
            }
            if (c->clip().draggable || c->clip().isClickable) {
                shape = isEnabledInTree(c) ? Qt::PointingHandCursor : Qt::ArrowCursor;
                return true;
            }
        }
        return false;
    };
    d->visitTopDown(stagePoint, nullptr, fromChain);
    // A stage point with no answering shape takes its cursor from the root's chain.
    if (shape < 0 && d->viewBox.contains(stagePoint))
        fromChain(d->root.get());
    return shape < 0 ? Qt::ArrowCursor : Qt::CursorShape(shape);
}

void Scene::raiseCommand(const QString& command, const QString& args)
{
    // Copies: a handler may load another movie or close this one.
    const QString c = command;
    const QString a = args;
    log(QStringLiteral("FSCommand\t%1\t%2").arg(c, a));
    emit FSCommand(c, a);
}
