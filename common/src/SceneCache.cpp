// SPDX-License-Identifier: GPL-3.0-or-later
#include "SceneCache.h"

#include "Scene.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int kTrimAfterMs = 2000;

#ifdef Q_OS_LINUX
// Pictures of a clip are large and made afresh whenever a movie is opened.
// Each page the allocator hands out new costs a fault when first written
// (a slow one in a virtual machine), and the image was then cleared by hand.
// Big pictures are mapped on their own instead: the system gives their
// memory cleared (transparent), in pages of 2 MB where it can.
constexpr qsizetype kMappedFrom = 256 * 1024;
constexpr size_t kLargePage = 2 * 1024 * 1024;

struct Mapping
{
    void* start;
    size_t length;
};

// Mappings of pictures freed while a movie is shown, cleared and used again
// for new pictures (a window drawn at a new size, a clip drawn again), so
// that a live window does not pay the faults again.  They go back to the
// system with giveBackFreedMemory().
constexpr size_t kSpareBytes = 32 * 1024 * 1024;

struct Spares
{
    std::mutex lock;
    std::vector<Mapping> mappings;
    size_t bytes = 0;
};

Spares& spares()
{
    static auto* s = new Spares;  // pictures may outlive static objects
    return *s;
}

void unmapPicture(void* info)
{
    auto* m = static_cast<Mapping*>(info);
    Spares& s = spares();
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        if (s.bytes + m->length <= kSpareBytes) {
            s.mappings.push_back(*m);
            s.bytes += m->length;
            delete m;
            return;
        }
    }
    munmap(m->start, m->length);
    delete m;
}

// A spare mapping of length bytes (a multiple of the page size), taken from
// the smallest spare that holds it: the rest of a larger one stays spare.
bool takeSpare(size_t length, Mapping& out)
{
    Spares& s = spares();
    const std::lock_guard<std::mutex> hold(s.lock);
    auto best = s.mappings.end();
    for (auto it = s.mappings.begin(); it != s.mappings.end(); ++it)
        if (it->length >= length && (best == s.mappings.end() || it->length < best->length))
            best = it;
    if (best == s.mappings.end())
        return false;
    out = Mapping{best->start, length};
    if (best->length > length) {
        best->start = static_cast<char*>(best->start) + length;
        best->length -= length;
    } else {
        s.mappings.erase(best);
    }
    s.bytes -= length;
    return true;
}

void releaseSpares()
{
    Spares& s = spares();
    const std::lock_guard<std::mutex> hold(s.lock);
    for (const Mapping& m : s.mappings)
        munmap(m.start, m.length);
    s.mappings.clear();
    s.bytes = 0;
}

QImage mappedPicture(const QSize& size, QImage::Format format, bool* cleared)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    const qsizetype bytes = bytesPerLine * size.height();
    const bool clearIsTransparent =
        format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32;
    if (!clearIsTransparent || size.isEmpty() || bytes < kMappedFrom || bytes > qsizetype(1) << 40)
        return {};
    const size_t page = 4096;
    const size_t length = (size_t(bytes) + page - 1) / page * page;
    Mapping spare;
    if (takeSpare(length, spare)) {
        if (cleared)
            *cleared = false;
        else
            std::memset(spare.start, 0, size_t(bytes));
        auto* m = new Mapping(spare);
        QImage image(static_cast<uchar*>(m->start), size.width(), size.height(), bytesPerLine, format,
                     unmapPicture, m);
        if (image.isNull())
            unmapPicture(m);
        return image;
    }
    // Room to start on a large page: the start and end left over go back.
    const size_t reserve = length >= kLargePage ? length + kLargePage : length;
    void* p = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return {};
    auto* start = static_cast<char*>(p);
    if (reserve != length) {
        const uintptr_t at = (reinterpret_cast<uintptr_t>(start) + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
        char* aligned = reinterpret_cast<char*>(at);
        if (aligned > start)
            munmap(start, size_t(aligned - start));
        const size_t after = size_t(start + reserve - (aligned + length));
        if (after > 0)
            munmap(aligned + length, after);
        start = aligned;
        // Only whole large pages: a part one would take more memory than it needs.
        madvise(start, length / kLargePage * kLargePage, MADV_HUGEPAGE);
    }
    if (!cleared)  // else the caller writes it soon, on the threads it likes
        preparePages(reinterpret_cast<uchar*>(start), qsizetype(length));
    auto* m = new Mapping{start, length};
    QImage image(reinterpret_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format,
                 unmapPicture, m);
    if (image.isNull())
        unmapPicture(m);
    return image;
}
#else
QImage mappedPicture(const QSize&, QImage::Format, bool*) { return {}; }
void releaseSpares() {}
#endif

} // namespace

QImage scenePicture(const QSize& size, QImage::Format format, bool* cleared)
{
    if (cleared)
        *cleared = true;
    QImage image = mappedPicture(size, format, cleared);
    if (!image.isNull())
        return image;  // cleared by the system, or told
    image = QImage(size, format);
    if (cleared)
        *cleared = false;
    else
        image.fill(Qt::transparent);
    return image;
}

void preparePages(uchar* start, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the memory only (an older system refuses: nothing
    // is done, the pages come a fault at a time as before).
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + uintptr_t(bytes)) & ~(page - 1);
    if (bytes > 0 && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(start);
    Q_UNUSED(bytes);
#endif
}

void giveBackFreedMemory()
{
    releaseSpares();
#ifdef __GLIBC__
    // The allocator keeps the pages of what was freed (a movie, pictures).
    // They go back to the system once the program has rested a moment:
    // a window opened at once (the menu, the next exercise) uses them
    // again instead of asking the system for new pages, which is slow.
    static QTimer* later = nullptr;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        if (!later) {
            later = new QTimer(QCoreApplication::instance());
            later->setSingleShot(true);
            later->setInterval(kTrimAfterMs);
            QObject::connect(later, &QTimer::timeout, [] { malloc_trim(0); });
        }
        later->start();
    } else {
        malloc_trim(0);
    }
#endif
}

SceneCache::SceneCache(Scene* scene) : m_scene(scene) {}

QSize SceneCache::deviceSize() const
{
    return QSizeF(m_target.size() * m_dpr).toSize();
}

QRect SceneCache::toDevice(const QRectF& stageRect) const
{
    const QRectF logical = m_scene->stageToTarget(QRectF(m_target)).mapRect(stageRect);
    // A clip moved or scaled far off the stage: cut to a box far larger than
    // any image, so that whole pixels and the margin below cannot overflow.
    const QRectF device = QRectF((logical.x() - m_target.x()) * m_dpr, (logical.y() - m_target.y()) * m_dpr,
                                 logical.width() * m_dpr, logical.height() * m_dpr) &
                          QRectF(-1e7, -1e7, 2e7, 2e7);
    const int margin = int(std::ceil(2 * m_dpr));  // antialiased edges
    return device.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

QRect SceneCache::toLogical(const QRect& deviceRect) const
{
    if (deviceRect.isEmpty())
        return {};
    const QRectF r(deviceRect.x() / m_dpr + m_target.x(), deviceRect.y() / m_dpr + m_target.y(),
                   deviceRect.width() / m_dpr, deviceRect.height() / m_dpr);
    return r.toAlignedRect();
}

QRegion SceneCache::aroundOpaque() const
{
    // Whole device pixels are whole logical ones at a ratio of 1 only.
    if (m_dpr != 1 || m_opaque.empty())
        return {};
    std::vector<QRect> rects = uncovered(QRect(QPoint(0, 0), deviceSize()), m_opaque);
    if (rects.empty())
        return QRegion(QRect(m_target.topLeft(), QSize(1, 1)));  // nothing shows the background
    for (QRect& r : rects)
        r.translate(m_target.topLeft());
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));  // rows of rectangles, as a region keeps them
    return region;
}

QRegion SceneCache::stageChanged(const QRectF& stageRect)
{
    if (!m_target.isEmpty() && !m_all && m_scene->backgroundChangedAlone()) {
        const QRegion around = aroundOpaque();
        if (!around.isEmpty())
            return around;
    }
    if (m_target.isEmpty() || m_all || stageRect.isEmpty()) {
        m_all = true;
        m_spriteValid = false;
        m_dragPath = m_scene->draggedClip();
        return {};
    }
    const QRect area = toDevice(stageRect);
    const QString dragged = m_scene->draggedClip();
    if (dragged != m_dragPath) {
        // A drag begins or ends: the stage under the clip is drawn again
        // without it (or with it, back home).
        const QRect oldSprite = m_spriteValid ? spriteArea() : QRect();
        m_dragPath = dragged;
        m_spriteValid = false;
        if (!dragged.isEmpty())
            renderSprite();
        return toLogical(area | oldSprite | (m_spriteValid ? spriteArea() : QRect()));
    }
    if (!dragged.isEmpty() && m_spriteValid) {
        const QRect before = spriteArea();
        const QTransform now = m_scene->clipTransform(dragged);
        const bool sameShape = qFuzzyCompare(now.m11(), m_spriteWorld.m11()) &&
                               qFuzzyCompare(now.m12() + 1, m_spriteWorld.m12() + 1) &&
                               qFuzzyCompare(now.m21() + 1, m_spriteWorld.m21() + 1) &&
                               qFuzzyCompare(now.m22(), m_spriteWorld.m22());
        const QTransform t = m_scene->stageToTarget(QRectF(m_target));
        const QPointF moved = (t.map(QPointF(now.dx(), now.dy())) -
                               t.map(QPointF(m_spriteWorld.dx(), m_spriteWorld.dy()))) * m_dpr;
        const QPoint whole(int(std::lround(moved.x())), int(std::lround(moved.y())));
        const bool isWhole = std::abs(moved.x() - whole.x()) < 0.01 && std::abs(moved.y() - whole.y()) < 0.01;
        if (sameShape && isWhole && whole != m_spriteOffset) {
            // The clip moved: only its image moves.
            m_spriteOffset = whole;
            return toLogical(before | spriteArea());
        }
        // Something else changed: the stage there, and the clip when it may be touched.
        if (!sameShape || !isWhole || area.intersects(before)) {
            renderSprite();
            return toLogical(area | before | spriteArea());
        }
        return toLogical(area);
    }
    return toLogical(area);
}

void SceneCache::renderSprite()
{
    m_spriteValid = false;
    m_sprite = QImage();
    if (m_dragPath.isEmpty() || m_target.isEmpty())
        return;
    m_spriteWorld = m_scene->clipTransform(m_dragPath);
    m_spriteOffset = QPoint();
    const QRect limit = QRect(QPoint(0, 0), deviceSize()).adjusted(-4000, -4000, 4000, 4000);
    m_spriteRect = toDevice(m_scene->clipBounds(m_dragPath)).intersected(limit);
    m_spriteValid = true;
    if (m_spriteRect.isEmpty())
        return;
    m_sprite = scenePicture(m_spriteRect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&m_sprite);
    p.translate(-m_spriteRect.topLeft());
    p.scale(m_dpr, m_dpr);
    p.translate(-m_target.topLeft());
    m_scene->compose(&p, QRectF(m_target), QRectF(toLogical(m_spriteRect)), Scene::Layer::DraggedOnly);
}

void SceneCache::paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr)
{
    if (target != m_target || dpr != m_dpr) {
        m_fresh = true;
        m_opaque.clear();
        m_target = target;
        m_dpr = dpr;
        m_spriteValid = false;
        m_dragPath.clear();
    }
    m_all = false;
    if (target.isEmpty())
        return;
    const QRect whole(QPoint(0, 0), deviceSize());
    if (m_scene->draggedClip() != m_dragPath || (!m_dragPath.isEmpty() && !m_spriteValid)) {
        // A drag that began without a change reported, or a new size.
        m_dragPath = m_scene->draggedClip();
        renderSprite();
    }
    // Device pixels of the exposed area, and the same back in target
    // coordinates, so that composing covers whole device pixels.
    const QRectF exposedDevice((exposed.x() - target.x()) * dpr, (exposed.y() - target.y()) * dpr,
                               exposed.width() * dpr, exposed.height() * dpr);
    const QRect area = exposedDevice.toAlignedRect() & whole;
    if (area.isEmpty())
        return;
    auto toPainter = [&](const QRect& device) {
        return QRectF(device.x() / dpr + target.x(), device.y() / dpr + target.y(), device.width() / dpr,
                      device.height() / dpr);
    };
    painter->save();
    painter->setClipRect(toPainter(area), Qt::IntersectClip);
    const std::vector<QRect> opaque =
        m_scene->compose(painter, QRectF(target), toPainter(area), Scene::Layer::WithoutDragged, m_fresh);
    m_fresh = false;
    // (Areas painted again come in pieces; a long drag would leave many.)
    constexpr size_t kMostOpaque = 1000;
    std::erase_if(m_opaque, [&](const QRect& r) { return r.intersects(area); });
    m_opaque.insert(m_opaque.end(), opaque.begin(), opaque.end());
    if (m_opaque.size() > kMostOpaque)
        m_opaque.clear();
    if (m_spriteValid && !m_sprite.isNull()) {
        const QRect at = spriteArea();
        const QRect part = at & area;
        if (!part.isEmpty())
            painter->drawImage(toPainter(part), m_sprite, QRectF(part.translated(-at.topLeft())));
    }
    painter->restore();
}

void SceneCache::release()
{
    m_sprite = QImage();
    m_spriteValid = false;
    m_dragPath.clear();
    m_all = true;
    m_scene->releaseImages();
    m_opaque.clear();
    m_fresh = true;  // (the window's pixels too, as a rule)
    giveBackFreedMemory();
}
