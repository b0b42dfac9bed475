// Pick-up items: what a touching player gets under each game rules, the
// give-all removal, the drop to the floor and the fall out of the level; the
// world item placeholder, the intermission point's aim and the water bullet's
// fixed heading.
#include "../entities/leveltracefixture.h"

#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/gameinterface/items/item.h"
#include "dlls/gameinterface/items/waterbullet.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/player/baseplayer.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// An item whose taking the test decides.
class CTestItem : public CItem
{
public:
	CLASS_ALIASES(CTestItem, CItem);
	// Counts the calls that get past the item's own checks, so a test can tell a touch that was
	// turned away from one that was refused here.
	bool MyTouch(CBasePlayer *) override
	{
		++m_nTouches;
		return m_bTaken;
	}
	bool m_bTaken = true;
	int m_nTouches = 0;
};
ENTITY_FACTORY(test_item, CTestItem);
ENTITY_FACTORY(test_item_vehicle, CDrivableTestVehicle);

class ItemTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		LoadLevel("floor", "{ \"classname\" \"worldspawn\"\n{ box ( -512 -512 -16 ) ( 512 512 0 ) } }\n");
		m_Globals.m_flCurTime = 5.0f;
	}
	void TearDown() override
	{
		// The tests create their rules with a bare new and keep no pointer, so g_pGameRules is the
		// way to free them. Clearing the globals here also covers a test that an ASSERT ended
		// early.
		delete g_pGameRules;
		g_pGameRules = nullptr;
		g_bGivingItems = false;
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// Origin and size come before DispatchSpawn, because spawning drops the item to the floor and
	// needs both.
	CTestItem *SpawnItem(const Vector &origin)
	{
		auto *pItem = static_cast<CTestItem *>(Create("test_item"));
		pItem->SetAbsOrigin(origin);
		UTIL_SetSize(pItem, Vector(-4, -4, 0), Vector(4, 4, 8));
		DispatchSpawn(pItem);
		return pItem;
	}

	// Sets one client slot in the engine and in the globals alike. The multiplayer case uses the
	// same single slot, as the rules object alone makes it multiplayer.
	CBasePlayer *Player()
	{
		EngineServer().SetMaxClients(1);
		m_Globals.m_nMaxClients = 1;
		return CBasePlayer::CreateForEdict("player", EngineServer().CreateClient("alice", false));
	}
};

TEST_F(ItemTest, AnItemRestsOnTheFloorOrFallsOutOfTheLevel)
{
	new CSingleplayRules();
	CTestItem *pResting = SpawnItem(Vector(0, 0, 100));
	EXPECT_FALSE(pResting->IsMarkedForDeletion());
	EXPECT_NEAR(pResting->GetAbsOrigin().z, 0.0f, 0.1f);
	EXPECT_EQ(pResting->m_takedamage, 1);

	// The capture must exist before the spawn, since the message is printed during it.
	testsupport::CSpewCapture capture;
	// The floor ends at x = 512, so at 600 there is nothing below the item to land on.
	CTestItem *pLost = SpawnItem(Vector(600, 0, 300));
	EXPECT_TRUE(pLost->IsMarkedForDeletion());
	EXPECT_NE(capture.Text().find("Item test_item fell out of level at 600.000000,0.000000,300.000000\n"),
			  std::string::npos)
		<< capture.Text();
}

TEST_F(ItemTest, ATouchTakesTheItemUnderEachRules)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bMultiplayer;
		bool m_bTaken;
		bool m_bGivingItems;
		bool m_bRemoved;
		bool m_bHidden;
	};
	// A taken item is removed in single player but only hidden in multiplayer. A give-all removes
	// even a refused one, so that nothing is left lying about.
	const Case cases[] = {
		{"single player takes it", false, true, false, true, false},
		{"refused stays", false, false, false, false, false},
		{"refused during a give-all goes", false, false, true, true, false},
		{"multiplayer hides it to come back", true, true, false, false, true},
	};
	for (const Case &c : cases)
	{
		if (c.m_bMultiplayer)
			new CMultiplayRules();
		else
			new CSingleplayRules();
		CBasePlayer *pPlayer = Player();
		ASSERT_NE(pPlayer, nullptr) << c.m_pszName;
		CTestItem *pItem = SpawnItem(Vector(0, 0, 1));
		pItem->m_bTaken = c.m_bTaken;
		// Set only after the spawn, so the flag is in force for the touch alone.
		g_bGivingItems = c.m_bGivingItems;
		pItem->Touch(pPlayer);
		EXPECT_EQ(pItem->m_nTouches, 1) << c.m_pszName;
		EXPECT_EQ(pItem->IsMarkedForDeletion(), c.m_bRemoved) << c.m_pszName;
		EXPECT_EQ(pItem->IsEffectActive(EF_HIDDEN), c.m_bHidden) << c.m_pszName;
		if (c.m_bHidden)
		{
			// The rules' answer is a delay added to now.
			EXPECT_NEAR(pItem->GetNextThink(), 5.0f + 30.0f, 0.015f) << c.m_pszName;
			// The count stays at 1, so the second touch does not even reach MyTouch.
			pItem->Touch(pPlayer);
			EXPECT_EQ(pItem->m_nTouches, 1) << "a hidden item is not touched again";
		}
		// TearDown runs once, after the last case, so each case clears the flag, the rules and the
		// entities itself for the next one.
		g_bGivingItems = false;
		delete g_pGameRules;
		g_pGameRules = nullptr;
		gEntList.Clear();
	}
}

TEST_F(ItemTest, AnItemIsReachedBeyondItsBoxAndACarriedOneFartherStill)
{
	new CSingleplayRules();
	CTestItem *pItem = SpawnItem(Vector(0, 0, 1));
	ASSERT_FALSE(pItem->IsMarkedForDeletion());
	// Gives how far the trigger box reaches past the item's side. The item is 4 units wide on each
	// side of its centre, so a trigger edge 28 units out gives 24.
	auto reach = [pItem] {
		Vector mins, maxs;
		pItem->CollisionProp()->GetWorldTriggerBounds(&mins, &maxs);
		return maxs.x - pItem->WorldSpaceCenter().x - 4.0f;
	};
	EXPECT_NEAR(reach(), 24.0f, 0.01f);
	pItem->OnPickedUp(nullptr, 0);
	EXPECT_NEAR(reach(), 48.0f, 0.01f);
	pItem->OnDropped(nullptr, 0);
	EXPECT_NEAR(reach(), 24.0f, 0.01f);
}

TEST_F(ItemTest, OnlyPlayersTakeItems)
{
	new CSingleplayRules();
	CTestItem *pItem = SpawnItem(Vector(0, 0, 1));
	// A landmark is no player, and the item must turn it away before MyTouch is asked.
	pItem->Touch(Create("info_landmark"));
	EXPECT_EQ(pItem->m_nTouches, 0);
	EXPECT_FALSE(pItem->IsMarkedForDeletion());
}

TEST_F(ItemTest, AVehicleTakesItemsForItsDriverOnly)
{
	new CSingleplayRules();
	CTestItem *pItem = SpawnItem(Vector(0, 0, 1));
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_item_vehicle"));
	pItem->Touch(pVehicle);
	EXPECT_EQ(pItem->m_nTouches, 0) << "an empty vehicle";
	// Only the driver has changed between the two touches, so the different result can come from
	// nothing else.
	pVehicle->m_pDriver = Player();
	pItem->Touch(pVehicle);
	EXPECT_EQ(pItem->m_nTouches, 1) << "its driver takes it";
}

TEST_F(ItemTest, AWorldItemOfAnUnknownTypeRemovesItself)
{
	for (const char *pszType : {"44", "7"})
	{
		testsupport::CSpewCapture capture;
		CBaseEntity *pWorldItem = Create("world_items");
		ASSERT_NE(pWorldItem, nullptr);
		// The type has to be set before DispatchSpawn, which acts on it.
		pWorldItem->KeyValue("TYPE", pszType);
		DispatchSpawn(pWorldItem);
		EXPECT_TRUE(pWorldItem->IsMarkedForDeletion()) << pszType;
		EXPECT_NE(capture.Text().find(std::string("unable to create world_item ") + pszType + "\n"),
				  std::string::npos)
			<< capture.Text();
	}
}

TEST_F(ItemTest, AnIntermissionPointTurnsToItsTarget)
{
	CBaseEntity *pTarget = Create("info_landmark", "view");
	// The point stays at the origin, so a target at (100, 100) lies at a yaw of 45 degrees.
	pTarget->SetAbsOrigin(Vector(100, 100, 0));
	CBaseEntity *pPoint = Create("info_intermission");
	ASSERT_NE(pPoint, nullptr);
	pPoint->KeyValue("target", "view");
	DispatchSpawn(pPoint);
	EXPECT_TRUE(pPoint->IsEffectActive(EF_HIDDEN));
	EXPECT_NEAR(pPoint->GetNextThink(), 5.0f + 2.0f, 0.015f);
	// Called directly, without moving the clock on to the scheduled time of 7 s.
	pPoint->Think();
	EXPECT_NEAR(pPoint->GetLocalAngles().y, 45.0f, 0.01f);

	// Without a target there is nothing to turn to, and thinking must leave the angles at zero.
	CBaseEntity *pAimless = Create("info_intermission");
	DispatchSpawn(pAimless);
	pAimless->Think();
	EXPECT_EQ(pAimless->GetLocalAngles(), QAngle(0, 0, 0));
}

TEST_F(ItemTest, AWaterBulletSendsItselfAsAnAnimatedEntity)
{
	CBaseEntity *pBullet = Create("waterbullet");
	ASSERT_NE(pBullet, nullptr);
	const SendPropTable *pTable = pBullet->GetServerClass()->m_pTable;
	EXPECT_STREQ(pTable->m_pszName, "DT_WaterBullet");
	// The single entry is the link to the parent table, so the bullet sends no property of its
	// own.
	ASSERT_EQ(pTable->m_nProps, 1);
	EXPECT_STREQ(pTable->m_pProps[0].m_pName, "baseclass");
	EXPECT_STREQ(pTable->m_pProps[0].m_pChildTable->m_pszName, "DT_BaseAnimating");
}

TEST_F(ItemTest, AWaterBulletKeepsItsHeading)
{
	auto *pBullet = static_cast<CWaterBullet *>(Create("waterbullet"));
	ASSERT_NE(pBullet, nullptr);
	pBullet->Spawn(Vector(0, 0, 50), Vector(0, 1, 0));
	EXPECT_NEAR(pBullet->GetAbsVelocity().y, WATER_BULLET_SPEED, 0.01f);
	// Turns the bullet away from its path, as a collision might. The next think has to bring back
	// both the direction and the speed, and to remove the fall of 10.
	pBullet->SetAbsVelocity(Vector(300, 0, -10));
	pBullet->BulletThink();
	EXPECT_NEAR(pBullet->GetAbsVelocity().x, 0.0f, 0.01f);
	EXPECT_NEAR(pBullet->GetAbsVelocity().y, WATER_BULLET_SPEED, 0.01f);
	EXPECT_NEAR(pBullet->GetAbsVelocity().z, 0.0f, 0.01f);
	// The bullet goes on any touch, even when no entity is passed.
	pBullet->Touch(nullptr);
	EXPECT_TRUE(pBullet->IsMarkedForDeletion());

	// A shot into water creates it by name at the surface, along the shot.
	CBaseEntity *pShot = CBaseEntity::Create("waterbullet", Vector(0, 0, 50), QAngle(0, 90, 0));
	ASSERT_NE(pShot, nullptr);
	// A yaw of 90 degrees points along +y, so the whole speed is in y. No Spawn with a direction
	// is called here, so the heading has to come from the angles.
	EXPECT_NEAR(pShot->GetAbsVelocity().y, WATER_BULLET_SPEED, 0.01f);
	EXPECT_EQ(pShot->GetMoveType(), MOVETYPE_FLY);
}
} // namespace
