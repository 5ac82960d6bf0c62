// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The print system (the CUPS scheduler, asked through libcups directly or
// through Qt's print support, which asks libcups) is asked only from a thread
// of its own, never from a window's: a scheduler that is busy, paused or hung
// must not freeze a window, and libcups waits up to a minute for each answer
// (one question of Qt's can be several requests, and a timeout set on a
// connection does not bound them all).
//
// A window hands its question to ask() or run() and waits for it with a bound:
//
//     const auto names = PrintSystem::ask<QStringList>([] { return QPrinterInfo::availablePrinterNames(); });
//     if (!names)
//         ... report PrintSystem::noAnswer() ...
//
// While it waits, the windows are painted and the program's timers, sounds
// and speech go on; clicks and keys are dropped (not kept for later) and the
// pointer is busy.  The wait ends when the request is done, or when the
// print thread has been inside one request for answerMs: the scheduler does
// not answer.  The request then goes on alone on the print thread and learns
// that it was given up (Request::finish() is false), so that it can drop or
// undo what it still does.
//
// There is one print thread and it runs one request at a time: a scheduler
// that never answers holds that one thread, never more.  A request made
// while the thread is held waits behind it and, once its window has given
// up, is dropped without being run.
//
// What a request uses must be its own (captured by value): its window may
// have stopped waiting for it long before it ends.
namespace PrintSystem {

// How long a window waits for one request of the print thread.
inline constexpr int answerMs = 3000;

// The reason given when the print system does not answer.
QString noAnswer();

// What a request sees of the window waiting for it.
class Request
{
public:
    struct State;
    explicit Request(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    // The window has stopped waiting.
    bool abandoned() const;
    // The request has done what its window waits for.  False when the window
    // had already given up: what the request made is then to be undone.
    // Called by run() after the request if the request did not.
    bool finish();

private:
    std::shared_ptr<State> m_state;
};

// Runs request on the print thread and waits for it (see above).  True when
// it was done; false when the print system did not answer in time.  On the
// print thread itself the request runs at once.
bool run(const std::function<void(Request&)>& request);

// A question for the print system: its answer, or nothing when the print
// system did not answer in time.
template <typename T>
std::optional<T> ask(std::function<T()> question)
{
    auto answer = std::make_shared<std::optional<T>>();
    if (!run([answer, question](Request&) { *answer = question(); }))
        return std::nullopt;
    return *answer;
}

// Runs work on the print thread ms from now, with no window waiting for it
// (following a job).  It counts as a request: a window asking meanwhile
// waits behind it, with the same bound.
void after(int ms, std::function<void()> work);

// Runs f on the windows' thread, once no window waits for the print system
// (a message about a job: a wait drops clicks and keys).  Dropped when the
// program ends first.
void toWindows(std::function<void()> f);

} // namespace PrintSystem
