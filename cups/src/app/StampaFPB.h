// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The print dialog's entry: prints a window or a picture (VSrc) at DocX_mm,
// DocY_mm from the sheet's top left corner, DocW_mm wide and DocH_mm high, on
// a portrait (VOrien 1) or landscape (2) sheet, with an optional title and
// scale.  Modal: returns when the printing is done or given up.
//
// The print dialog installs itself with setStampaFPB() (from a static object
// in its .cpp); tests put their own.  With none installed nothing is printed.
using StampaFPBFunzione = std::function<void(QWidget* VSrc, int DocX_mm, int DocY_mm, int DocW_mm, double DocH_mm,
                                             int VOrien, const QString& VTitolo, std::optional<double> VScala)>;

void setStampaFPB(StampaFPBFunzione f);

void StampaFPB(QWidget* VSrc, int DocX_mm, int DocY_mm, int DocW_mm, double DocH_mm, int VOrien,
               const QString& VTitolo, std::optional<double> VScala = std::nullopt);
