// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechTags.h"

#include "Rounding.h"

#include <array>
#include <utility>

namespace SpeechTags {
namespace {

using Point = std::pair<int, int>;

template <std::size_t N>
int interpolate(const std::array<Point, N>& table, int v)
{
    if (v <= table.front().first)
        return table.front().second;
    for (std::size_t i = 1; i < N; ++i) {
        const auto [x1, y1] = table[i];
        if (v <= x1) {
            const auto [x0, y0] = table[i - 1];
            return y0 + static_cast<int>(roundHalfEvenInt(double(v - x0) * (y1 - y0) / (x1 - x0)));
        }
    }
    return table.back().second;
}

constexpr std::array<Point, 4> kRate{{{50, 80}, {90, 130}, {130, 175}, {250, 350}}};
constexpr std::array<Point, 4> kPitch{{{50, 10}, {100, 50}, {200, 70}, {400, 99}}};

// Reads "\Name=<signed number>\" at pos; on success moves pos past it.
bool readTag(const QString& s, qsizetype& pos, QStringView name, int& value)
{
    const qsizetype start = pos;
    if (start >= s.size() || s.at(start) != u'\\')
        return false;
    qsizetype p = start + 1;
    if (QStringView(s).mid(p, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    p += name.size();
    if (p >= s.size() || s.at(p) != u'=')
        return false;
    ++p;
    const qsizetype digits = p;
    if (p < s.size() && (s.at(p) == u'-' || s.at(p) == u'+'))
        ++p;
    while (p < s.size() && s.at(p).isDigit() && s.at(p).unicode() < 128)
        ++p;
    if (p >= s.size() || s.at(p) != u'\\')
        return false;
    bool ok = false;
    const int v = QStringView(s).mid(digits, p - digits).toInt(&ok);
    if (!ok)
        return false;
    value = v;
    pos = p + 1;
    return true;
}

} // namespace

Parsed parse(const QString& text)
{
    Parsed r;
    qsizetype pos = 0;
    for (;;) {
        if (readTag(text, pos, u"Spd", r.speed))
            continue;
        if (readTag(text, pos, u"Pit", r.pitch))
            continue;
        break;
    }
    r.text = text.mid(pos);
    return r;
}

int espeakRate(int speed) { return interpolate(kRate, speed); }
int espeakPitch(int pitch) { return interpolate(kPitch, pitch); }

QString voicePrefix(int speed, int pitch)
{
    return QStringLiteral("\\Spd=") + QString::number(speed) + QStringLiteral("\\\\Pit=")
        + QString::number(pitch) + QStringLiteral("\\");
}

} // namespace SpeechTags
