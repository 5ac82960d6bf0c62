// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageFiles.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Opens a picture for the overlay without holding up the windows: the file
// is read (and a metafile drawn by its helper process) on a thread of its
// own, and the result comes back as a signal on the thread that owns the
// loader.
//
// How a window uses it
// --------------------
// start() with the chosen file; busyChanged(true) comes at once (show the
// busy cursor), then, once the picture is ready or refused, finished() and
// busyChanged(false).  cancel() (Esc, the window closing) gives the load up:
// its helper process is killed at once and nothing more is delivered.  A
// start() while a load runs gives that load up first: only the latest
// choice is delivered.  Until finished() the window changes nothing, so the
// drawing and the overlay stay as they were.
//
// Destroying the loader gives up a running load as cancel() does; it waits
// for the worker at most a moment (the helper is killed at once, and a file
// read that hangs is left behind rather than freezing the program).
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    void start(const QString& fileName);
    void cancel();
    bool busy() const { return m_job != nullptr; }

signals:
    void busyChanged(bool busy);
    // A picture (kind Picture) or a refusal with its message (Refused);
    // never a cancelled load.
    void finished(const ImageFiles::LoadResult& result);

private:
    struct Job;
    void deliver(const std::shared_ptr<Job>& job, ImageFiles::LoadResult result);
    void giveUp();

    std::shared_ptr<Job> m_job;                  // the load running, if any
    std::vector<std::shared_ptr<Job>> m_started; // every worker that may still run
};
