// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The arithmetic of the print dialog, in whole millimetres: the sheet's
// preview, the bounds of the boxes, proportions, "Max", centring, the scale
// and the copies.  No widgets: the dialog keeps its boxes in step with it.
namespace StampaCalcoli {

inline constexpr int MargineMin = -2000;
inline constexpr int MargineMax = 2000;
inline constexpr int DimensioneMin = 1;
inline constexpr int DimensioneMax = 2000;
inline constexpr int CopieMin = 1;
inline constexpr int CopieMax = 100;

// The leading decimal number of a text, the full stop as decimal point;
// an empty or non-numeric text is 0.
double numeroNelTesto(const QString& testo);

// The preview of a sheet: its long side is lato, the other in proportion.
QSize anteprima(int foglioW_mm, int foglioH_mm, int lato);

// The scale shown for a print w millimetres wide: larghezzaSorgente / w with
// at most two decimals.
QString testoScala(double larghezzaSorgente, int w_mm);

// The copies asked for in the box: clamped to 1..100, an empty box is 1.
int copie(const QString& testo);

// A rectangle in millimetres on the printable area.
struct Rettangolo
{
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rettangolo&) const = default;
};

// Whether a print passes the right or the bottom edge of a page: the
// question "Posso cambiare la scala?" is asked.
bool chiedeScala(const Rettangolo& r, int paginaW_mm, int paginaH_mm);
// The print scaled (margins too) so that it ends at the right and bottom edge.
Rettangolo adattaScala(Rettangolo r, int paginaW_mm, int paginaH_mm);

// The factor that fits a content into an area: 1 when it fits, smaller when
// it is wider or higher (quick print, results).
double fattoreAdattamento(QSizeF contenuto, QSizeF area);

// What the dialog shows and edits: the sheet, the image on it and its rules.
class Modello
{
public:
    int foglioW = 0, foglioH = 0;   // printable area, mm
    int x = 0, y = 0, w = 1, h = 1; // the image on it, mm
    float rapporto = 1.0f;          // the caller's width / height
    double larghezzaSorgente = 0;   // against which the scale is shown
    bool proporzioni = true;
    bool centro = false;

    // The boxes' change rules: the value bounded.  They return it.
    int impostaX(double n);
    int impostaY(double n);
    int impostaW(double n);
    int impostaH(double n);

    // A width (height) edited: the height (width) follows with proportions on.
    void larghezzaModificata();
    void altezzaModificata();
    // Whether the preview is drawn after an edit of the size.
    bool dimensioniValide() const { return w > 1 && h > 1; }

    // With centring on: the margins that centre the image.
    void centra();
    // "M a x": the largest image that fits the sheet.
    void massimo();
    // The scale typed in its box; false when the text is empty, not a number
    // or not above 0 (nothing changes).
    bool applicaScala(const QString& testo);

    bool fuoriFoglio() const;
    // The image's rectangle inside a preview of that size in pixels.
    QRect rettangoloAnteprima(QSize anteprima) const;
    Rettangolo rettangolo() const { return {x, y, w, h}; }
};

// What the dialog keeps for the whole run: the printer, the copies and the
// sheet's settings (orientation, paper and margins chosen in "Proprieta'").
struct Memoria
{
    QString nomeStampante;
    int nCopie = 0; // 0 until the first use
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    std::optional<QPageSize> carta; // the paper chosen through the properties
};

} // namespace StampaCalcoli
