// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetafileDrawing.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr int SymbolCharset = 2;
constexpr qint64 MostBitmapPixels = qint64(1) << 26;

// The classic Symbol face, from 0x20: Greek letters and mathematical signs.
constexpr char16_t SymbolChars[] =
    u" !∀#∃%&∋()∗+,−./0123456789:;<=>?"
    u"≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_"
    u"‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼ "
    u"                                "
    u" ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵"
    u"ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓"
    u"◊⟨®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪ ⟩∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭ ";

// The pictograph faces, from 0x20, as Unicode's characters of them (those
// Unicode took in for these faces in its version 7.0, or the ones it unified
// them with).  Codes a face leaves empty draw nothing; the Windows logo at
// Wingdings' 0xFF, which Unicode leaves out, is a squared plus.
constexpr char32_t WingdingsChars[] = {
    0x0020, 0x1F589, 0x2702, 0x2701, 0x1F453, 0x1F56D, 0x1F56E, 0x1F56F,  // 20
    0x1F57F, 0x2706, 0x1F582, 0x1F583, 0x1F4EA, 0x1F4EB, 0x1F4EC, 0x1F4ED,  // 28
    0x1F5C0, 0x1F5C1, 0x1F5CE, 0x1F5CF, 0x1F5D0, 0x1F5C4, 0x231B, 0x1F5AE,  // 30
    0x1F5B0, 0x1F5B2, 0x1F5B3, 0x1F5B4, 0x1F5AB, 0x1F5AC, 0x2707, 0x270D,  // 38
    0x1F58E, 0x270C, 0x1F58F, 0x1F44D, 0x1F44E, 0x261C, 0x261E, 0x261D,  // 40
    0x261F, 0x1F590, 0x263A, 0x1F610, 0x2639, 0x1F4A3, 0x1F571, 0x1F3F3,  // 48
    0x1F3F1, 0x2708, 0x263C, 0x1F322, 0x2744, 0x1F546, 0x271E, 0x1F548,  // 50
    0x2720, 0x2721, 0x262A, 0x262F, 0x1F549, 0x2638, 0x2648, 0x2649,  // 58
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651,  // 60
    0x2652, 0x2653, 0x1F670, 0x1F675, 0x26AB, 0x1F53E, 0x25FC, 0x1F78F,  // 68
    0x1F790, 0x2751, 0x2752, 0x1F79F, 0x29EB, 0x25C6, 0x2756, 0x2B29,  // 70
    0x2327, 0x2BB9, 0x2318, 0x1F3F5, 0x1F3F6, 0x1F676, 0x1F677, 0x25AF,  // 78
    0x1F10B, 0x2780, 0x2781, 0x2782, 0x2783, 0x2784, 0x2785, 0x2786,  // 80
    0x2787, 0x2788, 0x2789, 0x1F10C, 0x278A, 0x278B, 0x278C, 0x278D,  // 88
    0x278E, 0x278F, 0x2790, 0x2791, 0x2792, 0x2793, 0x1F662, 0x1F660,  // 90
    0x1F661, 0x1F663, 0x1F65E, 0x1F65C, 0x1F65D, 0x1F65F, 0x2219, 0x2022,  // 98
    0x2B1D, 0x2B58, 0x1F786, 0x1F788, 0x1F78A, 0x1F78B, 0x1F53F, 0x25AA,  // A0
    0x1F78E, 0x1F7C1, 0x1F7C5, 0x2605, 0x1F7CB, 0x1F7CF, 0x1F7D3, 0x1F7D1,  // A8
    0x2BD0, 0x2316, 0x2BCE, 0x2BCF, 0x2BD1, 0x272A, 0x2730, 0x1F550,  // B0
    0x1F551, 0x1F552, 0x1F553, 0x1F554, 0x1F555, 0x1F556, 0x1F557, 0x1F558,  // B8
    0x1F559, 0x1F55A, 0x1F55B, 0x2BB0, 0x2BB1, 0x2BB2, 0x2BB3, 0x2BB4,  // C0
    0x2BB5, 0x2BB6, 0x2BB7, 0x1F66A, 0x1F66B, 0x1F655, 0x1F654, 0x1F657,  // C8
    0x1F656, 0x1F650, 0x1F651, 0x1F652, 0x1F653, 0x232B, 0x2326, 0x2B98,  // D0
    0x2B9A, 0x2B99, 0x2B9B, 0x2B88, 0x2B8A, 0x2B89, 0x2B8B, 0x1F868,  // D8
    0x1F86A, 0x1F869, 0x1F86B, 0x1F86C, 0x1F86D, 0x1F86F, 0x1F86E, 0x1F878,  // E0
    0x1F87A, 0x1F879, 0x1F87B, 0x1F87C, 0x1F87D, 0x1F87F, 0x1F87E, 0x21E6,  // E8
    0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0x2B01, 0x2B00, 0x2B03,  // F0
    0x2B02, 0x1F8AC, 0x1F8AD, 0x1F5F6, 0x2713, 0x1F5F7, 0x1F5F9, 0x229E,  // F8
};
static_assert(std::size(WingdingsChars) == 224);

constexpr char32_t Wingdings2Chars[] = {
    0x0020, 0x1F58A, 0x1F58B, 0x1F58C, 0x1F58D, 0x2704, 0x2700, 0x1F57E,  // 20
    0x1F57D, 0x1F5C5, 0x1F5C6, 0x1F5C7, 0x1F5C8, 0x1F5C9, 0x1F5CA, 0x1F5CB,  // 28
    0x1F5CC, 0x1F5CD, 0x1F4CB, 0x1F5D1, 0x1F5D4, 0x1F5B5, 0x1F5B6, 0x1F5B7,  // 30
    0x1F5B8, 0x1F5AD, 0x1F5AF, 0x1F5B1, 0x1F592, 0x1F593, 0x1F598, 0x1F599,  // 38
    0x1F59A, 0x1F59B, 0x1F448, 0x1F449, 0x1F59C, 0x1F59D, 0x1F59E, 0x1F59F,  // 40
    0x1F5A0, 0x1F5A1, 0x1F446, 0x1F447, 0x1F5A2, 0x1F5A3, 0x1F591, 0x1F5F4,  // 48
    0x1F5F8, 0x1F5F5, 0x2611, 0x2BBD, 0x2612, 0x2BBE, 0x2BBF, 0x1F6C7,  // 50
    0x29B8, 0x1F671, 0x1F674, 0x1F672, 0x1F673, 0x203D, 0x1F679, 0x1F67A,  // 58
    0x1F67B, 0x1F666, 0x1F664, 0x1F665, 0x1F667, 0x1F65A, 0x1F658, 0x1F659,  // 60
    0x1F65B, 0x24EA, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465,  // 68
    0x2466, 0x2467, 0x2468, 0x2469, 0x24FF, 0x2776, 0x2777, 0x2778,  // 70
    0x2779, 0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0x0020,  // 78
    0x2609, 0x1F315, 0x263D, 0x263E, 0x2E3F, 0x271D, 0x1F547, 0x1F55C,  // 80
    0x1F55D, 0x1F55E, 0x1F55F, 0x1F560, 0x1F561, 0x1F562, 0x1F563, 0x1F564,  // 88
    0x1F565, 0x1F566, 0x1F567, 0x1F668, 0x1F669, 0x22C5, 0x1F784, 0x2981,  // 90
    0x25CF, 0x25CB, 0x1F785, 0x1F787, 0x1F789, 0x2299, 0x29BF, 0x1F78C,  // 98
    0x1F78D, 0x25FE, 0x25A0, 0x25A1, 0x1F791, 0x1F792, 0x1F793, 0x1F794,  // A0
    0x25A3, 0x1F795, 0x1F796, 0x1F797, 0x1F798, 0x2B29, 0x2B25, 0x25C7,  // A8
    0x1F79A, 0x25C8, 0x1F79B, 0x1F79C, 0x1F79D, 0x1F79E, 0x2B2A, 0x2B27,  // B0
    0x25CA, 0x1F7A0, 0x25D6, 0x25D7, 0x2BCA, 0x2BCB, 0x2BC0, 0x2BC1,  // B8
    0x2B1F, 0x2BC2, 0x2B23, 0x2B22, 0x2BC3, 0x2BC4, 0x1F7A1, 0x1F7A2,  // C0
    0x1F7A3, 0x1F7A4, 0x1F7A5, 0x1F7A6, 0x1F7A7, 0x1F7A8, 0x1F7A9, 0x1F7AA,  // C8
    0x1F7AB, 0x1F7AC, 0x1F7AD, 0x1F7AE, 0x1F7AF, 0x1F7B0, 0x1F7B1, 0x1F7B2,  // D0
    0x1F7B3, 0x1F7B4, 0x1F7B5, 0x1F7B6, 0x1F7B7, 0x1F7B8, 0x1F7B9, 0x1F7BA,  // D8
    0x1F7BB, 0x1F7BC, 0x1F7BD, 0x1F7BE, 0x1F7BF, 0x1F7C0, 0x1F7C2, 0x1F7C4,  // E0
    0x1F7C6, 0x1F7C9, 0x1F7CA, 0x2736, 0x1F7CC, 0x1F7CE, 0x1F7D0, 0x1F7D2,  // E8
    0x2739, 0x1F7C3, 0x1F7C7, 0x272F, 0x1F7CD, 0x1F7D4, 0x2BCC, 0x2BCD,  // F0
    0x203B, 0x2042, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // F8
};
static_assert(std::size(Wingdings2Chars) == 224);

constexpr char32_t Wingdings3Chars[] = {
    0x0020, 0x2B60, 0x2B62, 0x2B61, 0x2B63, 0x2B66, 0x2B67, 0x2B69,  // 20
    0x2B68, 0x2B70, 0x2B72, 0x2B71, 0x2B73, 0x2B76, 0x2B78, 0x2B7B,  // 28
    0x2B7D, 0x2B64, 0x2B65, 0x2B6A, 0x2B6C, 0x2B6B, 0x2B6D, 0x2B4D,  // 30
    0x2BA0, 0x2BA1, 0x2BA2, 0x2BA3, 0x2BA4, 0x2BA5, 0x2BA6, 0x2BA7,  // 38
    0x2B90, 0x2B91, 0x2B92, 0x2B93, 0x2B80, 0x2B83, 0x2B7E, 0x2B7F,  // 40
    0x2B84, 0x2B86, 0x2B85, 0x2B87, 0x2B8F, 0x2B8D, 0x2B8E, 0x2B8C,  // 48
    0x2B6E, 0x2B6F, 0x238B, 0x2324, 0x2303, 0x2325, 0x2423, 0x237D,  // 50
    0x21EA, 0x2BB8, 0x1F8A0, 0x1F8A1, 0x1F8A2, 0x1F8A3, 0x1F8A4, 0x1F8A5,  // 58
    0x1F8A6, 0x1F8A7, 0x1F8A8, 0x1F8A9, 0x1F8AA, 0x1F8AB, 0x1F850, 0x1F852,  // 60
    0x1F851, 0x1F853, 0x1F854, 0x1F855, 0x1F857, 0x1F856, 0x1F858, 0x1F859,  // 68
    0x25B2, 0x25BC, 0x25B3, 0x25BD, 0x25C0, 0x25B6, 0x25C1, 0x25B7,  // 70
    0x25E3, 0x25E2, 0x25E4, 0x25E5, 0x1F780, 0x1F782, 0x1F781, 0x0020,  // 78
    0x1F783, 0x2BC5, 0x2BC6, 0x2BC7, 0x2BC8, 0x2B9C, 0x2B9E, 0x2B9D,  // 80
    0x2B9F, 0x1F810, 0x1F812, 0x1F811, 0x1F813, 0x1F814, 0x1F816, 0x1F815,  // 88
    0x1F817, 0x1F818, 0x1F81A, 0x1F819, 0x1F81B, 0x1F81C, 0x1F81E, 0x1F81D,  // 90
    0x1F81F, 0x1F800, 0x1F802, 0x1F801, 0x1F803, 0x1F804, 0x1F806, 0x1F805,  // 98
    0x1F807, 0x1F808, 0x1F80A, 0x1F809, 0x1F80B, 0x1F820, 0x1F822, 0x1F824,  // A0
    0x1F826, 0x1F828, 0x1F82A, 0x1F82C, 0x1F89C, 0x1F89D, 0x1F89E, 0x1F89F,  // A8
    0x1F82E, 0x1F830, 0x1F832, 0x1F834, 0x1F836, 0x1F838, 0x1F83A, 0x1F839,  // B0
    0x1F83B, 0x1F898, 0x1F89A, 0x1F899, 0x1F89B, 0x1F83C, 0x1F83E, 0x1F83D,  // B8
    0x1F83F, 0x1F840, 0x1F842, 0x1F841, 0x1F843, 0x1F844, 0x1F846, 0x1F845,  // C0
    0x1F847, 0x2BA8, 0x2BA9, 0x2BAA, 0x2BAB, 0x2BAC, 0x2BAD, 0x2BAE,  // C8
    0x2BAF, 0x1F860, 0x1F862, 0x1F861, 0x1F863, 0x1F864, 0x1F865, 0x1F867,  // D0
    0x1F866, 0x1F870, 0x1F872, 0x1F871, 0x1F873, 0x1F874, 0x1F875, 0x1F877,  // D8
    0x1F876, 0x1F880, 0x1F882, 0x1F881, 0x1F883, 0x1F884, 0x1F885, 0x1F887,  // E0
    0x1F886, 0x1F890, 0x1F892, 0x1F891, 0x1F893, 0x1F894, 0x1F896, 0x1F895,  // E8
    0x1F897, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // F0
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // F8
};
static_assert(std::size(Wingdings3Chars) == 224);

constexpr char32_t WebdingsChars[] = {
    0x0020, 0x1F577, 0x1F578, 0x1F572, 0x1F576, 0x1F3C6, 0x1F396, 0x1F587,  // 20
    0x1F5E8, 0x1F5E9, 0x1F5F0, 0x1F5F1, 0x1F336, 0x1F397, 0x1F67E, 0x1F67C,  // 28
    0x1F5D5, 0x1F5D6, 0x1F5D7, 0x23F4, 0x23F5, 0x23F6, 0x23F7, 0x23EA,  // 30
    0x23E9, 0x23EE, 0x23ED, 0x23F8, 0x23F9, 0x23FA, 0x1F5DA, 0x1F5F3,  // 38
    0x1F6E0, 0x1F3D7, 0x1F3D8, 0x1F3D9, 0x1F3DA, 0x1F3DC, 0x1F3ED, 0x1F3DB,  // 40
    0x1F3E0, 0x1F3D6, 0x1F3DD, 0x1F6E3, 0x1F50D, 0x1F3D4, 0x1F441, 0x1F442,  // 48
    0x1F3DE, 0x1F3D5, 0x1F6E4, 0x1F3DF, 0x1F6F3, 0x1F56C, 0x1F56B, 0x1F568,  // 50
    0x1F508, 0x1F394, 0x1F395, 0x1F5EC, 0x1F67D, 0x1F5ED, 0x1F5EA, 0x1F5EB,  // 58
    0x2B94, 0x2714, 0x1F6B2, 0x2B1C, 0x1F6E1, 0x1F4E6, 0x1F6F1, 0x2B1B,  // 60
    0x1F691, 0x1F6C8, 0x1F6E9, 0x1F6F0, 0x1F7C8, 0x1F574, 0x2B24, 0x1F6E5,  // 68
    0x1F694, 0x1F5D8, 0x1F5D9, 0x2753, 0x1F6F2, 0x1F687, 0x1F68D, 0x26F3,  // 70
    0x29B8, 0x2296, 0x1F6AD, 0x1F5EE, 0x23D0, 0x1F5EF, 0x1F5F2, 0x0020,  // 78
    0x1F6B9, 0x1F6BA, 0x1F6C9, 0x1F6CA, 0x1F6BC, 0x1F47D, 0x1F3CB, 0x26F7,  // 80
    0x1F3C2, 0x1F3CC, 0x1F3CA, 0x1F3C4, 0x1F3CD, 0x1F3CE, 0x1F698, 0x1F5E0,  // 88
    0x1F6E2, 0x1F4B0, 0x1F3F7, 0x1F4B3, 0x1F46A, 0x1F5E1, 0x1F5E2, 0x1F5E3,  // 90
    0x272F, 0x1F584, 0x1F585, 0x1F583, 0x1F586, 0x1F5B9, 0x1F5BA, 0x1F5BB,  // 98
    0x1F575, 0x1F570, 0x1F5BD, 0x1F5BE, 0x1F4CB, 0x1F5D2, 0x1F5D3, 0x1F56E,  // A0
    0x1F4DA, 0x1F5DE, 0x1F5DF, 0x1F5C3, 0x1F5C2, 0x1F5BC, 0x1F3AD, 0x1F39C,  // A8
    0x1F398, 0x1F399, 0x1F3A7, 0x1F4BF, 0x1F39E, 0x1F4F7, 0x1F39F, 0x1F3AC,  // B0
    0x1F4FD, 0x1F4F9, 0x1F4FE, 0x1F4FB, 0x1F39A, 0x1F39B, 0x1F4FA, 0x1F4BB,  // B8
    0x1F5A5, 0x1F5A6, 0x1F5A7, 0x1F579, 0x1F3AE, 0x1F57B, 0x1F57C, 0x1F4DF,  // C0
    0x1F581, 0x1F580, 0x1F5A8, 0x1F5A9, 0x1F5BF, 0x1F5AA, 0x1F5DC, 0x1F512,  // C8
    0x1F513, 0x1F5DD, 0x1F4E5, 0x1F4E4, 0x1F573, 0x1F323, 0x1F324, 0x1F325,  // D0
    0x1F326, 0x2601, 0x1F328, 0x1F327, 0x1F329, 0x1F32A, 0x1F32C, 0x1F32B,  // D8
    0x1F31C, 0x1F321, 0x1F6CB, 0x1F6CF, 0x1F37D, 0x1F378, 0x1F6CE, 0x1F6CD,  // E0
    0x24C5, 0x267F, 0x1F6C6, 0x1F588, 0x1F393, 0x1F5E4, 0x1F5E5, 0x1F5E6,  // E8
    0x1F5E7, 0x1F6EA, 0x1F43F, 0x1F426, 0x1F41F, 0x1F415, 0x1F408, 0x1F66C,  // F0
    0x1F66E, 0x1F66D, 0x1F66F, 0x1F5FA, 0x1F30D, 0x1F30F, 0x1F30E, 0x1F54A,  // F8
};
static_assert(std::size(WebdingsChars) == 224);

// MathType's extra face (MT Extra), from 0x20: the accents formula editors
// put over a letter as spacing accents (the dot, hat, tilde and grave), the
// relations, arrows, ellipses and letters of its published encoding.  Its
// pieces of large brackets and of arrows drawn over letters, which Unicode
// has no characters of, draw nothing.
constexpr char32_t MtExtraChars[] = {
    0x0020, 0x0020, 0x0020, 0x02CB, 0x02C6, 0x02DC, 0x02D9, 0x0020,  // 20
    0x2323, 0x2322, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 28
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 30
    0x0020, 0x0020, 0x223C, 0x2243, 0x22B2, 0x226A, 0x22B3, 0x226B,  // 38
    0x225C, 0x2259, 0x2250, 0x2210, 0x019B, 0x0020, 0x0020, 0x0020,  // 40
    0x0020, 0x2229, 0x2127, 0x2026, 0x22EF, 0x22EE, 0x22F0, 0x22F1,  // 48
    0x2225, 0x2235, 0x2221, 0x2222, 0x0020, 0x222A, 0x25B3, 0x25A1,  // 50
    0x25AD, 0x25B1, 0x2197, 0x2199, 0x0020, 0x2198, 0x2196, 0x0020,  // 58
    0x2035, 0x21A6, 0x2195, 0x21D5, 0x25CB, 0x2299, 0x227B, 0x0020,  // 60
    0x210F, 0x0020, 0x0020, 0x0020, 0x2113, 0x2213, 0x0020, 0x2218,  // 68
    0x227A, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 70
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 78
    0x21C4, 0x0020, 0x0020, 0x21CC, 0x0020, 0x0020, 0x21C0, 0x21BD,  // 80
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 88
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 90
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // 98
    0x0020, 0x211D, 0x2124, 0x2102, 0x211A, 0x2115, 0x0020, 0x301A,  // A0
    0x301B, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // A8
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // B0
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // B8
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // C0
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // C8
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // D0
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // D8
    0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020,  // E0
    0x0160, 0x00DD, 0x00DE, 0x00D0, 0x0161, 0x00FD, 0x00FE, 0x00F0,  // E8
    0xFB01, 0xFB02, 0x0131, 0x00B9, 0x00B2, 0x00B3, 0x00BD, 0x00BC,  // F0
    0x00BE, 0x2044, 0x00A6, 0x02DD, 0x02D8, 0x02C7, 0x02DA, 0x02DB,  // F8
};
static_assert(std::size(MtExtraChars) == 224);


double angleOf(const QRectF& r, const QPointF& p)
{
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    const QPointF d = p - r.center();
    return std::atan2(-d.y() / ry, d.x() / rx) * 180.0 / std::numbers::pi;
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// The position and width of a colour mask's bits.
struct Mask
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Mask(quint32 m = 0) : mask(m)
    {
        if (!m) return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    int value(quint32 pixel) const
    {
        if (!bits) return 0;
        const quint32 v = (pixel & mask) >> shift;
        const quint32 most = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        return int((quint64(v) * 255 + most / 2) / most);
    }
};

// Walks a run-length compressed bitmap's data (8 or 4 bits a pixel): calls
// put(y, x, n, index) for each run of n pixels of stored row y from column x,
// the i-th of them the colour index(i); the pixels passed over (by a jump or
// an end of line, or past where the data ends) are not put.  Runs reaching
// past a row's end are cut there.
template <typename Put>
void walkRunLength(const unsigned char* data, qint64 size, int bpp, qint64 width, qint64 height, Put put)
{
    qint64 at = 0;
    qint64 x = 0, y = 0; // y counted in the order the rows are stored
    // The index of the i-th pixel of a run of bytes (two pixels a byte at 4 bits).
    auto pixel = [bpp](unsigned char byte, int i) { return bpp == 8 ? int(byte) : (i % 2 ? byte & 15 : byte >> 4); };
    auto run = [&](int n, auto index) {
        const int within = int(std::clamp<qint64>(width - x, 0, n));
        if (within > 0) put(y, x, within, index);
        x += n;
    };
    while (y < height && size - at >= 2) {
        const int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            run(count, [&](int i) { return pixel(quint8(value), i); });
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // a jump
            if (size - at < 2) return;
            x += data[at];
            y += data[at + 1];
            at += 2;
            break;
        default: { // that many pixels as they are, padded to a whole word
            const qint64 bytes = bpp == 8 ? value : (value + 1) / 2;
            if (size - at < bytes) return;
            run(value, [&](int i) { return pixel(data[at + (bpp == 8 ? i : i / 2)], i); });
            at += bytes + (bytes & 1);
            break;
        }
        }
    }
}

// A run-length compressed bitmap (8 or 4 bits a pixel, its colours from the
// table): the pixels its runs set, the others transparent.  Only what the
// runs reach is kept: the rows they set, in parts of rows near each other
// (a part goes on over a gap of a row or two, which costs less than a part
// of its own), each only as wide as its runs reach.  The data is read twice:
// once to find the parts, once to fill them.
MetafileDrawing::Dib runLengthDib(const QVector<QRgb>& table, int bpp, int width, int height, bool bottomUp,
                                  const char* bits, qint64 size)
{
    using Dib = MetafileDrawing::Dib;
    const auto* data = reinterpret_cast<const unsigned char*>(bits);
    // The stored rows the runs reach and the columns, [x0, x1).
    struct Reach
    {
        qint64 first = 0, last = 0, x0 = 0, x1 = 0;
    };
    QVector<Reach> reaches;
    walkRunLength(data, size, bpp, width, height, [&](qint64 y, qint64 x, int n, auto) {
        if (!reaches.isEmpty() && y - reaches.last().last <= 3) {
            Reach& r = reaches.last();
            r.last = y;
            r.x0 = std::min(r.x0, x);
            r.x1 = std::max(r.x1, x + n);
        } else {
            reaches.append({y, y, x, x + n});
        }
    });
    Dib out;
    out.size = QSize(width, height);
    out.bottomUp = bottomUp;
    out.parts.reserve(reaches.size());
    for (const Reach& r : std::as_const(reaches)) {
        // A transparent pixel round it where the bitmap goes on.
        const qint64 first = std::max<qint64>(0, r.first - 1), last = std::min<qint64>(height - 1, r.last + 1);
        const qint64 left = std::max<qint64>(0, r.x0 - 1), right = std::min<qint64>(width, r.x1 + 1);
        const qint64 top = bottomUp ? height - 1 - last : first;
        QImage image(int(right - left), int(last - first + 1), QImage::Format_ARGB32);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        out.parts.append({QRect(int(left), int(top), image.width(), image.height()), image});
    }
    qsizetype part = 0;
    walkRunLength(data, size, bpp, width, height, [&](qint64 y, qint64 x, int n, auto index) {
        while (part < reaches.size() && reaches[part].last < y)
            ++part;
        Dib::Part& p = out.parts[part];
        const qint64 row = (bottomUp ? height - 1 - y : y) - p.rect.top();
        auto* line = reinterpret_cast<QRgb*>(p.image.scanLine(int(row))) + (x - p.rect.left());
        for (int i = 0; i < n; ++i)
            line[i] = table[index(i)];
    });
    if (bottomUp) std::reverse(out.parts.begin(), out.parts.end());
    return out;
}

// What a device-independent bitmap's header (and the colour masks after it)
// says.
struct DibHeader
{
    qint64 width = 0, height = 0; // a negative height: rows stored from the top
    int bpp = 0;
    quint32 compression = 0;
    quint32 masks[4] = {0, 0, 0, 0};
    qint64 tableAt = 0; // where the colour table starts
    qint64 colours = 0; // its entries
    qint64 entry = 4;   // their size
    qint64 tableEnd() const { return tableAt + colours * entry; }
};

std::optional<DibHeader> dibHeader(const char* info, qint64 infoSize)
{
    if (!info || infoSize < 12) return std::nullopt;
    DibHeader h;
    const quint32 header = le32(info);
    quint32 used = 0;
    if (header == 12) {
        h.width = le16(info + 4);
        h.height = qint16(le16(info + 6));
        h.bpp = le16(info + 10);
        h.entry = 3;
    } else if (header >= 40 && header <= 124 && infoSize >= header) {
        h.width = qint32(le32(info + 4));
        h.height = qint32(le32(info + 8));
        h.bpp = le16(info + 14);
        h.compression = le32(info + 16);
        used = le32(info + 32);
    } else {
        return std::nullopt;
    }
    // The colour masks: after a short header, or in a longer one.
    h.tableAt = header;
    if (h.compression == 3 || h.compression == 6) {
        const int count = h.compression == 6 ? 4 : 3;
        if (header == 40) {
            if (infoSize < 40 + 4 * count) return std::nullopt;
            for (int i = 0; i < count; ++i)
                h.masks[i] = le32(info + 40 + 4 * i);
            h.tableAt = 40 + 4 * count;
        } else if (header >= 52) {
            for (int i = 0; i < 3 + (header >= 56 ? 1 : 0); ++i)
                h.masks[i] = le32(info + 40 + 4 * i);
        }
    }
    h.colours = used ? qint64(used) : (h.bpp >= 1 && h.bpp <= 8 ? (qint64(1) << h.bpp) : 0);
    if (h.colours > 65536) return std::nullopt;
    return h;
}

} // namespace

QImage MetafileDrawing::transparentImage(const QSize& size)
{
    if (size.isEmpty() || size.width() > 32767 || size.height() > 32767) return {};
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    void* data = std::calloc(bytes, 1);
    if (!data) return {};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied, [](void* held) { std::free(held); }, data);
}

QPainterPath MetafileDrawing::arcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                                      bool counterClockwise, ArcKind kind)
{
    const QRectF r = box.normalized();
    const double from = angleOf(r, start);
    double sweep = angleOf(r, end) - from;
    if (counterClockwise) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(r.center());
        path.arcTo(r, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, from);
        path.arcTo(r, from, sweep);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    return path;
}

MetafileDrawing::SymbolFace MetafileDrawing::symbolFace(const QString& family, int charset)
{
    const QString f = family.trimmed();
    auto is = [&f](const char* name) { return f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Symbol") && charset == SymbolCharset) return SymbolFace::Symbol;
    if (is("Wingdings")) return SymbolFace::Wingdings;
    if (is("Wingdings 2")) return SymbolFace::Wingdings2;
    if (is("Wingdings 3")) return SymbolFace::Wingdings3;
    if (is("Webdings")) return SymbolFace::Webdings;
    if (is("MT Extra")) return SymbolFace::MtExtra;
    return SymbolFace::None;
}

QString MetafileDrawing::symbolText(const QVector<quint16>& codes, SymbolFace face)
{
    const char32_t* table = nullptr;
    switch (face) {
    case SymbolFace::Wingdings: table = WingdingsChars; break;
    case SymbolFace::Wingdings2: table = Wingdings2Chars; break;
    case SymbolFace::Wingdings3: table = Wingdings3Chars; break;
    case SymbolFace::Webdings: table = WebdingsChars; break;
    case SymbolFace::MtExtra: table = MtExtraChars; break;
    default: break;
    }
    QString out;
    out.reserve(codes.size());
    for (quint16 code : codes) {
        if (code >= 0xF020 && code <= 0xF0FF) code -= 0xF000;
        if (code < 0x20 || code > 0xFF || face == SymbolFace::None) {
            out += QChar(code);
        } else if (face == SymbolFace::Symbol) {
            out += QChar(SymbolChars[code - 0x20]);
        } else {
            const char32_t c = table[code - 0x20];
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QString MetafileDrawing::symbolFamily(SymbolFace face)
{
    return face == SymbolFace::Symbol || face == SymbolFace::MtExtra ? QStringLiteral("DejaVu Serif")
                                                                      : QStringLiteral("Symbola");
}

bool MetafileDrawing::canDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont MetafileDrawing::fontFor(const QString& family, double em, int weight, bool italic, bool underline,
                               bool strikeOut)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(std::min(em, 4000.0)))));
    font.setWeight(QFont::Weight(weight == 0 ? 400 : std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

QVector<double> MetafileDrawing::advancesFor(const QString& text, const QVector<double>& perCode)
{
    QVector<double> out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            out.append(0);
            continue;
        }
        if (next >= perCode.size()) return {};
        out.append(perCode[next++]);
    }
    return next == perCode.size() ? out : QVector<double>();
}

double MetafileDrawing::pixelsPerUnitAlong(const QTransform& toPicture, double angleDegrees)
{
    const QTransform linear(toPicture.m11(), toPicture.m12(), toPicture.m21(), toPicture.m22(), 0, 0);
    bool invertible = false;
    const QTransform back = linear.inverted(&invertible);
    if (!invertible) return 0;
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const QPointF logical = back.map(QPointF(std::cos(a), -std::sin(a)));
    const double length = std::hypot(logical.x(), logical.y());
    return length > 0 && std::isfinite(length) ? 1.0 / length : 0.0;
}

namespace {

// Qt keeps one FreeType face for all the sizes of a font file, and a glyph
// drawn from its glyph cache at a fraction of a pixel leaves that fraction on
// the face as an offset, which outlines read afterwards (glyphs too large for
// the cache, those filled as outlines) take on: a text came out shifted by up
// to 1/32 pixel depending on the texts drawn before it, in this picture or in
// an earlier one drawn in the same process.  Making an engine of a face sets
// its offset back to none: one is made (and dropped) for each face the text
// uses, before it is drawn, so that its outlines are the same whatever came
// before.
void settleFaces(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QList<QRawFont> settled;
    for (const QGlyphRun& glyphs : layout.glyphRuns()) {
        QRawFont face = glyphs.rawFont();
        if (!face.isValid() || settled.contains(face)) continue;
        settled.append(face);
        face.setPixelSize(face.pixelSize() == 1 ? 2 : 1);
    }
}

} // namespace

void MetafileDrawing::strokeOnPicture(QPainter& painter, const QPainterPath& picture, const QPen& pen,
                                      const QSize& size)
{
    if (pen.style() == Qt::NoPen) return;
    const QRectF near = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-2, -2, 2, 2);
    const double reach = pen.widthF() + 2;
    const QRectF around =
        near.adjusted(-near.width() - 1024, -near.height() - 1024, near.width() + 1024, near.height() + 1024);
    if (!pen.isCosmetic() && pen.style() == Qt::SolidLine
        && !around.contains(picture.controlPointRect().adjusted(-reach, -reach, reach, reach))) {
        QPainterPathStroker stroker(pen);
        QPainterPath inside;
        inside.addRect(near);
        painter.fillPath(stroker.createStroke(picture).intersected(inside), pen.brush());
        return;
    }
    painter.strokePath(pen.isCosmetic() ? onPixelCentres(picture) : picture, pen);
}

QTransform MetafileDrawing::runFrame(const TextRun& run)
{
    if (run.frame) return *run.frame;
    QTransform frame;
    frame.translate(run.at.x(), run.at.y());
    frame.rotate(-run.angle);
    return frame;
}

MetafileDrawing::TextExtent MetafileDrawing::textExtent(const TextRun& run)
{
    TextExtent out;
    if (run.text.isEmpty()) return out;
    const QFontMetricsF metrics(run.font);
    const bool given = run.advances.size() == run.text.size();
    if (given || run.glyphAngle != 0) {
        out.lefts.reserve(run.text.size());
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            out.lefts.append(out.length);
            if (given) {
                out.length += run.advances[i];
            } else if (!run.text[i].isLowSurrogate()) {
                const bool pair = run.text[i].isHighSurrogate() && i + 1 < run.text.size();
                out.length += metrics.horizontalAdvance(run.text.mid(i, pair ? 2 : 1));
            }
        }
    } else {
        out.length = metrics.horizontalAdvance(run.text);
    }
    const quint32 h = run.align & AlignHorizontal, v = run.align & AlignVertical;
    out.left = h == AlignCenter ? -out.length / 2 : h == AlignRight ? -out.length : 0.0;
    out.baseline = v == AlignBaseline ? 0.0 : v == AlignBottom ? -metrics.descent() : metrics.ascent();
    out.ascent = metrics.ascent();
    out.height = metrics.height();
    // The characters' cells from the first start to the last, and room
    // round them for any glyph's overhang, for glyphs of another face that
    // stand in for missing ones, and for characters turned about their
    // starts.
    double from = std::min(0.0, out.length), to = std::max(0.0, out.length);
    for (const double l : std::as_const(out.lefts)) {
        from = std::min(from, l);
        to = std::max(to, l);
    }
    const double room = 2 * (metrics.height() + metrics.maxWidth() + run.font.pixelSize()) + 4;
    const QRectF cells(QPointF(out.left + from - room, out.baseline - out.ascent - room),
                       QPointF(out.left + to + room, out.baseline - out.ascent + out.height + room));
    out.reach = runFrame(run).mapRect(cells);
    return out;
}

double MetafileDrawing::drawText(QPainter& painter, const TextRun& run)
{
    return drawText(painter, run, textExtent(run));
}

double MetafileDrawing::drawText(QPainter& painter, const TextRun& run, const TextExtent& extent)
{
    if (run.text.isEmpty()) return 0;
    const QVector<double>& lefts = extent.lefts;
    const double length = extent.length, left = extent.left, baseline = extent.baseline;

    painter.save();
    painter.setTransform(runFrame(run), true);
    if (run.ground)
        painter.fillRect(QRectF(left, baseline - extent.ascent, length, extent.height), *run.ground);
    painter.setFont(run.font);
    painter.setPen(run.colour);
    // Qt keeps the glyphs of fonts up to 64 pixels high (and of colour faces,
    // at any size) as little pictures, however large a stretch or the run's
    // frame makes them on the picture, and breaks down on some that are far
    // larger than that: such glyphs are filled as outlines.
    const int stretch = run.font.stretch() > 0 ? run.font.stretch() : 100;
    const QTransform onPicture = painter.transform();
    const double across = run.font.pixelSize() * stretch / 100.0 * std::hypot(onPicture.m11(), onPicture.m12());
    const double down = run.font.pixelSize() * std::hypot(onPicture.m21(), onPicture.m22());
    const bool outlines = (run.font.pixelSize() <= 64 && run.font.pixelSize() * qint64(stretch) > qint64(256) * 100)
                          || !(across <= 1024 && down <= 1024);
    // Qt takes glyphs from its cache below 64 pixels on the picture, turned
    // at most, and reads the others' outlines: their faces are set back
    // first (see settleFaces; with room to spare below Qt's limit).
    const bool mayReadOutlines = outlines || onPicture.type() > QTransform::TxRotate
                                 || run.font.pixelSize() * std::sqrt(std::abs(onPicture.determinant())) >= 32;
    if (mayReadOutlines) settleFaces(run.text, run.font, painter.device());
    auto put = [&](const QPointF& at, const QString& glyphs) {
        if (!outlines) {
            painter.drawText(at, glyphs);
            return;
        }
        QPainterPath outline;
        outline.addText(at, run.font, glyphs);
        painter.fillPath(outline, run.colour);
    };
    if (lefts.isEmpty()) {
        put(QPointF(left, baseline), run.text);
    } else {
        // Characters outside the first plane come as two halves: the
        // advance goes with the first one.
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            if (run.text[i].isLowSurrogate()) continue;
            const bool pair = run.text[i].isHighSurrogate() && i + 1 < run.text.size();
            const QPointF origin(left + lefts[i], baseline);
            if (run.glyphAngle == 0) {
                put(origin, run.text.mid(i, pair ? 2 : 1));
                continue;
            }
            painter.save();
            painter.translate(origin);
            painter.rotate(-run.glyphAngle);
            put(QPointF(0, 0), run.text.mid(i, pair ? 2 : 1));
            painter.restore();
        }
    }
    painter.restore();
    return length;
}

namespace {

// A bitmap compressed as a whole picture file (JPEG, PNG): decoded only when
// its data can hold as many pixels as it claims (deflate packs at most 1,032
// bytes into one, a byte holds at most 8 pixels; a JPEG needs more), so that
// a short file never costs the size its header claims.
QImage embeddedImage(const char* bits, qint64 bitsSize)
{
    constexpr qint64 MostPixelsPerByte = 1032 * 8;
    QByteArray data = QByteArray::fromRawData(bits, bitsSize);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > MostBitmapPixels || pixels > bitsSize * MostPixelsPerByte) return {};
    const QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > MostBitmapPixels) return {};
    return image;
}

} // namespace

MetafileDrawing::Dib MetafileDrawing::dib(const char* info, qint64 infoSize, const char* bits, qint64 bitsSize,
                                          bool withAlpha)
{
    const std::optional<DibHeader> head = dibHeader(info, infoSize);
    if (!head) return {};
    const quint32 compression = head->compression;
    const int bpp = head->bpp;
    const qint64 width = head->width;
    const bool bottomUp = head->height > 0;
    const qint64 height = std::abs(head->height);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || width * height > MostBitmapPixels)
        return {};
    if (!bits || bitsSize <= 0) return {};
    Dib out;
    out.bottomUp = bottomUp;

    // Compressed as a whole picture file.
    if (compression == 4 || compression == 5) {
        const QImage image = embeddedImage(bits, bitsSize);
        if (image.isNull()) return {};
        out.size = image.size();
        out.parts = {{image.rect(), image}};
        return out;
    }
    quint32 masks[4] = {head->masks[0], head->masks[1], head->masks[2], head->masks[3]};
    const qint64 colours = head->colours, entry = head->entry, tableAt = head->tableAt;

    const bool runLength = (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4);
    if (!runLength && compression != 0 && compression != 3 && compression != 6) return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};

    QVector<QRgb> table;
    if (bpp <= 8) {
        const qint64 have = std::min<qint64>(colours, std::max<qint64>(0, (infoSize - tableAt) / entry));
        table.reserve(1 << bpp);
        for (qint64 i = 0; i < have; ++i) {
            const auto* e = reinterpret_cast<const unsigned char*>(info + tableAt + i * entry);
            table.append(qRgb(e[2], e[1], e[0]));
        }
        while (table.size() < (1 << bpp))
            table.append(table.isEmpty() && bpp == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    if (runLength) return runLengthDib(table, bpp, int(width), int(height), bottomUp, bits, bitsSize);
    out.size = QSize(int(width), int(height));
    // Short of rows (a file cut short, or a header that says more than
    // there is): the rows there, in an image of their own with a transparent
    // row on the side of the missing ones.
    const qint64 stride = (width * bpp + 31) / 32 * 4;
    const qint64 rows = std::min(height, bitsSize / stride);
    if (rows == 0) return out;
    if (bpp == 16 && compression == 0) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const Mask red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    const bool useMasks = (bpp == 16 || bpp == 32) && masks[0] | masks[1] | masks[2];

    const bool cut = rows < height;
    // The rows held, upright: the last ones when stored from the bottom up.
    const qint64 top = bottomUp ? height - rows - (cut ? 1 : 0) : 0;
    const qint64 first = bottomUp ? height - 1 : 0; // the image row (from top) of the first row stored
    QImage image(int(width), int(rows + (cut ? 1 : 0)),
                 withAlpha || cut ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    if (cut) image.fill(Qt::transparent);
    auto lineOf = [&](qint64 y) { return int((bottomUp ? first - y : y) - top); };
    bool anyAlpha = false;
    for (qint64 y = 0; y < rows; ++y) {
        // Stored from the bottom row up unless the height is negative.
        const auto* row = reinterpret_cast<const unsigned char*>(bits + stride * y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(lineOf(y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c = 0;
            switch (bpp) {
            case 1:
                c = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                c = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                c = table[row[x]];
                break;
            case 16: {
                const quint32 p = row[2 * x] | (row[2 * x + 1] << 8);
                c = qRgba(red.value(p), green.value(p), blue.value(p), alpha.bits ? alpha.value(p) : 255);
                break;
            }
            case 24:
                c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                const quint32 p = qFromLittleEndian<quint32>(row + 4 * x);
                if (useMasks)
                    c = qRgba(red.value(p), green.value(p), blue.value(p), alpha.bits ? alpha.value(p) : 255);
                else
                    c = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], withAlpha ? row[4 * x + 3] : 255);
                break;
            }
            }
            if (withAlpha && qAlpha(c) != 0) anyAlpha = true;
            out[x] = withAlpha ? c : c | 0xFF000000u;
        }
    }
    if (withAlpha && !anyAlpha) {
        // Every pixel's fourth byte empty: a bitmap without opacity.
        if (!cut) {
            image = image.convertToFormat(QImage::Format_RGB32);
        } else {
            for (qint64 y = 0; y < rows; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(lineOf(y)));
                for (qint64 x = 0; x < width; ++x)
                    line[x] |= 0xFF000000u;
            }
        }
    }
    out.parts = {{QRect(0, int(top), image.width(), image.height()), image}};
    return out;
}

MetafileDrawing::Dib MetafileDrawing::packedDib(const char* dib, qint64 size)
{
    const std::optional<DibHeader> head = dibHeader(dib, size);
    if (!head || head->tableEnd() > size) return {};
    const qint64 infoSize = head->tableEnd();
    return MetafileDrawing::dib(dib, infoSize, dib + infoSize, size - infoSize, false);
}

QImage MetafileDrawing::Dib::wholeImage() const
{
    if (isNull()) return {};
    if (whole()) return parts[0].image;
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    for (const Part& part : parts) {
        const QImage from = part.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(image.scanLine(part.rect.top() + y) + 4 * qsizetype(part.rect.left()), from.constScanLine(y),
                        4 * size_t(from.width()));
    }
    return image;
}

MetafileDrawing::Dib MetafileDrawing::Dib::copied(const QRect& rect) const
{
    Dib out;
    out.size = rect.size();
    out.bottomUp = bottomUp;
    for (const Part& part : parts) {
        const QRect on = part.rect.intersected(rect);
        if (!on.isEmpty()) out.parts.append({on.translated(-rect.topLeft()), part.image.copy(on.translated(-part.rect.topLeft()))});
    }
    return out;
}

MetafileDrawing::Dib MetafileDrawing::Dib::mirrored(bool across, bool down) const
{
    Dib out;
    out.size = size;
    out.bottomUp = bottomUp;
    for (const Part& part : parts) {
        QRect r = part.rect;
        if (across) r.moveLeft(size.width() - r.left() - r.width());
        if (down) r.moveTop(size.height() - r.top() - r.height());
        out.parts.append({r, part.image.mirrored(across, down)});
    }
    if (down) std::reverse(out.parts.begin(), out.parts.end());
    return out;
}

void MetafileDrawing::drawDib(QPainter& painter, const QRectF& target, const Dib& bitmap, const QRectF& source)
{
    if (bitmap.whole()) {
        painter.drawImage(target, bitmap.parts[0].image, source);
        return;
    }
    if (source.width() <= 0 || source.height() <= 0) return;
    const double sx = target.width() / source.width(), sy = target.height() / source.height();
    // Drawn smaller than it is, a pixel of the picture takes in more than
    // one of the bitmap's: a part then goes as many pixels further
    // (transparent) where the bitmap goes on, so that the picture's pixels
    // along its edges blend it with nothing, as with the whole bitmap, when
    // that costs no more than the part itself, or than four million pixels
    // for all the parts of a drawing.
    const QTransform device = painter.deviceTransform();
    auto beyond = [](double pixelsPerPixel) {
        return pixelsPerPixel > 0 && pixelsPerPixel < 1 ? int(std::min(std::ceil(1 / pixelsPerPixel), 1e6)) + 1 : 1;
    };
    const int padX = beyond(std::abs(sx) * std::hypot(device.m11(), device.m12()));
    const int padY = beyond(std::abs(sy) * std::hypot(device.m21(), device.m22()));
    const QRect whole(QPoint(0, 0), bitmap.size);
    qint64 spare = qint64(1) << 22;
    for (const Dib::Part& part : bitmap.parts) {
        QRect rect = part.rect;
        QImage image = part.image;
        const QRect padded = rect.adjusted(-padX, -padY, padX, padY).intersected(whole);
        const qint64 held = qint64(rect.width()) * rect.height();
        const qint64 more = qint64(padded.width()) * padded.height() - held;
        if (more > 0 && (more <= held || more <= spare)) {
            if (more > held) spare -= more;
            QImage larger(padded.size(), QImage::Format_ARGB32);
            const QImage from = image.convertToFormat(QImage::Format_ARGB32);
            if (!larger.isNull() && !from.isNull()) {
                larger.fill(Qt::transparent);
                const QPoint at = rect.topLeft() - padded.topLeft();
                for (int y = 0; y < from.height(); ++y)
                    std::memcpy(larger.scanLine(at.y() + y) + 4 * qsizetype(at.x()), from.constScanLine(y),
                                4 * size_t(from.width()));
                rect = padded;
                image = larger;
            }
        }
        const QRectF on = source.intersected(QRectF(rect));
        if (on.isEmpty()) continue;
        const QRectF to(target.left() + (on.left() - source.left()) * sx, target.top() + (on.top() - source.top()) * sy,
                        on.width() * sx, on.height() * sy);
        painter.drawImage(to, image, on.translated(-QPointF(rect.topLeft())));
    }
}

QImage MetafileDrawing::patternTexture(const Dib& pattern, const QSize& tile, const QSize& picture)
{
    if (pattern.isNull() || tile.isEmpty() || picture.isEmpty()) return {};
    const bool scaled = tile != pattern.size;
    if (!scaled && pattern.whole()) return pattern.parts[0].image;
    // A small pattern as it was held (the pixels not held transparent): it
    // costs at most a million pixels.
    constexpr qint64 SmallPattern = qint64(1) << 20;
    constexpr int MostScaledSide = 4096;
    const qint64 claimed = qint64(pattern.size.width()) * pattern.size.height();
    if (!scaled && claimed <= SmallPattern) return pattern.wholeImage();
    if (scaled && (pattern.whole() || claimed <= SmallPattern) && pattern.size.width() <= MostScaledSide &&
        pattern.size.height() <= MostScaledSide && tile.width() <= MostScaledSide && tile.height() <= MostScaledSide) {
        const QImage whole = pattern.wholeImage();
        return whole.isNull() ? QImage() : whole.scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Larger than the picture on a side, the first tile is all of it that
    // shows on that side: the next lies past the picture's edge.
    QImage texture = transparentImage(QSize(std::min(tile.width(), picture.width()),
                                            std::min(tile.height(), picture.height())));
    if (texture.isNull()) return {};
    QPainter painter(&texture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!scaled) {
        for (const Dib::Part& part : pattern.parts)
            if (part.rect.intersects(texture.rect())) painter.drawImage(part.rect.topLeft(), part.image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        drawDib(painter, QRectF(QPointF(0, 0), QSizeF(tile)), pattern, QRectF(QPointF(0, 0), QSizeF(pattern.size)));
    }
    return texture;
}
