// SPDX-License-Identifier: GPL-3.0-or-later
// The images a scene keeps of its clips (see SceneClipImages.h): what a run
// shows, the count of changes that tells a picture of a subtree still good,
// and the images of movies no longer shown, parked for the same movie shown
// again.
#include "SceneClipImages.h"

#include "Scene.h"
#include "ScenePrivate.h"
#include "SceneShelf.h"

#include <algorithm>

namespace SceneClipImages {

namespace {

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

} // namespace

void touch(SceneNode* n, bool self)
{
    // Numbers never given before: a picture kept from another copy of the
    // movie is good only for a clip that still has the file's drawing (0).
    static quint64 last = 0;
    const quint64 serial = ++last;
    for (SceneNode* a = self ? n : n->parent; a; a = a->parent)
        a->drawSerial = serial;
}

bool showsFrames(const SceneNode* n, const SceneNode* clip)
{
    if (n->frame >= 0 && n->frameOwner == clip)
        return true;
    for (const auto& c : n->children)
        if (showsFrames(c.get(), clip))
            return true;
    return false;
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

} // namespace SceneClipImages

void Scene::Private::releaseImages()
{
    if (!images.empty())
        SceneClipImages::parkImages(read, std::move(images));
    images.clear();
}

void Scene::releaseImages()
{
    d->releaseImages();
}

void Scene::forgetKeptImages()
{
    SceneClipImages::parkedImages().clear();
}
