// The static brush entities: a wall's spawn state and the state its uses flip,
// a wall that switches off and on, an illusionary brush, and the use rule they
// share.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/funcwall.h"

#include <gtest/gtest.h>

#include <climits>

// Switching on or off toggles only when the state differs from the one asked for, while SET and
// TOGGLE do so whatever the state is.
TEST(ShouldToggleTest, UseTypesAgainstTheCurrentState)
{
	struct Case
	{
		UseMode_t useType;
		bool on;
		bool toggles;
	};
	const Case cases[] = {
		{USEMODE_SWITCH_OFF, false, false}, {USEMODE_SWITCH_OFF, true, true},	 {USEMODE_SWITCH_ON, false, true},		{USEMODE_SWITCH_ON, true, false},
		{USEMODE_SET, false, true},	 {USEMODE_SET, true, true},	 {USEMODE_TOGGLE, false, true}, {USEMODE_TOGGLE, true, true},
	};
	for (const Case &c : cases)
		EXPECT_EQ(CBaseEntity::ShouldToggle(c.useType, c.on), c.toggles) << c.useType << " " << c.on;
}

TEST_F(WorldTest, WallSpawnsAsAWorldBrushAndUsesFlipItsState)
{
	// The 45 degree yaw is given so that the check below can show the spawn resetting it to zero.
	CFuncWall *pWall = Spawn<CFuncWall>("func_wall", {{"model", "*1"}, {"angles", "0 45 0"}});
	EXPECT_EQ(pWall->GetLocalAngles(), QAngle(0, 0, 0));
	EXPECT_EQ(pWall->GetMoveType(), MOVETYPE_PUSH);
	EXPECT_EQ(pWall->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH);
	EXPECT_TRUE(pWall->GetFlags() & FL_WORLD_GEOMETRY);
	EXPECT_EQ(pWall->CollisionProp()->OBBSize(), Vector(64, 64, 8));

	// Each use starts from the state the one before it left, so the order matters: the second
	// SWITCH_ON finds the wall on and leaves it at 1, and the TOGGLE after it brings it to 0.
	const std::pair<UseMode_t, int> uses[] = {{USEMODE_SWITCH_OFF, 0}, {USEMODE_SWITCH_ON, 1}, {USEMODE_SWITCH_ON, 1}, {USEMODE_TOGGLE, 0},
											 {USEMODE_SET, 1}, {USEMODE_SWITCH_OFF, 0}};
	for (const auto &[useType, state] : uses)
	{
		pWall->Use(nullptr, nullptr, useType, 0.0f);
		EXPECT_EQ(pWall->m_nState, state) << "after use type " << useType;
	}
}

// The state is 0 or 1; a damaged save may hold any int, which counts as on and
// which a use turns off, never into another value that is still on.
TEST_F(WorldTest, ARestoredWallStateCountsAsOnOrOffAndAUseFlipsIt)
{
	struct Case
	{
		int saved;
		int restored;
	};
	// The odd values are ones a plain "1 - state" would get wrong without the clean-up on restore:
	// 5 would become -4 and -1 would become 2, both still on, and INT_MIN would overflow.
	const Case cases[] = {{0, 0}, {1, 1}, {5, 1}, {-1, 1}, {INT_MAX, 1}, {INT_MIN, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		CFuncWall *pWall = Spawn<CFuncWall>("func_wall", {{"model", "*1"}});
		pWall->m_nState = c.saved;
		pWall->OnRestore();
		EXPECT_EQ(pWall->m_nState, c.restored);
		pWall->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(pWall->m_nState, 1 - c.restored);
		// Switching off must end at 0 from either side: a wall restored as 0 has just been toggled
		// to 1, and one restored as 1 is already at 0.
		pWall->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
		EXPECT_EQ(pWall->m_nState, 0);
	}
}

TEST_F(WorldTest, WallToggleStartsOffWithFlagOneAndToggleTwiceRestores)
{
	CFuncWallToggle *pWall = Spawn<CFuncWallToggle>("func_wall_toggle", {{"model", "*1"}, {"spawnflags", "1"}});
	EXPECT_FALSE(pWall->IsOn());
	// Being off takes two changes, hidden and not solid, while the move type stays as it is for a
	// wall that is on.
	EXPECT_TRUE(pWall->IsEffectActive(EF_HIDDEN));
	EXPECT_TRUE(pWall->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(pWall->GetMoveType(), MOVETYPE_PUSH);

	// The input takes no value, so an empty variant is enough.
	variant_t none;
	pWall->AcceptInput("Toggle", nullptr, nullptr, none, 0);
	EXPECT_TRUE(pWall->IsOn());
	EXPECT_FALSE(pWall->IsEffectActive(EF_HIDDEN));
	pWall->AcceptInput("Toggle", nullptr, nullptr, none, 0);
	EXPECT_FALSE(pWall->IsOn());
	EXPECT_TRUE(pWall->IsEffectActive(EF_HIDDEN));
}

TEST_F(WorldTest, WallToggleFollowsTheUseRule)
{
	// Without spawn flag 1 the wall starts on, so the first SWITCH_ON asks for the state it
	// already has.
	CFuncWallToggle *pWall = Spawn<CFuncWallToggle>("func_wall_toggle", {{"model", "*1"}});
	EXPECT_TRUE(pWall->IsOn());
	pWall->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_TRUE(pWall->IsOn()) << "on stays on";
	pWall->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_FALSE(pWall->IsOn());
	pWall->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_FALSE(pWall->IsOn()) << "off stays off";
	pWall->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_TRUE(pWall->IsOn());
}

TEST_F(WorldTest, IllusionaryBrushIsDrawnButNeverSolid)
{
	CFuncIllusionary *pBrush = Spawn<CFuncIllusionary>("func_illusionary", {{"model", "*1"}, {"angles", "0 45 0"}});
	EXPECT_EQ(pBrush->GetLocalAngles(), QAngle(0, 0, 0));
	EXPECT_EQ(pBrush->GetMoveType(), MOVETYPE_NONE);
	EXPECT_EQ(pBrush->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	// The brush keeps its model and is not hidden, so it is still drawn although it has no
	// solidity at all.
	EXPECT_STREQ(STRING(pBrush->GetModelName()), "*1");
	EXPECT_FALSE(pBrush->IsEffectActive(EF_HIDDEN));
}
