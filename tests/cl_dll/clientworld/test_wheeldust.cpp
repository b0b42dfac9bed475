// The "WheelDust" effect: one lit, rising smoke puff of the "dust" emitter near
// the wheel's contact point, its spread, sizes and alpha scaled by the effect's
// scale, and a scale from the network far out of range held to byte values.
#include "cl_dll/clienteffects/fx/sparksfixture.h"

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wheeldusttest
{
using sparkstest::ParticlesNamed;

class WheelDustTest : public sparkstest::SparksTest
{
};

TEST_F(WheelDustTest, OnePuffRisesNearTheContactPointSizedByTheScale)
{
	const struct
	{
		float scale;
		float fraction;
	} rows[] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}, {2.0f, 1.0f}, {0.5f, 0.5f}};
	for (const auto &row : rows)
	{
		UseFraction(row.fraction);
		// Puffs from earlier rows are still in the emitter, so each row checks for one more than
		// before and takes the last as its own.
		const size_t nBefore = ParticlesNamed<SimpleParticle>("dust").size();
		CEffectData data;
		data.m_vOrigin = Vector(10.0f, 20.0f, 30.0f);
		data.m_vNormal = Vector(0.0f, 0.0f, 1.0f);
		data.m_flScale = row.scale;
		DispatchEffectByName("WheelDust", data);
		const auto puffs = ParticlesNamed<SimpleParticle>("dust");
		ASSERT_EQ(puffs.size(), nBefore + 1) << row.scale << " " << row.fraction;
		const SimpleParticle &puff = *puffs.back();
		// The scale also lifts the centre along the normal: scale 2 gives (10, 20, 32), with a
		// spread of up to 32 on each axis.
		const Vector centre = data.m_vOrigin + data.m_vNormal * row.scale;
		for (int i = 0; i < 3; ++i)
			EXPECT_LE(std::fabs(puff.m_vecPos[i] - centre[i]), 16.0f * row.scale + 1e-3f) << row.scale << " " << i;
		// The lifetime is the one range here that does not grow with the scale.
		EXPECT_GE(puff.m_flDieTime, 0.25f);
		EXPECT_LE(puff.m_flDieTime, 0.5f);
		EXPECT_FLOAT_EQ(puff.m_flAge, 0.0f);
		EXPECT_GE(puff.m_vecVelocity.z, 32.0f * row.scale - 1.0f) << "it rises";
		EXPECT_LE(puff.m_vecVelocity.z, 64.0f * row.scale + 1.0f);
		// Fully lit by the stand-in engine: (c + 16, c + 8, c) for c in 100..150.
		const int c = puff.m_ucColor[2];
		EXPECT_GE(c, 100);
		EXPECT_LE(c, 150);
		EXPECT_EQ(puff.m_ucColor[0], c + 16);
		EXPECT_EQ(puff.m_ucColor[1], c + 8);
		EXPECT_GE(puff.m_ucStartAlpha, static_cast<int>(64.0f * row.scale));
		// At scale 2 this bound is 256, more than a byte holds; the stored alpha stops at 255 and
		// still passes.
		EXPECT_LE(puff.m_ucStartAlpha, static_cast<int>(128.0f * row.scale));
		EXPECT_EQ(puff.m_ucEndAlpha, 0);
		EXPECT_GE(puff.m_ucStartSize, static_cast<int>(16.0f * row.scale));
		EXPECT_LE(puff.m_ucStartSize, static_cast<int>(24.0f * row.scale));
		EXPECT_GE(puff.m_ucEndSize, static_cast<int>(32.0f * row.scale));
		EXPECT_LE(puff.m_ucEndSize, static_cast<int>(48.0f * row.scale));
	}
}

TEST_F(WheelDustTest, AScaleFarOutOfRangeGivesFullBytesAndNoneGivesNothingVisible)
{
	CEffectData data;
	data.m_vNormal = Vector(0.0f, 0.0f, 1.0f);
	// So large a float has no defined conversion to an integer in C++, so the products must be
	// held to 0..255 before they are stored as bytes.
	data.m_flScale = 1e30f;
	DispatchEffectByName("WheelDust", data);
	auto puffs = ParticlesNamed<SimpleParticle>("dust");
	ASSERT_EQ(puffs.size(), 1u);
	EXPECT_EQ(puffs.back()->m_ucStartAlpha, 255);
	EXPECT_EQ(puffs.back()->m_ucStartSize, 255);
	EXPECT_EQ(puffs.back()->m_ucEndSize, 255);
	// A negative scale still makes a puff, the second one here, but its start alpha and start size
	// are held at 0 instead of wrapping to large bytes.
	data.m_flScale = -4.0f;
	DispatchEffectByName("WheelDust", data);
	// ParticlesNamed returns the particles present at the time of the call, so it is asked again
	// after the second effect.
	puffs = ParticlesNamed<SimpleParticle>("dust");
	ASSERT_EQ(puffs.size(), 2u);
	EXPECT_EQ(puffs.back()->m_ucStartAlpha, 0);
	EXPECT_EQ(puffs.back()->m_ucStartSize, 0);
}
} // namespace wheeldusttest
