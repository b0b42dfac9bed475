// The colour fit of a block whose collected pixels all share one colour: exact
// endpoint pairs looked up in a table built on first use.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// Fits the request's first colour; every collected pixel takes the index of the
// palette entry that reproduces it best.
void FitSingleColourBlock(const ColourFitRequest &request, ColourFitResult &result);
} // namespace ImageLib
