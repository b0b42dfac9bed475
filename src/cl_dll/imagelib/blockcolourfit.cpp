/*
 * Chooses the quantised endpoints and the indices for a block's collected colours. Nearly uniform
 * blocks go straight to the single-colour fit; others are weighted, centred on their mean and
 * merged into distinct colours with frequencies. Two searches started from different axes then
 * compete, and the better one is rerun inside the colour cube if its endpoints stray outside. The
 * endpoints return to 0 .. 255 for quantising, and indices are assigned to the collected colours
 * only once the endpoints are final.
 */
#include "cl_dll/imagelib/blockcolourfit.h"

#include "cl_dll/imagelib/blockcolourcuts.h"
#include "cl_dll/imagelib/blockcolourquantise.h"
#include "cl_dll/imagelib/blocksinglecolour.h"

#include <cmath>

namespace ImageLib
{
namespace
{
// 1/2048, about an eighth of an 8-bit step for colours in 0 .. 1.
constexpr float FLAT_BLOCK_TOLERANCE = 0.00048828125f;

bool IsFlatBlock(const ColourFitRequest &request)
{
	const BlockVec &first = request.m_Colours[0];
	// Colours are compared with the first only, so two others may differ by up to twice the
	// tolerance.
	for (int i = 1; i < request.m_nCount; ++i)
	{
		const BlockVec d = request.m_Colours[i] - first;
		if (std::fabs(d.x) > FLAT_BLOCK_TOLERANCE || std::fabs(d.y) > FLAT_BLOCK_TOLERANCE ||
			std::fabs(d.z) > FLAT_BLOCK_TOLERANCE)
			return false;
	}
	return true;
}

bool SameVec(const BlockVec &a, const BlockVec &b)
{
	return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Weighted colours relative to their mean, merged into distinct colours.
void CentreAndMerge(const ColourFitRequest &request, BlockVec &mean, ColourCutInput &input)
{
	BlockVec weighted[BLOCK_PIXELS];
	mean = {};
	for (int i = 0; i < request.m_nCount; ++i)
	{
		weighted[i] = MulEach(request.m_Colours[i], request.m_Weights);
		mean = mean + weighted[i];
	}
	mean = mean * (1.0f / static_cast<float>(request.m_nCount));
	input.m_nCount = 0;
	const float flShare = 1.0f / static_cast<float>(request.m_nCount);
	for (int i = 0; i < request.m_nCount; ++i)
	{
		// Repeated colours go through the same arithmetic, so an exact comparison merges them.
		// Four equal pixels out of 16 become one entry of frequency 0.25.
		const BlockVec centred = weighted[i] - mean;
		int n = 0;
		while (n < input.m_nCount && !SameVec(input.m_Colours[n], centred))
			++n;
		if (n == input.m_nCount)
		{
			input.m_Colours[n] = centred;
			input.m_Frequencies[n] = 0.0f;
			++input.m_nCount;
		}
		input.m_Frequencies[n] += flShare;
	}
}

// The distinct colours in 0 .. 255 of each channel, for the quantiser.
void UnweightedColours(const ColourFitRequest &request, const ColourCutInput &input, const BlockVec &mean,
					   DistinctColours &colours)
{
	colours.m_nCount = input.m_nCount;
	for (int i = 0; i < input.m_nCount; ++i)
	{
		colours.m_Colours[i] = Unweight(input.m_Colours[i], mean, request.m_Weights);
		colours.m_Frequencies[i] = input.m_Frequencies[i];
	}
}

float CovarianceTrace(const float m[3][3])
{
	return m[0][0] + m[1][1] + m[2][2];
}

void SquareCovariance(float m[3][3])
{
	float r[3][3];
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 3; ++j)
			r[i][j] = m[i][0] * m[0][j] + m[i][1] * m[1][j] + m[i][2] * m[2][j];
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 3; ++j)
			m[i][j] = r[i][j];
}

BlockVec NormalisedAxis(const BlockVec &v)
{
	const float flLength = std::sqrt(Dot(v, v));
	// A zero vector, as when zero weights merge the block into one colour, falls back to the
	// diagonal. Its length does not matter, because the axis is only used for sorting.
	if (!(flLength > 0.0f))
		return {1.0f, 1.0f, 1.0f};
	return v * (1.0f / flLength);
}

// The covariance's dominant direction by repeated squaring.
BlockVec PrincipalAxis(const ColourCutInput &input)
{
	float m[3][3] = {};
	for (int i = 0; i < input.m_nCount; ++i)
	{
		const float v[3] = {input.m_Colours[i].x, input.m_Colours[i].y, input.m_Colours[i].z};
		for (int r = 0; r < 3; ++r)
			for (int c = 0; c < 3; ++c)
				m[r][c] += input.m_Frequencies[i] * v[r] * v[c];
	}
	for (int nRound = 0; nRound < 3; ++nRound)
	{
		const float flTrace = CovarianceTrace(m);
		if (!(flTrace > 0.0f) || !std::isfinite(flTrace))
			break;
		// A trace of 3.5 puts the largest eigenvalue between about 1.17 and 3.5, so its 16th power
		// after four squarings stays below 5.1e8 and neither overflows nor vanishes.
		for (auto &row : m)
			for (float &value : row)
				value *= 3.5f / flTrace;
		for (int n = 0; n < 4; ++n)
			SquareCovariance(m);
	}
	// After the squarings each column is close to a multiple of the dominant direction, and the
	// largest diagonal entry avoids a column near zero. Direction (0, 0.6, 0.8) gives the diagonal
	// 0, 0.36, 0.64, so the third column is taken.
	int nColumn = 0;
	for (int c = 1; c < 3; ++c)
		if (m[c][c] > m[nColumn][nColumn])
			nColumn = c;
	return NormalisedAxis({m[0][nColumn], m[1][nColumn], m[2][nColumn]});
}

BlockVec WidestPairAxis(const ColourCutInput &input)
{
	float flWidest = -1.0f;
	BlockVec axis{1.0f, 1.0f, 1.0f};
	for (int i = 0; i < input.m_nCount; ++i)
	{
		for (int j = i + 1; j < input.m_nCount; ++j)
		{
			const BlockVec d = input.m_Colours[j] - input.m_Colours[i];
			if (Dot(d, d) > flWidest)
			{
				flWidest = Dot(d, d);
				axis = d;
			}
		}
	}
	return NormalisedAxis(axis);
}

void FitSeveralColours(const ColourFitRequest &request, const ColourCutInput &input, const BlockVec &mean,
					   ColourFitResult &result)
{
	DistinctColours colours;
	UnweightedColours(request, input, mean, colours);
	// Two colours can serve as endpoints directly. Under an alpha block the quantiser would try
	// only that one pair, so the search runs instead.
	if (input.m_nCount == 2 && !request.m_bAlphaBlock)
	{
		QuantiseColourCandidates(colours.m_Colours[0], colours.m_Colours[1], 2, request, colours, result);
		return;
	}
	const int nPositions = request.m_bFourColours ? 4 : 3;
	ColourCutRun best = RunColourCuts(input, PrincipalAxis(input), nPositions);
	const ColourCutRun second = RunColourCuts(input, WidestPairAxis(input), nPositions);
	if (second.m_Cut.m_flError <= best.m_Cut.m_flError)
		best = second;
	if (!InsideColourCube(best.m_Cut, mean, request.m_Weights))
		best = RunConfinedColourCuts(input, best, nPositions, mean, request.m_Weights);
	QuantiseColourCandidates(Unweight(best.m_Cut.m_A, mean, request.m_Weights),
							 Unweight(best.m_Cut.m_B, mean, request.m_Weights), best.m_Cut.m_nPositionsUsed, request,
							 colours, result);
}
} // namespace

void FitColourBlock(const ColourFitRequest &request, ColourFitResult &result)
{
	// With no colours the result stays as the caller made it.
	if (request.m_nCount < 1)
		return;
	if (IsFlatBlock(request))
	{
		FitSingleColourBlock(request, result);
		return;
	}
	BlockVec mean;
	ColourCutInput input;
	CentreAndMerge(request, mean, input);
	FitSeveralColours(request, input, mean, result);
	AssignColourIndices(request, result);
}
} // namespace ImageLib
