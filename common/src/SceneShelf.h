// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the scene player (not for the programs): the shelf of movies read.
// A movie file is read once while it stays the same (time and size): opening
// it again copies the tree read, which shares its paths with it.  A program
// names the movies its windows will open (Scene::preload()): they are read
// at once on a thread of their own and kept for as long as the program runs,
// so that opening a window finds its movie read.  Other movies are kept
// while they are among the last few opened.

#include "SceneNode.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>
#include <memory>

// A movie as read from its file, kept on the shelf and copied into scenes.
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

namespace SceneShelf {

// The file of a movie: ".swf" is read as the ".svg" beside it, and the
// name is matched without regard to case.
QString movieFile(const QString& path);
// The movie read from file (an existing file's path): taken from the shelf
// when it is there and the file is the same (waiting for a reading under
// way), read now otherwise; kept on the shelf for the next time.  Null when
// the file cannot be read.
std::shared_ptr<ReadMovie> readMovie(const QString& file);
// A copy of a tree read, linked as the reader links it.
std::unique_ptr<SceneNode> copyTree(const SceneNode* from);
// Gives every shape of the tree paths of its own (copies made by <use>
// share theirs; so do copies of a tree read): shapes are drawn on several
// threads at once, and a path keeps caches it fills while it is drawn.
void ownPaths(SceneNode* n);
// Lays out the text of the tree (the thread of the windows only: fonts).
void layOutText(SceneNode* n);

} // namespace SceneShelf
