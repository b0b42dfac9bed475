// Sprites, sprite trails and the sun: visibility at spawn, the scale check,
// frame stepping, the legacy orientation, grow-and-fade, the skybox scale of
// trails and the sun's direction.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/scopeddeveloper.h"
#include "dlls/effects/sprites/spotlightend.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/effects/sprites/spritetrail.h"
#include "dlls/effects/sun.h"
#include "dlls/entities/base/entityflags.h"
#include "support/testsupport.h"

#include "dlls/entities/io/variant.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Spawns sprites, trails, a spotlight end and suns, then calls their thinks and inputs directly
// and reads the fields they leave behind. Keys go in before the spawn, because the spawn code
// works out visibility, scale and angles from them. The clock starts at 10 seconds and stands
// still unless a test moves it, so each expected frame, fade or removal follows from the time the
// test adds. A next think tick of -1 means that no think is scheduled.
class SpriteTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// Think times are kept as ticks, so the tick length has to be set before a sprite
		// schedules one.
		m_Globals.m_flIntervalPerTick = 0.015f;
		m_Globals.m_flCurTime = 10.0f;
	}

	// A null name makes an unnamed sprite, which matters because the name decides whether it
	// starts visible.
	CSprite *Spawned(const char *pszName, std::initializer_list<std::pair<const char *, const char *>> keys = {})
	{
		auto *pSprite = static_cast<CSprite *>(Create("env_sprite", pszName));
		for (const auto &[pszKey, pszValue] : keys)
			pSprite->KeyValue(pszKey, pszValue);
		DispatchSpawn(pSprite);
		return pSprite;
	}
};
} // namespace

TEST_F(SpriteTest, AnUnnamedSpriteStartsVisibleANamedOneWithoutFlagOneHidden)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszFlags;
		// Flag 1 makes a named sprite start visible. Without it a named sprite starts hidden and
		// has no think scheduled.
		bool m_bVisible;
	} cases[] = {{nullptr, "0", true}, {"glow", "0", false}, {"glow", "1", true}};
	for (const Case &c : cases)
	{
		CSprite *pSprite = Spawned(c.m_pszName, {{"spawnflags", c.m_pszFlags}});
		EXPECT_EQ(pSprite->IsOn(), c.m_bVisible) << (c.m_pszName ? c.m_pszName : "(unnamed)") << " " << c.m_pszFlags;
		if (!c.m_bVisible)
		{
			EXPECT_EQ(pSprite->GetNextThinkTick(), -1);
		}
	}
}

TEST_F(SpriteTest, TheScaleIsKeptToZeroToSixtyFourWithAMessage)
{
	struct Case
	{
		const char *m_pszScale;
		float m_flScale;
		// Both limits are inclusive: 64 is kept silently, while 64.5 becomes 64 and -1 becomes 0,
		// each with a message.
		bool m_bMessage;
	} cases[] = {{"64", 64.0f, false}, {"64.5", 64.0f, true}, {"-1", 0.0f, true}, {"2", 2.0f, false}};
	CScopedDeveloper developer;
	for (const Case &c : cases)
	{
		// A new capture for each case, so a message from one scale is not counted for the next.
		testsupport::CSpewCapture output;
		CSprite *pSprite = Spawned(nullptr, {{"scale", c.m_pszScale}});
		EXPECT_FLOAT_EQ(pSprite->m_flSpriteScale, c.m_flScale) << c.m_pszScale;
		EXPECT_EQ(output.Text().find("LEVEL DESIGN ERROR: Sprite") != std::string::npos, c.m_bMessage)
			<< c.m_pszScale << ": " << output.Text();
	}
}

TEST_F(SpriteTest, SetScaleWritesTheScaleTheKeyIsNoInput)
{
	CSprite *pSprite = Spawned(nullptr, {{"scale", "2"}});
	variant_t value;
	value.SetFloat(3.5f);
	EXPECT_TRUE(pSprite->AcceptInput("SetScale", nullptr, nullptr, value, 0));
	EXPECT_FLOAT_EQ(pSprite->m_flSpriteScale, 3.5f);
	// A value different from the current 3.5, so that a wrongly accepted input would show.
	value.SetFloat(1.0f);
	testsupport::CSpewCapture output;
	pSprite->AcceptInput("scale", nullptr, nullptr, value, 0);
	EXPECT_FLOAT_EQ(pSprite->m_flSpriteScale, 3.5f) << "\"scale\" is the key's name only";
}

TEST_F(SpriteTest, ALoopingSpriteWrapsItsFrameAPlayOnceSpriteHides)
{
	CSprite *pLoop = Spawned(nullptr);
	pLoop->m_flMaxFrame = 9.0f;
	pLoop->m_flFrame = 9.5f;
	// 9.5 + 0.75 is 10.25, past the last frame 9, and what remains after taking off 9 is 1.25.
	pLoop->AdvanceFrame(0.75f);
	EXPECT_FLOAT_EQ(pLoop->m_flFrame, 1.25f);
	EXPECT_TRUE(pLoop->IsOn());

	// Flag 2 plays once: on passing the last frame the sprite turns off, drops its think and keeps
	// 10.25 as its frame.
	CSprite *pOnce = Spawned(nullptr, {{"spawnflags", "2"}});
	pOnce->m_flMaxFrame = 9.0f;
	pOnce->m_flFrame = 9.5f;
	pOnce->AdvanceFrame(0.75f);
	EXPECT_FALSE(pOnce->IsOn());
	EXPECT_FLOAT_EQ(pOnce->m_flFrame, 10.25f) << "the frame is not wrapped";
	EXPECT_EQ(pOnce->GetNextThinkTick(), -1);
}

TEST_F(SpriteTest, AnimationNeedsAFrameRateAndThreeFramesUnlessPlayingOnce)
{
	CSprite *pSprite = Spawned(nullptr, {{"framerate", "10"}});
	EXPECT_EQ(pSprite->m_pfnThink, nullptr) << "a one-frame sprite does not animate";
	// The highest frame number and not the count, so 2 means the three frames 0, 1 and 2.
	pSprite->m_flMaxFrame = 2.0f;
	// The think is chosen when the sprite turns on, so the new frame count has no effect until
	// this call.
	pSprite->TurnOn();
	EXPECT_NE(pSprite->m_pfnThink, nullptr) << "three frames animate";
	// Half a second at 10 frames a second is 5 frames, and 5 modulo the last frame 2 leaves 1.
	m_Globals.m_flCurTime += 0.5f;
	pSprite->AnimateThink();
	EXPECT_FLOAT_EQ(pSprite->m_flFrame, 1.0f) << "5 frames on, wrapped at the last of three";
}

TEST_F(SpriteTest, AYawWithoutRollMovesIntoTheRoll)
{
	CSprite *pTurned = Spawned(nullptr, {{"angles", "10 90 0"}});
	// With a roll of 0 the yaw of 90 moves into the roll and leaves 0 behind. The second sprite
	// has a roll of its own, so its angles stay as given.
	EXPECT_EQ(pTurned->GetLocalAngles(), QAngle(10.0f, 0.0f, 90.0f));
	CSprite *pRolled = Spawned(nullptr, {{"angles", "10 90 10"}});
	EXPECT_EQ(pRolled->GetLocalAngles(), QAngle(10.0f, 90.0f, 10.0f));
}

TEST_F(SpriteTest, ExpandUsesUpTheAlphaAndRemovesTheSpriteInTheSameThink)
{
	CSprite *pSprite = Spawned(nullptr, {{"renderamt", "20"}});
	// The alpha falls by 25 a second. After one second 20 - 25 is below zero, so it is held at 0
	// and the sprite is removed at once, without waiting for another think.
	pSprite->StartExpand(4.0f, 25.0f);
	m_Globals.m_flCurTime += 1.0f;
	pSprite->ExpandThink();
	EXPECT_EQ(pSprite->GetRenderColor().a(), 0);
	EXPECT_TRUE(pSprite->IsMarkedForDeletion());
}

TEST_F(SpriteTest, TemporarySpritesAreNotSavedAndNoSpriteCrossesLevels)
{
	// 32768 is the flag for a temporary sprite.
	CSprite *pTemporary = Spawned(nullptr, {{"spawnflags", "32768"}});
	EXPECT_NE(pTemporary->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_EQ(pTemporary->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);
	CSprite *pKept = Spawned(nullptr);
	EXPECT_EQ(pKept->ObjectCaps() & FCAP_NOT_SAVED, 0);
}

TEST_F(SpriteTest, CreateSpriteMakesAnAnimatedSpriteAndFadeAndDieRemovesItAtItsTime)
{
	CSprite *pSprite = CSprite::CreateSprite("sprites/glow01.qmt", Vector(1.0f, 2.0f, 3.0f), true);
	ASSERT_NE(pSprite, nullptr);
	EXPECT_TRUE(pSprite->IsOn());
	EXPECT_EQ(pSprite->GetLocalOrigin(), Vector(1.0f, 2.0f, 3.0f));
	// The brightness goes to 0 at once, and the brightness time tells how long the fade to it
	// lasts. Removal is due at 10.5, so the think at 10.25 keeps the sprite and the one at 10.75
	// removes it.
	pSprite->FadeAndDie(0.5f);
	EXPECT_EQ(pSprite->m_nBrightness, 0);
	EXPECT_FLOAT_EQ(pSprite->m_flBrightnessTime, 0.5f);
	m_Globals.m_flCurTime += 0.25f;
	pSprite->AnimateUntilDead();
	EXPECT_FALSE(pSprite->IsMarkedForDeletion());
	m_Globals.m_flCurTime += 0.5f;
	pSprite->AnimateUntilDead();
	EXPECT_TRUE(pSprite->IsMarkedForDeletion());
}

TEST_F(SpriteTest, ATrailsSkyboxTransformRedoneLeavesItsWidthsAndAZeroScaleIsRefused)
{
	CSpriteTrail *pTrail = CSpriteTrail::CreateTrail("sprites/glow01.qmt", Vector(0.0f, 0.0f, 0.0f), false);
	ASSERT_NE(pTrail, nullptr);
	pTrail->SetStartWidth(8.0f);
	pTrail->SetEndWidth(2.0f);
	pTrail->SetTextureRes(0.5f);
	// Widths are divided by the scale and the texture resolution is multiplied by it: 8 / 16 is
	// 0.5, 2 / 16 is 0.125 and 0.5 * 16 is 8.
	pTrail->SetSkyboxTransform(Vector(10.0f, 0.0f, 0.0f), 16.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flStartWidth, 0.5f);
	EXPECT_FLOAT_EQ(pTrail->m_flTextureRes, 8.0f);
	EXPECT_TRUE(pTrail->IsEFlagSet(ENTFLAG_IN_SKY_AREA));
	// The same scale again must not divide twice, which would bring the start width down to
	// 0.03125.
	pTrail->SetSkyboxTransform(Vector(10.0f, 0.0f, 0.0f), 16.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flStartWidth, 0.5f);
	EXPECT_FLOAT_EQ(pTrail->m_flEndWidth, 0.125f);

	testsupport::CSpewCapture output;
	// A scale of zero cannot be divided by, so the call is refused and the earlier scale and
	// widths stay.
	pTrail->SetSkyboxTransform(Vector(0.0f, 0.0f, 0.0f), 0.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flSkyboxScale, 16.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flStartWidth, 0.5f);
	EXPECT_NE(output.Text().find("refused"), std::string::npos) << output.Text();
}

TEST_F(SpriteTest, ASpotlightEndIsNeverSavedAndStartsAtLightScaleHundred)
{
	auto *pEnd = static_cast<CSpotlightEnd *>(Create("spotlight_end"));
	DispatchSpawn(pEnd);
	EXPECT_FLOAT_EQ(pEnd->m_flLightScale, 100.0f);
	EXPECT_NE(pEnd->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_EQ(pEnd->GetMoveType(), MOVETYPE_FLY);
}

TEST_F(SpriteTest, TheSunPointsByAnglesOrFromItsTargetOrKeepsUp)
{
	auto *pKept = static_cast<CSun *>(Create("env_sun"));
	// No entity has this name, so the direction keeps its default, straight up.
	pKept->KeyValue("target", "nowhere");
	DispatchSpawn(pKept);
	pKept->Activate();
	EXPECT_EQ(pKept->m_vDirection, Vector(0.0f, 0.0f, 1.0f));

	CBaseEntity *pTarget = Create("info_target", "sunspot");
	pTarget->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	auto *pAimed = static_cast<CSun *>(Create("env_sun"));
	pAimed->KeyValue("target", "sunspot");
	// The direction runs from the target to the sun: (0 0 50) less the origin, normalised, is (0 0
	// 1).
	pAimed->SetAbsOrigin(Vector(0.0f, 0.0f, 50.0f));
	pAimed->Activate();
	EXPECT_EQ(pAimed->m_vDirection, Vector(0.0f, 0.0f, 1.0f));

	auto *pAngled = static_cast<CSun *>(Create("env_sun"));
	pAngled->KeyValue("use_angles", "1");
	pAngled->KeyValue("angle", "90");
	// A negative pitch looks up, so -90 gives z 1 whatever the yaw. The checks allow a small error
	// because the sine and cosine are rounded.
	pAngled->KeyValue("pitch", "-90");
	pAngled->Activate();
	EXPECT_NEAR(pAngled->m_vDirection.z, 1.0f, 1e-5f);
	EXPECT_NEAR(pAngled->m_vDirection.x, 0.0f, 1e-5f);

	pAngled->AcceptInput("TurnOff", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pAngled->m_bOn);
}
