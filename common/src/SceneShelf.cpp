// SPDX-License-Identifier: GPL-3.0-or-later
// The shelf of movies read (see SceneShelf.h): reading movie files, ahead of
// time on a thread of their own or when a scene asks for them, keeping them
// while they stay the same, and copying a movie read into a scene's tree.
#include "SceneShelf.h"

#include "ProgramFolder.h"
#include "Scene.h"
#include "SvgSceneReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace SceneShelf {

namespace {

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

// Notes whether the tree has text.  (The outlines of strokes are made by
// each copy when it is drawn: they are as large as the paths themselves.)
void noteText(const SceneNode* n, bool& hasText)
{
    hasText = hasText || n->textBlock;
    for (const auto& c : n->children)
        noteText(c.get(), hasText);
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

} // namespace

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

void layOutText(SceneNode* n)
{
    if (n->textBlock)
        SvgSceneReader::layoutText(n);
    for (auto& c : n->children)
        layOutText(c.get());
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

} // namespace SceneShelf

void Scene::preload(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QFileInfo fi(SceneShelf::movieFile(path));
        if (fi.isFile())
            SceneShelf::preloadFile(fi.absoluteFilePath());
    }
}
