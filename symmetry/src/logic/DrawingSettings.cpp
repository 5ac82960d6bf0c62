// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingSettings.h"

#include <QLocale>
#include <QSettings>
#include <cmath>
#include <limits>

namespace {

QString text(QSettings& s, const char* key, const QString& def)
{
    const QVariant v = s.value(QLatin1String(key));
    return v.isValid() ? v.toString().trimmed() : def;
}

std::optional<qint64> readInteger(QSettings& s, const char* key, qint64 def, qint64 lo, qint64 hi)
{
    const QString t = text(s, key, QString::number(def));
    bool ok = false;
    qint64 v = t.toLongLong(&ok);
    if (!ok) {
        // Numbers written with decimals still read as whole numbers (half to even).
        double d = QLocale().toDouble(t, &ok);
        if (!ok)
            d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        d = std::nearbyint(d);
        // Checked before the conversion: a number beyond the type's range
        // (1e30) does not fit any integer.
        if (d < double(lo) || d > double(hi))
            return std::nullopt;
        v = qint64(d);
    }
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<int> read16(QSettings& s, const char* key, int def)
{
    auto v = readInteger(s, key, def, -32768, 32767);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

std::optional<BgrColor> readColour(QSettings& s, const char* key, BgrColor def)
{
    auto v = readInteger(s, key, def, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return v ? std::optional<BgrColor>(BgrColor(*v) & 0xFFFFFF) : std::nullopt;
}

std::optional<float> readSingle(QSettings& s, const char* key, float def)
{
    const QVariant v = s.value(QLatin1String(key));
    if (!v.isValid())
        return def;
    const QString t = v.toString().trimmed();
    bool ok = false;
    double d = QLocale().toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(d);
}

void writeInt(QSettings& s, const char* key, const std::optional<int>& v)
{
    if (v)
        s.setValue(QLatin1String(key), QString::number(*v));
}

void writeColour(QSettings& s, const char* key, const std::optional<BgrColor>& v)
{
    if (v)
        s.setValue(QLatin1String(key), QString::number(qint64(*v & 0xFFFFFF)));
}

void writeSingle(QSettings& s, const char* key, const std::optional<float>& v)
{
    if (v)
        s.setValue(QLatin1String(key), QLocale().toString(double(*v), 'g', 7));
}

} // namespace

std::unique_ptr<QSettings> DrawingSettings::openStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(Application),
                                       QLatin1String(Application));
}

void DrawingSettings::read(QSettings& store)
{
    store.beginGroup(QLatin1String(Group));
    ParentState = read16(store, "ParentState", 2);
    ParentLeft = readSingle(store, "ParentLeft", 0);
    ParentTop = readSingle(store, "ParentTop", 0);
    ParentWidth = readSingle(store, "ParentWidth", 9000);
    ParentHeight = readSingle(store, "ParentHeight", 7500);
    LeftColor = readColour(store, "LeftColor", Bgr::Red);
    RightColor = readColour(store, "RightColor", Bgr::Blue);
    BackColor = readColour(store, "BackColor", Bgr::White);
    PenSize = read16(store, "PenSize", 1);
    VarColor = read16(store, "VarColor", 0);
    static const char* const symKeys[4] = {"Sym0", "Sym1", "Sym2", "Sym3"};
    for (int i = 0; i < 4; ++i)
        Sym[i] = read16(store, symKeys[i], 0);
    Multi = read16(store, "Multi", 0);
    ShadeMode = read16(store, "ShadeMode", 0);
    Sector = read16(store, "Sector", 45);
    Tool.reset();
    Line = read16(store, "Line", 0);
    wPaint = readSingle(store, "wPaint", 700);
    hPaint = readSingle(store, "hPaint", 500);
    Lock = read16(store, "Lock", 1);
    TBoxLeft = store.contains(QStringLiteral("TBoxLeft")) ? read16(store, "TBoxLeft", 0) : std::nullopt;
    TBoxTop = store.contains(QStringLiteral("TBoxTop")) ? read16(store, "TBoxTop", 0) : std::nullopt;
    store.endGroup();
}

void DrawingSettings::write(QSettings& store, int canvasWindowInnerHeight, bool canvasWindowMinimised) const
{
    store.beginGroup(QLatin1String(Group));
    writeColour(store, "LeftColor", LeftColor);
    writeColour(store, "RightColor", RightColor);
    writeInt(store, "PenSize", PenSize);
    writeInt(store, "VarColor", VarColor);
    writeColour(store, "BackColor", BackColor);
    static const char* const symKeys[4] = {"Sym0", "Sym1", "Sym2", "Sym3"};
    for (int i = 0; i < 4; ++i)
        writeInt(store, symKeys[i], Sym[i]);
    writeInt(store, "Multi", Multi);
    writeInt(store, "ShadeMode", ShadeMode);
    writeInt(store, "Tool", Tool);
    writeInt(store, "Sector", Sector);
    writeInt(store, "Line", Line);
    writeInt(store, "Lock", Lock);
    if (TBoxLeft)
        writeSingle(store, "TBoxLeft", float(*TBoxLeft));
    if (TBoxTop)
        writeSingle(store, "TBoxTop", float(*TBoxTop));
    if (canvasWindowInnerHeight > 50) {
        writeSingle(store, "wPaint", wPaint);
        writeSingle(store, "hPaint", hPaint);
        if (!canvasWindowMinimised) {
            writeInt(store, "ParentState", ParentState);
            writeSingle(store, "ParentLeft", ParentLeft);
            writeSingle(store, "ParentTop", ParentTop);
            writeSingle(store, "ParentWidth", ParentWidth);
            writeSingle(store, "ParentHeight", ParentHeight);
        }
    }
    store.endGroup();
    store.sync();
}

int DrawingSettings::lastFilter(QSettings& store)
{
    store.beginGroup(QLatin1String(Group));
    auto v = readInteger(store, "LastFilter", 1, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    store.endGroup();
    return v ? int(*v) : 1;
}

void DrawingSettings::setLastFilter(QSettings& store, int index)
{
    store.beginGroup(QLatin1String(Group));
    store.setValue(QStringLiteral("LastFilter"), QString::number(index));
    store.endGroup();
    store.sync();
}
