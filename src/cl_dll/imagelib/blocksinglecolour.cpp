/*
 * Fits a block of one flat colour by table lookup instead of a search over endpoints at run time.
 * The first call fills a table that gives, for each channel width, palette rule and 8-bit value,
 * the endpoint pair that reproduces the value. FitSingleColourBlock then looks up the three
 * channels under each permitted rule and keeps the rule of least weighted error. All three
 * channels must share a rule because a pixel has a single palette index.
 */
#include "cl_dll/imagelib/blocksinglecolour.h"

#include "cl_dll/imagelib/blockcolourquantise.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace ImageLib
{
namespace
{
// The palette rules a flat colour can be reproduced by: the endpoint itself, the
// midpoint of a three-colour block, the one-third point of a four-colour block.
enum ESingleColourRule
{
	// The values index the table and bRulesAllowed, and their order decides ties, as an earlier
	// rule wins at equal error.
	SINGLE_RULE_ENDPOINT,
	SINGLE_RULE_MIDPOINT,
	SINGLE_RULE_THIRD,
	SINGLE_RULE_COUNT
};

// The endpoints are quantised numbers, while the spread is the distance between their widened
// 8-bit values. m_bFound is false where no pair gives the value.
struct SingleColourPair
{
	bool m_bFound = false;
	int m_nFirst = 0;
	int m_nSecond = 0;
	int m_nSpread = 0;
};

// [channel width: 0 five bits, 1 six bits][rule][8-bit target]
SingleColourPair s_SingleColourTable[2][SINGLE_RULE_COUNT][256];
bool s_bSingleColourTableBuilt = false;

int RuleValue(int nRule, int e0, int e1)
{
	if (nRule == SINGLE_RULE_ENDPOINT)
		return e0;
	// The midpoint rounds down and the third adds 1 before dividing, the same arithmetic
	// BlockDecompressImage uses, so a table value is what that decoder shows.
	if (nRule == SINGLE_RULE_MIDPOINT)
		return (e0 + e1) / 2;
	return (e0 + 2 * e1 + 1) / 3;
}

void BuildSingleColourTable()
{
	for (int nWidth = 0; nWidth < 2; ++nWidth)
	{
		const int nBits = nWidth ? 6 : 5;
		const int nMax = (1 << nBits) - 1;
		for (int nRule = 0; nRule < SINGLE_RULE_COUNT; ++nRule)
		{
			for (int a = 0; a <= nMax; ++a)
			{
				for (int b = 0; b <= nMax; ++b)
				{
					// The second endpoint has no effect on this rule's value, so only equal pairs
					// are entered.
					if (nRule == SINGLE_RULE_ENDPOINT && b != a)
						continue;
					const int e0 = WidenQuantised(a, nBits);
					const int e1 = WidenQuantised(b, nBits);
					SingleColourPair &entry = s_SingleColourTable[nWidth][nRule][RuleValue(nRule, e0, e1)];
					const int nSpread = std::abs(e0 - e1);
					// Of several pairs with one value the closest together is kept, and at equal
					// spread the first found.
					if (entry.m_bFound && entry.m_nSpread <= nSpread)
						continue;
					entry = {true, a, b, nSpread};
				}
			}
		}
	}
	s_bSingleColourTableBuilt = true;
}

// The entry for the target, or for its nearest neighbour that has one; nValue
// receives the value that entry reproduces.
const SingleColourPair &LookUp(int nWidth, int nRule, int nTarget, int &nValue)
{
	for (int nOffset = 0; nOffset < 256; ++nOffset)
	{
		// The lower neighbour is tried first. Five-bit endpoints widen to 0, 8 and so on, so under
		// the endpoint rule target 4 is equally far from both and takes 0.
		for (const int nCandidate : {nTarget - nOffset, nTarget + nOffset})
		{
			if (nCandidate < 0 || nCandidate > 255 || !s_SingleColourTable[nWidth][nRule][nCandidate].m_bFound)
				continue;
			nValue = nCandidate;
			return s_SingleColourTable[nWidth][nRule][nCandidate];
		}
	}
	nValue = 0;
	return s_SingleColourTable[nWidth][SINGLE_RULE_ENDPOINT][0];
}

int RoundToColourByte(float flValue)
{
	const int nValue = static_cast<int>(std::lround(flValue * 255.0f));
	return nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue);
}
} // namespace

void FitSingleColourBlock(const ColourFitRequest &request, ColourFitResult &result)
{
	if (!s_bSingleColourTableBuilt)
		BuildSingleColourTable();
	const BlockVec &colour = request.m_Colours[0];
	const int nTargets[3] = {RoundToColourByte(colour.x), RoundToColourByte(colour.y), RoundToColourByte(colour.z)};
	const float flWeights[3] = {request.m_Weights.x, request.m_Weights.y, request.m_Weights.z};
	// The midpoint needs a three-colour palette, so a four-colour alpha block excludes it, though
	// an opaque DXT1 block may use it. The one-third point needs four colours, so a block with
	// transparent pixels excludes it.
	const bool bRulesAllowed[SINGLE_RULE_COUNT] = {true, !(request.m_bFourColours && request.m_bAlphaBlock),
												   request.m_bFourColours};
	float flBestError = std::numeric_limits<float>::max();
	for (int nRule = 0; nRule < SINGLE_RULE_COUNT; ++nRule)
	{
		if (!bRulesAllowed[nRule])
			continue;
		ColourFitResult candidate;
		float flError = 0.0f;
		for (int c = 0; c < 3; ++c)
		{
			int nValue = 0;
			// Green has six bits, red and blue five.
			const SingleColourPair &pair = LookUp(c == 1 ? 1 : 0, nRule, nTargets[c], nValue);
			candidate.m_Endpoint0[c] = pair.m_nFirst;
			candidate.m_Endpoint1[c] = pair.m_nSecond;
			const float flDelta = flWeights[c] * static_cast<float>(nValue - nTargets[c]);
			flError += flDelta * flDelta;
		}
		if (flError >= flBestError)
			continue;
		flBestError = flError;
		candidate.m_bFourColours = nRule != SINGLE_RULE_MIDPOINT;
		// The index must name the palette entry the rule computes: 0 the first endpoint, 2 the
		// midpoint, 3 the blend nearer the second endpoint.
		const uint8_t nIndex = nRule == SINGLE_RULE_ENDPOINT ? 0 : (nRule == SINGLE_RULE_MIDPOINT ? 2 : 3);
		for (int i = 0; i < request.m_nCount; ++i)
			candidate.m_Indices[i] = nIndex;
		result = candidate;
	}
}
} // namespace ImageLib
