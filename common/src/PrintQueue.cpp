// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintQueue.h"

#include "PrintSystem.h"

#include <QDeadlineTimer>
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

QString stoppedPrinter(const QString& destination)
{
    return QStringLiteral("La stampante \"%1\" è ferma: non stampa finché non viene riavviata.").arg(destination);
}

QString cancelledJob(const QString& destination)
{
    return QStringLiteral("Il lavoro per la stampante \"%1\" è stato annullato.").arg(destination);
}

// A sentence about a printer, with what the printer said last, when it said
// something, before its full stop.
QString withMessage(const QString& sentence, const QString& message)
{
    QString s = sentence;
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    const QString said = message.trimmed();
    return said.isEmpty() ? s + QLatin1Char('.') : s + QStringLiteral(" (") + said + QStringLiteral(").");
}

// The state of the destination: stopped or not, and its message.
struct PrinterNews
{
    bool stopped = false;
    QString message;
};

// Asks the scheduler for two attributes of a printer or a job (resource: its
// path, "/printers/NAME" or "/jobs/ID"); its answer, or null.
ipp_t* askAttributes(ipp_op_t operation, const char* uriAttribute, const QByteArray& resource,
                     const char* first, const char* second)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                    resource.constData());
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriAttribute, nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const char* const wanted[] = {first, second};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    return cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
}

QString textOf(ipp_t* response, const char* attribute)
{
    ipp_attribute_t* a = ippFindAttribute(response, attribute, IPP_TAG_TEXT);
    return a ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
}

PrinterNews askPrinter(const QString& destination)
{
    PrinterNews news;
    ipp_t* response = askAttributes(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                    "/printers/" + destination.toUtf8(), "printer-state", "printer-state-message");
    if (response && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            news.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        news.message = textOf(response, "printer-state-message");
    }
    ippDelete(response);
    return news;
}

// What the scheduler says of one job.
struct JobNews
{
    enum { NoAnswer, Known, Gone } answer = NoAnswer;
    int state = IPP_JSTATE_PENDING;
    QString message; // the printer's message about it
};

JobNews askJob(int id)
{
    JobNews news;
    ipp_t* response = askAttributes(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "/jobs/" + QByteArray::number(id),
                                    "job-state", "job-printer-state-message");
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        news.answer = JobNews::Gone;
    } else if (response && status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            news.answer = JobNews::Known;
            news.state = ippGetInteger(a, 0);
        }
        news.message = textOf(response, "job-printer-state-message");
    }
    ippDelete(response);
    return news;
}

// One job being followed, on the print thread.
struct Following
{
    QString destination;
    int job = 0;
    std::function<void(const QString&)> failed;
    QDeadlineTimer until;
    int looks = 0;
};

// Why the job failed; empty while it may still come out.  over: it has come
// out or failed, or it cannot be followed any more.
QString look(Following& f, bool* over)
{
    *over = true;
    const JobNews news = askJob(f.job);
    if (news.answer == JobNews::Gone)
        return {};
    if (news.answer == JobNews::Known) {
        switch (news.state) {
        case IPP_JSTATE_COMPLETED:
            return {};
        case IPP_JSTATE_CANCELED:
            return cancelledJob(f.destination);
        case IPP_JSTATE_ABORTED:
            return withMessage(QStringLiteral("La stampante \"%1\" ha interrotto il lavoro.").arg(f.destination),
                               news.message);
        case IPP_JSTATE_STOPPED:
            return withMessage(QStringLiteral("La stampante \"%1\" ha fermato il lavoro.").arg(f.destination),
                               news.message);
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD: {
            // waiting on a printer that has stopped (after an error, as the
            // scheduler does by default) waits for someone to start it again
            const PrinterNews printer = askPrinter(f.destination);
            if (printer.stopped)
                return withMessage(stoppedPrinter(f.destination), printer.message);
            break;
        }
        default:
            break;
        }
    }
    *over = f.until.hasExpired();
    return {};
}

void followLater(const std::shared_ptr<Following>& f)
{
    // often at first, when most failures show, then less
    const int ms = f->looks < 40 ? 500 : 2000;
    PrintSystem::after(ms, [f] {
        ++f->looks;
        bool over = false;
        const QString why = look(*f, &over);
        if (!why.isEmpty()) {
            PrintSystem::toWindows([failed = f->failed, why] { failed(why); });
            return;
        }
        if (!over)
            followLater(f);
    });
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
        return fail(gone(m_destination));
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
        return fail(stoppedPrinter(m_destination));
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
        return fail(notCompleted());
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
        return fail(cancelledJob(m_destination));
    m_jobId = job;
    return true;
}

void PrintQueue::cancel()
{
    if (m_jobId > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_destination.toUtf8().constData(), m_jobId, 0);
}

QString PrintQueue::notCompleted()
{
    return QStringLiteral("La stampa non è stata completata.");
}

QString PrintQueue::gone(const QString& destination)
{
    return QStringLiteral("La stampante \"%1\" non c'è più nel computer.").arg(destination);
}

bool PrintQueue::print(const Job& job, QString* why)
{
    auto reason = std::make_shared<QString>();
    const bool answered = PrintSystem::run([reason, job](PrintSystem::Request& request) {
        std::unique_ptr<QPagedPaintDevice> printer = job.printer(reason.get());
        if (!printer) {
            if (reason->isEmpty())
                *reason = QStringLiteral("Non è stata scelta nessuna stampante.");
            return;
        }
        PrintQueue queue(*printer);
        if (!queue.ready()) {
            *reason = queue.reason();
            return;
        }
        if (request.abandoned())
            return; // its window has given up: nothing is sent
        *reason = job.print(*printer);
        if (!reason->isEmpty())
            return;
        if (!queue.accepted(true)) {
            *reason = queue.reason();
            return;
        }
        if (!request.finish()) {
            // sent after its window was told that it was not printed
            queue.cancel();
            return;
        }
        if (queue.jobId() > 0 && job.failedLater)
            follow(queue.destination(), queue.jobId(), job.failedLater);
    });
    const QString failed = answered ? *reason : PrintSystem::noAnswer();
    if (why)
        *why = failed;
    return failed.isEmpty();
}

void PrintQueue::follow(const QString& destination, int jobId, std::function<void(const QString&)> failed)
{
    auto f = std::make_shared<Following>();
    f->destination = destination;
    f->job = jobId;
    f->failed = std::move(failed);
    f->until = QDeadlineTimer(followMs);
    followLater(f);
}
