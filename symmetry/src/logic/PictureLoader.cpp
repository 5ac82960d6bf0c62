// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoader.h"

#include "ConfinedRun.h"
#include "cGdiPlus.h"

#include <QMutex>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// How long a loader that goes away waits for its workers at most.
constexpr auto WorkerWait = std::chrono::seconds(3);
} // namespace

struct PictureLoader::Job
{
    QString fileName;
    ConfinedRun::Cancel cancel;
    // The loader that wants the result; null once it gave the job up.
    QMutex ownerLock;
    PictureLoader* owner = nullptr;
    // Set when the worker is through.
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
};

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent)
{
}

PictureLoader::~PictureLoader()
{
    giveUp();
    const auto until = std::chrono::steady_clock::now() + WorkerWait;
    for (const std::shared_ptr<Job>& job : m_started) {
        std::unique_lock<std::mutex> lock(job->doneLock);
        job->doneSignal.wait_until(lock, until, [&] { return job->done; });
    }
}

void PictureLoader::start(const QString& fileName)
{
    const bool wasBusy = busy();
    giveUp();
    std::erase_if(m_started, [](const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(job->doneLock);
        return job->done;
    });

    auto job = std::make_shared<Job>();
    job->fileName = fileName;
    job->owner = this;
    m_job = job;
    m_started.push_back(job);
    std::thread([job] {
        ImageFiles::LoadResult result;
        {
            cGdiPlus codec;
            result = ImageFiles::load(job->fileName, codec, &job->cancel);
        }
        {
            QMutexLocker lock(&job->ownerLock);
            if (job->owner && !job->cancel.cancelled()) {
                PictureLoader* owner = job->owner;
                // Queued to the loader's thread; dropped there if the loader
                // is destroyed first.
                QMetaObject::invokeMethod(
                    owner, [owner, job, result = std::move(result)]() mutable { owner->deliver(job, std::move(result)); },
                    Qt::QueuedConnection);
            }
        }
        std::lock_guard<std::mutex> lock(job->doneLock);
        job->done = true;
        job->doneSignal.notify_all();
    }).detach();
    if (!wasBusy) emit busyChanged(true);
}

void PictureLoader::cancel()
{
    if (!busy()) return;
    giveUp();
    emit busyChanged(false);
}

void PictureLoader::giveUp()
{
    if (!m_job) return;
    {
        QMutexLocker lock(&m_job->ownerLock);
        m_job->owner = nullptr;
    }
    m_job->cancel.cancel();
    m_job.reset();
}

void PictureLoader::deliver(const std::shared_ptr<Job>& job, ImageFiles::LoadResult result)
{
    if (job != m_job) return; // given up meanwhile
    m_job.reset();
    // The cursor first: a refusal's message box waits for the user.
    emit busyChanged(false);
    if (result.kind != ImageFiles::LoadResult::Cancelled) emit finished(result);
}
