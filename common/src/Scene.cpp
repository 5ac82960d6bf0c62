// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scene.h"

#include "ProgramFolder.h"
#include "SceneCache.h"
#include "SceneNode.h"
#include "SvgSceneReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#if defined(__GNUC__) && defined(__x86_64__)
#define LURENA_X86 1
#include <immintrin.h>
#endif
#include <mutex>
#include <sys/resource.h>

namespace {

// The file named by LURENA_SCENE_LOG, shared by every scene of the program.
void appendToLogFile(const QString& line)
{
    static QFile file;
    const QString name = qEnvironmentVariable("LURENA_SCENE_LOG");
    if (name.isEmpty())
        return;
    if (file.fileName() != name || !file.isOpen()) {
        file.close();
        file.setFileName(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    file.write((line + u'\n').toUtf8());
    file.flush();
}

bool isShown(const SceneNode* n)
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
bool isShownInTree(const SceneNode* n)
{
    for (; n; n = n->parent)
        if (!isShown(n))
            return false;
    return true;
}

const SceneNode* enclosingClip(const SceneNode* n)
{
    for (n = n->parent; n; n = n->parent)
        if (n->isClip())
            return n;
    return nullptr;
}

// The transform from the node's own coordinates to the stage.
QTransform worldTransform(const SceneNode* n)
{
    QTransform t;
    for (; n; n = n->parent)
        t = t * n->transform;
    return t;
}

bool isEnabledInTree(const SceneNode* clip)
{
    for (const SceneNode* c = clip; c; c = c->parent)
        if (c->isClip() && !c->state.enabled)
            return false;
    return true;
}

bool isInside(const SceneNode* n, const SceneNode* ancestor)
{
    for (; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

QColor withAlpha(QColor c, double factor)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
    return c;
}

// The outline of a shape's stroke, made once: painting fills it, hits test it.
const QPainterPath& strokeOutline(const SceneNode* n)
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

bool hitShape(const SceneNode* n, const QTransform& world, const QPointF& stagePoint)
{
    if (n->path.isEmpty())
        return false;
    if (!world.mapRect(n->localBounds).contains(stagePoint))
        return false;
    bool invertible = false;
    const QTransform inv = world.inverted(&invertible);
    if (!invertible)
        return false;
    const QPointF p = inv.map(stagePoint);
    if (n->kind == SceneNode::Kind::Text)
        return n->path.boundingRect().contains(p);  // the whole word, not its strokes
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
    if (n == skip || n == onTop || !isShown(n))
        return false;
    const QTransform world = n->transform * parentWorld;
    if (n->kind != SceneNode::Kind::Group)
        return hitShape(n, world, pt) && visit(n);
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
        if (visitHits(it->get(), world, pt, skip, onTop, visit))
            return true;
    return false;
}

void unionBounds(const SceneNode* n, const QTransform& parentWorld, QRectF& out, bool self)
{
    if (!self && !isShown(n))
        return;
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
            if (c->frame >= 0 && c->frameOwner == clip) {
                if (c->frame == frame)
                    unionBounds(c.get(), world, out, true);
            } else if (!c->isClip() && c->kind == SceneNode::Kind::Group && c->displayed) {
                walk(c.get(), c->transform * world);
            }
        }
    };
    walk(clip, worldTransform(clip));
    return out;
}

// --- Movies read before -----------------------------------------------------
// A movie file is read once while it stays the same (time and size): opening
// it again copies the tree read, which shares its paths with it.  A program
// names the movies its windows will open (Scene::preload()): they are read
// at once on a thread of their own and kept for as long as the program runs,
// so that opening a window finds its movie read.  Other movies are kept
// while they are among the last few opened.

struct ReadMovie
{
    QDateTime modified;
    qint64 size = -1;
    std::unique_ptr<SceneNode> root;
    QRectF viewBox;
    QColor background;
    bool textLaidOut = false;
    bool hasText = false;
    int groups = 0;             // SceneNode::id runs from 0 to groups - 1
};

constexpr int kMoviesKept = 4;  // besides those read ahead

struct Shelf
{
    struct Entry
    {
        QString file;           // absolute path
        std::shared_ptr<ReadMovie> movie;
        bool reading = false;   // a reading thread is at it
        bool kept = false;      // read ahead: never dropped
    };
    std::mutex lock;
    std::condition_variable done;
    std::vector<Entry> entries;  // last used at the back
};

Shelf& shelf()
{
    static auto* s = new Shelf;  // a reading thread may outlive static objects
    return *s;
}

// Numbers the groups in file order (the images of a scene are kept by
// group); copies keep the numbers.
void numberGroups(SceneNode* n, int& next)
{
    n->id = n->kind == SceneNode::Kind::Group ? next++ : -1;
    for (auto& c : n->children)
        numberGroups(c.get(), next);
}

void markHoldsClip(SceneNode* n)
{
    n->holdsClip = n->isClip();
    for (auto& c : n->children) {
        markHoldsClip(c.get());
        n->holdsClip = n->holdsClip || c->holdsClip;
    }
}

// Gives every shape of the tree paths of its own (copies made by <use>
// share theirs): shapes are drawn on several threads at once, and a path
// keeps caches it fills while it is drawn.
void ownPaths(SceneNode* n)
{
    auto own = [](QPainterPath& path) {
        if (path.isEmpty())
            return;
        const QPainterPath::Element e = path.elementAt(0);
        path.setElementPositionAt(0, e.x, e.y);  // copies shared data
    };
    own(n->path);
    if (n->strokeOutlineMade)
        own(n->strokeOutline);
    for (auto& c : n->children)
        ownPaths(c.get());
}

// Notes whether the tree has text.  (The outlines of strokes are made by
// each copy when it is drawn: they are as large as the paths themselves.)
void noteText(const SceneNode* n, bool& hasText)
{
    hasText = hasText || n->textBlock;
    for (const auto& c : n->children)
        noteText(c.get(), hasText);
}

void layOutText(SceneNode* n)
{
    if (n->textBlock)
        SvgSceneReader::layoutText(n);
    for (auto& c : n->children)
        layOutText(c.get());
}

// Reads a movie file and makes it ready to be copied (any thread; text is
// laid out later, by the thread of the windows).
std::shared_ptr<ReadMovie> readMovieFile(const QString& file)
{
    const QFileInfo fi(file);
    auto m = std::make_shared<ReadMovie>();
    m->modified = fi.lastModified();
    m->size = fi.size();
    SvgSceneReader::Document doc;
    if (!fi.isFile() || !SvgSceneReader::readFile(file, doc))
        return {};
    m->root = std::move(doc.root);
    m->viewBox = doc.viewBox;
    m->background = doc.background;
    markHoldsClip(m->root.get());
    numberGroups(m->root.get(), m->groups);
    noteText(m->root.get(), m->hasText);
    ownPaths(m->root.get());
    return m;
}

bool stillSame(const ReadMovie& m, const QFileInfo& fi)
{
    return m.modified == fi.lastModified() && m.size == fi.size();
}

QThreadPool& readingThread()
{
    static QThreadPool pool;  // waits for the reading under way when the program ends
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(2000);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

void preloadFile(const QString& file)
{
    Shelf& sh = shelf();
    {
        const std::lock_guard<std::mutex> hold(sh.lock);
        for (Shelf::Entry& e : sh.entries) {
            if (e.file == file) {
                e.kept = true;
                return;
            }
        }
        sh.entries.insert(sh.entries.begin(), Shelf::Entry{file, nullptr, true, true});
    }
    readingThread().start([file] {
        std::shared_ptr<ReadMovie> m = readMovieFile(file);
        Shelf& sh = shelf();
        {
            const std::lock_guard<std::mutex> hold(sh.lock);
            for (Shelf::Entry& e : sh.entries) {
                if (e.file == file && e.reading) {
                    e.movie = std::move(m);
                    e.reading = false;
                }
            }
        }
        sh.done.notify_all();
    });
}

std::shared_ptr<ReadMovie> readMovie(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return {};
    const QString key = fi.absoluteFilePath();
    Shelf& sh = shelf();
    std::shared_ptr<ReadMovie> m;
    bool kept = false;
    {
        std::unique_lock<std::mutex> hold(sh.lock);
        auto find = [&] {
            return std::find_if(sh.entries.begin(), sh.entries.end(),
                                [&](const Shelf::Entry& e) { return e.file == key; });
        };
        auto it = find();
        // Read ahead and not ready yet: it will be soon.
        while (it != sh.entries.end() && it->reading) {
            sh.done.wait(hold);
            it = find();
        }
        if (it != sh.entries.end()) {
            kept = it->kept;
            if (it->movie && stillSame(*it->movie, fi))
                m = it->movie;
            sh.entries.erase(it);
        }
    }
    if (!m)
        m = readMovieFile(key);
    if (!m)
        return {};
    const bool windows = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (windows && m->hasText && !m->textLaidOut) {
        layOutText(m->root.get());
        ownPaths(m->root.get());
        m->textLaidOut = true;
    }
    {
        const std::lock_guard<std::mutex> hold(sh.lock);
        std::erase_if(sh.entries, [&](const Shelf::Entry& e) { return e.file == key; });
        sh.entries.push_back(Shelf::Entry{key, m, false, kept});
        int others = 0;
        for (const Shelf::Entry& e : sh.entries)
            if (!e.kept && !e.reading)
                ++others;
        for (auto it = sh.entries.begin(); others > kMoviesKept && it != sh.entries.end();) {
            if (!it->kept && !it->reading) {
                it = sh.entries.erase(it);
                --others;
            } else {
                ++it;
            }
        }
    }
    return m;
}

// The file of a movie: ".swf" is read as the ".svg" beside it, and the
// name is matched without regard to case.
QString movieFile(const QString& path)
{
    QString file = path.trimmed();
    file.replace(u'\\', u'/');
    if (file.endsWith(QLatin1String(".swf"), Qt::CaseInsensitive)) {
        file.chop(4);
        file += QLatin1String(".svg");
    }
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        const QFileInfo fi(file);
        const QString base = fi.isAbsolute() ? QDir::rootPath() : QDir::currentPath();
        file = QDir::cleanPath(
            ProgramFolder::findCaseInsensitive(base, fi.isAbsolute() ? file.mid(1) : file));
    }
    return file;
}

// A copy of a tree read, linked as the reader links it.
std::unique_ptr<SceneNode> copyTree(const SceneNode* from)
{
    std::unique_ptr<SceneNode> root = from->clone(nullptr);
    QHash<const SceneNode*, SceneNode*> copyOf;
    std::function<void(const SceneNode*, SceneNode*)> pair = [&](const SceneNode* a, SceneNode* b) {
        copyOf.insert(a, b);
        for (size_t i = 0; i < a->children.size(); ++i)
            pair(a->children[i].get(), b->children[i].get());
    };
    pair(from, root.get());
    std::function<void(const SceneNode*, SceneNode*)> link = [&](const SceneNode* a, SceneNode* b) {
        b->frameOwner = copyOf.value(a->frameOwner, nullptr);
        b->colourOwner = copyOf.value(a->colourOwner, nullptr);
        if (a->isClip()) {
            SceneNode::Clip& clip = b->makeClip();
            clip.clipPath = a->clip().clipPath;
            for (auto it = a->clip().childClips.cbegin(); it != a->clip().childClips.cend(); ++it)
                clip.childClips.insert(it.key(), copyOf.value(it.value(), nullptr));
        }
        for (size_t i = 0; i < a->children.size(); ++i)
            link(a->children[i].get(), b->children[i].get());
    };
    link(from, root.get());
    return root;
}

// --- Clip images --------------------------------------------------------------
// A clip's drawing is kept as images of its runs: the children of a group
// between two children that hold clips, drawn at once.  An image stays good
// while what it shows stays the same: the clip's colour and frame, and the
// group's transform to the device but for a move by whole pixels.  A clip
// with more than one part also keeps the picture of its whole subtree, good
// while nothing inside it changes (SceneNode::drawSerial).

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

// Counts a change to a clip's drawing in the clip (self) and every clip
// around it.
void touch(SceneNode* n, bool self)
{
    // Numbers never given before: a picture kept from another copy of the
    // movie is good only for a clip that still has the file's drawing (0).
    static quint64 last = 0;
    const quint64 serial = ++last;
    for (SceneNode* a = self ? n : n->parent; a; a = a->parent)
        a->drawSerial = serial;
}

// Clip images of movies no longer shown (a hidden player, a movie replaced),
// kept up to a size so that showing the same movie again composes them
// instead of rasterising every clip.  The most recent at the back.
struct ParkedImages
{
    std::weak_ptr<ReadMovie> movie;
    std::vector<std::pair<int, GroupImages>> images;  // the groups that have some, by SceneNode::id
    qint64 bytes = 0;
};

constexpr qint64 kParkedBytes = 12 * 1024 * 1024;

std::vector<ParkedImages>& parkedImages()
{
    static std::vector<ParkedImages> parked;
    return parked;
}

qint64 bytesOf(const std::vector<GroupImages>& images)
{
    qint64 bytes = 0;
    for (const GroupImages& g : images) {
        bytes += g.whole.image.sizeInBytes();
        for (const ClipImage& r : g.runs)
            bytes += r.image.sizeInBytes();
    }
    return bytes;
}

void parkImages(const std::shared_ptr<ReadMovie>& movie, std::vector<GroupImages>&& images)
{
    // The pictures of whole subtrees are only put together from the runs:
    // they are made again at little cost.
    for (GroupImages& g : images) {
        g.whole = ClipImage();
        g.seenOpacity = -1;
    }
    auto& parked = parkedImages();
    std::erase_if(parked, [&](const ParkedImages& p) {
        const auto m = p.movie.lock();
        return !m || m == movie;
    });
    if (!movie)
        return;
    // Room for this movie: the older ones go first.
    const qint64 bytes = std::min(bytesOf(images), kParkedBytes);
    qint64 total = 0;
    for (const ParkedImages& p : parked)
        total += p.bytes;
    while (!parked.empty() && total + bytes > kParkedBytes) {
        total -= parked.front().bytes;
        parked.erase(parked.begin());
    }
    // Only the groups with images (a movie has thousands of nodes), and
    // only as many images as there is room for: the runs left out are
    // rasterised again.
    std::vector<std::pair<int, GroupImages>> kept;
    qint64 keptBytes = 0;
    for (size_t id = 0; id < images.size(); ++id) {
        GroupImages& g = images[id];
        bool any = false;
        for (ClipImage& r : g.runs) {
            if (!r.valid)
                continue;
            const qint64 b = r.image.sizeInBytes();
            if (total + keptBytes + b > kParkedBytes) {
                r = ClipImage();
                continue;
            }
            keptBytes += b;
            any = true;
        }
        if (any)
            kept.emplace_back(int(id), std::move(g));
    }
    if (!kept.empty())
        parked.push_back({movie, std::move(kept), keptBytes});
}

std::vector<GroupImages> takeImages(const std::shared_ptr<ReadMovie>& movie)
{
    auto& parked = parkedImages();
    for (auto it = parked.begin(); it != parked.end(); ++it) {
        if (it->movie.lock() == movie) {
            std::vector<GroupImages> images(size_t(movie->groups));
            for (auto& [id, g] : it->images)
                images[size_t(id)] = std::move(g);
            parked.erase(it);
            return images;
        }
    }
    // Another movie: the pictures kept are of no more use.  Their memory,
    // already in use by the program, makes the pictures of this one.
    parked.clear();
    std::vector<GroupImages> images(size_t(movie->groups));
    return images;
}

} // namespace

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
    void forgetMovie()
    {
        ++movieSerial;
        timer->stop();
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
            ownPaths(read->root.get());
        read.reset();
        root.reset();
        viewBox = QRectF();
        movieBackground = Qt::white;
    }

    // Gives the clip images up (kept a while for the same movie).
    void releaseImages()
    {
        if (!images.empty())
            parkImages(read, std::move(images));
        images.clear();
    }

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
                      const std::function<bool(const SceneNode*)>& visit) const
    {
        if (!root)
            return;
        if (dragged && dragged != leaveOut && isShownInTree(dragged->parent) &&
            visitHits(dragged, worldTransform(dragged->parent), pt, leaveOut, nullptr, visit))
            return;
        visitHits(root.get(), QTransform(), pt, leaveOut, dragged, visit);
    }

    bool backgroundAlone = false;  // changed() reports a new background colour, nothing else

    QColor background() const
    {
        return explicitBackground.isValid() ? explicitBackground : movieBackground;
    }

    SceneNode* resolve(const QString& path) const
    {
        if (!root)
            return nullptr;
        auto it = pathCache.constFind(path);
        if (it != pathCache.constEnd())
            return *it;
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
                n = n->clip().childClips.value(name, nullptr);
                if (!n)
                    break;
            }
        }
        pathCache.insert(path, n);
        return n;
    }

    void ensureText()
    {
        if (textLaidOut || !root || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        textLaidOut = true;
        layOutText(root.get());
    }

    // Puts a clip at a frame; gives the stage area of what appears or
    // disappears (empty when the clip is not shown).
    QRectF goToFrame(SceneNode* clip, int frame)
    {
        ensureText();
        const bool shown = isShownInTree(clip);
        const QRectF before = shown ? frameArea(clip, clip->state.frame) : QRectF();
        clip->state.frame = frame;
        touch(clip, true);
        return shown ? before | frameArea(clip, frame) : QRectF();
    }

    QRectF bounds(const SceneNode* clip)
    {
        ensureText();
        QRectF out;
        if (clip)
            unionBounds(clip, clip->parent ? worldTransform(clip->parent) : QTransform(), out, true);
        return out;
    }

    // The clip answering a press at pt: the innermost clip that can be
    // clicked or dragged around the topmost shape that has one.  Null when
    // nothing answers or the press lands on a disabled clip.
    SceneNode* interactiveAt(const QPointF& pt)
    {
        ensureText();
        if (!root)
            return nullptr;
        SceneNode* found = nullptr;
        bool blocked = false;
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
        if (!found && (root->clip().isClickable || root->clip().draggable) && root->state.enabled &&
            viewBox.contains(pt))
            found = root.get();
        return found;
    }

    SceneNode* targetAt(const QPointF& pt, const SceneNode* leaveOut)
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
                    return false;  // a disabled target: look below
                }
            }
            return false;
        };
        visitTopDown(pt, leaveOut, visit);
        if (!found && root->clip().isTarget && root->state.enabled && viewBox.contains(pt))
            found = root.get();
        return found;
    }
};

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
            while (now >= p.dueMs && steps < 1000) {
                p.dueMs += p.intervalMs;
                ++steps;
            }
            if (steps == 0)
                continue;
            SceneNode::ClipState& st = p.clip->state;
            int frame = st.frame + steps;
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
    d->forgetMovie();

    const QString file = movieFile(path);
    if (!file.isEmpty()) {
        if (std::shared_ptr<ReadMovie> m = readMovie(file)) {
            d->root = copyTree(m->root.get());
            d->read = m;
            d->textLaidOut = m->textLaidOut || !m->hasText;
            d->viewBox = m->viewBox;
            if (m->background.isValid())
                d->movieBackground = m->background;
            // Clips whose frames play by themselves start at once.
            d->clock.start();
            std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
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
                d->timer->start(std::max(5, int(shortest)));
            }
        }
    }
    notifyChanged(QRectF());
    logStep("movieSet");
}

void Scene::preload(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QFileInfo fi(movieFile(path));
        if (fi.isFile())
            preloadFile(fi.absoluteFilePath());
    }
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
    const QString key = name.trimmed().toLower();
    d->variables.insert(key, value);
    if (key == u"qualeoggetto") {
        d->qualeOggetto = value;
        return;
    }
    const bool colour = key == u"testocolore.qualecolore";
    const bool disable = key == u"testodisabilita.qualecolore";
    const bool enable = key == u"testoriabilita.qualecolore";
    if (!colour && !disable && !enable)
        return;
    SceneNode* clip = d->resolve(d->qualeOggetto.isEmpty() ? value : d->qualeOggetto);
    if (!clip)
        return;
    if (colour) {
        const QColor c = SvgSceneReader::parseColour(value);
        if (!c.isValid() || c == clip->state.colour)
            return;
        clip->state.colour = c;
        touch(clip, true);
        if (isShownInTree(clip))
            notifyChanged(d->bounds(clip));
    } else {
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
    const QRectF before = d->bounds(clip);
    const bool wasShown = isShownInTree(clip);
    if (property == Visible) {
        const bool visible = value.trimmed() != u"0";
        if (visible == st.visible)
            return;
        st.visible = visible;
    } else {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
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
        if (clip == d->dragged)
            d->dragOrigin = QPointF(st.x, st.y);
        clip->rebuildClipTransform();
    }
    touch(clip, false);
    if (wasShown || isShownInTree(clip)) {
        const QRectF dirty = before | d->bounds(clip);
        if (!dirty.isEmpty())
            notifyChanged(dirty);
    }
}

namespace {
int clampFrame(const SceneNode* clip, int frame)
{
    return std::clamp(frame, 0, std::max(0, clip->clip().frameCount - 1));
}
} // namespace

void Scene::TGotoFrame(const QString& clipPath, int frame)
{
    log(QStringLiteral("TGotoFrame\t%1\t%2").arg(clipPath).arg(frame));
    SceneNode* clip = d->resolve(clipPath);
    if (!clip)
        return;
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
        if (n->isClip() && n != d->root.get())
            out << n->clip().clipPath;
        for (const auto& c : n->children)
            walk(c.get());
    };
    walk(d->root.get());
    return out;
}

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
    d->visitTopDown(stagePoint, nullptr, [&](const SceneNode* shape) {
        const SceneNode* c = enclosingClip(shape);
        if (c && c != d->root.get())
            out = c->clip().clipPath;
        return true;
    });
    return out;
}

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

bool sameLinear(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           a.type() <= QTransform::TxRotate && b.type() <= QTransform::TxRotate;
}

// Where a kept image goes now, if it can be used as it is.
bool placeKept(const ClipImage& img, const QTransform& world, QRect& at)
{
    const double mx = world.dx() - img.world.dx(), my = world.dy() - img.world.dy();
    const QPoint whole(int(std::lround(mx)), int(std::lround(my)));
    if (std::abs(mx - whole.x()) >= 0.01 || std::abs(my - whole.y()) >= 0.01 ||
        (img.partial && !whole.isNull()))
        return false;
    at = img.rect.translated(whole);
    return true;
}

// Whether the shown part of a run depends on its clip's frame.
bool showsFrames(const SceneNode* n, const SceneNode* clip)
{
    if (n->frame >= 0 && n->frameOwner == clip)
        return true;
    for (const auto& c : n->children)
        if (showsFrames(c.get(), clip))
            return true;
    return false;
}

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
        d->images = takeImages(d->read);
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

void Scene::notifyChanged(const QRectF& stageRect)
{
    ++d->drawingSerial;
    emit changed(stageRect);
}

quint64 Scene::drawingSerial() const { return d->drawingSerial; }

void Scene::releaseImages()
{
    d->releaseImages();
}

void Scene::forgetKeptImages()
{
    parkedImages().clear();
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

QTransform Scene::clipTransform(const QString& clipPath) const
{
    const SceneNode* c = d->resolve(clipPath);
    return c ? worldTransform(c) : QTransform();
}

// --- Mouse -----------------------------------------------------------------

void Scene::mousePress(const QPointF& stagePoint)
{
    if (d->dragged)
        return;
    d->pressed = nullptr;
    SceneNode* c = d->interactiveAt(stagePoint);
    if (!c)
        return;
    if (c->clip().draggable && c != d->root.get()) {
        bool invertible = false;
        d->dragParentInverse = worldTransform(c->parent).inverted(&invertible);
        if (!invertible)
            return;
        d->dragged = c;
        d->dragOrigin = QPointF(c->state.x, c->state.y);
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
    const QPointF pos = d->dragOrigin + (d->dragParentInverse.map(stagePoint) - d->dragGrab);
    if (pos == QPointF(c->state.x, c->state.y))
        return;
    const QRectF before = d->bounds(c);
    c->state.x = pos.x();
    c->state.y = pos.y();
    c->rebuildClipTransform();
    touch(c, false);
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
        touch(c, false);
        d->dragged = nullptr;
        notifyChanged(before | d->bounds(c));
        if (!isEnabledInTree(c) || !isShownInTree(c))
            return;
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
    if (d->interactiveAt(stagePoint) == pressed && pressed->clip().isClickable)
        raiseCommand(pressed->clip().clickCommand, pressed->clip().clickArgs);
}

void Scene::cancelDrag()
{
    d->pressed = nullptr;
    SceneNode* c = d->dragged;
    if (!c)
        return;
    const QRectF before = d->bounds(c);
    c->state.x = d->dragOrigin.x();
    c->state.y = d->dragOrigin.y();
    c->rebuildClipTransform();
    touch(c, false);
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
