// Arctangents four at a time: close to atan2f's in every quadrant and at the
// edges, each lane on its own.
#include "ostrum1/mathlib/batchtrig.h"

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
} // namespace
