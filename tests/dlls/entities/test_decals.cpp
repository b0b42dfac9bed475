// The decal entities: where "infodecal" places its decal (the nearest surface,
// in the frame of the brush entity it lands on, never on weapons, items or
// props), the waiting of named decals for a use or "Activate", the projected
// decal's messages, and the removal of decals that cannot be placed.
#include "worldspawnfixture.h"

#include "dlls/entities/simple/decals.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class DecalTest : public WorldSpawnTest
{
protected:
	void SetUp() override
	{
		WorldSpawnTest::SetUp();
		SpawnWorld();
		// Precached up front so that the tests can compare a placed decal's index with a known
		// one.
		m_nScorch = g_pEngineServer->PrecacheDecal("decals/scorch");
	}

	// A decal 4 units in front of the wall at x = 256.
	CBaseEntity *Decal(const char *pszClassName, Keys extra = {})
	{
		CBaseEntity *pDecal = SpawnWith(pszClassName, {{"texture", "decals/scorch"}, {"origin", "252 0 100"}});
		// Extra keys arrive after SpawnWith has returned, so they suit only what is read later,
		// such as the name. The test of a missing texture hands its key to SpawnWith itself.
		for (const auto &[pszKey, pszValue] : extra)
			pDecal->KeyValue(pszKey, pszValue);
		return pDecal;
	}
	// Refers to the live list, so each call also sees the decals placed since the last one.
	static const std::vector<StaticDecal_t> &StaticDecals() { return EngineServer().StaticDecals().Decals(); }

	int m_nScorch = -1;
};
} // namespace

TEST_F(DecalTest, AnUnnamedDecalGoesOnTheWorldWhenActivatedAndLeaves)
{
	CBaseEntity *pDecal = Decal("infodecal", {{"LowPriority", "1"}});
	EXPECT_TRUE(StaticDecals().empty()) << "placed at activation, not at spawn";
	pDecal->Activate();
	ASSERT_EQ(StaticDecals().size(), 1u);
	const StaticDecal_t &decal = StaticDecals()[0];
	// The decal keeps its own origin, 4 units off the wall, and is not moved onto the surface it
	// was found on.
	EXPECT_EQ(decal.m_vecOrigin, Vector(252, 0, 100));
	EXPECT_EQ(decal.m_nDecalIndex, m_nScorch);
	// Entity 0 is the world.
	EXPECT_EQ(decal.m_nEntityIndex, 0);
	EXPECT_EQ(decal.m_nModelIndex, 0);
	EXPECT_TRUE(decal.m_bLowPriority);
	EXPECT_TRUE(pDecal->IsMarkedForDeletion());
}

TEST_F(DecalTest, ADecalOnABrushEntityIsKeptInTheEntitysFrame)
{
	CBaseEntity *pPlate = Plate(Vector(254, 0, 100));
	// The roll makes the plate's frame differ from the world's in more than position, so a decal
	// that only had the plate's origin subtracted could not pass for a full transform in general.
	pPlate->SetAbsAngles(QAngle(0, 0, 30));
	CBaseEntity *pDecal = Decal("infodecal");
	pDecal->Activate();
	ASSERT_EQ(StaticDecals().size(), 1u);
	const StaticDecal_t &decal = StaticDecals()[0];
	EXPECT_EQ(decal.m_nEntityIndex, pPlate->entindex());
	EXPECT_EQ(decal.m_nModelIndex, pPlate->GetModelIndex());
	Vector local;
	// The expected point is worked out from the plate's own transform: the decal sits 252 - 254 =
	// -2 units from the plate's origin along x, and a roll turns about x, so it stays at -2 there.
	InverseTransformPoint(Vector(252, 0, 100), pPlate->EntityToWorldTransform(), local);
	EXPECT_NEAR(decal.m_vecOrigin.x, local.x, 1e-3f);
	EXPECT_NEAR(decal.m_vecOrigin.y, local.y, 1e-3f);
	EXPECT_NEAR(decal.m_vecOrigin.z, local.z, 1e-3f);
	EXPECT_FALSE(decal.m_bLowPriority);
}

TEST_F(DecalTest, WeaponsItemsAndPropsInFrontOfTheWallAreSkipped)
{
	for (const char *pszClass : {"weapon_crossbow", "item_healthkit", "prop_physics", "prop_dynamic", "npc_bullseye"})
	{
		SCOPED_TRACE(pszClass);
		// Decals pile up over the loop, so each pass compares with the count taken just before it.
		size_t placed = StaticDecals().size();
		// The plate stands at 254, between the decal at 252 and the wall at 256, so a filter that
		// let it through would find it first.
		CBaseEntity *pPlate = Plate(Vector(254, 0, 100), pszClass);
		Decal("infodecal")->Activate();
		ASSERT_EQ(StaticDecals().size(), placed + 1);
		EXPECT_EQ(StaticDecals().back().m_nEntityIndex, 0) << "on the wall behind it";
		// Removed at once, so that it is not in the way of the next class.
		UTIL_RemoveImmediate(pPlate);
	}
}

TEST_F(DecalTest, TheFilterRefusesUndrawnEntitiesAndTheListedClassesOnly)
{
	struct Case
	{
		const char *m_pszClass;
		bool m_bNoDraw;
		bool m_bHit;
	};
	// The rows come in near pairs that pin down the matching. "weapon_crossbow" is refused but
	// "weapons" is not, so the underscore counts; "prop_physics" is refused in the test above but
	// "prop_physics_multiplayer" is not, so that name must match in full.
	const Case cases[] = {
		{"func_plate", false, true},	 {"func_plate", true, false},	   {"weapon_crossbow", false, false},
		{"item_battery", false, false},	 {"prop_ragdoll", false, false},   {"prop_static", false, false},
		{"prop_physics_multiplayer", false, true}, {"npc_bullseye", false, false}, {"npc_keeper", false, true},
		{"weapons", false, true},
	};
	CBaseEntity *pDecal = Decal("infodecal");
	CDecal::CTraceFilterValidForDecal filter(pDecal, 0);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszClass);
		// The plates are left in place between cases. The filter is asked directly and nothing is
		// traced, so they cannot get in each other's way.
		CBaseEntity *pEntity = Plate(Vector(0, 0, 100), c.m_pszClass);
		if (c.m_bNoDraw)
			pEntity->AddEffects(EF_HIDDEN);
		EXPECT_EQ(filter.ShouldHitEntity(pEntity, MASK_MOVE_SOLID), c.m_bHit);
	}
	EXPECT_FALSE(filter.ShouldHitEntity(pDecal, MASK_MOVE_SOLID)) << "never the decal itself";
}

TEST_F(DecalTest, ADecalThatWouldLandOnAModelessEntityIsSuppressed)
{
	CBaseEntity *pBlock = Create("entity_blocker");
	pBlock->SetSolid(SOLIDTYPE_BOX);
	// The box spans x 252 to 256, so its near face lies right at the decal's origin. It is solid
	// but has no model to carry a decal.
	pBlock->CollisionProp()->SetCollisionBounds(Vector(-2, -8, -8), Vector(2, 8, 8));
	pBlock->SetAbsOrigin(Vector(254, 0, 100));
	CBaseEntity *pDecal = Decal("infodecal");
	// Capturing has to begin before Activate, which prints the message.
	testsupport::CSpewCapture capture;
	pDecal->Activate();
	// The decal does not fall through to the wall behind the block: it is dropped, and its entity
	// is removed.
	EXPECT_TRUE(StaticDecals().empty());
	EXPECT_TRUE(pDecal->IsMarkedForDeletion());
	EXPECT_NE(capture.Text().find("Suppressed StaticDecal which would have hit entity " +
								  std::to_string(pBlock->entindex()) + " (class:entity_blocker, name:)"),
			  std::string::npos)
		<< capture.Text();
}

TEST_F(DecalTest, ANamedDecalWaitsForActivateThenSendsABspDecal)
{
	CBaseEntity *pPlate = Plate(Vector(254, 0, 100));
	CBaseEntity *pDecal = Decal("infodecal", {{"targetname", "mark"}});
	// For a named decal the Activate call only installs the use handler. The input of the same
	// name, sent below, places the decal.
	pDecal->Activate();
	EXPECT_TRUE(StaticDecals().empty());
	EXPECT_FALSE(pDecal->IsMarkedForDeletion());
	EXPECT_NE(pDecal->m_pfnUse, nullptr);

	variant_t none;
	EXPECT_TRUE(pDecal->AcceptInput("Activate", nullptr, nullptr, none, 0));
	ASSERT_EQ(TempEnts().size(), 1u);
	const TempEntRecord_t &record = TempEnts()[0];
	EXPECT_STREQ(record.m_pszKind, "BSP Decal");
	// Sent in world space, unlike the static decal on a plate, which is stored in the plate's
	// frame.
	EXPECT_EQ(record.m_vecPosition, Vector(252, 0, 100));
	EXPECT_EQ(record.m_nEntityIndex, pPlate->entindex());
	EXPECT_EQ(record.m_nDecalIndex, m_nScorch);
	EXPECT_FALSE(record.m_bInitMessage);
	// Removal is left to a later think, not done at once as for an unnamed decal.
	EXPECT_EQ(pDecal->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
	EXPECT_NEAR(pDecal->GetNextThink(), 10.1f, 0.02f);
}

TEST_F(DecalTest, AProjectedDecalReachesLaterPlayersWhenPlacedAtActivation)
{
	CBaseEntity *pDecal = Decal("info_projecteddecal", {{"Distance", "64"}, {"angles", "0 90 0"}});
	pDecal->Activate();
	ASSERT_EQ(TempEnts().size(), 1u);
	const TempEntRecord_t &record = TempEnts()[0];
	EXPECT_STREQ(record.m_pszKind, "Projected Decal");
	// Placed at activation, the decal goes out as an init message; the used one in the next test
	// does not.
	EXPECT_TRUE(record.m_bInitMessage);
	EXPECT_EQ(record.m_vecPosition, Vector(252, 0, 100));
	EXPECT_EQ(record.m_angAngles, QAngle(0, 90, 0));
	EXPECT_EQ(record.m_flDistance, 64.0f);
	EXPECT_EQ(record.m_nDecalIndex, m_nScorch);
	EXPECT_TRUE(pDecal->IsMarkedForDeletion());
}

TEST_F(DecalTest, AUsedProjectedDecalGoesToThePlayersOfTheMomentAndLeavesLater)
{
	CBaseEntity *pDecal = Decal("info_projecteddecal", {{"targetname", "mark"}});
	pDecal->Activate();
	EXPECT_TRUE(TempEnts().empty());
	// Using the decal directly has the same effect as the "Activate" input has on an infodecal: it
	// is sent now and removed by a later think.
	pDecal->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	ASSERT_EQ(TempEnts().size(), 1u);
	EXPECT_FALSE(TempEnts()[0].m_bInitMessage);
	EXPECT_FALSE(pDecal->IsMarkedForDeletion());
	EXPECT_EQ(pDecal->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
}

TEST_F(DecalTest, ADecalWithoutATextureRemovesItselfAtSpawn)
{
	for (const char *pszClass : {"infodecal", "info_projecteddecal"})
	{
		SCOPED_TRACE(pszClass);
		testsupport::CSpewCapture capture;
		CBaseEntity *pDecal = SpawnWith(pszClass, {{"TEXTURE", ""}});
		// Already marked when SpawnWith returns, with no Activate call in between.
		EXPECT_TRUE(pDecal->IsMarkedForDeletion());
		EXPECT_NE(capture.Text().find("Can't find decal \n"), std::string::npos);
	}
}
