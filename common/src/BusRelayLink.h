// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BusMessage.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One connection of the program to a bus, as the relay between them sees it
// (BusRelay carries the bytes; this holds no socket and reads no clock: the
// caller gives the time in milliseconds).  It passes the bytes on both ways
// and sees to it that the program's window waits on the bus a bounded time,
// while every answer of a bus that answers in that time reaches the
// program, however late:
//
// - The handshake (the client's credentials byte and its authentication
//   lines, each answered by one line of the bus) goes through line by line.
//   Unix file descriptors are not passed through the relay: the client's
//   NEGOTIATE_UNIX_FD is answered ERROR here, and the bus never sees it.
//   When the bus has been reached, and each line of the bus has come, within
//   handshakeMs of being due, and the bus has answered the client's first
//   call (its Hello) within handshakeMs, the link goes on; otherwise it ends
//   and the client sees its connection fail, as it does when the bus refuses
//   the Hello.  (The window always waits while Qt connects.)
// - After BEGIN, messages, whole ones only, each way.  A call of the program
//   is answered here only while the window's thread waits (the caller says,
//   with windowWaits(), since when it has not turned; calls that nothing
//   waits for, as Qt asks an input method about keys, get their real answer
//   however late, as without the relay).  A call the window waits for gets
//   serviceAnswerMs from when the wait began; then it is answered here with
//   the error a call that times out gets (org.freedesktop.DBus.Error.NoReply)
//   and its real reply, when it comes, is dropped.
// - Whether the bus itself answers is asked of the bus: once the window has
//   waited on a call probeMs with nothing from the bus for as long, the
//   relay sends its own Ping to the bus (org.freedesktop.DBus, which
//   dbus-daemon and ibus-daemon both are), with a serial of its own, and
//   keeps its reply from the program: at most one Ping waits at a time, and
//   at most one goes in probeEveryMs.  Any byte from the bus is a sign of
//   life.  A call answered here while the bus has said nothing since the
//   wait began, though asked, finds the bus silent: the next calls the
//   window waits for get silentAnswerMs, until the bus sends anything again.
//   Otherwise the service was silent: the next calls to the same destination
//   get silentAnswerMs, until a reply comes from it again.  So a bus or a
//   service that hangs costs the window serviceAnswerMs once, and then
//   little more than a tenth of a second a wait.
// - When the bus's side ends after the bus's first message (it closed the
//   connection, also in the middle of a message, or sent what is not a
//   message), the program's side is not closed: the relay stands in for the
//   bus, and every call still waiting, and every call made later, is
//   answered at once: with org.freedesktop.DBus.Error.Disconnected, but for
//   an input method's question about a key (ibus's ProcessKeyEvent), which
//   gets "not taken", so that the key goes to the window as without an
//   input method (Qt drops a key whose question gets an error).  (Qt 6.4
//   never ends a call whose connection has gone, and aborts the program when
//   its own thread asks the bus something on a connection that has.)  Before
//   that first message, the link ends as a whole.
// - What one side sends and the other does not take is kept up to
//   maxQueued bytes; past that the link ends.
class BusRelayLink
{
public:
    struct Limits
    {
        int handshakeMs = 4000;
        int probeMs = 200;
        int probeEveryMs = 1000;
        int serviceAnswerMs = 4000;
        int silentAnswerMs = 100;
        std::size_t maxQueued = std::size_t(64) << 20;
    };

    // What the link knows of the window's thread: that it turns (nullopt),
    // or the time since which it has not (it waits, on a call of this link
    // or on anything else).  Where nothing tells, it waits on every call
    // from the moment the call is sent.
    using WindowState = std::optional<std::int64_t>;
    static constexpr std::int64_t waitsOnEveryCall = std::numeric_limits<std::int64_t>::min();

    BusRelayLink(std::int64_t now, Limits limits);
    explicit BusRelayLink(std::int64_t now) : BusRelayLink(now, Limits{}) {}

    // The server id the bus must give (from the address), or empty.
    void expectGuid(std::string guid) { m_expectedGuid = std::move(guid); }

    // Bytes read from the program's side or from the bus.
    void fromProgram(std::string_view bytes, std::int64_t now);
    void fromBus(std::string_view bytes, std::int64_t now);
    // Time has gone on: calls past their time are answered.
    void tick(std::int64_t now);
    // What is known of the window's thread from now on (tick() acts on it).
    void windowWaits(WindowState since) { m_window = since; }

    // What is to be written to each side, and how much of it was.
    std::string_view toProgram() const { return std::string_view(m_toProgram).substr(m_toProgramSent); }
    std::string_view toBus() const { return std::string_view(m_toBus).substr(m_toBusSent); }
    void sentToProgram(std::size_t n);
    void sentToBus(std::size_t n);

    // The bus may be read: what the program has yet to take is below the limit.
    bool takesFromBus() const { return toProgram().size() < m_limits.maxQueued; }

    // The link has ended (both sides are to be closed), and why.
    bool ended() const { return !m_endReason.empty(); }
    // It ended because the bus said nothing in the handshake in time.
    bool endedInSilence() const { return m_endedInSilence; }
    // The bus has answered the Hello.
    bool established() const { return m_established; }
    const std::string& endReason() const { return m_endReason; }
    void end(std::string reason);
    // The bus's side has ended: the link ends, or, once the bus has sent its
    // first message, goes on without the bus.
    void busEnded(std::string reason);
    // The link goes on without the bus (nothing more is sent to it).
    bool busGone() const { return m_busGone; }

    // When tick() next has something to do; -1: never.
    std::int64_t nextDeadline() const;
    // The handshake's end: the bus has to be reached and to have answered the
    // handshake by then.
    std::int64_t handshakeDeadline() const { return m_handshakeDeadline; }

    // What happened, a line each, for the run's record (taken once).
    std::vector<std::string> takeEvents();

    // Calls of the program waiting for a reply.
    std::size_t callsWaiting() const { return m_waiting.size(); }
    // When the oldest call that the relay may answer began to wait (the bus
    // has answered the Hello and has not gone); -1 when there is none.
    std::int64_t oldestAnswerableCall() const;

private:
    // The next whole handshake line in buffer from at (at moved past it), or
    // none: not all there yet, or too long (the link then ends with tooLong).
    std::optional<std::string_view> handshakeLine(const std::string& buffer, std::size_t& at, const char* tooLong);
    void programLines(std::int64_t now);
    void programMessages(std::int64_t now);
    void busLines(std::int64_t now);
    void busMessages();
    // Gives the whole messages at the start of buffer to take, one by one,
    // and drops them from it; ends the link where the bytes are no message
    // (they came from the side named by from).  take returns false to stop.
    void eachMessage(std::string& buffer, const char* from,
                     const std::function<bool(const BusMessage::Header&, std::string_view)>& take);
    void answerLocally();
    struct Waiting;
    // Answers the waiting call serial here with an error, and forgets it.
    void answerCall(std::uint32_t serial, std::string_view error, const std::string& why, std::int64_t now);
    // Answers it as the bus that has gone would have it (Disconnected).
    void answerGone(std::uint32_t serial, std::int64_t now);
    // Answers the calls due by now.
    void answerDue(std::int64_t now);
    // When the window began to wait on a call (-1: it does not wait).
    std::int64_t waitBegan(const Waiting& w) const;
    // When a call is answered here, as things stand (-1: not while they do).
    std::int64_t answerAt(const Waiting& w) const;
    // When the next Ping is due (or -1).
    std::int64_t probeDue() const;
    // Whether the relay's last Ping waits for its reply.
    bool probeWaiting(std::int64_t now) const;
    void queue(std::string& to, std::string_view bytes);
    static void compact(std::string& buffer, std::size_t& sent);
    void event(std::string text);

    Limits m_limits;
    std::int64_t m_handshakeDeadline;
    std::string m_expectedGuid;

    std::string m_fromProgram, m_fromBus;
    std::string m_toProgram, m_toBus;
    std::size_t m_toProgramSent = 0, m_toBusSent = 0;

    bool m_credentialsByte = false;
    bool m_programBegun = false; // BEGIN passed on: the program sends messages
    bool m_busBegun = false;     // the bus's answers all in: it sends messages
    bool m_established = false;  // the bus has sent its first message
    // The answers the program waits for in the handshake, in order: a line
    // from the bus (nothing) or one given here.
    std::deque<std::optional<std::string>> m_answers;

    struct Waiting
    {
        std::int64_t sentAt;
        std::string destination;
        bool keyQuestion = false; // an input method asked about a key
    };
    std::map<std::uint32_t, Waiting> m_waiting;              // by the call's serial
    std::map<std::uint32_t, std::string> m_answered;          // answered here (to the destination): the bus's reply dropped
    std::deque<std::uint32_t> m_answeredOrder;
    std::set<std::string> m_slowDestinations;                 // a call to them was answered here
    bool m_busSilent = false;
    bool m_busGone = false;
    WindowState m_window = waitsOnEveryCall;
    std::int64_t m_lastFromBus = 0;  // when the bus last sent anything
    std::int64_t m_probeSentAt = -1; // when the relay last sent its Ping
    bool m_probing = false;          // and nothing has come from the bus since
    std::uint32_t m_probeWaiting = 0; // its serial, while its reply has not come
    std::set<std::uint32_t> m_probes; // the serials of the relay's Pings not answered yet
    std::uint32_t m_probeSerial = 0;
    std::uint32_t m_serial = 0;

    std::string m_endReason;
    bool m_endedInSilence = false;
    std::vector<std::string> m_events;
};
