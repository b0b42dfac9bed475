// The colour fit of one block: endpoints and indices for the collected colours.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// Fits 1 to 16 colours: a flat block through the single-colour table, two
// distinct colours directly (outside the alpha block), else an iterative fit
// along the colours' principal axis and along their widest pair, searched over
// every split of the ordered colours among the palette positions.
void FitColourBlock(const ColourFitRequest &request, ColourFitResult &result);
} // namespace ImageLib
