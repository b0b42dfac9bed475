// The pool's flash of local temporary entities (the first-person flash at an
// origin of type 0): eight high-priority sprites along the forward axis, each
// kept though it cannot be drawn, lit for a fortieth of a second and sized
// down by a countdown, then a white glow at the origin.
#include "localtempentsfixture.h"

#include <cstring>

namespace tempentsmuzzleflashtest
{
using namespace localtempentstest;

// The flash sprites are the fixture's sprite model.
class CFlashModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	int GetModelIndex(const char *pszName) const override
	{
		if (pszName && std::strncmp(pszName, "sprites/ar2_muzzle", 18) == 0)
			return baseentitytest::kSpriteModel;
		return CFakeModelInfo::GetModelIndex(pszName);
	}
};

class SpriteMuzzleFlashTest : public LocalTempEntsTest
{
protected:
	void SetUp() override
	{
		LocalTempEntsTest::SetUp();
		g_pModelInfo = &m_FlashModels;
		m_Pool.LevelInit();
	}

	CFlashModelInfo m_FlashModels;
};

TEST_F(SpriteMuzzleFlashTest, EightHighPrioritySpritesAlongTheMuzzleThenAGlowAtIt)
{
	const Vector origin(10, 20, 30);
	m_Pool.MuzzleFlashAtOrigin(origin, QAngle(0, 90, 0), 0, 0, true);
	const std::vector<C_LocalTempEntity *> active = Active();
	ASSERT_EQ(active.size(), 9u);
	// The scale is RandomFloat(1.25, 1.5), of the fixture's stream.
	float flScale = 0.0f;
	for (int i = 1; i <= 8; ++i)
	{
		SCOPED_TRACE(i);
		const C_LocalTempEntity &sprite = *active[static_cast<size_t>(i - 1)];
		const Vector position = sprite.GetLocalOrigin();
		EXPECT_NEAR(position.x, origin.x, 1e-3f);
		EXPECT_EQ(position.z, origin.z);
		const float flStep = (position.y - origin.y) / static_cast<float>(i * 8);
		if (i == 1)
			flScale = flStep;
		EXPECT_NEAR(flStep, flScale, 1e-4f) << "evenly spaced along the forward axis";
		EXPECT_EQ(sprite.m_nPriority, 1);
		EXPECT_EQ(sprite.m_nFlags, LTE_PERSIST);
		EXPECT_EQ(sprite.m_nRenderMode, 5);
		EXPECT_EQ(sprite.m_nRenderAmount, 255);
		EXPECT_FLOAT_EQ(sprite.m_flDieTime, m_Globals.m_flCurTime + 0.025f);
		EXPECT_EQ(sprite.m_clrRender.r(), 164);
		EXPECT_GE(sprite.m_clrRender.b(), 164);
		EXPECT_LE(sprite.m_clrRender.b(), 228);
		const int k = 12 - i;
		EXPECT_GE(sprite.m_flSpriteScale, 6.0f * static_cast<float>(k) / 9.0f * flScale / 32.0f - 1e-5f);
		EXPECT_LE(sprite.m_flSpriteScale, 8.0f * static_cast<float>(k) / 9.0f * flScale / 32.0f + 1e-5f);
	}
	EXPECT_GE(flScale, 1.25f);
	EXPECT_LE(flScale, 1.5f);
	const C_LocalTempEntity &glow = *active[8];
	EXPECT_EQ(glow.GetLocalOrigin(), origin);
	EXPECT_EQ(glow.m_nPriority, 0);
	EXPECT_EQ(glow.m_clrRender.b(), 255);
	EXPECT_GE(glow.m_flSpriteScale, 0.05f);
	EXPECT_LE(glow.m_flSpriteScale, 0.1f);

	// Another character's flash of type 0 is the particle flash instead.
	m_Pool.Clear();
	m_Pool.MuzzleFlashAtOrigin(origin, QAngle(0, 90, 0), 0, 0, false);
	EXPECT_TRUE(Active().empty());
}
} // namespace tempentsmuzzleflashtest
