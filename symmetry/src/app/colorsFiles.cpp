// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas window's file commands: opening a picture into the overlay,
// saving and printing the canvas.  (Placeholders until the image files and
// printing are part of the program.)
#include "colors.h"

void colors::LoadBox()
{
}

void colors::SaveBox()
{
}

void colors::Stampa()
{
}

bool colors::IsPrinter()
{
    return false;
}
