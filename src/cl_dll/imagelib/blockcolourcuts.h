// The iterative part of the colour fit: the distinct colours ordered along an
// axis and split every possible way among the palette positions, the best split's
// least-squares endpoints giving the next axis.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// Distinct weighted colours relative to their mean, with frequencies summing to 1.
struct ColourCutInput
{
	BlockVec m_Colours[BLOCK_PIXELS];
	float m_Frequencies[BLOCK_PIXELS];
	int m_nCount = 0;
};

// The endpoints of a split (in the weighted, centred space) and its error.
struct ColourCut
{
	BlockVec m_A;
	BlockVec m_B;
	float m_flError = 0.0f;
	int m_nPositionsUsed = 2;
};

struct ColourCutRun
{
	ColourCut m_Cut;
	uint8_t m_Order[BLOCK_PIXELS] = {}; // the ordering the best split was found on
};

// One run of at most 17 rounds from the axis over nPositions (3 or 4) positions;
// it ends when its orderings start to repeat.
ColourCutRun RunColourCuts(const ColourCutInput &input, const BlockVec &axis, int nPositions);
// The run again from its best ordering with every split's endpoints clamped into
// the weighted colour cube (at most 9 rounds).
ColourCutRun RunConfinedColourCuts(const ColourCutInput &input, const ColourCutRun &run, int nPositions,
								   const BlockVec &mean, const BlockVec &weights);
// Whether both endpoints lie inside the weighted colour cube.
bool InsideColourCube(const ColourCut &cut, const BlockVec &mean, const BlockVec &weights);
// A weighted, centred point back in 0 .. 255 per channel.
BlockVec Unweight(const BlockVec &v, const BlockVec &mean, const BlockVec &weights);
} // namespace ImageLib
