// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaFPB.h"

namespace {
StampaFPBFunzione& installata()
{
    static StampaFPBFunzione f;
    return f;
}
} // namespace

void setStampaFPB(StampaFPBFunzione f)
{
    installata() = std::move(f);
}

void StampaFPB(QWidget* VSrc, int DocX_mm, int DocY_mm, int DocW_mm, double DocH_mm, int VOrien,
               const QString& VTitolo, std::optional<double> VScala)
{
    if (installata())
        installata()(VSrc, DocX_mm, DocY_mm, DocW_mm, DocH_mm, VOrien, VTitolo, VScala);
}
