// What breaking props asks of the effects: explosions that hurt and push in a
// radius, the "physicsprop" temporary entity of multiplayer breaks, pieces
// made on the server otherwise, and dissolving handed on to a replacement.
#include "breakablepropfixture.h"

#include "dlls/effects/envexplosion.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/effects/entitydissolve.h"
#include "dlls/entities/tempentcapture.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Breaks or damages props in a test level and reads what came of it: env_explosion entities and
// prop_physics pieces found in the entity list, and records of the temporary entities sent. The
// fixture sets the game rules and writes the models before a test spawns anything, and clears the
// rules pointer before the base fixture ends. The search helpers look at the whole global list, so
// a test that breaks several props clears the list or compares counts taken before and after.
ENTITY_FACTORY(test_effects_breakable_prop, CTestBreakableProp);

namespace
{
// A piece is a physics prop, so its model carries prop data.
constexpr const char *EFFECTS_PIECE_MODEL = "{ \"mins\" \"-8 -8 -8\" \"maxs\" \"8 8 8\" "
											"\"keyvalues\" \"prop_data { health 0 }\" \"collision\" "
											"\"solid { surfaceprop default mass 2 box -8 -8 -8 8 8 8 }\" }\n";

// Keeps the last match of the walk, which is the newest explosion as long as the list holds
// entities in the order they were made. Null when there is none.
CEnvExplosion *LatestExplosion()
{
	CEnvExplosion *pLatest = nullptr;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "env_explosion"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "env_explosion"))
		pLatest = static_cast<CEnvExplosion *>(pEntity);
	return pLatest;
}

// Entities marked for deletion stay in the list until they are cleaned up, so they are found here
// but add nothing.
int CountPieces()
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "prop_physics"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "prop_physics"))
		count += pEntity->IsMarkedForDeletion() ? 0 : 1;
	return count;
}

// The kind is compared as text, since two equal names need not share one pointer.
int CountTempEnts(const char *pszKind)
{
	int count = 0;
	for (const TempEntRecord_t &record : SentTempEnts())
		count += std::string(record.m_pszKind) == pszKind ? 1 : 0;
	return count;
}

class BreakablePropEffectsTest : public BreakablePropTest
{
protected:
	// The temporary entities the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		BreakablePropTest::SetUp();
		g_pGameRules = &m_Rules;
		ClearSentTempEnts();
		WriteModel("piece.mdl", EFFECTS_PIECE_MODEL);
		// Two break blocks, so a break handled on the server leaves two pieces. That is the 2 in
		// the table of multiplayer modes.
		WriteBoxModel("crate.mdl", "prop_data { health 10 } physgun_interactions { onfirstimpact break }",
					  "break { model piece } break { model piece }");
	}
	void TearDown() override
	{
		ClearSentTempEnts();
		// The rules are a member of this fixture, so the global pointer must not outlive it.
		g_pGameRules = nullptr;
		BreakablePropTest::TearDown();
	}
	CTestBreakableProp *SpawnCrate(const char *pszOrigin = "0 0 -990")
	{
		return SpawnProp("test_effects_breakable_prop", "crate.mdl", pszOrigin);
	}

	// Breaks a prop of ten health with the explosive prop data that bursts
	// into fire when it breaks; the explosion it made, or null.
	CEnvExplosion *BreakExplosive(const std::string &explosive, CTestBreakableProp *&pProp)
	{
		// A model of its own each time: models are read once by name.
		const std::string model = "explosive" + std::to_string(++m_nExplosiveModels) + ".mdl";
		// The caller's text lands inside the prop_data block, so it has to be plain pairs of key
		// and value.
		WriteBoxModel(model.c_str(),
					  "prop_data { health 10 " + explosive + " } physgun_interactions { onbreak explode_fire }");
		pProp = SpawnProp("test_effects_breakable_prop", model);
		if (!pProp)
			return nullptr;
		NextTick();
		// Damage of 50 against 10 health breaks the prop at once. The prop is given as the source
		// of its own damage, which decides who owns the explosion.
		pProp->TakeDamage(CTakeDamageInfo(pProp, pProp, 50.0f, DMG_GENERIC));
		return LatestExplosion();
	}

	CSingleplayRules m_Rules;
	int m_nExplosiveModels = 0;
};
} // namespace

// A magnitude of 100 falls between the limits and gives 30. Without flags the size stays within 10
// and 50; the small flag lets magnitude 0 go down to 1, and the large flag lets 500 go up to 200.
TEST(EnvExplosionTest, TheFireballSizeFollowsTheMagnitude)
{
	struct ScaleCase
	{
		int m_nMagnitude;
		int m_nFlags;
		int m_nScale;
	};
	const ScaleCase cases[] = {
		{100, 0, 30},
		{0, 0, 10},
		{0, CEnvExplosion::SF_SMALL_FIREBALL_MIN, 1},
		{500, 0, 50},
		{500, CEnvExplosion::SF_LARGE_FIREBALL_MAX, 200},
	};
	for (const ScaleCase &c : cases)
		EXPECT_EQ(CEnvExplosion::FireballScale(c.m_nMagnitude, c.m_nFlags), c.m_nScale)
			<< c.m_nMagnitude << " flags " << c.m_nFlags;
}

TEST_F(BreakablePropEffectsTest, AnExplosionHurtsWithinItsRadiusAndGoes)
{
	// A thousand health keeps the prop whole, so the damage can be read from what is left.
	WriteBoxModel("sturdy.mdl", "prop_data { health 1000 } physgun_interactions { onfirstimpact break }");
	CTestBreakableProp *pNear = SpawnProp("test_effects_breakable_prop", "sturdy.mdl", "200 0 -990");
	CTestBreakableProp *pFar = SpawnProp("test_effects_breakable_prop", "sturdy.mdl", "0 300 -990");
	ASSERT_TRUE(pNear && pFar);
	NextTick();

	// The radius is passed as 0, so it comes from the magnitude: 100 * 2.5 = 250. The prop 200
	// units away is inside, the one 300 away is outside.
	ExplosionCreate(Vector(0, 0, -990), QAngle(0, 0, 0), nullptr, 100, 0, true);
	CEnvExplosion *pExplosion = LatestExplosion();
	ASSERT_NE(pExplosion, nullptr);
	EXPECT_EQ(pExplosion->GetSpawnFlags(), 0x428);
	EXPECT_EQ(pExplosion->DamageRadius(), 250);
	EXPECT_EQ(pExplosion->m_spriteScale, 30);
	EXPECT_LT(pNear->GetHealth(), 1000) << "within 250 units";
	EXPECT_EQ(pFar->GetHealth(), 1000);

	// The think may delete the explosion, so afterwards it is reached through a handle that turns
	// null, not through the raw pointer.
	EHANDLE hExplosion = pExplosion;
	SetTick(TimeToTicks(CurrentTime() + CEnvExplosion::REMOVE_DELAY));
	pExplosion->PhysicsRunThink();
	EXPECT_TRUE(!hExplosion.Get() || hExplosion.Get()->IsMarkedForDeletion());
}

TEST_F(BreakablePropEffectsTest, AnExplosionWithoutDamageHurtsNobody)
{
	WriteBoxModel("sturdy.mdl", "prop_data { health 1000 } physgun_interactions { onfirstimpact break }");
	// At 50 units the prop is well inside the radius of 250 that magnitude 100 gives, so its full
	// health is owed to the damage switch and not to distance.
	CTestBreakableProp *pNear = SpawnProp("test_effects_breakable_prop", "sturdy.mdl", "50 0 -990");
	ASSERT_NE(pNear, nullptr);
	NextTick();
	ExplosionCreate(Vector(0, 0, -990), QAngle(0, 0, 0), nullptr, 100, 0, false);
	CEnvExplosion *pExplosion = LatestExplosion();
	ASSERT_NE(pExplosion, nullptr);
	// The same flags as the hurting explosion's 0x428, plus the lowest bit, which turns the damage
	// off.
	EXPECT_EQ(pExplosion->GetSpawnFlags(), 0x429);
	EXPECT_EQ(pNear->GetHealth(), 1000);
}

TEST_F(BreakablePropEffectsTest, AnExplodingPropMakesItsExplosion)
{
	CTestBreakableProp *pBarrel = nullptr;
	CEnvExplosion *pExplosion = BreakExplosive("explosive_damage 40 explosive_radius 120", pBarrel);
	ASSERT_NE(pExplosion, nullptr);
	EXPECT_EQ(pExplosion->m_iMagnitude, 40);
	// The prop's own radius wins; derived from the strength it would be 40 * 2.5 = 100.
	EXPECT_EQ(pExplosion->DamageRadius(), 120);
	EXPECT_EQ(pExplosion->GetSpawnFlags(), 0x428 | 0x2000 | 0x40);
	EXPECT_EQ(pExplosion->GetOwnerEntity(), pBarrel) << "the prop broke itself: it is the attacker";
}

// Converting a float beyond the range of int is undefined in C++, so 1e30 has to be limited first.
// The second round also checks the derived radius, since INT_MAX * 2.5 no longer fits either.
TEST_F(BreakablePropEffectsTest, AnExplosionTooStrongForAnIntIsAsStrongAsOneGets)
{
	// The radius is the prop's, or without one two and a half times the strength.
	for (const char *pszRadius : {"1e30", "0"})
	{
		CTestBreakableProp *pBomb = nullptr;
		CEnvExplosion *pExplosion =
			BreakExplosive(std::string("explosive_damage 1e30 explosive_radius ") + pszRadius, pBomb);
		ASSERT_NE(pExplosion, nullptr);
		EXPECT_EQ(pExplosion->m_iMagnitude, INT_MAX) << pszRadius;
		EXPECT_EQ(pExplosion->DamageRadius(), INT_MAX) << pszRadius;
		// Drops this round's explosion, so the next round cannot find it in place of its own.
		gEntList.Clear();
	}
}

TEST_F(BreakablePropEffectsTest, MultiplayerBreaksAreSentToTheClients)
{
	struct ModeCase
	{
		int m_nMaxClients;
		int m_nMultiplayer;
		int m_nPerformanceMode;
		int m_nDisableGibLimit;
		int m_nPieces;
		int m_nSent;
	};
	// With multiplayer on and two clients, the break is one temporary entity and no pieces; with
	// either missing, the server makes both pieces. Performance mode 1 suppresses the pieces
	// unless the gib limit is off, and mode 2 makes them regardless.
	const ModeCase cases[] = {
		{1, 1, 0, 0, 2, 0}, {2, 1, 0, 0, 0, 1}, {2, 0, 0, 0, 2, 0},
		{1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 2, 0}, {1, 1, 2, 0, 2, 0},
	};
	ConVar *pMultiplayer = &BreakableMultiplayer();
	ConVar *pGibLimit = &BreakableDisableGibLimit();
	for (const ModeCase &c : cases)
	{
		const std::string what = "clients " + std::to_string(c.m_nMaxClients) + " multiplayer " +
								 std::to_string(c.m_nMultiplayer) + " performance " +
								 std::to_string(c.m_nPerformanceMode) + " gib limit off " +
								 std::to_string(c.m_nDisableGibLimit);
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		pMultiplayer->SetValue(c.m_nMultiplayer);
		pGibLimit->SetValue(c.m_nDisableGibLimit);
		ClearSentTempEnts();
		// Pieces of earlier rounds are still in the list, so only the difference counts.
		const int before = CountPieces();
		CTestBreakableProp *pCrate = SpawnCrate();
		ASSERT_NE(pCrate, nullptr) << what;
		pCrate->m_PerformanceMode = c.m_nPerformanceMode;
		pCrate->AcceptInput("Break", nullptr, nullptr, variant_t(), 0);
		EXPECT_EQ(CountPieces() - before, c.m_nPieces) << what;
		EXPECT_EQ(CountTempEnts("physicsprop"), c.m_nSent) << what;
		if (c.m_nSent)
		{
			const TempEntRecord_t &record = SentTempEnts().back();
			EXPECT_EQ(record.m_nModelIndex, pCrate->GetModelIndex()) << what;
			EXPECT_EQ(record.m_vecPosition, pCrate->GetAbsOrigin()) << what;
			EXPECT_EQ(record.m_nFlags, 1) << what;
		}
	}
	// Console variables are global and outlive the fixture, so later tests must find them as they
	// were.
	pMultiplayer->SetValue(1);
	pGibLimit->SetValue(0);
	m_Globals.m_nMaxClients = 1;
}

TEST_F(BreakablePropEffectsTest, DissolvingIsHandedToTheReplacement)
{
	CTestBreakableProp *pSource = SpawnCrate();
	CTestBreakableProp *pCalm = SpawnCrate("100 0 -990");
	CTestBreakableProp *pReplacement = SpawnCrate("0 100 -990");
	ASSERT_TRUE(pSource && pCalm && pReplacement);
	pSource->Dissolve("sprites/test.qmt", 3.0f, false, 2);
	// The calm crate was never dissolved, so there is nothing to copy and no entity is made. A
	// null source gives the same answer.
	EXPECT_EQ(CEntityDissolve::CreateFrom(pReplacement, pCalm), nullptr);
	CEntityDissolve *pCopy = CEntityDissolve::CreateFrom(pReplacement, pSource);
	ASSERT_NE(pCopy, nullptr);
	// The copy is an entity of its own, attached to the replacement, and takes over sprite, start
	// time and type.
	EXPECT_EQ(pCopy->GetMoveParent(), pReplacement);
	EXPECT_STREQ(pCopy->GetSpriteName(), "sprites/test.qmt");
	EXPECT_FLOAT_EQ(pCopy->m_flStartTime, 3.0f);
	EXPECT_EQ(pCopy->m_nDissolveType, 2);
	EXPECT_EQ(CEntityDissolve::CreateFrom(pReplacement, nullptr), nullptr);
}
