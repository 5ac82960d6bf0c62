// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusAddress.h"

#include <map>
#include <optional>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// s with its %XX escapes undone; nothing for a broken escape.
std::optional<std::string> unescape(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// One entry: "method:key=value,key=value"; nothing when it is malformed
// (no colon, a key without '=', a key twice, a broken escape).
std::optional<BusAddress> parseEntry(std::string_view entry, std::string_view runtimeDir)
{
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    BusAddress a;
    a.text = std::string(entry);
    const std::string_view method = entry.substr(0, colon);
    std::map<std::string, std::string, std::less<>> keys;
    std::string_view rest = entry.substr(colon + 1);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return std::nullopt;
        const auto value = unescape(pair.substr(eq + 1));
        if (!value || !keys.emplace(std::string(pair.substr(0, eq)), *value).second)
            return std::nullopt;
    }
    const auto key = [&keys](std::string_view k) -> std::string {
        const auto it = keys.find(k);
        return it == keys.end() ? std::string() : it->second;
    };
    const auto has = [&keys](std::string_view k) { return keys.find(k) != keys.end(); };
    a.guid = key("guid");
    if (method == "unix") {
        const int given = int(has("path")) + int(has("abstract")) + int(has("runtime"));
        if (given != 1) // none: a server's address (dir=, tmpdir=); several: malformed
            return a;
        if (has("path")) {
            a.kind = BusAddress::Kind::UnixPath;
            a.path = key("path");
        } else if (has("abstract")) {
            a.kind = BusAddress::Kind::UnixAbstract;
            a.path = key("abstract");
        } else if (key("runtime") == "yes" && !runtimeDir.empty()) {
            a.kind = BusAddress::Kind::UnixPath;
            a.path = std::string(runtimeDir) + "/bus";
        }
        if (a.kind != BusAddress::Kind::Unknown && a.path.empty())
            a.kind = BusAddress::Kind::Unknown;
        return a;
    }
    if (method == "tcp" || method == "nonce-tcp") {
        a.host = has("host") ? key("host") : std::string("localhost");
        a.port = key("port");
        a.family = key("family");
        a.nonceFile = key("noncefile");
        const bool familyKnown = a.family.empty() || a.family == "ipv4" || a.family == "ipv6";
        if (a.port.empty() || a.port == "0" || !familyKnown)
            return a;
        if (method == "tcp")
            a.kind = BusAddress::Kind::Tcp;
        else if (!a.nonceFile.empty())
            a.kind = BusAddress::Kind::NonceTcp;
        return a;
    }
    return a;
}

} // namespace

std::vector<BusAddress> BusAddress::parseList(std::string_view list, std::string_view runtimeDir)
{
    std::vector<BusAddress> entries;
    while (!list.empty()) {
        const size_t semicolon = list.find(';');
        const std::string_view entry = list.substr(0, semicolon);
        list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        if (entry.empty())
            continue;
        if (auto a = parseEntry(entry, runtimeDir))
            entries.push_back(std::move(*a));
        else {
            BusAddress unknown;
            unknown.text = std::string(entry);
            entries.push_back(std::move(unknown));
        }
    }
    return entries;
}

std::string BusAddress::escape(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-'
                           || u == '_' || u == '/' || u == '.' || u == '\\' || u == '*';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}
