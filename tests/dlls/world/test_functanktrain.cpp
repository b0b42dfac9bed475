// func_tanktrain: a track train networked as one that takes only blast damage,
// fires "OnDeath" with the killer when destroyed and ignores blockers.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/world/trains/functanktrain.h"
#include "game_shared/takedamageinfo.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TankTrainRegistration, TheDescriptionAddsTheDeathOutputOverTheTrackTrain)
{
	constexpr DataDescFieldCase fields[] = {{"m_OnDeath", FIELD_CUSTOM, "OnDeath"}};
	ExpectDataDescFields(CFuncTankTrain::m_DataMap, "CFuncTankTrain", &CFuncTrackTrain::m_DataMap, fields);
	// The count is checked apart from the field list: one entry means this description holds the
	// output and nothing else, so a new key, field or input on the class has to change this number
	// too.
	EXPECT_EQ(CFuncTankTrain::m_DataMap.m_nEntries, 1);
}

namespace
{
class TankTrainTest : public WorldTest
{
protected:
	CFuncTankTrain *Tank(Keys extra = {})
	{
		return Spawn<CFuncTankTrain>("func_tanktrain", {{"targetname", "tank"}, {"model", "*1"}}, extra);
	}
	// A plain landmark entity is enough, since these tests need just a live entity to name as
	// inflictor and attacker. ItIgnoresBlockers uses the same helper to get something to stand in
	// the way.
	CBaseEntity *Attacker()
	{
		CBaseEntity *pAttacker = Create("info_landmark", "gunner");
		DispatchSpawn(pAttacker);
		return pAttacker;
	}
};
} // namespace

TEST_F(TankTrainTest, ItIsNetworkedAsATrackTrainAndTakesDamage)
{
	CFuncTankTrain *pTank = Tank();
	EXPECT_EQ(pTank->GetServerClass(), CFuncTrackTrain::GetServerClassStatic());
	EXPECT_EQ(pTank->m_takedamage, DAMAGEMODE_FULL);
	EXPECT_EQ(pTank->GetMoveType(), MOVETYPE_PUSH) << "spawned as a track train";
}

TEST_F(TankTrainTest, OnlyBlastDamageHurtsIt)
{
	CFuncTankTrain *pTank = Tank({{"health", "100"}, {"OnDeath", "watcher,Wrecked,,0,-1"}});
	CBaseEntity *pAttacker = Attacker();
	// The last case mixes two bits without DMG_BLAST, so a mask counts as blast damage by its
	// blast bit and not by being a mix. 500 damage against 100 health means any leak would show.
	for (int type : {int(DMG_BULLET), int(DMG_GENERIC), int(DMG_MELEE_CUT), DMG_BULLET | DMG_MANA})
	{
		EXPECT_EQ(pTank->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, 500.0f, type)), 0) << type;
		EXPECT_EQ(pTank->GetHealth(), 100) << type;
	}
	// 100 - 30 = 70: the tank survives, so the pending list must stay empty although OnDeath is
	// wired up.
	EXPECT_EQ(pTank->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, 30.0f, DMG_BLAST)), 1);
	EXPECT_EQ(pTank->GetHealth(), 70);
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(TankTrainTest, AKillingBlastFiresOnDeathFromTheAttackerAndLeavesTheWreck)
{
	CFuncTankTrain *pTank = Tank({{"health", "50"}, {"OnDeath", "watcher,Wrecked,,0,-1"}});
	CBaseEntity *pAttacker = Attacker();
	// The blast bit is enough even with DMG_BULLET beside it, and 60 damage exceeds the 50 health.
	pTank->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, 60.0f, DMG_BLAST | DMG_BULLET));
	EXPECT_EQ(pTank->m_lifeState, LIFESTATE_DEAD);
	EXPECT_EQ(pTank->m_takedamage, DAMAGEMODE_IMMUNE);
	EXPECT_FALSE(pTank->IsMarkedForDeletion()) << "the wreck stays";
	ASSERT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Wrecked"});
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_pActivator.Get(), pAttacker);
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_pCaller.Get(), pTank);

	// Without this the first "Wrecked" event would still be queued and hide whether the second
	// blast fired another.
	g_InputEventQueue.Clear();
	pTank->TakeDamage(CTakeDamageInfo(pAttacker, pAttacker, 60.0f, DMG_BLAST));
	EXPECT_TRUE(PendingEvents().empty()) << "dies once";
}

TEST_F(TankTrainTest, ItIgnoresBlockers)
{
	CFuncTankTrain *pTank = Tank({{"dmg", "25"}});
	CBaseEntity *pBlocker = Attacker();
	// The blocker can be hurt and has health to lose, so the 25 of "dmg" would show if Blocked
	// applied it.
	pBlocker->SetTakeDamage(DAMAGEMODE_FULL);
	pBlocker->SetHealth(100);
	pBlocker->SetAbsOrigin(Vector(0, 10, 0));
	pTank->Blocked(pBlocker);
	EXPECT_EQ(pBlocker->GetHealth(), 100);
	EXPECT_EQ(pBlocker->GetAbsVelocity(), Vector(0, 0, 0));
}
