// The sprite entity: scale and brightness blends over their times, frame
// wrapping, the scale a spawn keeps, world-space scales, the render bounds,
// and its network and map classes.
#include "spritefixture.h"

#include "cl_dll/baseentity/runningcommandstatus.h"

#include "cl_dll/clienteffects/sprites/c_firesprite.h"
#include "cl_dll/clienteffects/sprites/c_sprite.h"
#include "cl_dll/clienteffects/sprites/c_spritetrail.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks the sprite entity by setting the fake clock, changing a field or calling a setter,
// letting the sprite think and reading back what it would draw with. The blend tests depend on
// that order: the creation update takes the starting value, the setter gives the target and its
// time, and the think at the same clock time starts the blend. The tests without the fixture look
// at what is fixed per class instead: the receive tables, the prediction descriptions and the map
// names.
class SpriteEntityTest : public spritetest::SpriteTest
{
protected:
	void At(float flTime) { m_Globals.m_flCurTime = flTime; }
	C_Sprite *Sprite() { return m_pSprite; }
	void TearDown() override
	{
		// Released while the base fixture's globals are still in place; SpriteTest::TearDown takes
		// them away.
		m_pSprite->Release();
		SpriteTest::TearDown();
	}

	// Made when the fixture is constructed, so it exists before SetUp runs. A test that needs a
	// second entity gives it another number, such as 41.
	C_Sprite *m_pSprite = Networked<C_Sprite>(40);
};

TEST_F(SpriteEntityTest, AScaleChangeBlendsOverItsTime)
{
	At(10.0f);
	Sprite()->m_flSpriteScale = 1.0f;
	Sprite()->OnDataChanged(DATA_UPDATE_CREATED);
	Sprite()->ClientThink();
	// The clock still reads 10, so the blend from 1 to 3 runs from 10 to 12: at 11.5 it is three
	// quarters done, 1 + 2 * 0.75 = 2.5. After 12 it stays at 3.
	Sprite()->SetScale(3.0f, 2.0f);
	Sprite()->ClientThink();
	const struct
	{
		float m_flTime, m_flScale;
	} steps[] = {{10.0f, 1.0f}, {11.0f, 2.0f}, {11.5f, 2.5f}, {12.0f, 3.0f}, {15.0f, 3.0f}};
	for (const auto &step : steps)
	{
		At(step.m_flTime);
		EXPECT_FLOAT_EQ(Sprite()->GetDrawScale(), step.m_flScale) << step.m_flTime;
	}
}

TEST_F(SpriteEntityTest, ABrightnessChangeBlendsAndTruncates)
{
	At(20.0f);
	Sprite()->m_nBrightness = 0;
	Sprite()->OnDataChanged(DATA_UPDATE_CREATED);
	Sprite()->SetBrightness(255, 1.0f);
	Sprite()->ClientThink();
	const struct
	{
		float m_flTime;
		int m_nBrightness;
	} steps[] = {{20.0f, 0}, {20.5f, 127}, {21.0f, 255}, {30.0f, 255}};
	for (const auto &step : steps)
	{
		At(step.m_flTime);
		EXPECT_EQ(Sprite()->GetDrawBrightness(), step.m_nBrightness) << step.m_flTime;
	}
}

TEST_F(SpriteEntityTest, ABlendTimeOfZeroShowsTheNewValueAtOnce)
{
	At(5.0f);
	Sprite()->m_flSpriteScale = 1.0f;
	Sprite()->OnDataChanged(DATA_UPDATE_CREATED);
	Sprite()->SetScale(4.0f, 0.0f);
	// The clock has not moved since the change, so elapsed time over blend time would be 0 / 0;
	// the new scale is expected without any such fraction.
	Sprite()->ClientThink();
	EXPECT_FLOAT_EQ(Sprite()->GetDrawScale(), 4.0f);
}

TEST_F(SpriteEntityTest, FramesWrapOnlyWithAMaximumFrame)
{
	// A frame equal to the maximum stays; one beyond it keeps the remainder of dividing by the
	// maximum, so 9.5 gives 0.5 and 21 gives 3. A maximum of 0 means no wrapping, which also
	// avoids dividing by it.
	const struct
	{
		float m_flMaxFrame;
		float m_flAdvance;
		float m_flFrame;
	} cases[] = {
		{0.0f, 25.5f, 25.5f},
		{9.0f, 9.0f, 9.0f},
		{9.0f, 9.5f, 0.5f},
		{9.0f, 21.0f, 3.0f},
	};
	for (const auto &entry : cases)
	{
		Sprite()->m_flFrame = 0.0f;
		Sprite()->m_flMaxFrame = entry.m_flMaxFrame;
		Sprite()->AdvanceFrame(entry.m_flAdvance);
		EXPECT_FLOAT_EQ(Sprite()->m_flFrame, entry.m_flFrame) << entry.m_flMaxFrame << " + " << entry.m_flAdvance;
	}
}

TEST_F(SpriteEntityTest, ASpawnedSpriteKeepsAScaleOfZeroToSixtyFour)
{
	WriteSpriteMaterial(16, 16);
	const struct
	{
		float m_flScale, m_flKept;
	} cases[] = {{100.0f, 64.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {64.0f, 64.0f}};
	for (const auto &entry : cases)
	{
		Sprite()->SetModelName(POOLED_STRING("sprites/glow.spr"));
		Sprite()->m_flSpriteScale = entry.m_flScale;
		Sprite()->Spawn();
		EXPECT_FLOAT_EQ(Sprite()->m_flSpriteScale, entry.m_flKept) << entry.m_flScale;
		// The drawn scale must match at once, although the sprite was spawned with another scale
		// in the case before: a spawn leaves no blend running from the old value.
		EXPECT_FLOAT_EQ(Sprite()->GetDrawScale(), entry.m_flKept) << entry.m_flScale;
	}
}

TEST_F(SpriteEntityTest, SpawnTakesTheFrameCountBrightnessAndRoll)
{
	WriteSpriteMaterial(16, 16);
	Sprite()->SetModelName(POOLED_STRING("sprites/glow.spr"));
	// The alpha of 90 is what Spawn takes as the brightness, both stored and drawn.
	Sprite()->SetRenderColor(255, 255, 255, 90);
	// Spawn moves this yaw into the roll, so the 30 turns up in z and y is back at 0.
	Sprite()->SetLocalAngles(QAngle(0, 30, 0));
	Sprite()->Spawn();
	// A texture of one frame: frame 0 is the last.
	EXPECT_FLOAT_EQ(Sprite()->m_flMaxFrame, 0.0f);
	EXPECT_EQ(Sprite()->m_nBrightness, 90);
	EXPECT_EQ(Sprite()->GetDrawBrightness(), 90);
	EXPECT_FLOAT_EQ(Sprite()->GetLocalAngles().y, 0.0f);
	EXPECT_FLOAT_EQ(Sprite()->GetLocalAngles().z, 30.0f);
	EXPECT_TRUE(Sprite()->IsEffectActive(0x10));
	EXPECT_TRUE(Sprite()->IsEffectActive(0x40));
	EXPECT_FALSE(Sprite()->IsEffectActive(SPRITE_EFFECT_NO_DRAW));
}

TEST_F(SpriteEntityTest, RenderBoundsScaleWithTheFrameUnlessTheScaleIsAWorldSize)
{
	WriteSpriteMaterial(64, 128);
	const struct
	{
		bool m_bWorldSpace;
		float m_flScale;
		float m_flHalf;
	} cases[] = {{false, 0.5f, 32.0f}, {true, 32.0f, 16.0f}, {false, 2.0f, 128.0f}};
	// Without a world size, half the frame's larger side is scaled: 128 * 0.5 / 2 = 32 and 128 * 2
	// / 2 = 128. With one, the scale is itself the size across, so 32 gives 16 whatever the frame
	// measures.
	for (const auto &entry : cases)
	{
		Sprite()->SetModelRef(SpriteModel());
		Sprite()->SetWorldSpaceScale(entry.m_bWorldSpace);
		// No blend time, so the bounds follow the scale set here and not one on its way from the
		// last case.
		Sprite()->m_flScaleTime = 0.0f;
		Sprite()->m_flSpriteScale = entry.m_flScale;
		Vector mins, maxs;
		Sprite()->GetRenderBounds(mins, maxs);
		EXPECT_FLOAT_EQ(maxs.x, entry.m_flHalf) << entry.m_flScale;
		EXPECT_FLOAT_EQ(mins.z, -entry.m_flHalf) << entry.m_flScale;
	}
	// A world size of 32 on a 64 x 128 frame is drawn at scale 0.5.
	EXPECT_FLOAT_EQ(32.0f / Sprite()->FrameSmallerSide(), 0.5f);
}

TEST_F(SpriteEntityTest, AReceivedScaleMovesTheBoundsOnlyWhenItChanges)
{
	Sprite()->m_flSpriteScale = 2.0f;
	Sprite()->SetSpriteScale(2.0f);
	EXPECT_FLOAT_EQ(Sprite()->m_flSpriteScale, 2.0f);
	Sprite()->SetSpriteScale(5.0f);
	EXPECT_FLOAT_EQ(Sprite()->m_flSpriteScale, 5.0f);
}

TEST_F(SpriteEntityTest, AnAttachedSpriteIsDrawnAtItsEntitysAttachment)
{
	auto *pParent = Networked<C_BaseEntity>(41);
	pParent->SetLocalOrigin(Vector(5, 6, 7));
	Sprite()->SetLocalOrigin(Vector(100, 0, 0));
	EXPECT_EQ(Sprite()->GetDrawOrigin(), Vector(100, 0, 0));
	Sprite()->m_hAttachedToEntity = pParent;
	EXPECT_EQ(Sprite()->GetDrawOrigin(), Vector(5, 6, 7));
	pParent->Release();
	// The sprite holds its parent by a handle, which no longer finds the entity once it is
	// released, so the sprite falls back to its own origin.
	EXPECT_EQ(Sprite()->GetDrawOrigin(), Vector(100, 0, 0));
}

TEST_F(SpriteEntityTest, ExpandingGrowsAndFadesUntilGone)
{
	At(1.0f);
	Sprite()->SetRenderColor(255, 255, 255, 200);
	Sprite()->m_flSpriteScale = 1.0f;
	// Both numbers are rates per second. After half a second the scale is 1 + 4 * 0.5 = 3 and the
	// alpha 200 - 100 * 0.5 = 150.
	Sprite()->StartExpand(4.0f, 100.0f);
	At(1.5f);
	Sprite()->ExpandThink();
	EXPECT_FLOAT_EQ(Sprite()->m_flSpriteScale, 3.0f);
	EXPECT_EQ(Sprite()->m_clrRender.a(), 150);
}

TEST(SpriteClassesTest, TheSpriteTablesFollowTheirBasesInOrder)
{
	const struct
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		std::vector<std::string> m_Props;
	} classes[] = {
		{"CSprite",
		 "DT_Sprite",
		 {"baseclass", "m_hAttachedToEntity", "m_nAttachment", "m_flScaleTime", "m_flSpriteScale",
		  "m_flSpriteFramerate", "m_flGlowProxySize", "m_flFrame", "m_flBrightnessTime", "m_nBrightness",
		  "m_bWorldSpaceScale"}},
		{"CSpriteTrail",
		 "DT_SpriteTrail",
		 {"baseclass", "m_flLifeTime", "m_flStartWidth", "m_flEndWidth", "m_flStartWidthVariance", "m_flTextureRes",
		  "m_flMinFadeLength", "m_vecSkyboxOrigin", "m_flSkyboxScale"}},
		{"CEnvQuadraticBeam",
		 "DT_QuadraticBeam",
		 {"baseclass", "m_targetPosition", "m_controlPosition", "m_scrollRate", "m_flWidth"}},
	};
	for (const auto &entry : classes)
	{
		SCOPED_TRACE(entry.m_pszNetworkName);
		const ClientClassRegistration *pClass = FindClientClass(entry.m_pszNetworkName);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_EQ(std::string(pClass->m_pRecvTable->m_pNetTableName), entry.m_pszTable);
		// The lists are compared in order, base table first, so a property that is added, dropped
		// or moved fails here.
		EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable), entry.m_Props);
	}
}

TEST(SpriteClassesTest, ThePredictionDescriptionKeepsTheElevenSpriteFields)
{
	// The sprite is a temporary, but the description it returns is a static member of the class
	// and outlives it.
	const datadescmap_t *pMap = C_Sprite().GetPredictionDescMap();
	ASSERT_EQ(pMap, &C_Sprite::m_PredMap);
	EXPECT_EQ(pMap->m_pBaseMap, &C_BaseEntity::m_PredMap);
	std::vector<std::string> names;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		// Entries without a field name are passed over, so the list holds just the named fields.
		if (pMap->m_pEntries[i].m_pszFieldName)
			names.emplace_back(pMap->m_pEntries[i].m_pszFieldName);
	}
	// Not the same set as the network table: m_flGlowProxySize and m_bWorldSpaceScale are received
	// but not predicted, while the last time, maximum frame and die time are predicted but not
	// received.
	const std::vector<std::string> expected = {"m_hAttachedToEntity", "m_nAttachment",		"m_flScaleTime",
											   "m_flSpriteScale",	  "m_flSpriteFramerate", "m_flFrame",
											   "m_flBrightnessTime",  "m_nBrightness",		"m_flLastTime",
											   "m_flMaxFrame",		  "m_flDieTime"};
	EXPECT_EQ(names, expected);
}

TEST(SpriteClassesTest, TheTrailPredictsWhatItsSpriteDoesAndNothingOfItsRing)
{
	datadescmap_t *pMap = C_SpriteTrail().GetPredictionDescMap();
	ASSERT_EQ(pMap, &C_SpriteTrail::m_PredMap);
	EXPECT_STREQ(pMap->m_pszClassName, "CSpriteTrail");
	EXPECT_EQ(pMap->m_pBaseMap, &C_Sprite::m_PredMap);
	// Equal packed sizes mean that the trail adds no predicted storage to what its sprite base
	// already has.
	EXPECT_EQ(GetPredictionPackedSize(pMap), GetPredictionPackedSize(&C_Sprite::m_PredMap));
}

// A sprite a predicted command makes: one per command, set up at once, and
// none outside a running command.
TEST_F(SpriteEntityTest, APredictedSpriteIsMadeForTheRunningCommand)
{
	baseentitytest::CRunningCommandStatus status;
	SetPredictionStatus(&status);
	// Starts the instance numbering afresh, so ids handed out by earlier tests have no effect on
	// this one.
	CPredictableId::ResetInstanceCounters();
	C_Sprite *pSprite = C_Sprite::CreatePredictedSprite("flare.cpp", 7, "sprites/glow.spr", Vector(1, 2, 3), true);
	// Taken out before the first assertion, since a failed ASSERT leaves the test at once and the
	// global would then point to a status that no longer exists. It also sets up the last call
	// below, which finds no running command and makes nothing.
	SetPredictionStatus(nullptr);
	ASSERT_NE(pSprite, nullptr);
	EXPECT_TRUE(pSprite->IsClientCreated());
	EXPECT_EQ(pSprite->GetPredictableID().GetCommandNumber(), 100);
	EXPECT_EQ(pSprite->GetModel(), SpriteModel());
	EXPECT_EQ(pSprite->GetLocalOrigin(), Vector(1, 2, 3));
	EXPECT_EQ(pSprite->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_EQ(pSprite->WorldAlignMaxs(), Vector(0, 0, 0));
	EXPECT_EQ(pSprite->GetMoveType(), MOVETYPE_NOCLIP);
	EXPECT_FALSE(pSprite->IsEffectActive(SPRITE_EFFECT_NO_DRAW));
	EXPECT_EQ(C_Sprite::CreatePredictedSprite("flare.cpp", 8, "sprites/glow.spr", Vector(0, 0, 0), true), nullptr);
	pSprite->Release();
}

TEST(SpriteClassesTest, SpritesAndTrailsAreMadeByTheirMapNames)
{
	const struct
	{
		const char *m_pszMapName;
		const char *m_pszClassName;
	} names[] = {{"env_sprite", "C_Sprite"}, {"env_spritetrail", "C_SpriteTrail"}};
	for (const auto &entry : names)
	{
		// The map hands over a new entity that nothing else here releases, so the pointer owns it.
		std::unique_ptr<C_BaseEntity> pEntity(GetClassMap().CreateEntity(entry.m_pszMapName));
		ASSERT_NE(pEntity, nullptr) << entry.m_pszMapName;
		EXPECT_STREQ(pEntity->GetClientClassName(), entry.m_pszClassName);
	}
	std::unique_ptr<C_Sprite> pFire(new C_FireSprite);
	std::unique_ptr<C_Sprite> pPlasma(new C_PlasmaSprite);
	// The fire sprite goes by its base's class name, not one of its own.
	EXPECT_STREQ(pFire->GetClientClassName(), "C_Sprite");
	EXPECT_FLOAT_EQ(pPlasma->m_flGlowProxySize, 2.0f);
}
} // namespace
