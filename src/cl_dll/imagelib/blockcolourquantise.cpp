/*
 * Turns real-valued endpoints into the 5:6:5 pair whose decoded palette lies closest to the
 * block's colours. Further endpoint pairs may be derived from the fitted one so that its colours
 * land on other palette entries. Each pair is tried with every channel rounded down or up, and the
 * rounded palette itself is scored. Index assignment is a separate step that needs the chosen
 * endpoints and form, and works on the collected colours instead of the distinct ones.
 */
#include "cl_dll/imagelib/blockcolourquantise.h"

#include <limits>

namespace ImageLib
{
namespace
{
constexpr int s_QuantiseBits[3] = {5, 6, 5};

float VecComponent(const BlockVec &v, int c)
{
	return c == 0 ? v.x : (c == 1 ? v.y : v.z);
}

float WeightedDistance(const BlockVec &a, const BlockVec &b, const BlockVec &weights)
{
	const BlockVec d = MulEach(a - b, weights);
	return Dot(d, d);
}

// The quantised values whose widened values lie nearest a target: the largest
// at or below it and the smallest above it (the same one at the ends).
void NearestQuantised(float flTarget, int nBits, int &nBelow, int &nAbove)
{
	const int nMax = (1 << nBits) - 1;
	nBelow = 0;
	// For target 100 in 5 bits, 12 widens to 99 and 13 to 107, giving 12 and 13. Targets below 0
	// or above 255 give the end value twice.
	while (nBelow < nMax && static_cast<float>(WidenQuantised(nBelow + 1, nBits)) <= flTarget)
		++nBelow;
	nAbove = static_cast<float>(WidenQuantised(nBelow, nBits)) > flTarget || nBelow == nMax ? nBelow : nBelow + 1;
}

float PaletteError(const ColourFitResult &candidate, const DistinctColours &colours, const BlockVec &weights)
{
	BlockVec palette[4];
	BuildQuantisedPalette(candidate, palette);
	// Entry 3 of the three-colour form is left out, since that index is kept for pixels without a
	// colour.
	const int nEntries = candidate.m_bFourColours ? 4 : 3;
	float flError = 0.0f;
	for (int i = 0; i < colours.m_nCount; ++i)
	{
		float flBest = std::numeric_limits<float>::max();
		for (int e = 0; e < nEntries; ++e)
		{
			const float flDistance = WeightedDistance(colours.m_Colours[i], palette[e], weights);
			flBest = flDistance < flBest ? flDistance : flBest;
		}
		flError += colours.m_Frequencies[i] * flBest;
	}
	return flError;
}

// The best of the 64 quantisations of one endpoint pair for a palette size.
float QuantisePair(const BlockVec &e0, const BlockVec &e1, bool bFourColours, const DistinctColours &colours,
				   const BlockVec &weights, ColourFitResult &best)
{
	int nChoices[2][3][2];
	for (int c = 0; c < 3; ++c)
	{
		NearestQuantised(VecComponent(e0, c), s_QuantiseBits[c], nChoices[0][c][0], nChoices[0][c][1]);
		NearestQuantised(VecComponent(e1, c), s_QuantiseBits[c], nChoices[1][c][0], nChoices[1][c][1]);
	}
	float flBest = std::numeric_limits<float>::max();
	ColourFitResult candidate;
	candidate.m_bFourColours = bFourColours;
	// One bit per channel and endpoint picks the lower or the upper value; mask 9 takes the upper
	// red at both endpoints.
	for (int nMask = 0; nMask < 64; ++nMask)
	{
		for (int c = 0; c < 3; ++c)
		{
			candidate.m_Endpoint0[c] = nChoices[0][c][(nMask >> c) & 1];
			candidate.m_Endpoint1[c] = nChoices[1][c][(nMask >> (c + 3)) & 1];
		}
		const float flError = PaletteError(candidate, colours, weights);
		if (flError < flBest)
		{
			flBest = flError;
			best = candidate;
		}
	}
	return flBest;
}

struct EndpointCandidate
{
	BlockVec m_E0;
	BlockVec m_E1;
	bool m_bFourColours;
};

int CollectCandidates(const BlockVec &e0, const BlockVec &e1, int nPositionsUsed, bool bFourAllowed,
					  EndpointCandidate candidates[])
{
	int n = 0;
	candidates[n++] = {e0, e1, nPositionsUsed == 4};
	if (nPositionsUsed == 2)
	{
		// Pushing one endpoint outwards puts its colour on the midpoint: 100 and 120 become 80 and
		// 120, whose middle is 100.
		candidates[n++] = {e0 * 2.0f - e1, e1, false};
		candidates[n++] = {e0, e1 * 2.0f - e0, false};
	}
	if (!bFourAllowed || nPositionsUsed == 4)
		return n;
	if (nPositionsUsed == 2)
	{
		candidates[n++] = {e0, e1, true};
		// Here the colours land on the thirds: 100 with 160 puts 120 on entry 2, and the last of
		// these pairs, 80 with 140, puts both colours on the inner entries.
		candidates[n++] = {e0, e1 * 3.0f - e0 * 2.0f, true};
		candidates[n++] = {e0 * 3.0f - e1 * 2.0f, e1, true};
		candidates[n++] = {e0 * 2.0f - e1, e1 * 2.0f - e0, true};
	}
	// Three evenly spaced positions also fit a four-colour palette: 100, 110 and 120 become
	// entries 2, 3 and 1 of the pair 90 and 120.
	candidates[n++] = {e0 * 1.5f - e1 * 0.5f, e1, true};
	candidates[n++] = {e0, e1 * 1.5f - e0 * 0.5f, true};
	return n;
}
} // namespace

int WidenQuantised(int nValue, int nBits)
{
	// Repeats the top bits at the bottom so that the full range is reached: 5-bit 31 gives 248 + 7
	// = 255.
	const int nShifted = nValue << (8 - nBits);
	return nShifted + (nShifted >> nBits);
}

void BuildQuantisedPalette(const ColourFitResult &result, BlockVec palette[4])
{
	int e0[3], e1[3];
	for (int c = 0; c < 3; ++c)
	{
		e0[c] = WidenQuantised(result.m_Endpoint0[c], s_QuantiseBits[c]);
		e1[c] = WidenQuantised(result.m_Endpoint1[c], s_QuantiseBits[c]);
	}
	auto entry = [](int r, int g, int b) { return BlockVec{float(r), float(g), float(b)}; };
	palette[0] = entry(e0[0], e0[1], e0[2]);
	palette[1] = entry(e1[0], e1[1], e1[2]);
	if (result.m_bFourColours)
	{
		// Adding 1 rounds each third to the nearest integer: 99 and 107 give 102 and 104. The
		// midpoint of the three-colour form is rounded down.
		palette[2] = entry((2 * e0[0] + e1[0] + 1) / 3, (2 * e0[1] + e1[1] + 1) / 3, (2 * e0[2] + e1[2] + 1) / 3);
		palette[3] = entry((e0[0] + 2 * e1[0] + 1) / 3, (e0[1] + 2 * e1[1] + 1) / 3, (e0[2] + 2 * e1[2] + 1) / 3);
		return;
	}
	palette[2] = entry((e0[0] + e1[0]) / 2, (e0[1] + e1[1]) / 2, (e0[2] + e1[2]) / 2);
	palette[3] = entry(0, 0, 0);
}

void QuantiseColourCandidates(const BlockVec &e0, const BlockVec &e1, int nPositionsUsed,
							  const ColourFitRequest &request, const DistinctColours &colours, ColourFitResult &result)
{
	// Under the alpha block the fit counts as using all four positions.
	const int nPositions = request.m_bAlphaBlock ? 4 : nPositionsUsed;
	// At most 9 places are filled, when two positions are used and four colours are allowed.
	EndpointCandidate candidates[12];
	const int nCandidates = CollectCandidates(e0, e1, nPositions, request.m_bFourColours, candidates);
	float flBest = std::numeric_limits<float>::max();
	for (int i = 0; i < nCandidates; ++i)
	{
		ColourFitResult quantised;
		const float flError = QuantisePair(candidates[i].m_E0, candidates[i].m_E1, candidates[i].m_bFourColours,
										   colours, request.m_Weights, quantised);
		// On a tie the earlier candidate stays, so the fitted pair goes before the derived ones.
		if (flError < flBest)
		{
			flBest = flError;
			result = quantised;
		}
	}
}

void AssignColourIndices(const ColourFitRequest &request, ColourFitResult &result)
{
	BlockVec palette[4];
	BuildQuantisedPalette(result, palette);
	const int nEntries = result.m_bFourColours ? 4 : 3;
	for (int i = 0; i < request.m_nCount; ++i)
	{
		// Collected colours are in 0 .. 1 while the palette is in 0 .. 255. On equal distances the
		// lower index stays.
		const BlockVec colour = request.m_Colours[i] * 255.0f;
		float flBest = std::numeric_limits<float>::max();
		for (int e = 0; e < nEntries; ++e)
		{
			const float flDistance = WeightedDistance(colour, palette[e], request.m_Weights);
			if (flDistance < flBest)
			{
				flBest = flDistance;
				result.m_Indices[i] = static_cast<uint8_t>(e);
			}
		}
	}
}
} // namespace ImageLib
