// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The framing of D-Bus messages on a connection, as far as a relay between
// a client and its bus needs it: where a message ends, what kind it is, its
// serial and, for a reply, the serial of the call it answers.  A message is
// a fixed 16-byte header (byte order 'l' or 'B', type, flags, protocol
// version, body length, serial, length of the header fields), the header
// fields (an array of (code, variant) structures, each on an 8-byte
// boundary), padding to 8, then the body.  No message is longer than 2^27
// bytes.
namespace BusMessage {

enum Type : std::uint8_t {
    Invalid = 0,
    MethodCall = 1,
    MethodReturn = 2,
    Error = 3,
    Signal = 4,
};

// Header flag: the sender wants no reply.
inline constexpr std::uint8_t noReplyExpected = 0x1;

// The longest message there is.
inline constexpr std::size_t maxLength = std::size_t(1) << 27;

struct Header
{
    std::uint8_t type = Invalid;
    std::uint8_t flags = 0;
    std::uint32_t serial = 0;
    std::uint32_t replySerial = 0; // 0: none (not a reply, or not readable)
    std::size_t length = 0;        // of the whole message
    std::string destination;       // of a method call: the name it is sent to, or empty
    std::string interface, member; // of a method call, or empty
};

enum class Framing {
    Complete, // a whole message is there: header says how long it is
    Partial,  // more bytes are needed
    Broken,   // not a message: a wrong byte-order mark, a length past the limit
};

// Reads the message at the start of bytes.  The reply serial is read from
// the header fields only for replies, the destination, interface and member
// only for calls.
Framing read(std::string_view bytes, Header* header);

// An error reply to the call with serial replySerial: its error name and
// text, little-endian, with the given serial of its own.
std::string errorReply(std::uint32_t serial, std::uint32_t replySerial, std::string_view name,
                       std::string_view text);

// A method return to the call with serial replySerial that gives one
// boolean, little-endian, with the given serial of its own.
std::string booleanReply(std::uint32_t serial, std::uint32_t replySerial, bool value);

// A method call without arguments, little-endian, that wants a reply.
std::string methodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member);

} // namespace BusMessage
