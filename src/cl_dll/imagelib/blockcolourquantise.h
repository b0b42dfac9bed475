// Quantisation of fitted colour endpoints to the 5:6:5 words of a colour block.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// The 8-bit value of a quantised channel of nBits (5 or 6) bits.
int WidenQuantised(int nValue, int nBits);

// The palette of quantised endpoints, entries 2 and 3 by the codec's rounding
// (three colours: the midpoint and an unused fourth entry).
void BuildQuantisedPalette(const ColourFitResult &result, BlockVec palette[4]);

// Tries the quantised candidates derived from the fitted endpoints e0 and e1
// (0 .. 255 per channel) for a fit that used nPositionsUsed palette positions (2,
// 3 or 4) and keeps the one of least error in result's endpoints and palette size.
void QuantiseColourCandidates(const BlockVec &e0, const BlockVec &e1, int nPositionsUsed,
							  const ColourFitRequest &request, const DistinctColours &colours,
							  ColourFitResult &result);

// Gives each collected colour of the request the index of its nearest entry in
// the result's palette.
void AssignColourIndices(const ColourFitRequest &request, ColourFitResult &result);
} // namespace ImageLib
