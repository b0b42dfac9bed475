/*
 * Packs the alphas of one 4 x 4 block into 8 bytes, either as plain 4-bit values or as two
 * endpoint bytes with a 3-bit index per pixel. For the second form an eight-value fit competes
 * with up to four six-value fits, some of which leave pixels at 0 or 1 to fixed indices. A fit
 * alternates between assigning pixels to steps and solving for endpoints, and is scored with the
 * endpoints rounded to bytes. The winner's endpoints are put in order before writing, because that
 * order tells a decoder which form is in use.
 */
#include "cl_dll/imagelib/blockalphapart.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ImageLib
{
namespace
{
constexpr int ALPHA_FIT_ROUNDS = 8;
constexpr uint8_t ALPHA_INDEX_ZERO = 6;
constexpr uint8_t ALPHA_INDEX_ONE = 7;

// One candidate of the interpolated alpha: endpoint bytes, form (8 or 6 values)
// and each block pixel's index.
struct AlphaCandidate
{
	int m_nFirst = 0;
	int m_nSecond = 0;
	int m_nValues = 8;
	uint8_t m_Indices[BLOCK_PIXELS] = {};
	// Summed squared error over the fitted pixels, measured with byte endpoints so that candidates
	// compare as they will be stored.
	float m_flError = 0.0f;
};

// The index a value at step k (0 at the first endpoint, nValues - 1 at the
// second) takes in the block: 0 and 1 name the endpoints, 2 upwards the steps between.
uint8_t IndexOfStep(int nStep, int nSteps)
{
	if (nStep == 0)
		return 0;
	if (nStep == nSteps)
		return 1;
	return static_cast<uint8_t>(nStep + 1);
}

// Rounds a value to the closest of nSteps + 1 evenly spaced steps: 0.5 between 0 and 1 with 7
// steps gives 3.5, so step 4. The clamp matters because solved endpoints can lie inside the range
// of the values.
int NearestStep(float flValue, float flFirst, float flSecond, int nSteps)
{
	if (flSecond == flFirst)
		return 0;
	const float flStep = (flValue - flFirst) / (flSecond - flFirst) * static_cast<float>(nSteps);
	return std::clamp(static_cast<int>(std::floor(flStep + 0.5f)), 0, nSteps);
}

// Fits the values (those with bFitted set) with endpoints from their smallest to
// largest value, reassigning and solving until the assignment settles.
void FitAlphaBlock(const float flAlphas[], const bool bFitted[], int nSteps, float &flFirst, float &flSecond)
{
	flFirst = 1.0f;
	flSecond = 0.0f;
	for (int p = 0; p < BLOCK_PIXELS; ++p)
	{
		if (!bFitted[p])
			continue;
		flFirst = std::min(flFirst, flAlphas[p]);
		flSecond = std::max(flSecond, flAlphas[p]);
	}
	int nAssigned[BLOCK_PIXELS] = {};
	for (int nRound = 0; nRound < ALPHA_FIT_ROUNDS; ++nRound)
	{
		bool bChanged = nRound == 0;
		int nFirstStep = -1;
		bool bSingle = true;
		for (int p = 0; p < BLOCK_PIXELS; ++p)
		{
			if (!bFitted[p])
				continue;
			const int nStep = NearestStep(flAlphas[p], flFirst, flSecond, nSteps);
			bChanged = bChanged || nStep != nAssigned[p];
			nAssigned[p] = nStep;
			bSingle = bSingle && (nFirstStep < 0 || nFirstStep == nStep);
			nFirstStep = nStep;
		}
		// With one step in use the solve below would be singular, so the current endpoints stay.
		// This also ends the call when no pixel is fitted, leaving 1 and 0.
		if (!bChanged || bSingle)
			return;
		// Normal equations for value = (1 - t) * first + t * second, with t the assigned step as a
		// fraction.
		float flA = 0.0f, flB = 0.0f, flC = 0.0f, flXa = 0.0f, flXb = 0.0f;
		for (int p = 0; p < BLOCK_PIXELS; ++p)
		{
			if (!bFitted[p])
				continue;
			const float t = static_cast<float>(nAssigned[p]) / static_cast<float>(nSteps);
			flA += (1.0f - t) * (1.0f - t);
			flB += t * (1.0f - t);
			flC += t * t;
			flXa += (1.0f - t) * flAlphas[p];
			flXb += t * flAlphas[p];
		}
		const float flDet = flA * flC - flB * flB;
		if (!(std::fabs(flDet) > 1e-12f))
			return;
		flFirst = std::clamp((flXa * flC - flXb * flB) / flDet, 0.0f, 1.0f);
		flSecond = std::clamp((flXb * flA - flXa * flB) / flDet, 0.0f, 1.0f);
	}
}

int ToAlphaByte(float flValue)
{
	return std::clamp(static_cast<int>(std::lround(flValue * 255.0f)), 0, 255);
}

// A candidate over the pixels bFitted marks; the other inside pixels take the
// fixed 0 or 1 of the six-value form.
AlphaCandidate MakeCandidate(const float flAlphas[], const bool bInside[], const bool bFitted[], int nValues)
{
	const int nSteps = nValues - 1;
	float flFirst = 0.0f, flSecond = 0.0f;
	FitAlphaBlock(flAlphas, bFitted, nSteps, flFirst, flSecond);
	AlphaCandidate candidate;
	candidate.m_nValues = nValues;
	candidate.m_nFirst = ToAlphaByte(flFirst);
	candidate.m_nSecond = ToAlphaByte(flSecond);
	const float flFirstByte = static_cast<float>(candidate.m_nFirst) / 255.0f;
	const float flSecondByte = static_cast<float>(candidate.m_nSecond) / 255.0f;
	for (int p = 0; p < BLOCK_PIXELS; ++p)
	{
		if (!bInside[p])
			continue;
		if (!bFitted[p])
		{
			// The caller's masks leave out only pixels at 0 or 1, which these indices meet
			// exactly, so they add no error.
			candidate.m_Indices[p] = flAlphas[p] <= 0.0f ? ALPHA_INDEX_ZERO : ALPHA_INDEX_ONE;
			continue;
		}
		// Steps are picked afresh, since rounding the endpoints to bytes can change a pixel's
		// nearest step.
		const int nStep = NearestStep(flAlphas[p], flFirstByte, flSecondByte, nSteps);
		candidate.m_Indices[p] = IndexOfStep(nStep, nSteps);
		const float t = static_cast<float>(nStep) / static_cast<float>(nSteps);
		const float flError = flFirstByte + (flSecondByte - flFirstByte) * t - flAlphas[p];
		candidate.m_flError += flError * flError;
	}
	return candidate;
}

// Puts the endpoints in the order the form needs: eight values need the first
// above the second, six values the first not above.
void OrderEndpoints(AlphaCandidate &candidate, const bool bInside[])
{
	// Equal bytes are split by raising the second, while the pixels keep the first. At 255 the
	// second wraps to 0; the order test below then swaps the pair to 0 and 255 and turns index 0
	// into 1, which is still 255.
	if (candidate.m_nFirst == candidate.m_nSecond)
	{
		candidate.m_nSecond = (candidate.m_nSecond + 1) & 255;
		for (uint8_t &nIndex : candidate.m_Indices)
			nIndex = nIndex >= ALPHA_INDEX_ZERO && candidate.m_nValues == 6 ? nIndex : 0;
		candidate.m_nValues = 6;
	}
	const bool bOrdered = candidate.m_nValues == 8 ? candidate.m_nFirst > candidate.m_nSecond
												   : candidate.m_nFirst <= candidate.m_nSecond;
	if (bOrdered)
		return;
	std::swap(candidate.m_nFirst, candidate.m_nSecond);
	for (int p = 0; p < BLOCK_PIXELS; ++p)
	{
		uint8_t &nIndex = candidate.m_Indices[p];
		if (!bInside[p] || (candidate.m_nValues == 6 && nIndex >= ALPHA_INDEX_ZERO))
			continue;
		// Swapping mirrors the steps: 0 and 1 trade places and the rest reflect, so index 2
		// becomes 7 with eight values (9 - 2) and 5 with six (7 - 2).
		const int nFlipBase = candidate.m_nValues == 8 ? 9 : 7;
		nIndex = static_cast<uint8_t>(nIndex < 2 ? 1 - nIndex : nFlipBase - nIndex);
	}
}

void WriteCandidate(const AlphaCandidate &candidate, const bool bInside[], uint8_t *pOut)
{
	pOut[0] = static_cast<uint8_t>(candidate.m_nFirst);
	pOut[1] = static_cast<uint8_t>(candidate.m_nSecond);
	for (int nGroup = 0; nGroup < 2; ++nGroup)
	{
		// Eight 3-bit indices fill 24 bits exactly, so each half of the block gets three bytes of
		// its own, lowest pixel in the lowest bits.
		uint32_t nBits = 0;
		for (int i = 0; i < 8; ++i)
		{
			const int p = nGroup * 8 + i;
			nBits |= static_cast<uint32_t>(bInside[p] ? candidate.m_Indices[p] : 0) << (3 * i);
		}
		pOut[2 + 3 * nGroup] = static_cast<uint8_t>(nBits);
		pOut[3 + 3 * nGroup] = static_cast<uint8_t>(nBits >> 8);
		pOut[4 + 3 * nGroup] = static_cast<uint8_t>(nBits >> 16);
	}
}

bool AnyFitted(const bool bFitted[])
{
	return std::any_of(bFitted, bFitted + BLOCK_PIXELS, [](bool b) { return b; });
}
} // namespace

void WriteExplicitAlphaPart(const float flAlphas[BLOCK_PIXELS], const bool bInside[BLOCK_PIXELS], uint8_t *pOut)
{
	for (int nRow = 0; nRow < 4; ++nRow)
	{
		unsigned nWord = 0;
		for (int x = 0; x < 4; ++x)
		{
			const int p = nRow * 4 + x;
			// An alpha of 0.5 becomes floor(8.0) = 8. Alphas must stay within 0 .. 1, as a result
			// above 15 would spill into the next pixel's bits.
			if (bInside[p])
				nWord |= static_cast<unsigned>(std::floor(flAlphas[p] * 15.0f + 0.5f)) << (4 * x);
		}
		pOut[2 * nRow] = static_cast<uint8_t>(nWord);
		pOut[2 * nRow + 1] = static_cast<uint8_t>(nWord >> 8);
	}
}

void WriteInterpolatedAlphaPart(const float flAlphas[BLOCK_PIXELS], const bool bInside[BLOCK_PIXELS], uint8_t *pOut)
{
	bool bAll[BLOCK_PIXELS], bNoZero[BLOCK_PIXELS], bNoOne[BLOCK_PIXELS], bNoEnds[BLOCK_PIXELS];
	bool bHasZero = false, bHasOne = false;
	for (int p = 0; p < BLOCK_PIXELS; ++p)
	{
		const bool bZero = flAlphas[p] <= 0.0f;
		const bool bOne = flAlphas[p] >= 1.0f;
		bAll[p] = bInside[p];
		bNoZero[p] = bInside[p] && !bZero;
		bNoOne[p] = bInside[p] && !bOne;
		bNoEnds[p] = bInside[p] && !bZero && !bOne;
		bHasZero = bHasZero || (bInside[p] && bZero);
		bHasOne = bHasOne || (bInside[p] && bOne);
	}
	AlphaCandidate best = MakeCandidate(flAlphas, bInside, bAll, 8);
	const auto consider = [&](bool bApplies, const bool bFitted[]) {
		if (!bApplies || !AnyFitted(bFitted))
			return;
		const AlphaCandidate candidate = MakeCandidate(flAlphas, bInside, bFitted, 6);
		// Strictly smaller, so the eight-value fit wins a tie.
		if (candidate.m_flError < best.m_flError)
			best = candidate;
	};
	consider(true, bAll);
	consider(bHasZero, bNoZero);
	consider(bHasOne, bNoOne);
	consider(bHasZero || bHasOne, bNoEnds);
	OrderEndpoints(best, bInside);
	WriteCandidate(best, bInside, pOut);
}
} // namespace ImageLib
