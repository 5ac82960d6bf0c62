// SPDX-License-Identifier: GPL-3.0-or-later
#include "WmfPlayer.h"

#include "ByteFields.h"
#include "Cp1252.h"
#include "MetafileReader.h"
#include "WmfFile.h"
#include "WmfMapping.h"
#include "MetafileClip.h"
#include "MetafileDrawing.h"
#include "SavedStates.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

namespace {

using namespace ByteFields;

constexpr int HeaderSize = 18;      // the metafile header, after the placeable one
constexpr int PlaceableSize = 22;
constexpr int RecordHead = 6;       // size (32 bits) and function (16 bits)
// What a mapping record becomes in the copy the library plays: a function it
// does not know, which it passes over.  The mapping is kept here instead.
constexpr quint16 PassedOver = 0x0800;

constexpr quint16 MoveTo = 0x0214;
constexpr quint16 LineTo = 0x0213;
constexpr quint16 TextOut = 0x0521;
constexpr quint16 ExtTextOut = 0x0A32;
constexpr quint16 CreateFontIndirect = 0x02FB;
constexpr quint16 ArcRecord = 0x0817;
constexpr quint16 ChordRecord = 0x0830;
constexpr quint16 PieRecord = 0x081A;

// Text alignment bits.
constexpr U16 AlignUpdateCp = 1;
constexpr U16 AlignRight = 2;
constexpr U16 AlignCenter = 6;
constexpr U16 AlignHorizontal = 6;
// ExtTextOut options that come with a rectangle.
constexpr U16 OptionsWithRectangle = ETO_OPAQUE | ETO_CLIPPED;

constexpr int MaxSide = 32767; // what QPainter can draw on
constexpr double DefaultFontPixels = 16; // a font of height 0: 12 points

// A bitmap the player holds between reading and drawing it.
struct Bitmap
{
    MetafileDrawing::Dib dib;
    quint64 serial = 0; // which bitmap read this is, 1 for the first
};

// One record of the played copy.
struct Record
{
    qsizetype at = 0;  // its first byte
    qsizetype end = 0; // past its last
    quint16 function = 0;
    bool ignored = false; // a record that changes nothing (a save past the deepest kept)
    qsizetype playedEnd = 0; // past its last byte in the copy the library plays
    // For a record that selects a clipping region: the record that made the
    // region, or what its index names instead.
    int region = NamesNothing;
    static constexpr int NamesNothing = -1;   // an empty place
    static constexpr int NamesOtherKind = -2; // an object that is no region
};

// The records after the header, up to and with the end record (the file has
// been checked: they hold together).
QVector<Record> recordsOf(const QByteArray& wmf)
{
    QVector<Record> out;
    qsizetype at = HeaderSize;
    while (wmf.size() - at >= RecordHead) {
        const quint32 words = u32(wmf, at);
        const quint16 function = u16(wmf, at + 4);
        if (words < 3 || qint64(words) * 2 > wmf.size() - at) break;
        out.append({at, at + qsizetype(words) * 2, function});
        at += qsizetype(words) * 2;
        if (function == 0) break;
    }
    return out;
}

QByteArray paramsOf(const QByteArray& wmf, const Record& r)
{
    return QByteArray::fromRawData(wmf.constData() + r.at + RecordHead, r.end - r.at - RecordHead);
}

// The records of the object table and of the saved states.
constexpr quint16 SaveDc = 0x001E;
constexpr quint16 RestoreDc = 0x0127;
constexpr quint16 SelectObject = 0x012D;
constexpr quint16 DeleteObject = 0x01F0;
constexpr quint16 SelectClipRegion = 0x012C;
constexpr quint16 InvertRegion = 0x012A;
constexpr quint16 PaintRegion = 0x012B;
constexpr quint16 FillRegion = 0x0228;
constexpr quint16 FrameRegion = 0x0429;
constexpr quint16 CreatePen = 0x02FA;
constexpr quint16 CreateBrush = 0x02FC;
constexpr quint16 CreatePalette = 0x00F7;
constexpr quint16 CreateRegion = 0x06FF;
constexpr quint16 CreateDibPatternBrush = 0x0142;
constexpr quint16 CreatePatternBrush = 0x01F9;
constexpr quint16 OffsetClipRegion = 0x0220;
constexpr quint16 ExcludeClipRect = 0x0415;
constexpr quint16 IntersectClipRect = 0x0416;

constexpr int FileSizeAt = 6;       // in the metafile header, in words
constexpr int ObjectCountAt = 10;
// Object places a record can name (its index is 16 bits), and the most the
// library's table holds (its size is a 16-bit field).
constexpr int MostPlaces = 1 << 16;
constexpr int MostLibraryPlaces = MostPlaces - 1;
int libraryPlaces = MostLibraryPlaces; // see WmfPlayer::setLibraryPlaces()

bool draws(quint16 function)
{
    switch (function) {
    case LineTo:
    case 0x0817: // arc
    case 0x0830: // chord
    case 0x0418: // ellipse
    case 0x081A: // pie
    case 0x0324: // polygon
    case 0x0325: // polyline
    case 0x0538: // polypolygon
    case 0x041B: // rectangle
    case 0x061C: // rounded rectangle
    case 0x041F: // pixel
    case TextOut:
    case ExtTextOut:
    case 0x0922: // bitblt
    case 0x0B23: // stretchblt
    case 0x0940: // dib bitblt
    case 0x0B41: // dib stretchblt
    case 0x0F43: // stretchdib
    case 0x0D33: // dib to device
    case 0x061D: // patblt
    case 0x0228: // fill region
    case 0x0429: // frame region
    case 0x012B: // paint region
    case 0x0419: // flood fill
    case 0x0548: // flood fill
        return true;
    default:
        return false;
    }
}

// The lowest free place of an object table, as Windows and the library both
// give a new object.
class Places
{
public:
    explicit Places(int most) : m_most(most) {}
    // The place taken, or -1 when the table is full.
    int take()
    {
        if (!m_free.empty()) {
            const int p = *m_free.begin();
            m_free.erase(m_free.begin());
            return p;
        }
        return m_next < m_most ? m_next++ : -1;
    }
    void give(int p) { m_free.insert(p); }
    int used() const { return m_next; } // places ever taken

private:
    int m_most;
    int m_next = 0;
    std::set<int> m_free;
};

// A region object's scans (each its top and bottom and the left and right
// of its parts) as rectangles, logical units; none past the most a clip
// holds.
std::optional<QVector<QRectF>> regionParts(const QByteArray& p)
{
    constexpr qsizetype ScanCountAt = 10, ScansAt = 22;
    QVector<QRectF> parts;
    if (p.size() < ScansAt) return parts;
    const int scans = u16(p, ScanCountAt);
    qsizetype at = ScansAt;
    for (int i = 0; i < scans && p.size() - at >= 6; ++i) {
        const int count = u16(p, at);
        const double top = s16(p, at + 2), bottom = s16(p, at + 4);
        if (count % 2 || p.size() - at < 8 + 2 * qsizetype(count)) break;
        if (parts.size() + count / 2 > MetafileClip::MostRectangles) return std::nullopt;
        for (int k = 0; k < count; k += 2) {
            const double left = s16(p, at + 6 + 2 * k), right = s16(p, at + 8 + 2 * k);
            parts.append(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        }
        at += 8 + 2 * qsizetype(count);
    }
    return parts;
}

// Makes libwmf play the object records as Windows does, on the copy it plays.
// The library keeps each drawing state's pen, brush and font as addresses in
// its object table: a state saved while an object was selected, that object
// deleted and its place taken by another (of another kind, say a font where
// a pen was), would read the newcomer as the old object once restored.
// Windows keeps a selected object whole until it is deselected, whatever its
// place in the table holds since.  So the copy names the library's places,
// not the file's: an object deleted while a state (the current one or a
// saved one) still holds it keeps its place in the library's table, which no
// later object takes, until the last state that holds it lets it go (it is
// deselected, or the states that hold it are restored past or discarded):
// the copy deletes it there, and its place is taken again.  Records that
// name an empty place, or one of the wrong kind, are passed over (as Windows
// draws nothing for them); a restore of several states at once passes over
// the saves it discards (the library restores one state a record); a
// restore of a state never saved, and a save past the deepest kept, are
// passed over.  The library also selects each pen, brush and font it makes,
// as Windows does not: the copy selects the one selected before again after
// each, or, where that is the library's own default (which holds no place),
// saves the library's state before the object is made and restores it after.
// An object past the places the library's table can hold at once is not
// made.  The clipping records are passed over: the player keeps the clip
// itself (the library neither clips to a region selected nor copies it
// then), each record that selects or paints a region told which record
// made it; the regions the copy makes hold one part each, the player reads
// them from the file.  Returns the copy, each record's end in it set.
QByteArray objectsPlayedAsWindows(const QByteArray& wmf, QVector<Record>& records)
{
    QByteArray played = wmf;
    enum Kind : quint8 { Free, Pen, Brush, Font, Palette, Region };
    // The file's places: the library's place of each object, or -1 for one
    // the library does not keep (a pattern brush of an old bitmap, an object
    // past the library's table), and the record that made it.
    constexpr int Empty = -2;
    constexpr int NotKept = -1;
    struct FilePlace
    {
        int library = Empty;
        int madeBy = -1;
    };
    QVector<FilePlace> file;
    Places filePlaces(MostPlaces);
    // The library's places: what each holds, how many selections (in every
    // state) hold it, and whether the file has deleted it meanwhile.
    struct LibraryPlace
    {
        Kind kind = Free;
        int holders = 0;
        bool deleted = false;
    };
    QVector<LibraryPlace> library;
    Places libraryPlacesTaken(libraryPlaces);
    // What the library's states select: a place, or -1 for its own defaults.
    struct Selected
    {
        int pen = -1, brush = -1, font = -1;
    };
    Selected current;
    QVector<Selected> saved;
    QVector<int> savedAt; // the record of each save
    // A record that paints a region is told which record made it.
    auto paints = [&](Record& r) {
        const int index = r.end - r.at >= RecordHead + 2 ? u16(played, r.at + RecordHead) : -1;
        if (index >= 0 && index < file.size() && file[index].madeBy >= 0) r.region = file[index].madeBy;
    };

    auto passOver = [&](const Record& r) { ByteFields::put16(played, r.at + 4, PassedOver); };
    // The file's index at a record's word; -1 when the record is too short.
    auto indexAt = [&](const Record& r, int word) -> int {
        if (r.end - r.at < RecordHead + 2 * (word + 1)) return -1;
        return u16(played, r.at + RecordHead + 2 * word);
    };
    // The library's place of the object the file names at a record's word.
    auto libraryPlace = [&](const Record& r, int word) -> int {
        const int index = indexAt(r, word);
        return index >= 0 && index < file.size() && file[index].library >= 0 ? file[index].library : NotKept;
    };
    auto rename = [&](const Record& r, int word, int place) {
        ByteFields::put16(played, r.at + RecordHead + 2 * word, quint16(place));
    };
    // Records the copy plays before and after each of the file's.
    QVector<QByteArray> before(records.size()), after(records.size());
    qsizetype added = 0;
    // A record of no parameter, or of one word, added to those.
    auto add = [&added](QByteArray& to, quint16 function, std::optional<quint16> value = std::nullopt) {
        char bytes[RecordHead + 2];
        const int size = value ? RecordHead + 2 : RecordHead;
        qToLittleEndian<quint32>(quint32(size / 2), bytes);
        qToLittleEndian<quint16>(function, bytes + 4);
        if (value) qToLittleEndian<quint16>(*value, bytes + RecordHead);
        to.append(bytes, size);
        added += size;
    };
    int i = 0; // the record played
    auto hold = [&](int place) {
        if (place >= 0) ++library[place].holders;
    };
    // A selection lets its object go: the last one lets a deleted object's
    // place go too, after the record played.
    auto letGo = [&](int place) {
        if (place < 0) return;
        LibraryPlace& l = library[place];
        if (--l.holders > 0 || !l.deleted) return;
        add(after[i], DeleteObject, quint16(place));
        l = LibraryPlace();
        libraryPlacesTaken.give(place);
    };
    auto holdAll = [&](const Selected& s) {
        hold(s.pen);
        hold(s.brush);
        hold(s.font);
    };
    auto letAllGo = [&](const Selected& s) {
        letGo(s.pen);
        letGo(s.brush);
        letGo(s.font);
    };
    auto selectedOf = [&](Kind kind) -> int* {
        return kind == Pen ? &current.pen : kind == Brush ? &current.brush : kind == Font ? &current.font : nullptr;
    };

    for (; i < records.size(); ++i) {
        Record& r = records[i];
        Kind made = Free;
        switch (r.function) {
        case CreatePen: made = Pen; break;
        case CreateBrush:
        case CreateDibPatternBrush: made = Brush; break;
        case CreateFontIndirect: made = Font; break;
        case CreatePalette: made = Palette; break;
        case CreateRegion: made = Region; break;
        case CreatePatternBrush: {
            const int f = filePlaces.take();
            if (f >= 0) {
                if (f >= file.size()) file.resize(f + 1);
                file[f] = {NotKept, i};
            }
            continue;
        }
        default: break;
        }
        if (made != Free) {
            const int f = filePlaces.take();
            if (f < 0) {
                passOver(r); // no place left: Windows makes nothing
                continue;
            }
            const int l = libraryPlacesTaken.take();
            if (f >= file.size()) file.resize(f + 1);
            file[f] = {l >= 0 ? l : NotKept, i};
            if (l < 0) {
                passOver(r);
                continue;
            }
            if (l >= library.size()) library.resize(l + 1);
            library[l] = {made, 0, false};
            // The library selects what it makes: what was selected is
            // selected again.
            if (const int* selected = selectedOf(made)) {
                if (*selected >= 0) {
                    add(after[i], SelectObject, quint16(*selected));
                } else {
                    add(before[i], SaveDc);
                    add(after[i], RestoreDc, quint16(-1));
                }
            }
            continue;
        }
        switch (r.function) {
        case SelectObject: {
            const int index = indexAt(r, 0);
            if (index >= 0 && index < file.size() && file[index].library != Empty) {
                const int by = file[index].madeBy;
                if (records[by].function == CreateRegion) {
                    // A region selected is the clipping region.
                    r.region = by;
                    passOver(r);
                    break;
                }
            }
            const int l = libraryPlace(r, 0);
            if (l < 0) {
                passOver(r);
                break;
            }
            rename(r, 0, l);
            if (int* selected = selectedOf(library[l].kind)) {
                const int previous = *selected;
                *selected = l;
                hold(l);
                letGo(previous);
            }
            break;
        }
        case DeleteObject: {
            const int index = indexAt(r, 0);
            if (index < 0 || index >= file.size() || file[index].library == Empty) {
                passOver(r);
                break;
            }
            const int l = file[index].library;
            file[index] = FilePlace();
            filePlaces.give(index);
            if (l < 0 || library[l].holders > 0) {
                // Kept whole for the states that hold it, until they let it go.
                if (l >= 0) library[l].deleted = true;
                passOver(r);
                break;
            }
            rename(r, 0, l);
            library[l] = LibraryPlace();
            libraryPlacesTaken.give(l);
            break;
        }
        case SelectClipRegion: {
            const int index = indexAt(r, 0);
            if (index >= 0 && index < file.size() && file[index].library != Empty)
                r.region = records[file[index].madeBy].function == CreateRegion ? file[index].madeBy
                                                                                 : Record::NamesOtherKind;
            passOver(r);
            break;
        }
        case OffsetClipRegion:
        case ExcludeClipRect:
        case IntersectClipRect: passOver(r); break;
        case PaintRegion:
        case InvertRegion: {
            const int l = libraryPlace(r, 0);
            if (l < 0 || library[l].kind != Region) {
                passOver(r);
            } else {
                paints(r);
                rename(r, 0, l);
            }
            break;
        }
        case FillRegion:
        case FrameRegion: {
            const int region = libraryPlace(r, 0), brush = libraryPlace(r, 1);
            if (region < 0 || brush < 0 || library[region].kind != Region || library[brush].kind != Brush) {
                passOver(r);
            } else {
                paints(r);
                rename(r, 0, region);
                rename(r, 1, brush);
            }
            break;
        }
        case SaveDc:
            if (saved.size() >= SavedStates::Most) {
                passOver(r);
                r.ignored = true;
                break;
            }
            saved.append(current);
            savedAt.append(i);
            holdAll(current);
            break;
        case RestoreDc: {
            const int n = r.end - r.at >= RecordHead + 2 ? s16(played, r.at + RecordHead) : 0;
            const std::optional<int> keep = SavedStates::restored(n, saved.size());
            if (!keep) {
                passOver(r);
                break;
            }
            // The library restores the last state it saved: the saves
            // between are passed over.
            for (int j = *keep + 1; j < saved.size(); ++j) {
                passOver(records[savedAt[j]]);
                letAllGo(saved[j]);
            }
            letAllGo(current);
            current = saved[*keep];
            saved.resize(*keep);
            savedAt.resize(*keep);
            break;
        }
        default: break;
        }
    }
    // The library unites a region's parts one by one, each time anew (at a
    // cost of the square of their number): the player reads each region from
    // the file itself, for the clip and for painting, and the copy holds
    // a region of one part instead, the rectangle round the region's (the
    // library calls for it to be painted, and counts it in what is drawn).
    for (const Record& r : std::as_const(records)) {
        constexpr int ScanCountAt = RecordHead + 10, BoxAt = RecordHead + 14, ScanAt = RecordHead + 22;
        if (r.function != CreateRegion || r.end - r.at < ScanCountAt + 2) continue;
        const std::optional<QVector<QRectF>> parts = regionParts(paramsOf(wmf, r));
        QRectF box;
        for (const QRectF& part : parts.value_or(QVector<QRectF>()))
            if (!part.isEmpty()) box = box.isNull() ? part : box.united(part);
        if (box.isNull() || r.end - r.at < ScanAt + 12) {
            ByteFields::put16(played, r.at + ScanCountAt, 0);
            continue;
        }
        const qint16 left = qint16(box.left()), top = qint16(box.top()), right = qint16(box.right()),
                     bottom = qint16(box.bottom());
        ByteFields::put16(played, r.at + ScanCountAt, 1);
        ByteFields::put16(played, r.at + ScanCountAt + 2, 2); // the longest scan's words
        for (const auto& [at, value] : {std::pair{BoxAt, left}, {BoxAt + 2, top}, {BoxAt + 4, right}, {BoxAt + 6, bottom},
                                        {ScanAt, qint16(2)}, {ScanAt + 2, top}, {ScanAt + 4, bottom},
                                        {ScanAt + 6, left}, {ScanAt + 8, right}, {ScanAt + 10, qint16(2)}})
            ByteFields::put16(played, r.at + at, quint16(value));
    }
    QByteArray out;
    out.reserve(played.size() + added);
    out.append(played.constData(), std::min<qsizetype>(HeaderSize, played.size()));
    for (int k = 0; k < records.size(); ++k) {
        out += before[k];
        out.append(played.constData() + records[k].at, records[k].end - records[k].at);
        records[k].playedEnd = out.size();
        out += after[k];
    }
    if (!records.isEmpty()) out.append(played.constData() + records.last().end, played.size() - records.last().end);
    // The library's table as large as the places taken, the size the copy's.
    if (out.size() >= HeaderSize) {
        ByteFields::put16(out, ObjectCountAt, quint16(libraryPlacesTaken.used()));
        ByteFields::put32(out, FileSizeAt, quint32(out.size() / 2));
    }
    return out;
}

// The library reads the played copy through this, so that every call knows
// which record it comes from.
struct Stream
{
    QByteArray bytes;
    long pos = 0;
};

int streamRead(void* data)
{
    auto* s = static_cast<Stream*>(data);
    if (s->pos < 0 || s->pos >= s->bytes.size()) return EOF;
    return static_cast<unsigned char>(s->bytes.at(s->pos++));
}

int streamSeek(void* data, long pos)
{
    auto* s = static_cast<Stream*>(data);
    if (pos < 0 || pos > s->bytes.size()) return -1;
    s->pos = pos;
    return 0;
}

long streamTell(void* data)
{
    return static_cast<Stream*>(data)->pos;
}

// Everything one playing needs, reached from the player's handle.
struct Device
{
    const WmfFile* file = nullptr;
    QByteArray wmf; // the file without its placeable header
    Stream stream;  // what the library plays: wmf with its mapping records passed over
    QVector<Record> records;
    WmfMapping start; // the mapping before the first record
    // The mapping as the records played so far have left it.
    WmfMapping mapping;
    int next = 0;     // the first record not yet followed
    int current = -1; // the record being played
    QPointF position; // the current position, logical units
    int textDrawn = -1; // a text record already drawn (the library may call once a character)
    // Device pixels to picture pixels: the frame's corner and the scales.
    QPointF corner;
    double scaleX = 1, scaleY = 1;

    QImage image;
    QPainter painter;
    // The clipping region, kept here as Windows keeps it (the library keeps
    // it wrongly), saved and restored with the rest of the state.
    MetafileClip clip;
    SavedStates::Stack<MetafileClip> savedClips;
    bool clipOnPainter = false; // whether the painter clips to clip
    struct LastRegion
    {
        int record = -1;
        QPointF origin, unit; // where the mapping put (0, 0) and (1, 1) then
        std::optional<QRegion> pixels;
    } lastRegion;
    // The regions the file makes, each read from the record that made it
    // and its parts united once, in logical units (none: more parts than a
    // clip holds), by that record: a region painted or selected again and
    // again costs what it holds, not what its record holds.  So many
    // rectangles kept at most (16 bytes each): past them the regions kept
    // are let go, and read again when next used.
    static constexpr qint64 MostKeptRegionRectangles = qint64(1) << 21;
    QHash<int, std::optional<QRegion>> madeRegions;
    qint64 keptRegionRectangles = 0;
    // What the fonts' records said, kept when each font is made: a font
    // object can be deleted while still selected, and its place taken by
    // another kind of object.
    struct Face
    {
        QString family;
        int height = 0; // of the characters when negative, of their cells when positive
        int width = 0;  // their average width; 0 for the face's own
    };
    QHash<const wmfFont*, Face> faces;
    // The bitmaps read and not yet freed: a brush whose place another kind
    // of object took holds no bitmap of ours, whatever its fields say.
    QSet<const void*> bitmaps;
    quint64 bitmapsRead = 0;
    // The texture of the pattern brush used last (MetafileDrawing::
    // patternTexture), for the bitmap of that serial: one at a time, as a
    // large pattern's costs as much as the picture.
    struct Texture
    {
        quint64 serial = 0;
        QImage image;
    } texture;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device()
    {
        for (const void* b : std::as_const(bitmaps))
            delete static_cast<const Bitmap*>(b);
    }

    const Bitmap* bitmap(const void* data) const
    {
        return bitmaps.contains(data) ? static_cast<const Bitmap*>(data) : nullptr;
    }

    void restart()
    {
        mapping = start;
        next = 0;
        current = -1;
        position = {};
        textDrawn = -1;
        clip.clear();
        savedClips = {};
        clipOnPainter = false;
        lastRegion = {};
    }

    // Plays the mapping records up to the one the library has just read.
    void follow()
    {
        while (next < records.size() && records[next].playedEnd <= stream.pos) {
            const Record& r = records[next];
            const QByteArray params = paramsOf(wmf, r);
            if (!r.ignored) {
                clipRecord(r, params); // before the mapping changes
                mapping.apply(r.function, params);
            }
            if ((r.function == MoveTo || r.function == LineTo) && params.size() >= 4)
                position = QPointF(s16(params, 2), s16(params, 0));
            if (r.function == ExtTextOut && params.size() >= 16 && u16(params, 4) == 0 && (u16(params, 6) & ETO_OPAQUE))
                emptyText(QRectF(QPointF(s16(params, 8), s16(params, 10)), QPointF(s16(params, 12), s16(params, 14))));
            current = next++;
        }
    }

    // Plays a record when it changes the clipping region (see
    // objectsPlayedAsWindows() for the regions selected), or saves or
    // restores it.  Regions and rectangles are logical units, as the mapping
    // puts them on the device when the record plays.
    void clipRecord(const Record& r, const QByteArray& params)
    {
        if (r.function == SaveDc) {
            savedClips.save(clip);
            return;
        }
        const bool changes = r.function == RestoreDc || r.function == SelectClipRegion || r.function == OffsetClipRegion ||
                             r.function == ExcludeClipRect || r.function == IntersectClipRect ||
                             (r.function == SelectObject && r.region >= 0);
        if (!changes) return;
        const QRect picture = image.rect();
        bool changed = false;
        switch (r.function) {
        case RestoreDc:
            if (params.size() >= 2) {
                const MetafileClip before = clip;
                savedClips.restore(s16(params, 0), clip);
                changed = !(clip == before);
            }
            break;
        case SelectClipRegion:
        case SelectObject:
            if (r.region >= 0) {
                // A region of more rectangles than a clip holds changes nothing.
                if (const std::optional<QRegion> pixels = region(r.region)) changed = clip.combine(*pixels, 5, picture);
            } else if (r.function == SelectClipRegion && r.region == Record::NamesNothing) {
                changed = clip.isOn();
                clip.clear(); // no region: no clipping, as SelectClipRgn takes none
            }
            break;
        case OffsetClipRegion:
            if (params.size() >= 4) {
                changed = clip.isOn();
                clip.offset(mapped(s16(params, 2), s16(params, 0)) - mapped(0, 0));
            }
            break;
        case ExcludeClipRect:
        case IntersectClipRect:
            if (params.size() >= 8) {
                QPainterPath area;
                area.addRect(QRectF(mapped(s16(params, 6), s16(params, 4)), mapped(s16(params, 2), s16(params, 0)))
                                 .normalized());
                changed = clip.combine(area, r.function == IntersectClipRect ? 1 : 4, picture);
            }
            break;
        default: break;
        }
        if (changed) clipOnPainter = false;
    }

    // The region a record made, its parts united (its whole logical units,
    // from the top down); none past the most a clip holds.
    std::optional<QRegion> madeRegion(int record)
    {
        if (const auto kept = madeRegions.constFind(record); kept != madeRegions.constEnd()) return *kept;
        const std::optional<QVector<QRectF>> parts = regionParts(paramsOf(wmf, records[record]));
        const std::optional<QRegion> units = parts ? MetafileClip::pixelRegion(*parts) : std::nullopt;
        const qint64 count = units ? units->rectCount() : 0;
        if (keptRegionRectangles + count > MostKeptRegionRectangles) {
            madeRegions.clear();
            keptRegionRectangles = 0;
        }
        keptRegionRectangles += count;
        madeRegions.insert(record, units);
        return units;
    }

    // The pixels of the region a record made on the picture, as the mapping
    // now is: the one worked out last again while the mapping stays (a
    // region selected again and again).  Each of its whole logical units
    // goes to the pixels whose centres it covers, as each part of it would:
    // the union of the parts mapped is the union mapped.  None past the most
    // a clip holds (a region of so many changes no clip).
    std::optional<QRegion> region(int record)
    {
        const QPointF origin = mapped(0, 0), unit = mapped(1, 1);
        if (record != lastRegion.record || origin != lastRegion.origin || unit != lastRegion.unit) {
            std::optional<QRegion> pixels;
            if (const std::optional<QRegion> units = madeRegion(record)) {
                QVector<QRectF> area;
                area.reserve(units->rectCount());
                for (const QRect& part : *units) {
                    const QRectF r(part);
                    area.append(QRectF(mapped(r.left(), r.top()), mapped(r.right(), r.bottom())).normalized());
                }
                pixels = MetafileClip::pixelRegion(area);
            }
            lastRegion = {record, origin, unit, pixels};
        }
        return lastRegion.pixels;
    }

    // The parts of the region a record paints, as the library would hand
    // them over (its pixels in logical units, from the top down): none for
    // another record.
    std::optional<QRegion> paintedRegion()
    {
        follow();
        if (current < 0 || records[current].region < 0) return std::nullopt;
        return madeRegion(records[current].region);
    }

    // A text record without characters, which the library passes over: its
    // opaque rectangle (logical units) is filled all the same, as programs
    // paint grounds and gradients so.
    void emptyText(const QRectF& box)
    {
        if (!painter.isActive() || box.normalized().isEmpty()) return;
        const QRectF area = QRectF(mapped(box.left(), box.top()), mapped(box.right(), box.bottom())).normalized();
        const quint32 c = mapping.groundColour();
        clipped(
            [&]() {
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.fillRect(area, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                painter.setRenderHint(QPainter::Antialiasing, true);
            },
            area.adjusted(-2, -2, 2, 2));
    }

    // Logical units to picture pixels, as the mapping now is.
    QPointF mapped(double x, double y) const
    {
        const QPointF d = mapping.map(QPointF(x, y));
        return {(d.x() - corner.x()) * scaleX, (d.y() - corner.y()) * scaleY};
    }

    // The library's coordinates are the file's logical ones: it plays a copy
    // without mapping records, from MM_TEXT.
    QPointF toPicture(double x, double y)
    {
        follow();
        return mapped(x, y);
    }
    QPointF toPicture(wmfD_Coord d) { return toPicture(d.x, d.y); }

    // Picture pixels per logical unit along each axis, with their signs.
    double unitX()
    {
        follow();
        return mapping.scaleX() * scaleX;
    }
    double unitY()
    {
        follow();
        return mapping.scaleY() * scaleY;
    }

    // Draws within the clip, in picture pixels (see MetafileClip::paint;
    // set on the painter again only when it has changed: a region of many
    // parts costs Qt much): paint may be called once a band of the clip, as
    // often as it takes.
    void clipped(const std::function<void()>& paint, const std::optional<QRectF>& rows = std::nullopt)
    {
        clip.paint(painter, clipOnPainter, paint, rows);
    }
};

Device& device(wmfAPI* API)
{
    return *static_cast<Device*>(API->device_data);
}

QColor color(const wmfRGB& c)
{
    return QColor(c.r, c.g, c.b);
}

// The colour a shape is drawn in under the drawing mode; nothing for "no drawing".
std::optional<QColor> modeColor(const wmfDC* dc, const wmfRGB& c)
{
    switch (dc->ROPmode) {
    case R2_NOP:
        return std::nullopt;
    case R2_BLACK:
        return QColor(Qt::black);
    case R2_WHITE:
        return QColor(Qt::white);
    default:
        return color(c);
    }
}

QPen pen(Device& dev, const wmfDC* dc)
{
    const wmfPen* p = dc->pen;
    const unsigned style = p->lopnStyle & PS_STYLE_MASK;
    const std::optional<QColor> c = modeColor(dc, p->lopnColor);
    if (style == PS_NULL || !c) return Qt::NoPen;
    QPen result(*c);
    const double width = (std::abs(p->width * dev.unitX()) + std::abs(p->height * dev.unitY())) / 2;
    if (width < 1.0 || !std::isfinite(width)) {
        result.setWidthF(1.0);
        result.setCosmetic(true); // at least one pixel, as Windows draws it
    } else {
        result.setWidthF(std::min(width, double(MaxSide)));
    }
    // A pen more than one unit wide is solid, whatever style it was asked for.
    switch (p->width > 1 ? unsigned(PS_SOLID) : style) {
    case PS_DASH:
        result.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
    case PS_ALTERNATE:
        result.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        result.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        result.setStyle(Qt::DashDotDotLine);
        break;
    default:
        result.setStyle(Qt::SolidLine);
        break;
    }
    switch (p->lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        result.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        result.setCapStyle(Qt::FlatCap);
        break;
    default:
        result.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (p->lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        result.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        result.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        result.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return result;
}

QBrush brush(Device& dev, const wmfDC* dc)
{
    const wmfBrush* b = dc->brush;
    const std::optional<QColor> c = modeColor(dc, b->lbColor);
    if (!c || b->lbStyle == BS_NULL) return Qt::NoBrush;
    if (b->lbStyle == BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(*c, b->lbHatch < 6 ? hatches[b->lbHatch] : Qt::SolidPattern);
    }
    if ((b->lbStyle == BS_DIBPATTERN || b->lbStyle == BS_DIBPATTERNPT) && dc->ROPmode != R2_BLACK &&
        dc->ROPmode != R2_WHITE) {
        if (const Bitmap* bitmap = dev.bitmap(b->bmp.data); bitmap && !bitmap->dib.isNull()) {
            // Tiled from the picture's corner, one pixel of the pattern a pixel.
            if (dev.texture.serial != bitmap->serial) {
                dev.texture = {};
                dev.texture = {bitmap->serial,
                               MetafileDrawing::patternTexture(bitmap->dib, bitmap->dib.size, dev.image.size())};
            }
            // No memory for it: nothing rather than another colour.
            return dev.texture.image.isNull() ? QBrush(Qt::NoBrush) : QBrush(dev.texture.image);
        }
    }
    return QBrush(*c);
}

// Fills and outlines a shape given in picture pixels, as dc says.
void draw(Device& dev, const wmfDC* dc, const QPainterPath& path, bool fill)
{
    if (dc->ROPmode == R2_NOP) return;
    const QPen p = pen(dev, dc);
    QPainterPath area = path;
    QBrush b = Qt::NoBrush;
    bool smooth = true;
    if (fill) {
        area.setFillRule(dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        b = brush(dev, dc);
        // Qt smooths a shape's edges at a cost that grows far faster than
        // their length: a shape whose edges run on for dozens of times the
        // picture's own outline (hundreds of long edges across it, as no
        // drawing program makes them) is filled without smoothing, as
        // Windows fills every shape.
        double edges = 0;
        for (int i = 1; b.style() != Qt::NoBrush && i < area.elementCount(); ++i)
            edges += QLineF(area.elementAt(i - 1), area.elementAt(i)).length();
        smooth = edges < 64.0 * (dev.image.width() + dev.image.height());
    }
    // The rows it may reach: a pen's half width, its joins' points too.
    const double reach =
        p.style() == Qt::NoPen || p.isCosmetic() ? 2.0 : p.widthF() * std::max(2.0, p.miterLimit()) + 2.0;
    dev.clipped(
        [&]() {
            if (b.style() != Qt::NoBrush) {
                dev.painter.setRenderHint(QPainter::Antialiasing, smooth);
                if (b.style() >= Qt::HorPattern && b.style() <= Qt::DiagCrossPattern && dc->bgmode == OPAQUE)
                    dev.painter.fillPath(area, color(dc->bgcolor));
                dev.painter.fillPath(area, b);
                dev.painter.setRenderHint(QPainter::Antialiasing, true);
            }
            MetafileDrawing::strokeOnPicture(dev.painter, path, p, dev.image.size());
        },
        path.controlPointRect().adjusted(-reach, -reach, reach, reach));
}

// A rectangle of the library's coordinates, in picture pixels.
QRectF rect(Device& dev, wmfD_Coord tl, wmfD_Coord br)
{
    return QRectF(dev.toPicture(tl), dev.toPicture(br)).normalized();
}

// An arc, chord or pie as Windows draws it: counter-clockwise on the device
// (whatever the mapping's directions) from the ray through its start point
// to the ray through its end point.  The box and the points are read from
// the record itself, in logical units, as the library's own turn them
// round; the library's are used only where the record cannot be read.
QPainterPath arc(Device& dev, const wmfDrawArc_t* a, MetafileDrawing::ArcKind kind)
{
    dev.follow();
    QRectF box;
    QPointF start, end;
    const Record* r = dev.current >= 0 ? &dev.records[dev.current] : nullptr;
    const QByteArray params = r ? paramsOf(dev.wmf, *r) : QByteArray();
    if (r && (r->function == ArcRecord || r->function == ChordRecord || r->function == PieRecord) &&
        params.size() >= 16) {
        // Written last field first: the end point, the start point, the box.
        end = dev.toPicture(s16(params, 2), s16(params, 0));
        start = dev.toPicture(s16(params, 6), s16(params, 4));
        box = QRectF(dev.toPicture(s16(params, 14), s16(params, 12)), dev.toPicture(s16(params, 10), s16(params, 8)))
                  .normalized();
    } else {
        const double cx = (double(a->TL.x) + a->BR.x) / 2, cy = (double(a->TL.y) + a->BR.y) / 2;
        box = rect(dev, a->TL, a->BR);
        start = dev.toPicture(cx + a->start.x, cy + a->start.y);
        end = dev.toPicture(cx + a->end.x, cy + a->end.y);
    }
    return MetafileDrawing::arcPath(box, start, end, true, kind);
}

QPainterPath polygonPath(Device& dev, const wmfD_Coord* pt, unsigned count)
{
    QPainterPath path;
    if (count == 0) return path;
    path.moveTo(dev.toPicture(pt[0]));
    for (unsigned i = 1; i < count; ++i)
        path.lineTo(dev.toPicture(pt[i]));
    return path;
}

// --- the player's calls ---------------------------------------------------

void deviceOpen(wmfAPI*) {}
void deviceClose(wmfAPI*) {}
void deviceBegin(wmfAPI* API)
{
    device(API).restart();
}
void deviceEnd(wmfAPI*) {}

void flood(wmfAPI*, wmfFlood_t*) {}

void drawPixel(wmfAPI* API, wmfDrawPixel_t* p)
{
    Device& dev = device(API);
    if (p->dc->ROPmode == R2_NOP) return;
    QRectF r = QRectF(dev.toPicture(p->pt), dev.toPicture(p->pt.x + 1, p->pt.y + 1)).normalized();
    r.setSize(r.size().expandedTo(QSizeF(1, 1)));
    dev.clipped([&]() { dev.painter.fillRect(r, color(p->color)); }, r.adjusted(-2, -2, 2, 2));
}

void drawPie(wmfAPI* API, wmfDrawArc_t* a)
{
    Device& dev = device(API);
    draw(dev, a->dc, arc(dev, a, MetafileDrawing::ArcKind::Pie), true);
}

void drawChord(wmfAPI* API, wmfDrawArc_t* a)
{
    Device& dev = device(API);
    draw(dev, a->dc, arc(dev, a, MetafileDrawing::ArcKind::Chord), true);
}

void drawArc(wmfAPI* API, wmfDrawArc_t* a)
{
    Device& dev = device(API);
    draw(dev, a->dc, arc(dev, a, MetafileDrawing::ArcKind::Arc), false);
}

void drawEllipse(wmfAPI* API, wmfDrawArc_t* a)
{
    Device& dev = device(API);
    QPainterPath path;
    path.addEllipse(rect(dev, a->TL, a->BR));
    draw(dev, a->dc, path, true);
}

void drawLine(wmfAPI* API, wmfDrawLine_t* l)
{
    Device& dev = device(API);
    QPainterPath path;
    path.moveTo(dev.toPicture(l->from));
    path.lineTo(dev.toPicture(l->to));
    draw(dev, l->dc, path, false);
}

void polyLine(wmfAPI* API, wmfPolyLine_t* p)
{
    Device& dev = device(API);
    if (p->pt && p->count >= 2) draw(dev, p->dc, polygonPath(dev, p->pt, p->count), false);
}

void drawPolygon(wmfAPI* API, wmfPolyLine_t* p)
{
    Device& dev = device(API);
    if (!p->pt || p->count < 2) return;
    QPainterPath path = polygonPath(dev, p->pt, p->count);
    path.closeSubpath();
    draw(dev, p->dc, path, true);
}

void drawPolyPolygon(wmfAPI* API, wmfPolyPoly_t* p)
{
    Device& dev = device(API);
    if (!p->pt || !p->count) return;
    QPainterPath path;
    for (unsigned i = 0; i < p->npoly; ++i) {
        if (!p->pt[i] || p->count[i] < 2) continue;
        QPainterPath one = polygonPath(dev, p->pt[i], p->count[i]);
        one.closeSubpath();
        path.addPath(one);
    }
    draw(dev, p->dc, path, true);
}

void drawRectangle(wmfAPI* API, wmfDrawRectangle_t* r)
{
    Device& dev = device(API);
    QPainterPath path;
    const QRectF box = rect(dev, r->TL, r->BR);
    const double rx = std::abs(r->width * dev.unitX()) / 2, ry = std::abs(r->height * dev.unitY()) / 2;
    if (rx > 0 && ry > 0)
        path.addRoundedRect(box, std::min(rx, box.width() / 2), std::min(ry, box.height() / 2));
    else
        path.addRect(box);
    draw(dev, r->dc, path, true);
}

void ropDraw(wmfAPI* API, wmfROP_Draw_t* r)
{
    Device& dev = device(API);
    QBrush fill;
    switch (r->ROP) {
    case PATCOPY:
        fill = brush(dev, r->dc);
        break;
    case BLACKNESS:
        fill = QBrush(Qt::black);
        break;
    case WHITENESS:
        fill = QBrush(Qt::white);
        break;
    default:
        return; // inversions and the like have no meaning on a picture of its own
    }
    const QRectF box = rect(dev, r->TL, r->BR);
    dev.clipped([&]() { dev.painter.fillRect(box, fill); }, box.adjusted(-2, -2, 2, 2));
}

// A device-independent bitmap of the file (MetafileDrawing::Dib: what its
// bits do not hold is transparent, and costs nothing).
void bmpRead(wmfAPI* API, wmfBMP_Read_t* r)
{
    r->bmp.data = nullptr;
    if (!r->buffer) return;
    MetafileDrawing::Dib dib = MetafileDrawing::packedDib(reinterpret_cast<const char*>(r->buffer), qint64(r->length));
    if (dib.isNull() || dib.size.width() > 0xFFFF || dib.size.height() > 0xFFFF) return;
    Device& dev = device(API);
    auto* bitmap = new Bitmap{std::move(dib), ++dev.bitmapsRead};
    dev.bitmaps.insert(bitmap);
    r->bmp.width = static_cast<U16>(bitmap->dib.size.width());
    r->bmp.height = static_cast<U16>(bitmap->dib.size.height());
    r->bmp.data = bitmap;
}

void bmpFree(wmfAPI* API, wmfBMP* b)
{
    Device& dev = device(API);
    if (dev.bitmaps.remove(b->data)) {
        const auto* bitmap = static_cast<const Bitmap*>(b->data);
        if (dev.texture.serial == bitmap->serial) dev.texture = {};
        delete bitmap;
    }
    b->data = nullptr;
}

void bmpDraw(wmfAPI* API, wmfBMP_Draw_t* b)
{
    Device& dev = device(API);
    const Bitmap* bitmap = dev.bitmap(b->bmp.data);
    if (!bitmap || bitmap->dib.isNull() || b->dc->ROPmode == R2_NOP) return;
    const MetafileDrawing::Dib& dib = bitmap->dib;
    const int w = b->crop.w, h = b->crop.h;
    const int x = b->crop.x;
    const int y = dib.bottomUp ? dib.size.height() - b->crop.y - h : b->crop.y;
    const QRect source = QRect(x, y, w, h).intersected(QRect(QPoint(0, 0), dib.size));
    if (source.isEmpty()) return;
    // Upright, whatever the mapping's directions.
    const QRectF target = QRectF(dev.toPicture(b->pt), dev.toPicture(b->pt.x + w * b->pixel_width,
                                                                      b->pt.y + h * b->pixel_height))
                              .normalized();
    dev.clipped(
        [&]() {
            dev.painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            MetafileDrawing::drawDib(dev.painter, target, dib, source);
        },
        target.adjusted(-2, -2, 2, 2));
}

// The font a text is drawn with, em-sized in pixels.
QFont fontFor(const QString& family, const wmfFont* f, double em)
{
    return MetafileDrawing::fontFor(family, em, f->lfWeight, f->lfItalic, f->lfUnderline, f->lfStrikeOut);
}

bool canDrawText()
{
    return MetafileDrawing::canDrawText();
}

// Called as each font record is read: what the library keeps of it loses the
// signs of the height and width (and puts the height for a width of 0), so
// they are read from the record itself.
void fontMap(wmfAPI* API, wmfFont* font)
{
    Device& dev = device(API);
    dev.follow();
    Device::Face face;
    if (font->lfFaceName) face.family = Cp1252::decode(QByteArray(font->lfFaceName).left(32));
    if (dev.current >= 0 && dev.records[dev.current].function == CreateFontIndirect) {
        const QByteArray params = paramsOf(dev.wmf, dev.records[dev.current]);
        if (params.size() >= 4) {
            face.height = s16(params, 0);
            face.width = s16(params, 2);
        }
    }
    dev.faces.insert(font, face);
}

float stringWidth(wmfAPI* API, wmfFont* f, char* text)
{
    // Width at a height of one unit.
    const QString s = Cp1252::decode(QByteArray(text));
    if (!canDrawText()) return 0.5f * float(s.size());
    const QFontMetricsF metrics(fontFor(device(API).faces.value(f).family, f, 100));
    return float(metrics.horizontalAdvance(s) / 100.0);
}

// What a text record says: where, which bytes, with what advances.
struct TextRun
{
    QPointF at;             // logical units
    QByteArray bytes;
    QVector<qint16> advances; // logical units, one a character, when given
    U16 options = 0;
    QRectF box;             // logical units, with the options that call for one
};

std::optional<TextRun> textRun(const QByteArray& wmf, const Record& r)
{
    const QByteArray p = paramsOf(wmf, r);
    const qsizetype n = p.size();
    TextRun run;
    if (r.function == TextOut) {
        if (n < 2) return std::nullopt;
        const qsizetype count = u16(p, 0);
        const qsizetype padded = (count + 1) / 2 * 2;
        if (n < 2 + padded + 4) return std::nullopt;
        run.bytes = p.mid(2, count);
        run.at = QPointF(s16(p, 2 + padded + 2), s16(p, 2 + padded));
        return run;
    }
    if (r.function != ExtTextOut || n < 8) return std::nullopt;
    run.at = QPointF(s16(p, 2), s16(p, 0));
    const qsizetype count = u16(p, 4);
    run.options = u16(p, 6);
    qsizetype at = 8;
    if (run.options & OptionsWithRectangle) {
        if (n < 16) return std::nullopt;
        run.box = QRectF(QPointF(s16(p, 8), s16(p, 10)), QPointF(s16(p, 12), s16(p, 14)));
        at = 16;
    }
    if (n < at + count) return std::nullopt;
    run.bytes = p.mid(at, count);
    at += (count + 1) / 2 * 2;
    if (n >= at + 2 * count) {
        run.advances.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            run.advances.append(s16(p, at + 2 * i));
    }
    return run;
}

// A text record's rectangle (logical units) on the picture.
QRectF pictureBox(Device& dev, const QRectF& box)
{
    return QRectF(dev.toPicture(box.left(), box.top()), dev.toPicture(box.right(), box.bottom())).normalized();
}

// Draws a text record whole, from the file's own fields: the reference point,
// the alignment, the escapement and height of the logical font, the advances
// of each character, all mapped as the shapes are.  (The library calls once a
// character when the record gives advances.)
void drawText(wmfAPI* API, wmfDrawText_t* t)
{
    Device& dev = device(API);
    const wmfDC* dc = t->dc;
    dev.follow();
    if (dev.current < 0 || dev.current == dev.textDrawn) return;
    dev.textDrawn = dev.current;
    if (dc->ROPmode == R2_NOP) return;
    const std::optional<TextRun> run = textRun(dev.wmf, dev.records[dev.current]);
    if (!run) return;
    if ((run->options & ETO_OPAQUE) && !run->box.normalized().isEmpty()) {
        // Filled whatever the string, an empty one too.
        const QRectF box = pictureBox(dev, run->box);
        dev.clipped(
            [&]() {
                dev.painter.setRenderHint(QPainter::Antialiasing, false);
                dev.painter.fillRect(box, color(dc->bgcolor));
                dev.painter.setRenderHint(QPainter::Antialiasing, true);
            },
            box.adjusted(-2, -2, 2, 2));
    }
    if (!dc->font || !canDrawText() || run->bytes.isEmpty()) return;
    const wmfFont* f = dc->font;
    const Device::Face face = dev.faces.value(f);
    // The symbol faces' characters as Unicode ones, from a face that has them.
    const MetafileDrawing::SymbolFace symbols = MetafileDrawing::symbolFace(face.family, f->lfCharSet);
    QString text;
    if (symbols == MetafileDrawing::SymbolFace::None) {
        text = Cp1252::decode(run->bytes);
    } else {
        QVector<quint16> codes;
        for (const char c : run->bytes)
            codes.append(static_cast<unsigned char>(c));
        text = MetafileDrawing::symbolText(codes, symbols);
    }
    if (text.isEmpty()) return;
    const QString family =
        symbols == MetafileDrawing::SymbolFace::None ? face.family : MetafileDrawing::symbolFamily(symbols);

    // Upright, reading from left to right, whatever the mapping flips: the
    // escapement turns the other way as seen under a mapping that flips one
    // axis.  The height counts across the baseline, the advances along it.
    const double sx = dev.unitX(), sy = dev.unitY();
    const QTransform toPicture(sx, 0, 0, sy, 0, 0);
    const double angle = MetafileDrawing::compatibleBaselineAngle(f->lfEscapement / 10.0, sx * sy);
    const double ux = MetafileDrawing::pixelsPerUnitAlong(toPicture, angle);
    const double uy = MetafileDrawing::pixelsPerUnitAlong(toPicture, angle + 90);
    const int height = std::abs(face.height);
    const double em = height == 0 ? DefaultFontPixels * std::abs(dev.scaleY) : height * uy;
    if (!(ux > 0) || !std::isfinite(ux)) return;
    if (!(em >= 0.5) || !std::isfinite(em)) return;
    QFont font = fontFor(family, f, em);
    if (face.height > 0) {
        // The height of the characters' cells.
        const QFontMetricsF cell(font);
        font = fontFor(family, f, em * em / std::max(cell.height(), 1e-3));
    }
    if (face.width != 0) {
        // Characters narrower or wider than the face's own.
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) {
            const int stretch = int(std::lround(std::clamp(100.0 * std::abs(face.width) * ux / average, 1.0, 4000.0)));
            if (std::abs(stretch - 100) > 2) font.setStretch(stretch);
        }
    }

    MetafileDrawing::TextRun line;
    line.text = text;
    line.font = font;
    if (!run->advances.isEmpty()) {
        QVector<double> perCode;
        for (const qint16 advance : run->advances)
            perCode.append(advance * ux);
        line.advances = MetafileDrawing::advancesFor(text, perCode);
    }
    const U16 align = dev.mapping.textAlign();
    const bool fromCurrent = align & AlignUpdateCp;
    const QPointF at = fromCurrent ? dev.position : run->at;
    line.align = align;
    line.angle = angle;
    line.colour = modeColor(dc, dc->textcolor).value_or(Qt::black);
    if (dc->bgmode == OPAQUE) line.ground = color(dc->bgcolor);

    line.at = dev.toPicture(at.x(), at.y());
    const std::optional<QRectF> textBox = (run->options & ETO_CLIPPED) && !run->box.normalized().isEmpty()
                                              ? std::optional<QRectF>(pictureBox(dev, run->box))
                                              : std::nullopt;
    const MetafileDrawing::TextExtent extent = MetafileDrawing::textExtent(line);
    const double length = extent.length;
    dev.clipped(
        [&]() {
            if (textBox) {
                dev.painter.setClipRect(*textBox, Qt::IntersectClip);
                dev.clipOnPainter = false; // this text's rectangle is no part of it
            }
            MetafileDrawing::drawText(dev.painter, line, extent);
        },
        textBox ? extent.reach.intersected(textBox->adjusted(-2, -2, 2, 2)) : extent.reach);
    if (fromCurrent) {
        // The current position moves past the text, along the baseline.
        const double along = (align & AlignHorizontal) == AlignCenter ? 0.0
                             : (align & AlignHorizontal) == AlignRight ? -length
                                                                       : length;
        const double a = line.angle * std::numbers::pi / 180.0;
        dev.position += QPointF(along * std::cos(a) / sx, -along * std::sin(a) / sy);
    }
}

void udata(wmfAPI*, wmfUserData_t*) {}

// The rectangles of the region a record paints (logical units): read from
// the file (the library holds only the rectangle round them), or the
// library's.
QVector<QRectF> paintedParts(Device& dev, const wmfPolyRectangle_t* r)
{
    QVector<QRectF> parts;
    if (const std::optional<QRegion> region = dev.paintedRegion()) {
        for (const QRect& part : *region)
            parts.append(QRectF(part));
    } else if (r->TL && r->BR) {
        for (unsigned i = 0; i < r->count; ++i)
            parts.append(QRectF(QPointF(r->TL[i].x, r->TL[i].y), QPointF(r->BR[i].x, r->BR[i].y)));
    }
    return parts;
}

void regionFrame(wmfAPI* API, wmfPolyRectangle_t* r)
{
    Device& dev = device(API);
    if (r->dc->ROPmode == R2_NOP) return;
    const QBrush b = brush(dev, r->dc);
    const double bw = std::abs(r->width * dev.unitX()), bh = std::abs(r->height * dev.unitY());
    for (const QRectF& part : paintedParts(dev, r)) {
        const QRectF box = QRectF(dev.toPicture(part.left(), part.top()), dev.toPicture(part.right(), part.bottom()))
                               .normalized();
        QPainterPath outline;
        outline.addRect(box);
        outline.addRect(box.adjusted(bw, bh, -bw, -bh));
        outline.setFillRule(Qt::OddEvenFill);
        dev.clipped([&]() { dev.painter.fillPath(outline, b); }, box.adjusted(-2, -2, 2, 2));
    }
}

void regionPaint(wmfAPI* API, wmfPolyRectangle_t* r)
{
    Device& dev = device(API);
    if (r->dc->ROPmode == R2_NOP) return;
    const QBrush b = brush(dev, r->dc);
    for (const QRectF& part : paintedParts(dev, r)) {
        const QRectF box = QRectF(dev.toPicture(part.left(), part.top()), dev.toPicture(part.right(), part.bottom()))
                               .normalized();
        dev.clipped([&]() { dev.painter.fillRect(box, b); }, box.adjusted(-2, -2, 2, 2));
    }
}

void setUp(wmfAPI* API)
{
    auto* FR = static_cast<wmfFunctionReference*>(API->function_reference);
    FR->device_open = deviceOpen;
    FR->device_close = deviceClose;
    FR->device_begin = deviceBegin;
    FR->device_end = deviceEnd;
    FR->flood_interior = flood;
    FR->flood_exterior = flood;
    FR->draw_pixel = drawPixel;
    FR->draw_pie = drawPie;
    FR->draw_chord = drawChord;
    FR->draw_arc = drawArc;
    FR->draw_ellipse = drawEllipse;
    FR->draw_line = drawLine;
    FR->poly_line = polyLine;
    FR->draw_polygon = drawPolygon;
    FR->draw_polypolygon = drawPolyPolygon;
    FR->draw_rectangle = drawRectangle;
    FR->rop_draw = ropDraw;
    FR->bmp_draw = bmpDraw;
    FR->bmp_read = bmpRead;
    FR->bmp_free = bmpFree;
    FR->draw_text = drawText;
    FR->udata_init = udata;
    FR->udata_copy = udata;
    FR->udata_set = udata;
    FR->udata_free = udata;
    FR->region_frame = regionFrame;
    FR->region_paint = regionPaint;

    auto* fonts = static_cast<wmfFontData*>(wmf_malloc(API, sizeof(wmfFontData)));
    if (!fonts) return;
    fonts->map = fontMap;
    fonts->stringwidth = stringWidth;
    fonts->user_data = nullptr;
    API->font_data = fonts;
}

struct Api
{
    wmfAPI* api = nullptr;
    ~Api()
    {
        if (api) wmf_lite_destroy(api);
    }
};

// The part of the device the picture shows, for a file without a frame of
// its own: the window it sets before it draws (as the mapping then puts it on
// the device) or else what it draws.
QRectF naturalFrame(const QByteArray& wmf, const QVector<Record>& records, const wmfD_Rect& drawn)
{
    WmfMapping mapping;
    for (const Record& r : records) {
        if (draws(r.function)) break;
        mapping.apply(r.function, paramsOf(wmf, r));
    }
    if (!mapping.windowSet()) {
        // The window set later, if any, in the mapping then.
        WmfMapping later = mapping;
        for (const Record& r : records) {
            later.apply(r.function, paramsOf(wmf, r));
            if (later.windowSet()) break;
        }
        if (later.windowSet()) mapping = later;
    }
    if (mapping.windowSet()) {
        const QRectF w = mapping.window();
        return QRectF(mapping.map(w.topLeft()), mapping.map(w.bottomRight())).normalized();
    }
    return QRectF(mapping.map(QPointF(drawn.TL.x, drawn.TL.y)), mapping.map(QPointF(drawn.BR.x, drawn.BR.y)))
        .normalized();
}

} // namespace

void WmfPlayer::setLibraryPlaces(int places)
{
    libraryPlaces = places > 0 && places < MostLibraryPlaces ? places : MostLibraryPlaces;
}

QImage WmfPlayer::paint(const WmfFile& file, qint64 maxPixels)
{
    Device dev;
    dev.file = &file;
    // The library plays the records from MM_TEXT, with no frame and no
    // mapping records: the coordinates it hands over are the file's logical
    // ones, which the mapping kept here puts on the picture.
    dev.wmf = file.placeable() ? file.bytes().mid(PlaceableSize) : file.bytes();
    dev.records = recordsOf(dev.wmf);
    dev.stream.bytes = dev.wmf;
    for (const Record& r : std::as_const(dev.records))
        if (WmfMapping::isMappingRecord(r.function)) ByteFields::put16(dev.stream.bytes, r.at + 4, PassedOver);
    dev.stream.bytes = objectsPlayedAsWindows(dev.stream.bytes, dev.records);

    wmfAPI_Options options{};
    options.function = setUp;
    Api handle;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_lite_create(&handle.api, flags, &options) != wmf_E_None || !handle.api || !handle.api->font_data)
        return {};
    wmfAPI* API = handle.api;
    API->device_data = &dev;
    if (wmf_bbuf_input(API, streamRead, streamSeek, streamTell, &dev.stream) != wmf_E_None) return {};
    wmfD_Rect drawn{};
    if (wmf_scan(API, 0, &drawn) != wmf_E_None) return {};

    // The frame on the device, and the picture's own size.
    QRectF frame;
    QSizeF own;
    if (file.frameSize().isValid()) {
        own = file.frameSize();
        frame = QRectF(QPointF(0, 0), own);
        dev.start = WmfMapping::fitted(file.frame(), frame);
    } else {
        frame = naturalFrame(dev.wmf, dev.records, drawn);
        const double w = frame.width(), h = frame.height();
        if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return {};
        const double shrink = std::min({1.0, DefaultWidth / w, DefaultHeight / h});
        own = QSizeF(std::max(1.0, std::round(w * shrink)), std::max(1.0, std::round(h * shrink)));
    }
    const QSize size = MetafileReader::fitted(own, maxPixels);
    if (!size.isValid() || frame.isEmpty()) return {};
    dev.corner = frame.topLeft();
    dev.scaleX = size.width() / frame.width();
    dev.scaleY = size.height() / frame.height();
    dev.restart();

    dev.image = MetafileDrawing::transparentImage(size);
    if (dev.image.isNull()) return {};
    dev.painter.begin(&dev.image);
    dev.painter.setRenderHint(QPainter::Antialiasing, true);
    wmfD_Rect played{};
    const wmf_error_t result = wmf_play(API, 0, &played);
    dev.follow(); // the records after the last one drawn
    dev.painter.end();
    if (result != wmf_E_None) return {};
    return dev.image;
}
