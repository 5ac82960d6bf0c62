// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusMessage.h"

namespace BusMessage {
namespace {

constexpr std::size_t fixedHeader = 16;
constexpr std::uint32_t maxArray = std::uint32_t(1) << 26;
constexpr std::uint8_t fieldPath = 1;
constexpr std::uint8_t fieldInterface = 2;
constexpr std::uint8_t fieldMember = 3;
constexpr std::uint8_t fieldErrorName = 4;
constexpr std::uint8_t fieldReplySerial = 5;
constexpr std::uint8_t fieldDestination = 6;
constexpr std::uint8_t fieldSignature = 8;

std::uint32_t u32(std::string_view b, std::size_t at, bool big)
{
    const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
    return big ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
               : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

std::size_t align(std::size_t at, std::size_t to)
{
    return (at + to - 1) / to * to;
}

// The reply serial, the destination, interface and member among the header fields, which lie
// in b from 16 to end, into h; reading stops at a field of a kind not read
// here (the standard fields are all of single basic types).
void readFields(std::string_view b, std::size_t end, bool big, Header* h)
{
    std::size_t at = fixedHeader;
    while (true) {
        at = align(at, 8);
        if (at + 3 > end)
            return;
        const auto code = std::uint8_t(b[at]);
        const auto signatureLength = std::uint8_t(b[at + 1]);
        if (signatureLength != 1 || at + 4 > end || b[at + 3] != '\0')
            return;
        const char type = b[at + 2];
        at += 4;
        switch (type) {
        case 'y':
            at += 1;
            break;
        case 'n':
        case 'q':
            at = align(at, 2) + 2;
            break;
        case 'b':
        case 'i':
        case 'u':
        case 'h':
            at = align(at, 4);
            if (at + 4 > end)
                return;
            if (code == fieldReplySerial && type == 'u')
                h->replySerial = u32(b, at, big);
            at += 4;
            break;
        case 'x':
        case 't':
        case 'd':
            at = align(at, 8) + 8;
            break;
        case 's':
        case 'o': {
            at = align(at, 4);
            if (at + 4 > end)
                return;
            const std::uint32_t n = u32(b, at, big);
            if (n > end || at + 4 + std::size_t(n) + 1 > end)
                return;
            if (type == 's' && code == fieldDestination)
                h->destination.assign(b.substr(at + 4, n));
            else if (type == 's' && code == fieldInterface)
                h->interface.assign(b.substr(at + 4, n));
            else if (type == 's' && code == fieldMember)
                h->member.assign(b.substr(at + 4, n));
            at += 4 + std::size_t(n) + 1;
            break;
        }
        case 'g':
            if (at + 1 > end)
                return;
            at += 1 + std::size_t(std::uint8_t(b[at])) + 1;
            break;
        default:
            return;
        }
        if (at > end)
            return;
    }
}

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

void pad(std::string& out, std::size_t to)
{
    while (out.size() % to)
        out += '\0';
}

void putString(std::string& out, std::string_view s)
{
    pad(out, 4);
    putU32(out, std::uint32_t(s.size()));
    out += s;
    out += '\0';
}

// A reply (an error when errorName is given) to the call replySerial whose
// body, of the given signature, is body.
std::string reply(std::uint32_t serial, std::uint32_t replySerial, std::string_view errorName,
                  std::string_view signature, const std::string& body)
{
    std::string m;
    m += 'l';
    m += char(errorName.empty() ? MethodReturn : Error);
    m += char(noReplyExpected);
    m += char(1); // protocol version
    putU32(m, std::uint32_t(body.size()));
    putU32(m, serial);
    putU32(m, 0); // the fields' length, set below

    pad(m, 8);
    m += char(fieldReplySerial);
    m += "\1u";
    m += '\0';
    putU32(m, replySerial);

    if (!errorName.empty()) {
        pad(m, 8);
        m += char(fieldErrorName);
        m += "\1s";
        m += '\0';
        putString(m, errorName);
    }

    pad(m, 8);
    m += char(fieldSignature);
    m += "\1g";
    m += '\0';
    m += char(signature.size());
    m += signature;
    m += '\0';

    const auto fieldsLength = std::uint32_t(m.size() - fixedHeader);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = char((fieldsLength >> (8 * i)) & 0xff);
    pad(m, 8);
    m += body;
    return m;
}

} // namespace

Framing read(std::string_view bytes, Header* header)
{
    if (bytes.empty())
        return Framing::Partial;
    const char order = bytes[0];
    if (order != 'l' && order != 'B')
        return Framing::Broken;
    if (bytes.size() < fixedHeader)
        return Framing::Partial;
    const bool big = order == 'B';
    const std::uint32_t bodyLength = u32(bytes, 4, big);
    const std::uint32_t fieldsLength = u32(bytes, 12, big);
    if (fieldsLength > maxArray || bodyLength > maxLength)
        return Framing::Broken;
    const std::size_t fieldsEnd = fixedHeader + fieldsLength;
    const std::size_t length = align(fieldsEnd, 8) + bodyLength;
    if (length > maxLength)
        return Framing::Broken;
    if (bytes.size() < length)
        return Framing::Partial;
    Header h;
    h.type = std::uint8_t(bytes[1]);
    h.flags = std::uint8_t(bytes[2]);
    h.serial = u32(bytes, 8, big);
    h.length = length;
    readFields(bytes, fieldsEnd, big, &h);
    if (h.type != MethodReturn && h.type != Error)
        h.replySerial = 0;
    if (h.type != MethodCall) {
        h.destination.clear();
        h.interface.clear();
        h.member.clear();
    }
    *header = std::move(h);
    return Framing::Complete;
}

std::string errorReply(std::uint32_t serial, std::uint32_t replySerial, std::string_view name,
                       std::string_view text)
{
    std::string body;
    putString(body, text);
    return reply(serial, replySerial, name, "s", body);
}

std::string booleanReply(std::uint32_t serial, std::uint32_t replySerial, bool value)
{
    std::string body;
    putU32(body, value ? 1 : 0);
    return reply(serial, replySerial, {}, "b", body);
}

std::string methodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member)
{
    std::string m;
    m += 'l';
    m += char(MethodCall);
    m += char(0);
    m += char(1); // protocol version
    putU32(m, 0); // no body
    putU32(m, serial);
    putU32(m, 0); // the fields' length, set below
    const auto field = [&m](std::uint8_t code, char type, std::string_view value) {
        pad(m, 8);
        m += char(code);
        m += char(1);
        m += type;
        m += '\0';
        putString(m, value);
    };
    field(fieldPath, 'o', path);
    field(fieldInterface, 's', interface);
    field(fieldMember, 's', member);
    field(fieldDestination, 's', destination);
    const auto fieldsLength = std::uint32_t(m.size() - fixedHeader);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = char((fieldsLength >> (8 * i)) & 0xff);
    pad(m, 8);
    return m;
}

} // namespace BusMessage
