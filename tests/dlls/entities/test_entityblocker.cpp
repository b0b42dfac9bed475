// "test_entity_blocker" over a level of the host's: a player-sized blocker with a
// static body dropped onto the floor in front of the player, and nothing when
// the space in front is inside a wall.
#include "physicstestfixture.h"

#include "dlls/entities/simple/simpleentities.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "ostrum1/convar/convar.h"

extern ConCommand test_entity_blocker;

namespace
{
class CBlockerTestPlayer : public CBasePlayer
{
};
ENTITY_FACTORY(test_blocker_player, CBlockerTestPlayer);

class EntityBlockerTest : public PhysicsEntityTest
{
protected:
	void TearDown() override
	{
		UTIL_SetCommandClientIndex(0);
		EngineServer().SetMaxClients(1);
		PhysicsEntityTest::TearDown();
	}
	// The player in slot 1 at the origin, facing the yaw, running the command.
	CBaseEntity *RunCommandAs(const Vector &origin, float yaw)
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		CBaseEntity *pPlayer = CreateEntityByName("test_blocker_player", 1);
		pPlayer->SetAbsOrigin(origin);
		pPlayer->SetAbsAngles(QAngle(0, yaw, 0));
		UTIL_SetCommandClientIndex(1);
		test_entity_blocker.Dispatch();
		return pPlayer;
	}
	CBaseEntity *FindBlocker() { return gEntList.FindEntityByClassname(nullptr, "entity_blocker"); }
};
} // namespace

TEST_F(EntityBlockerTest, DropsAStaticPlayerSizedBlockerOntoTheFloorAhead)
{
	RunCommandAs(Vector(0, 0, -1000), 0.0f);
	CBaseEntity *pBlocker = FindBlocker();
	ASSERT_NE(pBlocker, nullptr);
	EXPECT_NEAR(pBlocker->GetAbsOrigin().x, 256.0f, 1e-3f);
	EXPECT_NEAR(pBlocker->GetAbsOrigin().z, -1000.0f, 0.1f) << "resting on the floor";
	EXPECT_EQ(pBlocker->CollisionProp()->OBBMaxs(), Vector(12, 12, 64));
	ASSERT_NE(pBlocker->GetPhysicsObject(), nullptr);
	EXPECT_TRUE(pBlocker->GetPhysicsObject()->IsStatic());
}

TEST_F(EntityBlockerTest, NothingWhenTheHullStartsInSolid)
{
	// The sweep starts 256 above a point 264 under the floor's top: inside the floor.
	RunCommandAs(Vector(0, 0, -1264), 0.0f);
	EXPECT_EQ(FindBlocker(), nullptr);
}
