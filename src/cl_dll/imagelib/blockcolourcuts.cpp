/*
 * Searches for the two colour endpoints whose palette steps best match a block's distinct colours.
 * Each round sorts the colours along an axis, cuts that order into consecutive runs, one per
 * palette position, and solves each cut for least-squares endpoints. The line between the best
 * endpoints becomes the next axis, until an order repeats, the endpoints coincide or the rounds
 * run out. Running sums let a cut be scored without revisiting the colours. A confined run repeats
 * this with the endpoints held inside the colour cube, starting from the order an earlier run
 * found best.
 */
#include "cl_dll/imagelib/blockcolourcuts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace ImageLib
{
namespace
{
constexpr int COLOUR_RUN_ROUNDS = 17;
constexpr int CONFINED_RUN_ROUNDS = 9;
constexpr int ORDER_HISTORY = 16;

struct Ordering
{
	uint8_t m_Index[BLOCK_PIXELS] = {};
};

// Orderings already searched in one run, kept in a ring. With at most 17 rounds the 16 places are
// full only at the last lookup, so no ordering is overwritten while it still has to be compared.
class COrderingHistory
{
public:
	bool Contains(const Ordering &ordering, int nCount) const
	{
		for (int h = 0; h < m_nUsed; ++h)
			if (Forwards(m_Entries[h], ordering, nCount) || Backwards(m_Entries[h], ordering, nCount))
				return true;
		return false;
	}
	void Add(const Ordering &ordering)
	{
		m_Entries[m_nNext] = ordering;
		m_nNext = (m_nNext + 1) % ORDER_HISTORY;
		m_nUsed = std::min(m_nUsed + 1, ORDER_HISTORY);
	}

private:
	static bool Forwards(const Ordering &a, const Ordering &b, int nCount)
	{
		return std::equal(a.m_Index, a.m_Index + nCount, b.m_Index);
	}
	// The reversed order yields the same splits with the endpoints exchanged, so searching it
	// again gains nothing.
	static bool Backwards(const Ordering &a, const Ordering &b, int nCount)
	{
		for (int i = 0; i < nCount; ++i)
			if (a.m_Index[i] != b.m_Index[nCount - 1 - i])
				return false;
		return true;
	}

	Ordering m_Entries[ORDER_HISTORY];
	int m_nUsed = 0;
	int m_nNext = 0;
};

Ordering OrderAlong(const ColourCutInput &input, const BlockVec &axis, bool bLaterWinsTies)
{
	Ordering ordering;
	float flProjections[BLOCK_PIXELS];
	for (int i = 0; i < input.m_nCount; ++i)
	{
		ordering.m_Index[i] = static_cast<uint8_t>(i);
		flProjections[i] = Dot(input.m_Colours[i], axis);
	}
	// Breaking ties by number keeps the sort deterministic; the flag gives a second order for
	// colours that project alike.
	std::sort(ordering.m_Index, ordering.m_Index + input.m_nCount, [&](uint8_t a, uint8_t b) {
		if (flProjections[a] != flProjections[b])
			return flProjections[a] < flProjections[b];
		return bLaterWinsTies ? a > b : a < b;
	});
	return ordering;
}

// Running sums over the ordered colours: frequency, frequency x colour and
// frequency x squared length, from the first up to each position.
struct OrderedSums
{
	float m_Frequency[BLOCK_PIXELS + 1] = {};
	BlockVec m_Colour[BLOCK_PIXELS + 1];
	float m_Square[BLOCK_PIXELS + 1] = {};
};

OrderedSums SumOrdered(const ColourCutInput &input, const Ordering &ordering)
{
	OrderedSums sums;
	for (int i = 0; i < input.m_nCount; ++i)
	{
		const int n = ordering.m_Index[i];
		const float f = input.m_Frequencies[n];
		const BlockVec &c = input.m_Colours[n];
		// Entry i covers the first i colours, so a run from a up to b is entry b minus entry a.
		sums.m_Frequency[i + 1] = sums.m_Frequency[i] + f;
		sums.m_Colour[i + 1] = sums.m_Colour[i] + c * f;
		sums.m_Square[i + 1] = sums.m_Square[i] + f * Dot(c, c);
	}
	return sums;
}

struct CubeBounds
{
	BlockVec m_Low;
	BlockVec m_High;
};

BlockVec ClampIntoCube(const BlockVec &v, const CubeBounds &cube)
{
	return {std::clamp(v.x, cube.m_Low.x, cube.m_High.x), std::clamp(v.y, cube.m_Low.y, cube.m_High.y),
			std::clamp(v.z, cube.m_Low.z, cube.m_High.z)};
}

// The least-squares endpoints of one split (runs [cuts[p], cuts[p + 1]) at
// palette position p) and their error; the cube, when given, confines them.
ColourCut SolveSplit(const OrderedSums &sums, const int nCuts[], int nPositions, const CubeBounds *pCube)
{
	float flAlpha = 0.0f, flBeta = 0.0f, flGamma = 0.0f;
	BlockVec xa, xb;
	int nUsed = 0;
	for (int p = 0; p < nPositions; ++p)
	{
		const float f = sums.m_Frequency[nCuts[p + 1]] - sums.m_Frequency[nCuts[p]];
		// An empty run must not count as a used position, since the quantiser picks its endpoint
		// candidates by that count.
		if (nCuts[p + 1] == nCuts[p])
			continue;
		++nUsed;
		const BlockVec x = sums.m_Colour[nCuts[p + 1]] - sums.m_Colour[nCuts[p]];
		const float t = static_cast<float>(p) / static_cast<float>(nPositions - 1);
		flAlpha += f * (1.0f - t) * (1.0f - t);
		flBeta += f * t * (1.0f - t);
		flGamma += f * t * t;
		xa = xa + x * (1.0f - t);
		xb = xb + x * t;
	}
	ColourCut cut;
	cut.m_nPositionsUsed = std::max(nUsed, 2);
	const float flDet = flAlpha * flGamma - flBeta * flBeta;
	if (std::fabs(flDet) > 1e-12f)
	{
		cut.m_A = (xa * flGamma - xb * flBeta) * (1.0f / flDet);
		cut.m_B = (xb * flAlpha - xa * flBeta) * (1.0f / flDet);
	}
	else
	{
		// Only one position is in use, so the two endpoints are not determined. The divisor equals
		// the total frequency, and both endpoints become the colours' mean.
		cut.m_A = (xa + xb) * (1.0f / std::max(flAlpha + 2.0f * flBeta + flGamma, 1e-12f));
		cut.m_B = cut.m_A;
	}
	if (pCube)
	{
		cut.m_A = ClampIntoCube(cut.m_A, *pCube);
		cut.m_B = ClampIntoCube(cut.m_B, *pCube);
	}
	const int nLast = nCuts[nPositions];
	// This expanded squared error holds for whatever endpoints are put in, so it stays right after
	// clamping.
	cut.m_flError = sums.m_Square[nLast] - 2.0f * (Dot(cut.m_A, xa) + Dot(cut.m_B, xb)) +
					flAlpha * Dot(cut.m_A, cut.m_A) + 2.0f * flBeta * Dot(cut.m_A, cut.m_B) +
					flGamma * Dot(cut.m_B, cut.m_B);
	return cut;
}

// Every split of the ordered colours into nPositions consecutive runs (each
// possibly empty); the split of least error.
ColourCut SearchSplits(const ColourCutInput &input, const Ordering &ordering, int nPositions, const CubeBounds *pCube)
{
	const OrderedSums sums = SumOrdered(input, ordering);
	const int n = input.m_nCount;
	ColourCut best;
	best.m_flError = std::numeric_limits<float>::max();
	int nCuts[5] = {0, 0, 0, 0, 0};
	nCuts[nPositions] = n;
	for (int a = 0; a <= n; ++a)
	{
		for (int b = a; b <= n; ++b)
		{
			// With three positions c runs just once per pair of a and b. Sixteen colours give 969
			// splits for four positions and 153 for three.
			const int nLastCut = nPositions == 4 ? n : b;
			for (int c = b; c <= nLastCut; ++c)
			{
				nCuts[1] = a;
				nCuts[2] = b;
				if (nPositions == 4)
					nCuts[3] = c;
				const ColourCut cut = SolveSplit(sums, nCuts, nPositions, pCube);
				if (cut.m_flError < best.m_flError)
					best = cut;
			}
		}
	}
	return best;
}

ColourCutRun IterateCuts(const ColourCutInput &input, BlockVec axis, const Ordering *pStart, int nPositions,
						 const CubeBounds *pCube, int nRounds)
{
	ColourCutRun run;
	run.m_Cut.m_flError = std::numeric_limits<float>::max();
	COrderingHistory history;
	for (int nRound = 0; nRound < nRounds; ++nRound)
	{
		Ordering ordering = (nRound == 0 && pStart) ? *pStart : OrderAlong(input, axis, false);
		if (history.Contains(ordering, input.m_nCount))
		{
			// A repeated order would lead to the same split, so tied colours are tried the other
			// way round before the run ends.
			ordering = OrderAlong(input, axis, true);
			if (history.Contains(ordering, input.m_nCount))
				break;
		}
		history.Add(ordering);
		const ColourCut cut = SearchSplits(input, ordering, nPositions, pCube);
		// A later axis can give a worse split, so the best one is kept apart from the current one.
		if (cut.m_flError < run.m_Cut.m_flError)
		{
			run.m_Cut = cut;
			std::copy(ordering.m_Index, ordering.m_Index + BLOCK_PIXELS, run.m_Order);
		}
		const BlockVec direction = cut.m_B - cut.m_A;
		// Coinciding endpoints give no direction to sort along.
		if (!(Dot(direction, direction) > 0.0f))
			break;
		axis = direction;
	}
	return run;
}

CubeBounds ColourCube(const BlockVec &mean, const BlockVec &weights)
{
	// Weighted channels span 0 to the weight; centring shifts that, so weight 1 with mean 0.25
	// gives -0.25 .. 0.75.
	return {BlockVec{} - mean, weights - mean};
}
} // namespace

ColourCutRun RunColourCuts(const ColourCutInput &input, const BlockVec &axis, int nPositions)
{
	return IterateCuts(input, axis, nullptr, nPositions, nullptr, COLOUR_RUN_ROUNDS);
}

ColourCutRun RunConfinedColourCuts(const ColourCutInput &input, const ColourCutRun &run, int nPositions,
								   const BlockVec &mean, const BlockVec &weights)
{
	Ordering start;
	// The stored order holds colour numbers, so the run must have been made from the same input.
	std::copy(run.m_Order, run.m_Order + BLOCK_PIXELS, start.m_Index);
	const CubeBounds cube = ColourCube(mean, weights);
	return IterateCuts(input, run.m_Cut.m_B - run.m_Cut.m_A, &start, nPositions, &cube, CONFINED_RUN_ROUNDS);
}

bool InsideColourCube(const ColourCut &cut, const BlockVec &mean, const BlockVec &weights)
{
	const CubeBounds cube = ColourCube(mean, weights);
	for (const BlockVec &v : {cut.m_A, cut.m_B})
	{
		if (v.x < cube.m_Low.x || v.y < cube.m_Low.y || v.z < cube.m_Low.z || v.x > cube.m_High.x ||
			v.y > cube.m_High.y || v.z > cube.m_High.z)
			return false;
	}
	return true;
}

BlockVec Unweight(const BlockVec &v, const BlockVec &mean, const BlockVec &weights)
{
	const BlockVec sum = v + mean;
	// A channel of weight 0 comes back as 0 instead of dividing by zero. With weight 0.5, a value
	// of 0.05 plus a mean of 0.2 gives 127.5.
	auto divide = [](float flValue, float flWeight) { return flWeight > 0.0f ? flValue / flWeight * 255.0f : 0.0f; };
	return {divide(sum.x, weights.x), divide(sum.y, weights.y), divide(sum.z, weights.z)};
}
} // namespace ImageLib
