// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A Windows metafile that is sound but slow to draw: a large picture
// (4000 x 3000 pixels) filled with the same ellipse over and over.  Its
// drawing takes seconds of processor time for every few hundred ellipses.
#include <QByteArray>
#include <QtEndian>

namespace SlowPicture {

inline QByteArray wmf(int ellipses)
{
    const qint16 w = 4000, h = 3000;
    QByteArray records;
    auto word = [](QByteArray& to, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        to.append(b, 2);
    };
    auto record = [&](quint16 function, std::initializer_list<qint16> params) {
        char size[4];
        qToLittleEndian<quint32>(quint32(3 + params.size()), size);
        records.append(size, 4);
        word(records, function);
        for (qint16 p : params)
            word(records, quint16(p));
    };
    record(0x0103, {8});                   // SETMAPMODE anisotropic
    record(0x020B, {0, 0});                // SETWINDOWORG
    record(0x020C, {h, w});                // SETWINDOWEXT
    record(0x02FC, {0, 0x00FF, 0x0080, 0}); // CREATEBRUSHINDIRECT solid orange
    record(0x012D, {0});                   // SELECTOBJECT
    for (int i = 0; i < ellipses; ++i)
        record(0x0418, {qint16(h - i % 7), qint16(w - i % 5), qint16(i % 3), qint16(i % 11)}); // ELLIPSE
    record(0x0000, {});                    // EOF

    QByteArray out;
    // The placeable header: frame in pixels at 96 units per inch.
    QByteArray head;
    word(head, 0xCDD7);
    word(head, 0x9AC6);
    for (quint16 v : {quint16(0), quint16(0), quint16(0), quint16(w), quint16(h), quint16(96), quint16(0), quint16(0)})
        word(head, v);
    quint16 checksum = 0;
    for (int i = 0; i < head.size(); i += 2)
        checksum ^= qFromLittleEndian<quint16>(head.constData() + i);
    word(head, checksum);
    out += head;
    // The metafile header: type, header words, version, size in words,
    // objects, largest record, no parameters.
    const quint32 words = quint32(9 + records.size() / 2);
    word(out, 1);
    word(out, 9);
    word(out, 0x0300);
    word(out, quint16(words & 0xFFFF));
    word(out, quint16(words >> 16));
    word(out, 1);
    word(out, 7);
    word(out, 0);
    word(out, 0);
    return out + records;
}

} // namespace SlowPicture
