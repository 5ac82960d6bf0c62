// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BusMessage.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One connection of the program to a bus, as the relay between them sees it
// (BusRelay carries the bytes; this holds no socket and reads no clock: the
// caller gives the time in milliseconds).  It passes the bytes on both ways
// and sees to it that whoever in the program waits on the bus waits a
// bounded time:
//
// - The handshake (the client's credentials byte and its authentication
//   lines, each answered by one line of the bus) goes through line by line.
//   Unix file descriptors are not passed through the relay: the client's
//   NEGOTIATE_UNIX_FD is answered ERROR here, and the bus never sees it.
//   When the bus has not answered a line handshakeMs after the link began,
//   the link ends; the client sees its connection fail.  So it does when
//   the bus has not answered the client's first call (its Hello) by then,
//   or refuses it.
// - After BEGIN, messages, whole ones only, each way.  A method call of the
//   program that waits for a reply and gets none within answerMs (or, while
//   the handshake lasts, by its end) is answered here, with the error a
//   call that times out gets (org.freedesktop.DBus.Error.NoReply); the real
//   reply, when it comes, is dropped.  Once the bus has left a call
//   unanswered, a further call gets silentAnswerMs only, until the bus
//   sends anything again (then it has its whole answerMs): a bus that hangs
//   costs a caller making calls one after the other little more than one
//   call's time.
// - What one side sends and the other does not take is kept up to
//   maxQueued bytes; past that the link ends.
class BusRelayLink
{
public:
    struct Limits
    {
        int handshakeMs = 700;
        int answerMs = 500;
        int silentAnswerMs = 100;
        std::size_t maxQueued = std::size_t(64) << 20;
    };

    BusRelayLink(std::int64_t now, Limits limits);
    explicit BusRelayLink(std::int64_t now) : BusRelayLink(now, Limits{}) {}

    // The server id the bus must give (from the address), or empty.
    void expectGuid(std::string guid) { m_expectedGuid = std::move(guid); }

    // Bytes read from the program's side or from the bus.
    void fromProgram(std::string_view bytes, std::int64_t now);
    void fromBus(std::string_view bytes, std::int64_t now);
    // Time has gone on: calls past their time are answered.
    void tick(std::int64_t now);

    // What is to be written to each side, and how much of it was.
    std::string_view toProgram() const { return std::string_view(m_toProgram).substr(m_toProgramSent); }
    std::string_view toBus() const { return std::string_view(m_toBus).substr(m_toBusSent); }
    void sentToProgram(std::size_t n);
    void sentToBus(std::size_t n);

    // The bus may be read: what the program has yet to take is below the limit.
    bool takesFromBus() const { return toProgram().size() < m_limits.maxQueued; }

    // The link has ended (both sides are to be closed), and why.
    bool ended() const { return !m_endReason.empty(); }
    const std::string& endReason() const { return m_endReason; }
    void end(std::string reason);

    // When tick() next has something to do; -1: never.
    std::int64_t nextDeadline() const;
    // The handshake's end: the bus has to be reached and to have answered the
    // handshake by then.
    std::int64_t handshakeDeadline() const { return m_handshakeDeadline; }

    // What happened, a line each, for the run's record (taken once).
    std::vector<std::string> takeEvents();

    // Calls of the program waiting for a reply.
    std::size_t callsWaiting() const { return m_waiting.size(); }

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
        std::int64_t deadline; // when it is answered here
        bool shortened;        // sent while the bus was silent
    };
    std::map<std::uint32_t, Waiting> m_waiting; // by the call's serial
    std::set<std::uint32_t> m_answered;              // answered here, the bus's reply to be dropped
    std::deque<std::uint32_t> m_answeredOrder;
    bool m_busSilent = false;
    std::uint32_t m_serial = 0;

    std::string m_endReason;
    std::vector<std::string> m_events;
};
