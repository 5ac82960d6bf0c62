// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintQueue.h"

#include <QPrinter>

#include <cups/cups.h>

#include <algorithm>

namespace {

// The highest job number on the destination, any state, any user (0: none).
// Numbers grow on a scheduler, so a job made later has a higher one.
int lastJob(const QByteArray& destination, ipp_jstate_t* state = nullptr, int after = 0)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, destination.constData(), 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id > last) {
            last = jobs[i].id;
            if (state)
                *state = jobs[i].state;
        }
    }
    if (n > 0)
        cupsFreeJobs(n, jobs);
    return last > after ? last : 0;
}

bool unreachable(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// Whether the scheduler takes connections (libcups says "not found" of a
// destination also when it could not ask).
bool schedulerAnswers()
{
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString noAnswer()
{
    return QStringLiteral("Il servizio di stampa del computer non risponde.");
}

QString notAccepting(const QString& destination)
{
    return QStringLiteral("La stampante \"%1\" non accetta lavori di stampa.").arg(destination);
}

} // namespace

PrintQueue::PrintQueue(const QPagedPaintDevice& device)
{
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    if (!printer || printer->outputFormat() != QPrinter::NativeFormat)
        return;
    m_queue = true;
    // "name/instance": jobs go to the destination, the instance only holds options
    const QString name = printer->printerName();
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    m_destination = slash < 0 ? name : name.left(slash);
    m_instance = slash < 0 ? QString() : name.mid(slash + 1);
}

bool PrintQueue::fail(const QString& why)
{
    m_reason = why;
    return false;
}

bool PrintQueue::ready()
{
    m_reason.clear();
    m_jobId = 0;
    if (!m_queue)
        return true;
    if (m_destination.isEmpty())
        return fail(QStringLiteral("Non è stata scelta nessuna stampante."));
    const QByteArray name = m_destination.toUtf8();
    const QByteArray instance = m_instance.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         m_instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        if (!schedulerAnswers())
            return fail(noAnswer());
        return fail(QStringLiteral("La stampante \"%1\" non c'è più nel computer.").arg(m_destination));
    }
    // Options the scheduler gives of its queues; a destination found on the
    // network before it has a queue may give neither, and is then tried.
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    const bool stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    if (refuses)
        return fail(notAccepting(m_destination));
    if (stopped)
        return fail(QStringLiteral("La stampante \"%1\" è ferma: non stampa finché non viene riavviata.")
                        .arg(m_destination));
    m_lastJobBefore = lastJob(name);
    if (unreachable(cupsLastError()))
        return fail(noAnswer());
    return true;
}

bool PrintQueue::accepted(bool ended)
{
    m_reason.clear();
    m_jobId = 0;
    if (!ended)
        return fail(QStringLiteral("La stampa non è stata completata."));
    if (!m_queue)
        return true;
    // Qt's back end sent the job from this thread just now: libcups keeps the
    // scheduler's answer to it until the next request.
    const ipp_status_t answer = cupsLastError();
    if (answer > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (answer == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            return fail(notAccepting(m_destination));
        if (unreachable(answer))
            return fail(noAnswer());
        return fail(QStringLiteral("La stampante \"%1\" ha rifiutato il lavoro (%2).")
                        .arg(m_destination, QString::fromUtf8(cupsLastErrorString())));
    }
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    const int job = lastJob(m_destination.toUtf8(), &state, m_lastJobBefore);
    if (job == 0)
        return fail(QStringLiteral("Il lavoro non è arrivato alla stampante \"%1\".").arg(m_destination));
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        return fail(
            QStringLiteral("Il lavoro per la stampante \"%1\" è stato annullato.").arg(m_destination));
    m_jobId = job;
    return true;
}
