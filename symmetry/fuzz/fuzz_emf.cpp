// SPDX-License-Identifier: GPL-3.0-or-later
// Enhanced metafiles: the input's bytes are an EMF file, opened as the
// drawing program opens a picture for its overlay.  Whatever the bytes, the
// reading ends in time with a picture of a size the program can hold, or none.
#include "FuzzSupport.h"
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MetafileFuzz::read(data, size, MetafileReader::Format::Emf);
    return 0;
}
