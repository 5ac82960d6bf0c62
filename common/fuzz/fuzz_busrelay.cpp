// SPDX-License-Identifier: GPL-3.0-or-later
// The program's bus relay, in the fuzzer's own process: a link between the
// program's connection and its bus (BusRelayLink) fed what the input says,
// after a handshake as libdbus and a bus make it: messages built from the
// input and raw bytes from either side, time going on, the output taken a
// piece at a time, the window's thread waiting or not.  What the link gives
// each side is whole messages (the relay's own replies among them; what went
// to a bus before it went may end in the middle of one), no deadline of it is left behind after a
// tick, nothing comes out of a link that has ended, nothing goes to a bus
// that has gone, and the same input gives the same bytes twice.  The input,
// read as an address list and as a message, is read without fault too.
#include "BusAddress.h"
#include "BusMessage.h"
#include "BusRelayLink.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Input
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool atEnd() const { return at >= size; }
    std::uint8_t byte() { return atEnd() ? 0 : data[at++]; }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    std::string bytes(std::size_t n)
    {
        n = std::min(n, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

// A message with the given header and, for a reply, its reply serial (a
// sender field before it, as a bus writes one).
std::string message(bool big, std::uint8_t type, std::uint8_t flags, std::uint32_t serial, std::uint32_t replySerial)
{
    std::string m;
    const auto u32 = [&m, big](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m += char(big ? (v >> (8 * (3 - i))) & 0xff : (v >> (8 * i)) & 0xff);
    };
    const auto pad = [&m](std::size_t to) {
        while (m.size() % to)
            m += '\0';
    };
    m += big ? 'B' : 'l';
    m += char(type);
    m += char(flags);
    m += '\1';
    u32(0);
    u32(serial);
    u32(0);
    pad(8);
    m += "\7\1s";
    m += '\0';
    u32(4);
    m += ":1.0";
    m += '\0';
    pad(8);
    m += "\5\1u";
    m += '\0';
    u32(replySerial);
    if (type == BusMessage::MethodCall && (flags & 0x40)) {
        // An input method's question about a key.
        for (const std::string& f : {std::string("\2\1s") + '\0' + "org.freedesktop.IBus.InputContext",
                                     std::string("\3\1s") + '\0' + "ProcessKeyEvent"}) {
            pad(8);
            m += f.substr(0, 4);
            u32(std::uint32_t(f.size() - 4));
            m += f.substr(4);
            m += '\0';
        }
    }
    const auto fields = std::uint32_t(m.size() - 16);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = char(big ? (fields >> (8 * (3 - i))) & 0xff : (fields >> (8 * i)) & 0xff);
    pad(8);
    return m;
}

// The bytes are whole messages, one after the other.
bool wholeMessages(std::string_view bytes)
{
    BusMessage::Header h;
    while (!bytes.empty()) {
        if (BusMessage::read(bytes, &h) != BusMessage::Framing::Complete)
            return false;
        bytes.remove_prefix(h.length);
    }
    return true;
}

// One run: everything given to the program and to the bus after the
// handshake, and how the link ended.
std::string run(const std::uint8_t* data, std::size_t size)
{
    BusRelayLink::Limits limits;
    limits.maxQueued = 1 << 16;
    std::int64_t now = 0;
    BusRelayLink link(now, limits);
    const std::string guid = "0123456789abcdef0123456789abcdef";
    link.expectGuid(guid);
    link.fromProgram(std::string_view("\0AUTH EXTERNAL 30\r\n", 19), now);
    link.fromBus("OK " + guid + "\r\n", now);
    link.fromProgram("NEGOTIATE_UNIX_FD\r\n", now);
    link.fromProgram("BEGIN\r\n" + message(false, BusMessage::MethodCall, 0, 1, 0), now);
    link.fromBus(message(false, BusMessage::MethodReturn, 1, 1, 1), now);
    if (link.toProgram() != "OK " + guid + "\r\nERROR\r\n" + message(false, BusMessage::MethodReturn, 1, 1, 1))
        abort();
    link.sentToProgram(link.toProgram().size());
    link.sentToBus(link.toBus().size());

    std::string toProgram, toBus;
    Input in{data, size};
    while (!in.atEnd()) {
        const bool wasEnded = link.ended();
        const bool busWasGone = link.busGone();
        const std::size_t programBefore = link.toProgram().size(), busBefore = link.toBus().size();
        const std::uint8_t op = in.byte();
        switch (op % 7) {
        case 0: // the program sends a message
        case 1: { // the bus sends one
            const bool big = op & 0x80;
            const std::uint8_t type = in.byte() % 6;
            const std::uint8_t flags = in.byte();
            const std::uint32_t serial = in.byte();
            const std::uint32_t reply = in.byte();
            const std::string m = message(big, type, flags, serial, reply);
            if (op % 7 == 0)
                link.fromProgram(m, now);
            else
                link.fromBus(m, now);
            break;
        }
        case 2:
            link.fromProgram(in.bytes(in.byte()), now);
            break;
        case 3:
            link.fromBus(in.bytes(in.byte()), now);
            break;
        case 4:
            now += std::int64_t(in.byte()) * 7;
            if (op & 0x80) // the window's thread begins to wait, or turns again
                link.windowWaits(op & 0x40 ? BusRelayLink::WindowState() : BusRelayLink::WindowState(now));
            link.tick(now);
            if (link.nextDeadline() >= 0 && link.nextDeadline() <= now)
                abort(); // a deadline left behind
            break;
        case 5: {
            const std::size_t n = std::min<std::size_t>(in.byte() * 16u, link.toProgram().size());
            toProgram.append(link.toProgram().substr(0, n));
            link.sentToProgram(n);
            break;
        }
        case 6: {
            const std::size_t n = std::min<std::size_t>(in.byte() * 16u, link.toBus().size());
            toBus.append(link.toBus().substr(0, n));
            link.sentToBus(n);
            break;
        }
        }
        if (wasEnded && (link.toProgram().size() > programBefore || link.toBus().size() > busBefore))
            abort(); // output from a link that has ended
        if (busWasGone && !link.toBus().empty())
            abort(); // something for a bus that has gone
    }
    toProgram.append(link.toProgram());
    toBus.append(link.toBus());
    // (What went to a bus before it went may end in the middle of a message.)
    if (!wholeMessages(toProgram) || (!link.busGone() && !wholeMessages(toBus)))
        abort();
    return toProgram + '\0' + toBus + '\0' + link.endReason();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const BusAddress& a : BusAddress::parseList(text, "/run/user/1000"))
        if (a.kind != BusAddress::Kind::Unknown && a.text.empty())
            abort();
    BusMessage::Header h;
    if (BusMessage::read(text, &h) == BusMessage::Framing::Complete && (h.length > size || h.length < 16))
        abort();

    if (run(data, size) != run(data, size))
        abort();
    return 0;
}
