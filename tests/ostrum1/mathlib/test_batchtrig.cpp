// Arctangents four at a time: close to atan2f's in every quadrant and at the
// edges, each lane on its own. Sines and cosines three at a time: the very
// floats SinCos gives, over a sweep of every kind of float and at the edges.
#include "ostrum1/mathlib/batchtrig.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// How many representable floats lie between a and b.
int64_t UlpsApart(float a, float b)
{
	int32_t ia, ib;
	std::memcpy(&ia, &a, sizeof(ia));
	std::memcpy(&ib, &b, sizeof(ib));
	const int64_t orderedA = ia < 0 ? int64_t{INT32_MIN} - ia : ia;
	const int64_t orderedB = ib < 0 ? int64_t{INT32_MIN} - ib : ib;
	return orderedA > orderedB ? orderedA - orderedB : orderedB - orderedA;
}

TEST(BatchTrigTest, ArctangentsFollowAtan2fInEveryQuadrantAndAtTheEdges)
{
	const float inf = std::numeric_limits<float>::infinity();
	struct Pair
	{
		float m_flY, m_flX;
	};
	const Pair pairs[] = {{0.5f, 0.75f},  {0.5f, -0.75f},   {-0.5f, -0.75f}, {-0.5f, 0.75f}, {1.0f, 0.0f},
						  {-1.0f, 0.0f},  {0.0f, -1.0f},    {0.0f, 1.0f},    {-0.0f, -1.0f}, {0.0f, 0.0f},
						  {1.0f, 1e-30f}, {1e-30f, -1.0f},  {inf, 1.0f},     {1.0f, -inf},   {inf, -inf},
						  {3.0f, 4.0f},   {-1e20f, 1e-20f}, {0.001f, 0.999f}};
	for (const Pair &pair : pairs)
	{
		const float y[4] = {pair.m_flY, 1.0f, pair.m_flY, -2.0f};
		const float x[4] = {pair.m_flX, 1.0f, pair.m_flX, 3.0f};
		float angles[4];
		Atan2Four(y, x, angles);
		const float expected = std::atan2(pair.m_flY, pair.m_flX);
		EXPECT_LE(UlpsApart(angles[0], expected), 4) << pair.m_flY << ", " << pair.m_flX << ": " << angles[0];
		EXPECT_EQ(std::signbit(angles[0]), std::signbit(expected)) << pair.m_flY << ", " << pair.m_flX;
		EXPECT_EQ(angles[0], angles[2]) << "a pair's answer does not depend on its lane";
	}
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float y[4] = {nan, 1.0f, 1.0f, nan};
	const float x[4] = {1.0f, nan, 1.0f, nan};
	float angles[4];
	Atan2Four(y, x, angles);
	EXPECT_TRUE(std::isnan(angles[0]));
	EXPECT_TRUE(std::isnan(angles[1]));
	EXPECT_LE(UlpsApart(angles[2], std::atan2(1.0f, 1.0f)), 4) << "a lane beside no number keeps its own";
	EXPECT_TRUE(std::isnan(angles[3]));
}

// The same bits, or both no number.
bool SameFloat(float a, float b)
{
	return std::memcmp(&a, &b, sizeof(a)) == 0 || (std::isnan(a) && std::isnan(b));
}

// SinCosThree on the angle in each lane (the others hold their own angles)
// gives what SinCos gives.
void ExpectSinCosThreeAsSinCos(float angle)
{
	const float others[3] = {0.5f, -2.75f, 1000.0f};
	for (int lane = 0; lane < 3; ++lane)
	{
		float radians[3] = {others[0], others[1], others[2]};
		radians[lane] = angle;
		float sines[3], cosines[3];
		SinCosThree(radians, sines, cosines);
		for (int i = 0; i < 3; ++i)
		{
			float sine, cosine;
			SinCos(radians[i], sine, cosine);
			ASSERT_TRUE(SameFloat(sines[i], sine)) << std::hexfloat << radians[i] << " in lane " << i << ": "
												   << sines[i] << " against " << sine;
			ASSERT_TRUE(SameFloat(cosines[i], cosine)) << std::hexfloat << radians[i] << " in lane " << i << ": "
													   << cosines[i] << " against " << cosine;
		}
	}
}

TEST(BatchTrigTest, SinesAndCosinesAreSinCosToTheBit)
{
	// Every 9973rd float of either sign: subnormals, the small angles, the
	// reduced ones and those past the lanes' limit, infinities and no numbers.
	for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 9973)
	{
		const uint32_t pattern = static_cast<uint32_t>(bits);
		float angle;
		std::memcpy(&angle, &pattern, sizeof(angle));
		ExpectSinCosThreeAsSinCos(angle);
	}
	// Signed zeros, the smallest floats, the floats beside multiples of a 64th
	// of a turn and of a quarter turn (where the reduction cancels most), and
	// the lanes' limit.
	const float edges[] = {0.0f,
						   -0.0f,
						   std::numeric_limits<float>::denorm_min(),
						   -std::numeric_limits<float>::min(),
						   1024.0f,
						   std::nextafter(1024.0f, 2048.0f),
						   -1024.0f,
						   std::numeric_limits<float>::max(),
						   std::numeric_limits<float>::infinity()};
	for (float edge : edges)
		ExpectSinCosThreeAsSinCos(edge);
	for (int step = -652 * 16; step <= 652 * 16; step += 7)
	{
		const float near = static_cast<float>(step * (M_PI / 32.0));
		ExpectSinCosThreeAsSinCos(near);
		ExpectSinCosThreeAsSinCos(std::nextafter(near, 0.0f));
		ExpectSinCosThreeAsSinCos(std::nextafter(near, 2.0f * near));
	}
	for (int quarter = -40; quarter <= 40; ++quarter)
		ExpectSinCosThreeAsSinCos(static_cast<float>(quarter * M_PI_2));
}
} // namespace
