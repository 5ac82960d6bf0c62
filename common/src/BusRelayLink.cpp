// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusRelayLink.h"

#include "BusMessage.h"

#include <algorithm>
#include <functional>

namespace {

// The longest handshake line taken (libdbus's own limit is lower).
constexpr std::size_t maxLine = 16384;
// How many calls answered here are remembered, so that their late replies
// are dropped.
constexpr std::size_t maxAnswered = 4096;

// How many of the relay's own Pings are remembered, so that their replies
// are kept from the program.
constexpr std::size_t maxProbes = 64;
// How many services are remembered as silent at once.
constexpr std::size_t maxSlowDestinations = 64;

// A Ping whose reply has not come in this long is not waited for any more
// (libdbus gives up a call then).
constexpr std::int64_t probeForgottenMs = 25000;

// The error names of the relay's own replies: noReply once a call's time has run out, disconnected
// once the bus's side has ended; answerCall picks the text of its reply by which of the two it is
// given.
constexpr std::string_view noReply = "org.freedesktop.DBus.Error.NoReply";
constexpr std::string_view disconnected = "org.freedesktop.DBus.Error.Disconnected";
// The destination of the relay's own Ping, sent by tick to find out whether the bus still answers.
constexpr std::string_view busName = "org.freedesktop.DBus";

// substr clamps to the length of s, so a shorter s compares unequal; an empty prefix matches
// anything.
bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

// m_lastFromBus starts at construction, so the first Ping is measured from the link's start and
// not from zero.
BusRelayLink::BusRelayLink(std::int64_t now, Limits limits)
    : m_limits(limits), m_handshakeDeadline(now + limits.handshakeMs), m_lastFromBus(now)
{
}

// Only the first reason is kept and logged; later calls return at once, and an empty reason is
// recorded as "ended".
void BusRelayLink::end(std::string reason)
{
    if (ended())
        return;
    m_endReason = reason.empty() ? std::string("ended") : std::move(reason);
    event("link ended: " + m_endReason);
}

// Before the bus's first message the link ends as a whole; after it, the relay answers in the
// bus's place from then on.
void BusRelayLink::busEnded(std::string reason)
{
    if (ended() || m_busGone)
        return;
    if (!m_established) {
        end(std::move(reason));
        return;
    }
    m_busGone = true;
    event("the bus's side ended: " + reason + "; the relay answers for it");
    // answerGone erases each entry it is given, so taking begin() each time empties m_waiting.
    while (!m_waiting.empty())
        answerGone(m_waiting.begin()->first, m_lastFromBus);
    m_fromBus.clear();
    m_toBus.clear();
    m_toBusSent = 0;
}

void BusRelayLink::event(std::string text)
{
    m_events.push_back(std::move(text));
}

// Swapping hands the events over and leaves the link's list empty for the next round.
std::vector<std::string> BusRelayLink::takeEvents()
{
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

void BusRelayLink::queue(std::string& to, std::string_view bytes)
{
    to.append(bytes.data(), bytes.size());
}

// Sent bytes are skipped by an offset, not erased at each send; the front is cut only once more
// than 64 KiB and more than half has gone. With 200 KiB queued, 120 KiB sent cuts it (120 > 100);
// 80 KiB sent keeps it (80 is not more than 100).
void BusRelayLink::compact(std::string& buffer, std::size_t& sent)
{
    if (sent == buffer.size()) {
        buffer.clear();
        sent = 0;
    } else if (sent > (std::size_t(64) << 10) && sent > buffer.size() / 2) {
        buffer.erase(0, sent);
        sent = 0;
    }
}

void BusRelayLink::sentToProgram(std::size_t n)
{
    // n is clamped to what toProgram() returns, so the offset never runs past the buffer.
    m_toProgramSent += std::min(n, toProgram().size());
    compact(m_toProgram, m_toProgramSent);
}

void BusRelayLink::sentToBus(std::size_t n)
{
    m_toBusSent += std::min(n, toBus().size());
    compact(m_toBus, m_toBusSent);
}

// One chunk can end the handshake and begin the messages, so m_programBegun is checked again after
// programLines. A full queue to the bus counts as the bus gone; a full queue to the program ends
// the link.
void BusRelayLink::fromProgram(std::string_view bytes, std::int64_t now)
{
    if (ended())
        return;
    m_fromProgram.append(bytes.data(), bytes.size());
    if (!m_programBegun)
        programLines(now);
    if (m_programBegun && !ended())
        programMessages(now);
    if (!ended() && toBus().size() > m_limits.maxQueued)
        busEnded("the bus took nothing of what the program sent for too long");
    if (!ended() && toProgram().size() > m_limits.maxQueued)
        end("the program took nothing of what it was sent for too long");
    tick(now);
}

void BusRelayLink::fromBus(std::string_view bytes, std::int64_t now)
{
    if (ended() || m_busGone)
        return;
    // Any byte from the bus shows that it answers: the Ping is not waited on any more, and the
    // silent mode ends.
    if (!bytes.empty()) {
        m_lastFromBus = now;
        m_probing = false;
        if (m_busSilent) {
            // The bus is back: the calls made meanwhile get their whole time.
            m_busSilent = false;
            event("the bus answers again");
        }
    }
    m_fromBus.append(bytes.data(), bytes.size());
    if (!m_busBegun)
        busLines(now);
    if (m_busBegun && !ended())
        busMessages();
    tick(now);
}

// m_answers holds the handshake answers in the program's order: nullopt for a line that the bus
// must answer, a text for one answered here. A local answer is held back until every bus answer
// before it has come, so the program reads them in order.
void BusRelayLink::answerLocally()
{
    while (!m_answers.empty() && m_answers.front()) {
        queue(m_toProgram, *m_answers.front());
        m_answers.pop_front();
    }
}

// The first byte must be the credentials NUL, passed on to the bus; then lines are read until
// BEGIN. Only what was parsed is erased, so a partial line waits for more bytes.
void BusRelayLink::programLines(std::int64_t now)
{
    std::size_t at = 0;
    if (!m_credentialsByte) {
        if (m_fromProgram.empty())
            return;
        if (m_fromProgram[0] != '\0') {
            end("the program's handshake did not begin with its credentials byte");
            return;
        }
        queue(m_toBus, std::string_view("\0", 1));
        m_credentialsByte = true;
        at = 1;
    }
    while (!m_programBegun) {
        const std::optional<std::string_view> next =
            handshakeLine(m_fromProgram, at, "a handshake line of the program too long");
        if (!next)
            break;
        const std::string_view line = *next;
        if (line == "BEGIN") {
            queue(m_toBus, "BEGIN\r\n");
            m_programBegun = true;
            // With no answer outstanding, whatever the bus sends next is already a message.
            if (m_answers.empty())
                m_busBegun = true;
        } else if (startsWith(line, "NEGOTIATE_UNIX_FD")) {
            m_answers.emplace_back("ERROR\r\n");
            answerLocally();
        } else {
            queue(m_toBus, line);
            queue(m_toBus, "\r\n");
            // The deadline starts only when no bus line is awaited already; with one outstanding,
            // the earlier deadline stays.
            if (std::none_of(m_answers.begin(), m_answers.end(), [](const auto& a) { return !a; }))
                m_handshakeDeadline = now + m_limits.handshakeMs; // the bus's line is due from now
            m_answers.emplace_back(std::nullopt);
        }
    }
    m_fromProgram.erase(0, at);
}

// The view points into buffer, so callers queue it before erasing; at moves past the CRLF. More
// than maxLine bytes without a CRLF ends the link.
std::optional<std::string_view> BusRelayLink::handshakeLine(const std::string& buffer, std::size_t& at,
                                                           const char* tooLong)
{
    const std::size_t eol = buffer.find("\r\n", at);
    if (eol == std::string::npos) {
        if (buffer.size() - at > maxLine)
            end(tooLong);
        return std::nullopt;
    }
    const std::string_view line = std::string_view(buffer).substr(at, eol - at);
    at = eol + 2;
    return line;
}

// Each bus line must answer a nullopt at the front of m_answers; anything else ends the link.
// Local answers behind it are released at once.
void BusRelayLink::busLines(std::int64_t now)
{
    std::size_t at = 0;
    while (!m_busBegun && !ended()) {
        const std::optional<std::string_view> next =
            handshakeLine(m_fromBus, at, "a handshake line of the bus too long");
        if (!next)
            break;
        const std::string_view line = *next;
        if (m_answers.empty() || m_answers.front()) {
            end("the bus said something in the handshake that was not asked");
            break;
        }
        // With a guid in the address, an OK line must carry exactly that id.
        if (!m_expectedGuid.empty() && startsWith(line, "OK ") && line.substr(3) != m_expectedGuid) {
            end("the bus's id is not the one its address gives");
            break;
        }
        queue(m_toProgram, line);
        queue(m_toProgram, "\r\n");
        m_answers.pop_front();
        answerLocally();
        m_handshakeDeadline = now + m_limits.handshakeMs; // the next line of the bus, if one is asked
        if (m_programBegun && m_answers.empty())
            m_busBegun = true;
    }
    // The erase is bounded by the buffer's size, since the loop can stop on end() with at
    // unchanged.
    m_fromBus.erase(0, std::min(at, m_fromBus.size()));
}

// BusMessage::read frames one message at the offset: Partial keeps the rest for later, Broken ends
// the side it came from (the bus's by busEnded, so an established link lives on). When take
// returns false nothing is erased.
void BusRelayLink::eachMessage(std::string& buffer, const char* from,
                               const std::function<bool(const BusMessage::Header&, std::string_view)>& take)
{
    const std::string_view all(buffer);
    std::size_t at = 0;
    while (true) {
        BusMessage::Header h;
        const BusMessage::Framing f = BusMessage::read(all.substr(at), &h);
        if (f == BusMessage::Framing::Partial)
            break;
        if (f == BusMessage::Framing::Broken) {
            const std::string reason = std::string(from) + " sent something that is not a message";
            // The buffer's address tells which side sent the bytes.
            if (&buffer == &m_fromBus)
                busEnded(reason);
            else
                end(reason);
            return;
        }
        if (!take(h, all.substr(at, h.length)))
            return;
        at += h.length;
    }
    buffer.erase(0, at);
}

void BusRelayLink::programMessages(std::int64_t now)
{
    eachMessage(m_fromProgram, "the program", [this, now](const BusMessage::Header& h, std::string_view bytes) {
        // Only calls that expect a reply and have a serial are timed. An IBus ProcessKeyEvent is
        // marked so that, with the bus gone, it is answered false rather than with an error.
        const bool call = h.type == BusMessage::MethodCall && !(h.flags & BusMessage::noReplyExpected) && h.serial != 0;
        if (call)
            m_waiting[h.serial] = Waiting{now, h.destination,
                                          h.interface == "org.freedesktop.IBus.InputContext"
                                              && h.member == "ProcessKeyEvent"};
        // With the bus gone, every message of the program is dropped and each call is answered
        // here at once.
        if (m_busGone) {
            if (call)
                answerGone(h.serial, now);
            return true;
        }
        queue(m_toBus, bytes);
        return true;
    });
}

void BusRelayLink::busMessages()
{
    eachMessage(m_fromBus, "the bus", [this](const BusMessage::Header& h, std::string_view bytes) {
        const bool reply = h.type == BusMessage::MethodReturn || h.type == BusMessage::Error;
        // An error to a waiting call before anything else from the bus means the bus refused the
        // Hello: the link ends and the rest is left unread.
        if (!m_established && h.type == BusMessage::Error && m_waiting.count(h.replySerial)) {
            end("the bus refused the program's first call");
            return false;
        }
        m_established = true;
        if (reply && h.replySerial != 0) {
            // A reply to a waiting call clears its destination from the slow ones; a reply to a
            // Ping of the relay is kept from the program; a late reply to a call answered here is
            // dropped.
            if (const auto w = m_waiting.find(h.replySerial); w != m_waiting.end()) {
                m_slowDestinations.erase(w->second.destination);
                m_waiting.erase(w);
            } else if (m_probes.erase(h.replySerial)) {
                if (h.replySerial == m_probeWaiting)
                    m_probeWaiting = 0;
                return true; // the relay's own Ping answered
            } else if (const auto a = m_answered.find(h.replySerial); a != m_answered.end()) {
                m_slowDestinations.erase(a->second);
                m_answered.erase(a);
                event("the late reply to call " + std::to_string(h.replySerial) + " dropped");
                return true;
            }
        }
        queue(m_toProgram, bytes);
        return true;
    });
}

// With no window time set no call is timed. Otherwise a call waits from the later of its sending
// and that time: sent at 1000 with the time at 1300, its wait begins at 1300.
std::int64_t BusRelayLink::waitBegan(const Waiting& w) const
{
    if (!m_window)
        return -1;
    return std::max(w.sentAt, *m_window);
}

// The Hello is timed from its sending alone, by handshakeMs. Other calls get silentAnswerMs when
// the bus is silent or their destination already let a call run out, and serviceAnswerMs
// otherwise.
std::int64_t BusRelayLink::answerAt(const Waiting& w) const
{
    if (!m_established) // the Hello: the window waits while Qt connects
        return w.sentAt + m_limits.handshakeMs;
    const std::int64_t began = waitBegan(w);
    if (began < 0)
        return -1;
    const bool soon = m_busSilent || m_slowDestinations.count(w.destination);
    return began + (soon ? m_limits.silentAnswerMs : m_limits.serviceAnswerMs);
}

// The earliest sending time of a waiting call, or -1; the relay uses it to decide when to ask the
// window's thread whether it turns.
std::int64_t BusRelayLink::oldestAnswerableCall() const
{
    if (!m_established || m_busGone || ended())
        return -1;
    std::int64_t oldest = -1;
    for (const auto& [serial, waiting] : m_waiting)
        if (oldest < 0 || waiting.sentAt < oldest)
            oldest = waiting.sentAt;
    return oldest;
}

bool BusRelayLink::probeWaiting(std::int64_t now) const
{
    return m_probeWaiting != 0 && now - m_probeSentAt < probeForgottenMs;
}

// A Ping is sent only when its reply could be read; it falls due probeMs after the later of the
// oldest wait and the last byte from the bus, not before an unanswered Ping is forgotten, and no
// sooner than probeEveryMs after the last one.
std::int64_t BusRelayLink::probeDue() const
{
    if (!m_established || m_busGone || !takesFromBus())
        return -1;
    // The wait the window has had longest.
    std::int64_t began = -1;
    for (const auto& [serial, waiting] : m_waiting) {
        const std::int64_t b = waitBegan(waiting);
        if (b >= 0 && (began < 0 || b < began))
            began = b;
    }
    if (began < 0)
        return -1;
    std::int64_t due = std::max(began, m_lastFromBus) + m_limits.probeMs;
    if (m_probeSentAt >= 0) {
        if (m_probeWaiting != 0)
            due = std::max(due, m_probeSentAt + probeForgottenMs);
        due = std::max(due, m_probeSentAt + m_limits.probeEveryMs);
    }
    return due;
}

void BusRelayLink::answerGone(std::uint32_t serial, std::int64_t now)
{
    const auto it = m_waiting.find(serial);
    if (it == m_waiting.end())
        return;
    if (!it->second.keyQuestion) {
        answerCall(serial, disconnected, " (the bus gone)", now);
        return;
    }
    // No input method takes the key: it goes to the window as it is.
    if (++m_serial == 0)
        ++m_serial;
    // The relay's own serial is the message's, and the call's serial goes in as the one replied
    // to.
    queue(m_toProgram, BusMessage::booleanReply(m_serial, serial, false));
    m_waiting.erase(it);
    event("call " + std::to_string(serial) + " answered: the key not taken (the bus gone)");
}

void BusRelayLink::answerCall(std::uint32_t serial, std::string_view error, const std::string& why, std::int64_t now)
{
    const auto it = m_waiting.find(serial);
    if (it == m_waiting.end())
        return;
    const std::int64_t waited = now - it->second.sentAt;
    if (++m_serial == 0)
        ++m_serial;
    queue(m_toProgram, BusMessage::errorReply(m_serial, serial, error,
                                              error == disconnected
                                                  ? "The connection to the bus has ended (relay of the program)"
                                                  : "The bus did not answer in time (relay of the program)"));
    // The answered serials are remembered, the oldest dropped past maxAnswered, so a reply coming
    // later is dropped and not delivered twice.
    m_answered[serial] = it->second.destination;
    m_answeredOrder.push_back(serial);
    while (m_answeredOrder.size() > maxAnswered) {
        m_answered.erase(m_answeredOrder.front());
        m_answeredOrder.pop_front();
    }
    m_waiting.erase(it);
    // The event names the last part of the error, as NoReply or Disconnected.
    event("call " + std::to_string(serial) + " answered " + std::string(error.substr(error.rfind('.') + 1))
          + (error == disconnected ? std::string() : " after " + std::to_string(waited) + " ms") + why);
}

void BusRelayLink::answerDue(std::int64_t now)
{
    // (A call answered here can make others due: those to the same
    // destination, or all, once the bus is found silent.)
    while (true) {
        std::vector<std::uint32_t> serials;
        for (const auto& [serial, waiting] : m_waiting)
            if (const std::int64_t at = answerAt(waiting); at >= 0 && at <= now)
                serials.push_back(serial);
        if (serials.empty())
            return;
        // The bus has said nothing in a whole wait of the window, though the
        // relay asked it: it is silent, not (only) the service.
        if (!m_busSilent && m_probing && takesFromBus()
            && std::any_of(serials.begin(), serials.end(), [this, now](std::uint32_t serial) {
                   const std::int64_t began = waitBegan(m_waiting[serial]);
                   return m_lastFromBus < began && now - began >= m_limits.serviceAnswerMs;
               })) {
            m_busSilent = true;
            event("the bus silent " + std::to_string(now - m_probeSentAt) + " ms after the relay's Ping");
            continue;
        }
        for (const std::uint32_t serial : serials) {
            if (m_busSilent) {
                answerCall(serial, noReply, " (the bus silent)", now);
                continue;
            }
            // The destination alone is taken as silent: later calls to it get silentAnswerMs,
            // which is why the loop looks again.
            const std::string destination = m_waiting[serial].destination;
            answerCall(serial, noReply, " (" + (destination.empty() ? std::string("no destination") : destination)
                                            + " silent, the bus answering)", now);
            // The set is cleared as a whole once full rather than trimmed.
            if (m_slowDestinations.size() >= maxSlowDestinations)
                m_slowDestinations.clear();
            m_slowDestinations.insert(destination);
        }
    }
}

void BusRelayLink::tick(std::int64_t now)
{
    if (ended())
        return;
    // m_endedInSilence tells the relay that the bus hung, so the next link to it gets
    // silentAnswerMs for each answer.
    const bool awaitingLine = std::any_of(m_answers.begin(), m_answers.end(), [](const auto& a) { return !a; });
    if (awaitingLine && now >= m_handshakeDeadline) {
        m_endedInSilence = true;
        end("the bus did not answer the handshake in " + std::to_string(m_limits.handshakeMs) + " ms");
        return;
    }
    if (m_busGone)
        return;
    // Before the first message from the bus only the Hello is waiting, and an unanswered Hello
    // ends the link rather than being answered here.
    if (!m_established) {
        for (const auto& [serial, waiting] : m_waiting)
            if (answerAt(waiting) <= now) {
                // The bus has not answered the first call, the client's
                // Hello: the connection fails as a whole.  (Qt lets go of a
                // connection whose Hello got an error without closing it
                // first, which libdbus takes as a fatal fault of the program.)
                m_endedInSilence = true;
                end("the bus did not answer the program's first call in " + std::to_string(now - waiting.sentAt)
                    + " ms");
                return;
            }
        return;
    }
    answerDue(now);
    const std::int64_t probe = probeDue();
    if (probe >= 0 && now >= probe) {
        // Ping serials count down, skipping 0 and any serial of a call still waiting, so that a
        // reply is not taken for the wrong one.
        do {
            if (--m_probeSerial == 0)
                --m_probeSerial;
        } while (m_waiting.count(m_probeSerial));
        // The remembered Pings are cleared as a whole once maxProbes is reached.
        if (m_probes.size() >= maxProbes)
            m_probes.clear();
        m_probes.insert(m_probeSerial);
        queue(m_toBus, BusMessage::methodCall(m_probeSerial, busName, "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus.Peer", "Ping"));
        m_probeSentAt = now;
        m_probeWaiting = m_probeSerial;
        m_probing = true;
    }
}

// The earliest time at which tick has work: an awaited handshake line, a call falling due, or a
// Ping; -1 when none. The relay bounds its poll by it.
std::int64_t BusRelayLink::nextDeadline() const
{
    if (ended() || m_busGone)
        return -1;
    std::int64_t next = -1;
    const auto consider = [&next](std::int64_t t) {
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    };
    if (std::any_of(m_answers.begin(), m_answers.end(), [](const auto& a) { return !a; }))
        consider(m_handshakeDeadline);
    for (const auto& [serial, waiting] : m_waiting)
        consider(answerAt(waiting));
    consider(probeDue());
    return next;
}
