// The NPC base's spatial probes over real brushes: the on-ground check and its
// timer, the normal hull taken back only where it fits, the flat-body test on
// stairs and level ground, the distance to an obstacle, the spawn spots NPC
// makers ask for, and players passing through an NPC that avoids them.
#include "moveprobefixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_spawnspot.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/util.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/contents.h"

#include "humanwalkertestnpc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// A floor at z 0 from -1024 to 1024 on both axes, with two stairs at x 300..400
// (y -100..100): 16 high from x 350 on. Nothing lies past x 1024: a drop of
// any depth. The brush model "*1" is a post 10 wide and 80 high on its origin.
constexpr const char *PROBES_LEVEL = "{ \"classname\" \"worldspawn\"\n"
									 "  { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
									 "  { box ( 350 -100 0 ) ( 400 100 16 ) }\n"
									 "}\n"
									 "{ \"classname\" \"func_post\" { box ( -5 -5 0 ) ( 5 5 80 ) } }\n";

// A human-hull walker that starts with its normal hull.
class CProbesTestNPC : public CHumanWalkerTestNPC
{
public:
	CLASS_ALIASES(CProbesTestNPC, CHumanWalkerTestNPC);
};

// A box the NPC can be made to ride on.
class CProbesTestCarrier : public CBaseEntity
{
public:
	CLASS_ALIASES(CProbesTestCarrier, CBaseEntity);
};
} // namespace

ENTITY_FACTORY(test_npcprobes_npc, CProbesTestNPC);
ENTITY_FACTORY(test_npcprobes_carrier, CProbesTestCarrier);

namespace
{
class NPCProbesTest : public moveprobetest::MoveProbeTest
{
protected:
	const char *LevelName() const override { return "npcprobes"; }
	const char *LevelText() const override { return PROBES_LEVEL; }

	CProbesTestNPC *SpawnNPC(const Vector &origin)
	{
		const std::string text = OriginText(origin);
		return Spawn<CProbesTestNPC>("test_npcprobes_npc", {{"origin", text.c_str()}});
	}
};

TEST_F(NPCProbesTest, AnNPCLeftInTheAirIsFoundFloatingAtTheNextHalfSecondCheck)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 0.0f));
	pNPC->CheckOnGround();
	EXPECT_FALSE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
	EXPECT_EQ(pNPC->GetGroundEntity(), m_pWorld);

	// What it stood on is gone: the next check, half a second on, finds it.
	pNPC->SetAbsOrigin(Vector(0.0f, 0.0f, 50.0f));
	AdvanceTime(0.3f);
	pNPC->CheckOnGround();
	EXPECT_FALSE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
	AdvanceTime(0.2f);
	pNPC->CheckOnGround();
	EXPECT_TRUE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
	EXPECT_EQ(pNPC->GetGroundEntity(), nullptr);

	// Back on the floor with the on-ground flag the condition clears.
	pNPC->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	pNPC->AddFlag(FL_GROUNDED);
	pNPC->CheckOnGround();
	EXPECT_FALSE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
}

TEST_F(NPCProbesTest, AnNPCWithAMoveParentIsNeverFloating)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 50.0f));
	auto *pCarrier = Spawn<CBaseEntity>("test_npcprobes_carrier", {{"origin", "0 0 40"}});
	pNPC->SetParent(pCarrier);
	for (int i = 0; i < 4; ++i)
	{
		pNPC->CheckOnGround();
		EXPECT_FALSE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
		AdvanceTime(0.5f);
	}
	// Taken off its carrier in mid-air, it is floating.
	pNPC->SetParent(nullptr);
	pNPC->CheckOnGround();
	EXPECT_TRUE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
}

TEST_F(NPCProbesTest, AnNPCWaitingForItsScriptIsNeverFloating)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 50.0f));
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_WAIT_FOR_SCRIPT));
	pNPC->SetCondition(COND_FLOATING_OFF_GROUND);
	pNPC->CheckOnGround();
	EXPECT_FALSE(pNPC->HasCondition(COND_FLOATING_OFF_GROUND));
}

TEST_F(NPCProbesTest, TheSmallHullIsKeptUntilTheNormalHullFits)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	// A post whose near side is 10 units from the NPC's centre: the small
	// hull (8 to a side) clears it, the normal one (13) does not.
	CBaseEntity *pPost = SpawnPost(Vector(15.0f, 0.0f, 0.0f));
	ASSERT_TRUE(pNPC->SetHullSizeSmall(true));
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_IDLE_STAND));
	pNPC->TryRestoreNormalHull();
	EXPECT_TRUE(pNPC->IsUsingSmallHull());
	EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs().x, AI_HullSmallMaxs(HULL_HUMAN).x);

	UTIL_RemoveImmediate(pPost);
	pNPC->TryRestoreNormalHull();
	EXPECT_FALSE(pNPC->IsUsingSmallHull());
	EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs().x, AI_HullMaxs(HULL_HUMAN).x);
}

TEST_F(NPCProbesTest, AnNPCGivingWayOrWithoutAScheduleKeepsItsSmallHull)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	pNPC->SetSchedule(nullptr);
	ASSERT_TRUE(pNPC->SetHullSizeSmall(true));
	pNPC->TryRestoreNormalHull();
	EXPECT_TRUE(pNPC->IsUsingSmallHull());
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_GIVE_WAY));
	pNPC->TryRestoreNormalHull();
	EXPECT_TRUE(pNPC->IsUsingSmallHull());
}

TEST_F(NPCProbesTest, ABodyOnStairsIsNotFlatAndOneOnLevelGroundIs)
{
	CProbesTestNPC *pLevel = SpawnNPC(Vector(0.0f, 0.0f, 30.0f));
	EXPECT_TRUE(pLevel->IsBoxFlatOnGround());
	// Its +x corners lie over the upper stair, its -x corners over the floor:
	// the second corner drops further than the first.
	CProbesTestNPC *pStairs = SpawnNPC(Vector(350.0f, 0.0f, 30.0f));
	EXPECT_FALSE(pStairs->IsBoxFlatOnGround());
}

TEST_F(NPCProbesTest, TheDistanceToAnObstacleIsTheFullProbeInTheOpenAndShortOfAPost)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	EXPECT_FLOAT_EQ(pNPC->DistanceToObstacle(Vector(0.0f, 1.0f, 0.0f), 40.0f), 16384.0f);
	SpawnPost(Vector(100.0f, 0.0f, 0.0f));
	EXPECT_NEAR(pNPC->DistanceToObstacle(Vector(1.0f, 0.0f, 0.0f), 40.0f), 95.0f, 0.5f);
	// A direction of any length counts as its unit direction.
	EXPECT_NEAR(pNPC->DistanceToObstacle(Vector(7.0f, 0.0f, 0.0f), 40.0f), 95.0f, 0.5f);
}

TEST_F(NPCProbesTest, ASpawnSpotIsFoundOnTheFloorAndNoneOverABottomlessDrop)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	Vector spot(FLT_MAX, FLT_MAX, FLT_MAX);
	ASSERT_TRUE(FindSpotForNPCInRadius(&spot, Vector(-200.0f, 0.0f, 64.0f), pNPC, 100.0f));
	// The first candidate is at yaw 0, on the floor and 10 units up from it.
	EXPECT_NEAR(spot.x, -100.0f, 0.01f);
	EXPECT_NEAR(spot.y, 0.0f, 0.01f);
	EXPECT_NEAR(spot.z, 10.0f, 0.1f);

	spot = Vector(1.0f, 2.0f, 3.0f);
	EXPECT_FALSE(FindSpotForNPCInRadius(&spot, Vector(3000.0f, 0.0f, 64.0f), pNPC, 100.0f));
	EXPECT_EQ(spot, Vector(1.0f, 2.0f, 3.0f));
}

TEST_F(NPCProbesTest, ASpawnSpotWhereAPostStandsIsPassedOver)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	SpawnPost(Vector(-100.0f, 0.0f, 0.0f));
	Vector spot;
	ASSERT_TRUE(FindSpotForNPCInRadius(&spot, Vector(-200.0f, 0.0f, 64.0f), pNPC, 100.0f));
	// Yaw 0 is under the post: the next candidate, at 18 degrees, is taken.
	EXPECT_GT(spot.y, 20.0f);
}

TEST_F(NPCProbesTest, PlayersPassThroughAnAvoidingNPCTheyTouch)
{
	CProbesTestNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 1.0f));
	auto *pPlayer = static_cast<CBaseEntity *>(CreateEntityByName("player"));
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetSolid(SOLIDTYPE_BOX);
	UTIL_SetSize(pPlayer, Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 72.0f));
	pPlayer->SetAbsOrigin(Vector(20.0f, 0.0f, 1.0f));
	ASSERT_TRUE(pPlayer->IsPlayer());

	pNPC->m_bPerformAvoidance = false;
	EXPECT_TRUE(pNPC->ShouldCollide(COLGROUP_PLAYER, MASK_PLAYER_MOVE));
	pNPC->m_bPerformAvoidance = true;
	EXPECT_FALSE(pNPC->ShouldCollide(COLGROUP_PLAYER, MASK_PLAYER_MOVE));
	EXPECT_FALSE(pNPC->ShouldCollide(COLGROUP_PLAYER_MOVE, MASK_PLAYER_MOVE));
	// Other groups are the base answer; a player who does not touch it collides.
	EXPECT_TRUE(pNPC->ShouldCollide(COLGROUP_ANY, MASK_PLAYER_MOVE));
	pPlayer->SetAbsOrigin(Vector(200.0f, 0.0f, 1.0f));
	EXPECT_TRUE(pNPC->ShouldCollide(COLGROUP_PLAYER, MASK_PLAYER_MOVE));
}
} // namespace

namespace
{
TEST_F(NPCProbesTest, ADeadBodyKeepsItsFlatBoxOnLevelGroundAndASmallOneOnStairs)
{
	const struct
	{
		Vector origin;
		Vector mins;
		Vector maxs;
	} rows[] = {
		{Vector(0.0f, 0.0f, 30.0f), Vector(-13.0f, -13.0f, 0.0f), Vector(13.0f, 13.0f, 1.0f)},
		{Vector(350.0f, 0.0f, 30.0f), Vector(-4.0f, -4.0f, 0.0f), Vector(4.0f, 4.0f, 1.0f)},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.origin.x);
		CProbesTestNPC *pNPC = SpawnNPC(row.origin);
		Task_t die;
		die.m_iTask = TASK_DIE;
		die.m_flData = 0.0f;
		pNPC->StartCurTask(&die);
		// The death animation has played out.
		pNPC->SetCycle(1.0f);
		pNPC->m_bSequenceFinished = true;
		pNPC->RunTask(&die);
		EXPECT_EQ(pNPC->m_lifeState, LIFESTATE_DEAD);
		EXPECT_EQ(pNPC->CollisionProp()->OBBMins(), row.mins);
		EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs(), row.maxs);
	}
}
} // namespace
