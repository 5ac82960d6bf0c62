// SPDX-License-Identifier: GPL-3.0-or-later
#include "VociMenu.h"

#include "Impostazioni.h"

#include <QFontMetricsF>

#include <array>

namespace VociMenu {

namespace {
// In each entry the label's rectangle starts where the picture's ends: 240 + 1095 = 1335, and for
// "esci" 5040 + 855 = 5895.
const std::array<Voce, NumeroVoci> kVoci = {{
    // A label begins where its picture ends (they do not overlap).
    {"Vero o falso", "Vero - falso", {240, 120, 1095, 915}, {1335, 240, 1005, 735}},
    {"Uguale - diverso", "Uguale - Diverso", {240, 1440, 1095, 915}, {1335, 1560, 1005, 735}},
    {"Trova le\ndifferenze", "Trova le differenze", {240, 2760, 1095, 1035}, {1335, 2880, 1005, 735}},
    {"Insiemi", "Insiemi", {2640, 240, 1095, 795}, {3735, 240, 1005, 735}},
    {"Trova gli intrusi", "Elimina gli intrusi", {2640, 1560, 1095, 795}, {3735, 1560, 1005, 735}},
    {"Trova la brolla", "Indovina chi?", {2640, 2880, 1095, 795}, {3735, 2880, 1005, 735}},
    {"esci", "", {5040, 2880, 855, 795}, {5895, 2880, 1005, 735}},
}};
} // namespace

const Voce& voce(int i)
{
    // at() throws std::out_of_range for an index outside 0..NumeroVoci-1.
    return kVoci.at(static_cast<size_t>(i));
}

QString testoVoce(int i, const QString& stileTesto)
{
    // The leading newline pushes the label down one line. Any style other than Maiuscolo gives
    // lower case.
    const QString t = u'\n' + QString::fromUtf8(voce(i).etichetta);
    return stileTesto == StiliTesto::Maiuscolo ? t.toUpper() : t.toLower();
}

int DimensioneFontVoci(int larghezzaPx, const QPaintDevice* dispositivo)
{
    QFont f(QStringLiteral("Arial"));
    // The search starts at 14, so the result is never below 14. It returns the first size whose
    // measuring text reaches the width, or 400 if none does.
    int punti = 14;
    // A size a label cannot need: stops a loop on a broken font.
    constexpr int massimo = 400;
    for (; punti < massimo; ++punti) {
        f.setPointSize(punti);
        // Measured on the target device when one is given, so the width matches its resolution;
        // otherwise the default metrics are used.
        const QFontMetricsF m = dispositivo ? QFontMetricsF(f, dispositivo) : QFontMetricsF(f);
        if (m.horizontalAdvance(TestoMisura) >= larghezzaPx)
            break;
    }
    return punti;
}

} // namespace VociMenu
