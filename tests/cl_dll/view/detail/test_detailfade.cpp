// The distance fade of detail objects: opaque before the band, the band's
// linear fall in squared distance, nothing from the fade distance on, no band
// when it is as wide as the distance, and a zoomed view's factor dividing the
// squared distance once.
#include "cl_dll/view/detailfade.h"

#include <gtest/gtest.h>

namespace detailobjecttest
{
TEST(DetailFade, AlphaByDistance)
{
	struct Case_t
	{
		float m_flDist;
		float m_flFade;
		float m_flFovFactor;
		float m_flDistance;
		int m_nAlpha;
	};
	const Case_t cases[] = {
		{1200, 400, 1, 0, 255},
		{1200, 400, 1, 799, 255},
		{1200, 400, 1, 800, 255},
		// trunc((1,440,000 - 1,000,000) x 255 / 800,000) = trunc(140.25).
		{1200, 400, 1, 1000, 140},
		{1200, 400, 1, 1199, 0},
		{1200, 400, 1, 1200, 0},
		{1200, 400, 1, 5000, 0},
		// A band as wide as the distance, or wider: no band.
		{1200, 1200, 1, 1100, 255},
		{1200, 1600, 1, 1199, 255},
		{1200, 1600, 1, 1200, 0},
		// Zoomed: the maximum is 1,440,000 / 0.5, the band starts at (800 / 0.5)^2;
		// trunc((2,880,000 - 2,722,500) x 255 / 320,000) = trunc(125.5).
		{1200, 400, 0.5f, 1650, 125},
		{1200, 400, 0.5f, 1600, 255},
	};
	for (const Case_t &c : cases)
	{
		const DetailFadeParams_t fade = ComputeDetailFade(c.m_flDist, c.m_flFade, c.m_flFovFactor);
		EXPECT_EQ(DetailAlphaAtDistSqr(fade, c.m_flDistance * c.m_flDistance), c.m_nAlpha)
			<< "dist " << c.m_flDist << " fade " << c.m_flFade << " factor " << c.m_flFovFactor << " at "
			<< c.m_flDistance;
	}
}

TEST(DetailFade, BandBounds)
{
	const DetailFadeParams_t fade = ComputeDetailFade(1200.0f, 400.0f, 1.0f);
	EXPECT_FLOAT_EQ(fade.m_flMaxDistSqr, 1440000.0f);
	EXPECT_FLOAT_EQ(fade.m_flFadeStartDistSqr, 640000.0f);
	EXPECT_FLOAT_EQ(fade.m_flFadeScale, 255.0f / 800000.0f);
	const DetailFadeParams_t none = ComputeDetailFade(1200.0f, 1300.0f, 1.0f);
	EXPECT_EQ(none.m_flFadeStartDistSqr, 0.0f);
	// A distance of 0 draws nothing and divides by nothing.
	const DetailFadeParams_t empty = ComputeDetailFade(0.0f, 400.0f, 1.0f);
	EXPECT_EQ(DetailAlphaAtDistSqr(empty, 0.0f), 0);
}
} // namespace detailobjecttest
