// SPDX-License-Identifier: GPL-3.0-or-later
// specchiole-metafile: draws one WMF or EMF picture for Specchiole, in a
// process of its own (see MetafileReader and ConfinedRun).
#include "MetafileReader.h"

int main(int argc, char** argv)
{
    return MetafileReader::helperMain(argc, argv);
}
