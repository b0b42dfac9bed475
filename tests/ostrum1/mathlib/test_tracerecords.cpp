// Setting up ray descriptions for lines and boxes.
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>

namespace
{
TEST(TraceRecords, LineRay)
{
	raydesc_t ray;
	ray.Init(Vector(1, 2, 3), Vector(4, 2, 3));
	EXPECT_EQ(ray.m_vecStart, Vector(1, 2, 3));
	EXPECT_EQ(ray.m_vecDelta, Vector(3, 0, 0));
	EXPECT_EQ(ray.m_vecExtents, Vector(0, 0, 0));
	EXPECT_EQ(ray.m_vecStartOffset, Vector(0, 0, 0));
	EXPECT_TRUE(ray.m_bIsRay);
	EXPECT_TRUE(ray.m_bIsSwept);

	// Equal end points give a zero delta, which is what clears the swept flag. The same object is
	// set up twice, so Init has to overwrite the true left by the first call.
	ray.Init(Vector(1, 2, 3), Vector(1, 2, 3));
	EXPECT_FALSE(ray.m_bIsSwept);
}

TEST(TraceRecords, BoxRayStartsAtTheBoxCentre)
{
	raydesc_t ray;
	// The box reaches from z 0 to z 6, so its centre lies 3 above the given start. The offset of
	// -3 leads back from the centre to that start, extents are half sizes, and the delta stays end
	// minus start.
	ray.Init(Vector(10, 0, 0), Vector(10, 0, 8), Vector(-2, -2, 0), Vector(2, 2, 6));
	EXPECT_EQ(ray.m_vecStart, Vector(10, 0, 3));
	EXPECT_EQ(ray.m_vecStartOffset, Vector(0, 0, -3));
	EXPECT_EQ(ray.m_vecExtents, Vector(2, 2, 3));
	EXPECT_EQ(ray.m_vecDelta, Vector(0, 0, 8));
	EXPECT_FALSE(ray.m_bIsRay);
	EXPECT_TRUE(ray.m_bIsSwept);
}

TEST(TraceRecords, TinyBoxCountsAsALine)
{
	raydesc_t ray;
	ray.Init(Vector(0, 0, 0), Vector(1, 0, 0), Vector(-0.0005f, -0.0005f, -0.0005f), Vector(0.0005f, 0.0005f, 0.0005f));
	EXPECT_TRUE(ray.m_bIsRay);
	ray.Init(Vector(0, 0, 0), Vector(1, 0, 0), Vector(-0.001f, -0.001f, -0.001f), Vector(0.001f, 0.001f, 0.001f));
	EXPECT_FALSE(ray.m_bIsRay);
}
} // namespace
