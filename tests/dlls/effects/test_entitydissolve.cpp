// "env_entity_dissolver": the player is killed instead of dissolved, the
// timeline that ends the victim 2 s after the start (later for a start in the
// future), the scream concept of each kind, the "Dissolve" input, a placed
// dissolver without a victim and the network table.
#include "burningeffectsfixture.h"
#include "effectsplayerfixture.h"

#include "dlls/effects/entitydissolve.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/variant.h"
#include "engine/services/engineserver.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tests start dissolvers through CEntityDissolve::Create, through the "Dissolve" input or by
// spawning one, and then look at the victim and at the dissolver parented to it. Since a dissolver
// and its victim delete themselves when the timeline ends, the test that runs time holds both
// through handles. The last test needs no world: it compares the static send table with the
// expected layout.
extern SendPropTable DT_EntityDissolve;

namespace
{
class EntityDissolveTest : public BurningEffectsTest
{
protected:
	void TearDown() override
	{
		EngineServer().SetMaxClients(1);
		BurningEffectsTest::TearDown();
	}
	// The client slot has to exist and be connected before the player is created on edict 1.
	// Health and armor start above zero, so that their loss can be seen.
	CBasePlayer *Player()
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("dissolved", false);
		auto *pPlayer = static_cast<CBasePlayer *>(CreateEntityByName("test_fx_player", 1));
		pPlayer->SetTakeDamage(DAMAGEMODE_FULL);
		pPlayer->SetHealth(80);
		pPlayer->m_iMaxHealth = 100;
		pPlayer->SetArmorValue(50);
		return pPlayer;
	}
	// The dissolver riding on the entity; null when none.
	static CEntityDissolve *DissolverOn(CBaseEntity *pEntity)
	{
		// Looks only at direct children, which is where Create puts the dissolver, and returns the
		// first one found.
		for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		{
			if (auto *pDissolve = dynamic_cast<CEntityDissolve *>(pChild))
				return pDissolve;
		}
		return nullptr;
	}
};
} // namespace

TEST_F(EntityDissolveTest, DissolvingThePlayerKillsItWithoutADissolver)
{
	CBasePlayer *pPlayer = Player();
	// Starts as true, so the check for false proves that Create wrote to it even though it
	// returned null.
	bool ragdollCreated = true;
	EXPECT_EQ(CEntityDissolve::Create(pPlayer, nullptr, Now(), CEntityDissolve::DISSOLVE_ELECTRICAL, &ragdollCreated),
			  nullptr);
	EXPECT_FALSE(ragdollCreated);
	EXPECT_EQ(pPlayer->ArmorValue(), 0);
	// The killing damage may take health below zero, so the exact value is left open.
	EXPECT_LE(pPlayer->GetHealth(), 0);
	EXPECT_EQ(CountOf("env_entity_dissolver"), 0);
}

TEST_F(EntityDissolveTest, TheVictimIsKilledAndRemovedWhenTheTimelineEnds)
{
	struct Case
	{
		float m_flStartDelay;
	};
	// The second case starts 1 s in the future, which shows that the timeline counts from the
	// start time and not from the call.
	const Case cases[] = {{0.0f}, {1.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flStartDelay);
		CBurnVictim *pVictim = Victim(Vector(-8, -8, 0), Vector(8, 8, 64), Vector(0, 0, 100));
		const float start = Now() + c.m_flStartDelay;
		// A handle turns null once its entity is deleted, where a plain pointer would be left
		// dangling.
		CHandle<CEntityDissolve> hDissolve(CEntityDissolve::Create(pVictim, nullptr, start, 0));
		ASSERT_NE(hDissolve.Get(), nullptr);
		EXPECT_EQ(hDissolve->GetMoveParent(), pVictim);
		EXPECT_EQ(hDissolve->GetAbsOrigin(), Vector(0, 0, 100));
		EXPECT_STREQ(hDissolve->GetSpriteName(), CEntityDissolve::DEFAULT_SPRITE);
		EXPECT_FLOAT_EQ(hDissolve->m_flStartTime, start);
		// These times are offsets from m_flStartTime, so they are the same in both cases. With a
		// delay of 1 s the fade-out starts 3 s from now.
		EXPECT_FLOAT_EQ(hDissolve->m_flFadeInLength, 1.0f);
		EXPECT_FLOAT_EQ(hDissolve->m_flFadeOutModelStart, 1.9f);
		EXPECT_FLOAT_EQ(hDissolve->m_flFadeOutStart, 2.0f);
		EXPECT_EQ(hDissolve->m_nRenderMode, 1);
		EXPECT_EQ(hDissolve->GetRenderColor().a(), 255);
		EXPECT_TRUE(hDissolve->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
		EXPECT_EQ(pVictim->GetCollisionGroup(), 16);

		CHandle<CBurnVictim> hVictim(pVictim);
		// Just short of the 2 s mark the victim must still exist and must not have been hit.
		RunUntil(start + 1.98f);
		ASSERT_NE(hVictim.Get(), nullptr);
		EXPECT_TRUE(pVictim->m_Hits.empty());
		// The extra 0.05 s leaves room for the think to fall on a tick after the 2 s mark.
		RunUntil(start + 2.05f);
		EXPECT_EQ(hVictim.Get(), nullptr);
		EXPECT_EQ(hDissolve.Get(), nullptr);
	}
}

TEST_F(EntityDissolveTest, TheVictimScreamsTheConceptOfItsKind)
{
	struct Case
	{
		int m_nType;
		const char *m_pszConcept;
	};
	// Both electrical kinds share one concept, and only the normal kind has its own.
	const Case cases[] = {
		{CEntityDissolve::DISSOLVE_NORMAL, "TLK_DISSOLVESCREAM"},
		{CEntityDissolve::DISSOLVE_ELECTRICAL, "TLK_ELECTROCUTESCREAM"},
		{CEntityDissolve::DISSOLVE_ELECTRICAL_LIGHT, "TLK_ELECTROCUTESCREAM"},
	};
	for (const Case &c : cases)
	{
		CBurnVictim *pVictim = Victim(Vector(-8, -8, 0), Vector(8, 8, 8));
		bool ragdollCreated = true;
		CEntityDissolve *pDissolve = CEntityDissolve::Create(pVictim, "sprites/other.qmt", Now(), c.m_nType, &ragdollCreated);
		ASSERT_NE(pDissolve, nullptr);
		EXPECT_FALSE(ragdollCreated) << "only an NPC becomes a ragdoll";
		EXPECT_EQ(pDissolve->m_nDissolveType, c.m_nType);
		EXPECT_STREQ(pDissolve->GetSpriteName(), "sprites/other.qmt");
		// Comparing the whole list also proves that the victim screams just once.
		EXPECT_EQ(pVictim->m_Concepts, std::vector<std::string>{c.m_pszConcept}) << c.m_nType;
	}
}

TEST_F(EntityDissolveTest, TheDissolveInputTakesCharactersOnly)
{
	struct Case
	{
		const char *m_pszClass;
		bool m_bDissolves;
	};
	// Both classes get the same input, so only the kind of target decides whether a dissolver
	// appears.
	const Case cases[] = {{"test_burn_victim", false}, {"test_burn_npc_victim", true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszClass);
		CBaseEntity *pTarget = Create(c.m_pszClass, "victim");
		CBaseEntity *pDissolver = Create("env_entity_dissolver");
		pDissolver->KeyValue("target", "victim");
		pDissolver->AcceptInput("Dissolve", nullptr, nullptr, variant_t(), 0);
		// The input puts a new dissolver on the target. It is a different entity from pDissolver,
		// which only passes on the request.
		CEntityDissolve *pDissolve = DissolverOn(pTarget);
		EXPECT_EQ(pDissolve != nullptr, c.m_bDissolves);
		if (pDissolve)
		{
			EXPECT_EQ(pDissolve->m_nDissolveType, CEntityDissolve::DISSOLVE_NORMAL);
			EXPECT_FLOAT_EQ(pDissolve->m_flStartTime, Now());
			EXPECT_TRUE(pTarget->GetFlags() & FL_BEING_DISSOLVED);
		}
		UTIL_Remove(pTarget);
		UTIL_Remove(pDissolver);
		// UTIL_Remove only marks the entities, and this call deletes them. Without it the next
		// case would find two entities named "victim".
		gEntList.CleanupDeleteList();
	}
}

TEST_F(EntityDissolveTest, APlacedDissolverWithoutAVictimRemovesItselfAtItsFirstThink)
{
	CBaseEntity *pDissolver = Create("env_entity_dissolver");
	DispatchSpawn(pDissolver);
	// No time is run here, so the mark must already be set when DispatchSpawn returns. The entity
	// stays readable because the delete list has not been cleaned up yet.
	EXPECT_TRUE(pDissolver->IsMarkedForDeletion());
}

TEST(EntityDissolveRegistration, TheTableSendsTheTimelineAndTheKind)
{
	// The times go out as full 32-bit floats without scaling, so they arrive unrounded. The kind
	// has two unsigned bits, enough for 0 to 3, so a kind numbered 4 or more would need a wider
	// field.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_flStartTime", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeInStart", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeInLength", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeOutModelStart", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeOutModelLength", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeOutStart", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_flFadeOutLength", SENDPROP_FLOAT, 32, SENDFLAG_NOSCALE},
		{"m_nDissolveType", SENDPROP_INT, 2, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_EntityDissolve, "DT_EntityDissolve", props);
	EXPECT_STREQ(CEntityDissolve::GetServerClassStatic()->m_pNetworkName, "CEntityDissolve");
}
