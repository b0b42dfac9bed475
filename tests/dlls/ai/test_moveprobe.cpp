// The move probe over real brushes: ground walks (targets, entities the NPC
// stands in, drops, the quick line check, the trace filter and the step entity
// list), floor points and stand checks, jump arcs, flights and climbs, and the
// move height epsilon's command.
#include "moveprobefixture.h"
#include "scopeddeveloper.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/navigation/ai_tracelistdata.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/scopedsavedata.h"
#include "engine/console/hostconsole.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "ostrum1/convar/convar.h"
#include "support/recordingdebugoverlay.h"
#include "support/testsupport.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace moveprobetest;

ENTITY_FACTORY(test_moveprobe_npc, CProbeTestNPC);

namespace
{
// The NPC's floor on the flat lane.
const Vector LANE_START(0.0f, 0.0f, 1.0f);

MoveProbeResult Walk(CAI_BaseNPC *pNPC, const Vector &start, const Vector &end, CBaseEntity *pTarget = nullptr,
					 int flags = 0, float standCheckPercent = 100.0f)
{
	MoveProbeResult result;
	pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_GROUND, start, end, MASK_MOVE, pTarget, standCheckPercent, flags,
									&result);
	return result;
}
} // namespace

TEST_F(MoveProbeTest, AGroundMoveToItsOwnStartArrivesAtOnce)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	for (const Vector &goal : {LANE_START, LANE_START + Vector(0.0f, 0.0f, 5.0f)})
	{
		MoveProbeResult result;
		result.remainingDistance = 7.0f;
		EXPECT_TRUE(pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_GROUND, LANE_START, goal, MASK_MOVE, nullptr, 100.0f, 0,
													&result));
		EXPECT_EQ(result.outcome, PROBE_OK);
		EXPECT_EQ(result.totalDistance, 0.0f);
		EXPECT_EQ(result.remainingDistance, 0.0f);
		EXPECT_EQ(result.blocker, nullptr);
	}
}

TEST_F(MoveProbeTest, AFlatWalkArrivesAndAWallStopsItWhereItIs)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	const MoveProbeResult clear = Walk(pNPC, LANE_START, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(clear.outcome, PROBE_OK);
	EXPECT_NEAR(clear.totalDistance, 300.0f, 1e-3f);
	EXPECT_NEAR(clear.endPoint.x, 300.0f, 0.01f);
	EXPECT_NEAR(clear.endPoint.z, 0.0f, 0.2f);

	// The post is 80 high: no step gets over it.
	CBaseEntity *pPost = SpawnPost(Vector(100.0f, 0.0f, 0.0f));
	const MoveProbeResult blocked = Walk(pNPC, LANE_START, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(blocked.outcome, PROBE_BLOCKED_ENTITY);
	EXPECT_EQ(blocked.blocker, pPost);
	EXPECT_NEAR(blocked.endPoint.x, 100.0f - 8.0f - 13.0f, 0.5f);
	EXPECT_NEAR(blocked.remainingDistance, 300.0f - blocked.endPoint.x, 0.5f);
	EXPECT_LT(blocked.hitNormal.x, -0.9f);
}

TEST_F(MoveProbeTest, AMoveStoppedOnlyByItsTargetSucceeds)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CProbeTestNPC *pOther = SpawnNPC(Vector(100.0f, 0.0f, 1.0f));
	CBaseEntity *pPost = SpawnPost(Vector(-100.0f, 150.0f, 0.0f));
	struct Case
	{
		CBaseEntity *m_pTarget;
		int m_nOutcome;
	};
	const Case cases[] = {{nullptr, PROBE_BLOCKED_NPC}, {pPost, PROBE_BLOCKED_NPC}, {pOther, PROBE_OK}};
	for (const Case &c : cases)
	{
		const MoveProbeResult result = Walk(pNPC, LANE_START, Vector(300.0f, 0.0f, 1.0f), c.m_pTarget);
		EXPECT_EQ(result.outcome, c.m_nOutcome);
		if (c.m_nOutcome == PROBE_OK)
		{
			EXPECT_EQ(result.blocker, nullptr);
			EXPECT_EQ(result.remainingDistance, 0.0f);
			EXPECT_EQ(result.hitNormal, Vector(0.0f, 0.0f, 0.0f));
			EXPECT_LT(result.endPoint.x, 100.0f) << "the walk still stops at the target";
		}
		else
		{
			EXPECT_EQ(result.blocker, pOther);
			EXPECT_GT(result.remainingDistance, 0.0f);
		}
	}
}

// An NPC inside other NPCs walks out through up to 16 of them; each gets back
// the ignore time it had before the walk.
TEST_F(MoveProbeTest, AnNPCStandingInOthersWalksOutThroughUpToSixteen)
{
	for (int count : {1, 16, 17})
	{
		SCOPED_TRACE(count);
		CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
		std::vector<CProbeTestNPC *> crowd;
		for (int i = 0; i < count; ++i)
			crowd.push_back(SpawnNPC(LANE_START + Vector(4.0f, 0.0f, 0.0f)));
		const float flEarlierIgnore = CurrentTime() - 1.0f;
		crowd[0]->m_flNavIgnoreUntilTime = flEarlierIgnore;
		const MoveProbeResult result = Walk(pNPC, LANE_START, Vector(200.0f, 0.0f, 1.0f));
		if (count <= 16)
		{
			EXPECT_EQ(result.outcome, PROBE_OK);
			EXPECT_NEAR(result.endPoint.x, 200.0f, 0.01f);
		}
		else
		{
			EXPECT_EQ(result.outcome, PROBE_BLOCKED_NPC);
			EXPECT_NEAR(result.remainingDistance, 200.0f, 0.01f);
		}
		EXPECT_EQ(crowd[0]->m_flNavIgnoreUntilTime, flEarlierIgnore);
		for (size_t i = 1; i < crowd.size(); ++i)
			EXPECT_EQ(crowd[i]->m_flNavIgnoreUntilTime, 0.0f) << i;
		RemoveSpawned();
	}
}

// A physics object the NPC stands in lets it walk away from it, never into it.
TEST_F(MoveProbeTest, APhysicsObjectBehindTheNPCLetsItGoAndOneInFrontBlocks)
{
	struct Case
	{
		float m_flPostX;
		int m_nOutcome;
	};
	for (const Case &c : {Case{-6.0f, PROBE_OK}, Case{6.0f, PROBE_BLOCKED_ENTITY}})
	{
		SCOPED_TRACE(c.m_flPostX);
		CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
		CBaseEntity *pPost = SpawnPost(Vector(c.m_flPostX, 0.0f, 0.0f));
		pPost->m_MoveType = MOVETYPE_QPHYSICS;
		const MoveProbeResult result = Walk(pNPC, LANE_START, Vector(200.0f, 0.0f, 1.0f));
		EXPECT_EQ(result.outcome, c.m_nOutcome);
		EXPECT_EQ(pPost->m_flNavIgnoreUntilTime, 0.0f);
		RemoveSpawned();
	}
}

TEST_F(MoveProbeTest, ADropDeeperThanAStepDownStopsTheWalkAtTheEdge)
{
	const Vector start(0.0f, 300.0f, 1.0f);
	const Vector goal(300.0f, 300.0f, 1.0f);
	CProbeTestNPC *pNPC = SpawnNPC(start);
	// Without stand checks the walk goes on while the box still overlaps the
	// floor's edge at x 100 and stops at the first step with nothing below.
	const MoveProbeResult deep = Walk(pNPC, start, goal, nullptr, 0, 0.0f);
	EXPECT_EQ(deep.outcome, PROBE_BLOCKED_WORLD);
	EXPECT_EQ(deep.blocker, m_pWorld);
	EXPECT_NEAR(deep.endPoint.x, 112.0f, 0.01f);
	EXPECT_NEAR(deep.endPoint.z, 0.0f, 0.2f);
	EXPECT_NEAR(deep.remainingDistance, 300.0f - 112.0f, 0.01f);
	// Checking where it lands, it stops a step earlier: the central half of
	// its footprint at x 112 has no floor.
	const MoveProbeResult checked = Walk(pNPC, start, goal);
	EXPECT_EQ(checked.outcome, PROBE_BLOCKED_WORLD);
	EXPECT_NEAR(checked.endPoint.x, 96.0f, 0.01f);

	// Standing on something, the NPC is stopped by what it stands on.
	CBaseEntity *pGround = SpawnPost(Vector(-200.0f, 300.0f, -80.0f));
	pNPC->SetGroundEntity(pGround);
	const MoveProbeResult grounded = Walk(pNPC, start, goal, nullptr, 0, 0.0f);
	EXPECT_EQ(grounded.outcome, PROBE_BLOCKED_ENTITY);
	EXPECT_EQ(grounded.blocker, pGround);
	pNPC->SetGroundEntity(nullptr);

	// A dip of 10 is walked through, its way back up counted as rise.
	const MoveProbeResult dip = Walk(pNPC, Vector(0.0f, 500.0f, 1.0f), Vector(300.0f, 500.0f, 1.0f));
	EXPECT_EQ(dip.outcome, PROBE_OK);
	EXPECT_NEAR(dip.riseTotal, 10.0f, 0.5f);
}

// Walking to an entity the NPC steps down further: 2.6 step heights.
TEST_F(MoveProbeTest, ANavigationGoalEntityDeepensTheStepDown)
{
	const Vector start(300.0f, 500.0f, 1.0f);
	const Vector intoDip(450.0f, 500.0f, 1.0f);
	CProbeTestNPC *pNPC = SpawnNPC(start);
	EXPECT_EQ(pNPC->GetMoveProbe()->StepDownFactor(), 1.0f);
	const MoveProbeResult shallow = Walk(pNPC, start, intoDip);
	EXPECT_EQ(shallow.outcome, PROBE_BLOCKED_WORLD);
	EXPECT_LT(shallow.endPoint.x, 420.0f);

	CProbeTestNPC *pGoal = SpawnNPC(Vector(-300.0f, 500.0f, 1.0f));
	pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
	pNPC->SetTarget(pGoal);
	AI_NavGoal goal;
	goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, AIN_DEF_TOLERANCE, 0);
	ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(goal));
	EXPECT_FLOAT_EQ(pNPC->GetMoveProbe()->StepDownFactor(), 2.6f);
	const MoveProbeResult deep = Walk(pNPC, start, intoDip);
	EXPECT_EQ(deep.outcome, PROBE_OK);
	EXPECT_NEAR(deep.endPoint.z, -40.0f, 0.2f);
	pNPC->GetNavigator()->ClearGoal();
}

TEST_F(MoveProbeTest, TheQuickLineCheckFailsAMoveTheWalkWouldMake)
{
	// The eyes' line to a goal just past the bump meets the bump.
	CProbeTestNPC *pNPC = SpawnNPC(Vector(0.0f, 150.0f, 1.0f));
	const Vector start(0.0f, 150.0f, 1.0f);
	const Vector goal(200.0f, 150.0f, 1.0f);
	const MoveProbeResult walked = Walk(pNPC, start, goal);
	EXPECT_EQ(walked.outcome, PROBE_OK);
	EXPECT_GT(walked.riseTotal, 7.0f) << "over the bump";
	const MoveProbeResult quick = Walk(pNPC, start, goal, nullptr, PROBEMOVE_QUICK_LINE_CHECK);
	EXPECT_EQ(quick.outcome, PROBE_BLOCKED_WORLD);
	EXPECT_EQ(quick.blocker, m_pWorld);
	EXPECT_EQ(quick.hitNormal, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_NEAR(quick.remainingDistance, 200.0f, 1e-3f);
	EXPECT_EQ(quick.endPoint, start);
	// The line to a goal short of the bump is clear.
	EXPECT_EQ(Walk(pNPC, start, Vector(150.0f, 150.0f, 1.0f), nullptr, PROBEMOVE_QUICK_LINE_CHECK).outcome,
			  PROBE_OK);
}

TEST_F(MoveProbeTest, TheNavFilterPassesWhatNavigationIgnores)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	const Vector goal(200.0f, 0.0f, 1.0f);
	{
		// A brush that excludes the NPC's class.
		SpawnPost(Vector(100.0f, 0.0f, 0.0f), {{"excludednpc", "test_moveprobe_npc"}});
		EXPECT_EQ(Walk(pNPC, LANE_START, goal).outcome, PROBE_OK);
		RemoveSpawned();
	}
	pNPC = SpawnNPC(LANE_START);
	CBaseEntity *pPost = SpawnPost(Vector(100.0f, 0.0f, 0.0f), {{"excludednpc", "npc_other"}});
	EXPECT_EQ(Walk(pNPC, LANE_START, goal).blocker, pPost);
	// Ignored by navigation until later than now.
	pPost->m_flNavIgnoreUntilTime = CurrentTime() + 1.0f;
	EXPECT_EQ(Walk(pNPC, LANE_START, goal).outcome, PROBE_OK);
	pPost->m_flNavIgnoreUntilTime = 0.0f;
	// Never ignored, even before the clock runs.
	m_Globals.m_flCurTime = 0.0f;
	EXPECT_EQ(Walk(pNPC, LANE_START, goal).blocker, pPost);
	m_Globals.m_flCurTime = 100.0f;

	// Another NPC, passed only while the probe ignores players and NPCs.
	RemoveSpawned();
	pNPC = SpawnNPC(LANE_START);
	SpawnNPC(Vector(100.0f, 0.0f, 1.0f));
	EXPECT_EQ(Walk(pNPC, LANE_START, goal, nullptr, PROBEMOVE_IGNORE_TRANSIENTS).outcome, PROBE_OK);
	EXPECT_FALSE(pNPC->GetMoveProbe()->IsIgnoringTransientEntities());
	EXPECT_EQ(Walk(pNPC, LANE_START, goal).outcome, PROBE_BLOCKED_NPC);
}

TEST_F(MoveProbeTest, StepsTracedAgainstTheirGatheredEntitiesGiveTheSameAnswers)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CBaseEntity *pPost = SpawnPost(Vector(100.0f, 0.0f, 0.0f));
	ai_moveprobe_usetracelist.SetValue(1);
	const MoveProbeResult blocked = Walk(pNPC, LANE_START, Vector(200.0f, 0.0f, 1.0f));
	const MoveProbeResult bump = Walk(pNPC, Vector(0.0f, 150.0f, 1.0f), Vector(300.0f, 150.0f, 1.0f));
	const bool bEmptied = pNPC->GetMoveProbe()->GetTraceList().IsEmpty();
	ai_moveprobe_usetracelist.SetValue(0);
	EXPECT_EQ(blocked.outcome, PROBE_BLOCKED_ENTITY);
	EXPECT_EQ(blocked.blocker, pPost);
	EXPECT_EQ(bump.outcome, PROBE_OK);
	EXPECT_TRUE(bEmptied);
}

TEST_F(MoveProbeTest, AStepGathersTheEntitiesAlongItsSweepOnly)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CBaseEntity *pNear = SpawnPost(Vector(24.0f, 0.0f, 0.0f));
	CBaseEntity *pFar = SpawnPost(Vector(200.0f, 0.0f, 0.0f));
	GroundStepParams params;
	params.m_vecPosition = Vector(0.0f, 0.0f, 0.03f);
	params.m_vecDirection = Vector(1.0f, 0.0f, 0.0f);
	params.m_flStepLength = 16.0f;
	params.m_flStepHeight = 18.0f;
	params.m_flMinProgress = 26.0f / 3.0f;
	params.m_nMask = MASK_MOVE;
	CAI_MoveProbe *pProbe = pNPC->GetMoveProbe();
	pProbe->GatherStepEntities(params);
	EXPECT_TRUE(pProbe->GetTraceList().IsEmpty()) << "only with ai_moveprobe_usetracelist";
	ai_moveprobe_usetracelist.SetValue(1);
	pProbe->GatherStepEntities(params);
	ai_moveprobe_usetracelist.SetValue(0);
	EXPECT_TRUE(pProbe->GetTraceList().Contains(pNear));
	EXPECT_FALSE(pProbe->GetTraceList().Contains(pFar));
	// A step traced against the list stops at what it holds.
	GroundStepResult step;
	EXPECT_FALSE(pProbe->ProbeStep(params, &step));
	EXPECT_EQ(step.m_pBlocker, pNear);
}

// With "ai_moveprobe_debug" an NPC showing its probe overlay draws its walks:
// each step's box green where it can stand, and the end of a blocked walk red.
TEST_F(MoveProbeTest, TheDebugVariableDrawsTheWalksOfNPCsThatShowThem)
{
	CRecordingDebugOverlay overlay;
	IQDebugOverlay *pPrevious = g_pDebugOverlay;
	g_pDebugOverlay = &overlay;
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	SpawnPost(Vector(60.0f, 0.0f, 0.0f));
	ai_moveprobe_debug.SetValue(1);
	Walk(pNPC, LANE_START, Vector(32.0f, 0.0f, 1.0f));
	const size_t hidden = overlay.m_BoxColours.size();
	pNPC->m_debugOverlays |= 0x1000;
	Walk(pNPC, LANE_START, Vector(32.0f, 0.0f, 1.0f));
	const auto clear = overlay.m_BoxColours;
	overlay.m_BoxColours.clear();
	Walk(pNPC, LANE_START, Vector(100.0f, 0.0f, 1.0f));
	const auto blocked = overlay.m_BoxColours;
	ai_moveprobe_debug.SetValue(0);
	g_pDebugOverlay = pPrevious;
	using Colour = std::array<int, 3>;
	EXPECT_EQ(hidden, 0u);
	EXPECT_EQ(clear, (std::vector<Colour>{{0, 255, 0}, {0, 255, 0}}));
	ASSERT_FALSE(blocked.empty());
	EXPECT_EQ(blocked.back(), (Colour{255, 0, 0}));
}

TEST_F(MoveProbeTest, AFullTraceListSaysSoAndGrows)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CBaseEntity *pPost = SpawnPost(Vector(100.0f, 0.0f, 0.0f));
	CTraceListData list(1);
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	list.EnumElement(pNPC);
	EXPECT_EQ(spew.Text(), "");
	list.EnumElement(pPost);
	EXPECT_EQ(spew.Text(), "CTraceListData: Max entity count along ray exceeded!\n");
	EXPECT_TRUE(list.Contains(pNPC) && list.Contains(pPost));
	list.Clear();
	EXPECT_TRUE(list.IsEmpty());
}

TEST_F(MoveProbeTest, FloorPointsAndStandChecksFollowTheFloor)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CAI_MoveProbe *pProbe = pNPC->GetMoveProbe();
	struct Case
	{
		Vector m_vecPosition;
		bool m_bFloor;
		float m_flFloorZ;
		bool m_bStand;
	};
	const Case cases[] = {
		{Vector(-300.0f, 0.0f, 40.0f), true, 0.0f, true},
		// Over the pit: its bottom is within 720 below, but too far to stand on.
		{Vector(150.0f, 300.0f, 1.0f), true, -200.0f, false},
		// Past the pit's edge the whole box still finds the floor, but the
		// central half of the footprint does not.
		{Vector(110.0f, 300.0f, 1.0f), true, 0.0f, false},
		// An edge under the footprint's centre leaves no diagonal pair of its
		// central quarters on the floor; a corner leaves one.
		{Vector(103.0f, 300.0f, 1.0f), true, 0.0f, false},
		{Vector(103.0f, 203.0f, 1.0f), true, 0.0f, true},
		// Off the level: nothing below.
		{Vector(2000.0f, 0.0f, 1.0f), false, 1.0f, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_vecPosition.x);
		Vector floor;
		EXPECT_EQ(pProbe->FloorPoint(c.m_vecPosition, MASK_MOVE, 0.0f, -720.0f, &floor), c.m_bFloor);
		EXPECT_NEAR(floor.z, c.m_flFloorZ, 0.2f);
		EXPECT_EQ(pProbe->CheckStandPosition(Vector(c.m_vecPosition.x, c.m_vecPosition.y, 0.05f), MASK_MOVE),
				  c.m_bStand);
	}
	// The capability bit answers at once while "test_nav_opt" is on.
	pNPC->AddCapabilities(0x80);
	EXPECT_TRUE(pProbe->CheckStandPosition(Vector(2000.0f, 0.0f, 0.0f), MASK_MOVE));
	test_nav_opt.SetValue(0);
	EXPECT_FALSE(pProbe->CheckStandPosition(Vector(2000.0f, 0.0f, 0.0f), MASK_MOVE));
	test_nav_opt.SetValue(1);
}

TEST_F(MoveProbeTest, TheFootprintCheckAllowsOneBadQuarter)
{
	CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
	CAI_MoveProbe *pProbe = pNPC->GetMoveProbe();
	EXPECT_TRUE(pProbe->CheckStandFootprint(Vector(-300.0f, 0.0f, 0.05f), MASK_MOVE));
	// Over the pit's corner at (100, 400) only one quarter has no floor... and
	// half the footprint past the edge leaves two.
	EXPECT_TRUE(pProbe->CheckStandFootprint(Vector(102.0f, 398.0f, 0.05f), MASK_MOVE));
	EXPECT_FALSE(pProbe->CheckStandFootprint(Vector(102.0f, 300.0f, 0.05f), MASK_MOVE));
}

TEST_F(MoveProbeTest, AJumpTakesTheLowestClearArcAndAWallRaisesIt)
{
	const Vector from(0.0f, 0.0f, 1.0f);
	const Vector to(160.0f, 0.0f, 1.0f);
	struct Case
	{
		float m_flLaneY;
		bool m_bAnyJump;
		bool m_bOk;
		float m_flMinApex;
		float m_flMaxApex;
	};
	const Case cases[] = {
		// Clear: the lowest arc.
		{700.0f, false, true, 0.0f, 0.0f},
		// The wall 40 high: higher arcs, found by halving the search step.
		{850.0f, true, true, 40.0f, 80.0f},
		// The same wall under a ceiling: the first raised arc hits the ceiling
		// and the search comes back down.
		{980.0f, true, true, 40.0f, 128.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flLaneY);
		RemoveSpawned();
		const Vector lane(0.0f, c.m_flLaneY, 0.0f);
		CProbeTestNPC *pNPC = SpawnNPC(from + lane);
		pNPC->m_bAnyJump = c.m_bAnyJump;
		MoveProbeResult result;
		EXPECT_EQ(pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_JUMP, from + lane, to + lane, MASK_MOVE, nullptr, 100.0f, 0,
												  &result),
				  c.m_bOk);
		EXPECT_EQ(result.outcome, PROBE_OK);
		EXPECT_EQ(result.endPoint, from + lane);
		EXPECT_NEAR(result.totalDistance, 160.0f, 1e-3f);
		const float gravity = pNPC->EffectiveGravityScale();
		float lowest = 0.0f;
		const Vector lowestVelocity = CAI_MoveProbe::ComputeJumpVelocity(from, to, gravity, &lowest, 350.0f);
		if (c.m_flMaxApex == 0.0f)
		{
			EXPECT_NEAR(result.jumpVelocity.x, lowestVelocity.x, 1.0f);
			EXPECT_NEAR(result.jumpVelocity.z, lowestVelocity.z, 1.0f);
			continue;
		}
		const float apex = result.jumpVelocity.z * result.jumpVelocity.z / (2.0f * gravity);
		EXPECT_GT(apex, c.m_flMinApex);
		EXPECT_LT(apex, c.m_flMaxApex);
	}
}

TEST_F(MoveProbeTest, JumpsThatCannotBeMadeAreIllegalOrBlocked)
{
	CProbeTestNPC *pNPC = SpawnNPC(Vector(0.0f, 700.0f, 1.0f));
	CAI_MoveProbe *pProbe = pNPC->GetMoveProbe();
	MoveProbeResult result;
	// Too far for the base NPC's legality test.
	EXPECT_FALSE(pProbe->ProbeMove(NAVTYPE_JUMP, Vector(0.0f, 700.0f, 1.0f), Vector(400.0f, 700.0f, 1.0f), MASK_MOVE,
								   nullptr, 100.0f, 0, &result));
	EXPECT_EQ(result.outcome, PROBE_ILLEGAL);
	EXPECT_EQ(result.blocker, nullptr);
	EXPECT_NEAR(result.remainingDistance, 400.0f, 1e-3f);
	// Straight up: no horizontal distance.
	EXPECT_FALSE(pProbe->ProbeMove(NAVTYPE_JUMP, Vector(0.0f, 700.0f, 1.0f), Vector(0.0f, 700.0f, 50.0f), MASK_MOVE,
								   nullptr, 100.0f, 0, &result));
	EXPECT_EQ(result.outcome, PROBE_ILLEGAL);
	// A wall higher than any arc the search tries.
	pNPC->m_bAnyJump = true;
	EXPECT_FALSE(pProbe->ProbeMove(NAVTYPE_JUMP, Vector(400.0f, 700.0f, 1.0f), Vector(560.0f, 700.0f, 1.0f),
								   MASK_MOVE, nullptr, 100.0f, 0, &result));
	EXPECT_EQ(result.outcome, PROBE_BLOCKED_WORLD);
	EXPECT_EQ(result.blocker, m_pWorld);
	EXPECT_EQ(result.jumpVelocity, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_GT(result.remainingDistance, 0.0f);
}

TEST_F(MoveProbeTest, AClimbLeavesItsEndPointAtTheStart)
{
	CProbeTestNPC *pNPC = SpawnNPC(Vector(-300.0f, 0.0f, 1.0f));
	CProbeTestNPC *pTarget = SpawnNPC(Vector(650.0f, 150.0f, 1.0f));
	struct Case
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		CBaseEntity *m_pTarget;
		int m_nOutcome;
		float m_flRemaining;
	};
	const Case cases[] = {
		{Vector(650.0f, 0.0f, 1.0f), Vector(650.0f, 0.0f, 20.0f), nullptr, PROBE_OK, 0.0f},
		// Into the ceiling 100 up: the box's top meets it after 27 of 89.
		{Vector(650.0f, 0.0f, 1.0f), Vector(650.0f, 0.0f, 90.0f), nullptr, PROBE_BLOCKED_WORLD, 62.0f},
		// Inside the ceiling and going nowhere: still something left.
		{Vector(650.0f, 0.0f, 50.0f), Vector(650.0f, 0.0f, 50.0f), nullptr, PROBE_BLOCKED_WORLD, 0.001f},
		{Vector(650.0f, 100.0f, 1.0f), Vector(650.0f, 160.0f, 1.0f), pTarget, PROBE_OK, 0.0f},
		{Vector(650.0f, 100.0f, 1.0f), Vector(650.0f, 160.0f, 1.0f), nullptr, PROBE_BLOCKED_NPC, 36.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flRemaining);
		MoveProbeResult result;
		pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_CLIMB, c.m_vecStart, c.m_vecEnd, MASK_MOVE, c.m_pTarget, 100.0f, 0,
										&result);
		EXPECT_EQ(result.outcome, c.m_nOutcome);
		EXPECT_EQ(result.endPoint, c.m_vecStart);
		EXPECT_NEAR(result.remainingDistance, c.m_flRemaining, 0.1f);
	}
}

TEST_F(MoveProbeTest, AFlightEndsWhereItsSweepEnds)
{
	CProbeTestNPC *pNPC = SpawnNPC(Vector(-300.0f, 0.0f, 1.0f));
	CProbeTestNPC *pOther = SpawnNPC(Vector(0.0f, 0.0f, 10.0f));
	const Vector start(-200.0f, 0.0f, 10.0f);
	const Vector end(200.0f, 0.0f, 10.0f);
	MoveProbeResult result;
	EXPECT_FALSE(pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_FLY, start, end, MASK_MOVE, nullptr, 100.0f, 0, &result));
	EXPECT_EQ(result.outcome, PROBE_BLOCKED_NPC);
	EXPECT_EQ(result.blocker, pOther);
	EXPECT_NEAR(result.endPoint.x, -26.0f, 0.5f);
	EXPECT_NEAR(result.remainingDistance, 226.0f, 0.5f);
	EXPECT_NEAR(result.totalDistance, 400.0f, 1e-3f);
	EXPECT_TRUE(pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_FLY, start, end, MASK_MOVE, pOther, 100.0f, 0, &result));
	EXPECT_NEAR(result.endPoint.x, -26.0f, 0.5f);
	EXPECT_TRUE(pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_FLY, start + Vector(0.0f, 100.0f, 0.0f),
												end + Vector(0.0f, 100.0f, 0.0f), MASK_MOVE, nullptr, 100.0f, 0,
												&result));
	EXPECT_EQ(result.endPoint, end + Vector(0.0f, 100.0f, 0.0f));
	// No such navigation type.
	EXPECT_FALSE(pNPC->GetMoveProbe()->ProbeMove(7, start, end, MASK_MOVE, nullptr, 100.0f, 0, &result));
	EXPECT_EQ(result.outcome, PROBE_ILLEGAL);
	EXPECT_NEAR(result.remainingDistance, 400.0f, 1e-3f);
}

TEST_F(MoveProbeTest, TheEpsilonCommandTakesValuesFromZeroUpToOne)
{
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("ai_set_move_height_epsilon"));
	ASSERT_NE(pCommand, nullptr);
	CHostConsole console;
	console.RegisterCommand("ai_set_move_height_epsilon", "",
							[pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
	EngineServer().SetConsole(&console);
	// The epsilon is the process's: every other test walks with the default.
	struct CRestoreEpsilon
	{
		~CRestoreEpsilon()
		{
			m_Console.ExecuteCommand("ai_set_move_height_epsilon 0.0625");
			EngineServer().SetConsole(nullptr);
		}
		CHostConsole &m_Console;
	} restore{console};
	struct Case
	{
		const char *m_pszLine;
		const char *m_pszPrinted;
		float m_flEpsilon;
	};
	const Case cases[] = {
		{"ai_set_move_height_epsilon 0.25", "Epsilon now 0.250000\n", 0.25f},
		{"ai_set_move_height_epsilon 1", "Epsilon now 0.250000\n", 0.25f},
		{"ai_set_move_height_epsilon -0.5", "Epsilon now 0.250000\n", 0.25f},
		{"ai_set_move_height_epsilon lots", "Epsilon now 0.250000\n", 0.25f},
		{"ai_set_move_height_epsilon 0", "Epsilon now 0.000000\n", 0.0f},
		{"ai_set_move_height_epsilon", "", 0.0f},
		{"ai_set_move_height_epsilon 0.0625", "Epsilon now 0.062500\n", 0.0625f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszLine);
		testsupport::CSpewCapture spew;
		console.ExecuteCommand(c.m_pszLine);
		EXPECT_EQ(spew.Text(), c.m_pszPrinted);
		EXPECT_EQ(AI_MoveHeightEpsilon(), c.m_flEpsilon);
	}
}

// The probe's one saved field goes with its NPC.
TEST_F(MoveProbeTest, TheIgnoreTransientsFlagIsSavedWithTheNPC)
{
	for (bool bIgnore : {true, false})
	{
		SCOPED_TRACE(bIgnore);
		CProbeTestNPC *pNPC = SpawnNPC(LANE_START);
		CProbeTestNPC *pCopy = SpawnNPC(Vector(-300.0f, 0.0f, 1.0f));
		pNPC->GetMoveProbe()->SetIgnoreTransientEntities(bIgnore);
		pCopy->GetMoveProbe()->SetIgnoreTransientEntities(!bIgnore);
		CScopedSaveData record(65536);
		record.SetEntityTable({pNPC, pCopy});
		{
			CSave save(record.Get());
			ASSERT_TRUE(pNPC->Save(save));
		}
		record.Rewind();
		CRestore restore(record.Get());
		ASSERT_TRUE(pCopy->Restore(restore));
		EXPECT_EQ(pCopy->GetMoveProbe()->IsIgnoringTransientEntities(), bIgnore);
		RemoveSpawned();
	}
}

TEST(MoveProbeMath, MovesAreMeasuredFlatOnTheGroundOnly)
{
	const Vector from(1.0f, 2.0f, 3.0f);
	const Vector to(4.0f, 6.0f, 15.0f);
	EXPECT_FLOAT_EQ(MoveDistance(NAVTYPE_GROUND, from, to), 5.0f);
	for (int navType : {NAVTYPE_JUMP, NAVTYPE_FLY, NAVTYPE_CLIMB})
		EXPECT_FLOAT_EQ(MoveDistance(navType, from, to), 13.0f) << navType;
	Vector direction;
	MoveDirection(NAVTYPE_GROUND, from, to, &direction);
	EXPECT_NEAR((direction - Vector(0.6f, 0.8f, 0.0f)).Length(), 0.0f, 1e-6f);
	MoveDirection(NAVTYPE_FLY, from, to, &direction);
	EXPECT_NEAR((direction - Vector(3.0f, 4.0f, 12.0f) * (1.0f / 13.0f)).Length(), 0.0f, 1e-6f);
	MoveDirection(NAVTYPE_GROUND, from, Vector(1.0f, 2.0f, 50.0f), &direction);
	EXPECT_EQ(direction, Vector(0.0f, 0.0f, 0.0f));
}

// The lowest arc over 100 units at 350 a second under 600 rises 6.12 in a
// seventh of a second; a higher apex asked for is kept, and written back.
TEST(MoveProbeMath, AJumpsLaunchVelocityComesFromItsApex)
{
	float apexHeight = 0.0f;
	Vector apex;
	Vector velocity =
		CAI_MoveProbe::ComputeJumpVelocity(Vector(0, 0, 0), Vector(100, 0, 0), 600.0f, &apexHeight, 350.0f, &apex);
	EXPECT_NEAR(apexHeight, 6.1224f, 1e-3f);
	EXPECT_NEAR(velocity.x, 350.0f, 0.01f);
	EXPECT_NEAR(velocity.z, 85.714f, 0.01f);
	EXPECT_NEAR((apex - Vector(50.0f, 0.0f, 6.1224f)).Length(), 0.0f, 1e-3f);
	apexHeight = 150.0f;
	velocity = CAI_MoveProbe::ComputeJumpVelocity(Vector(0, 0, 0), Vector(100, 0, 0), 600.0f, &apexHeight, 350.0f);
	EXPECT_EQ(apexHeight, 150.0f);
	EXPECT_NEAR(velocity.z, 424.26f, 0.01f);
	EXPECT_NEAR(velocity.x, 100.0f / (2.0f * std::sqrt(0.5f)), 0.01f);
	// No gravity: no arc, and nothing divided by it.
	apexHeight = 0.0f;
	EXPECT_EQ(CAI_MoveProbe::ComputeJumpVelocity(Vector(0, 0, 0), Vector(100, 0, 0), 0.0f, &apexHeight, 350.0f),
			  Vector(0.0f, 0.0f, 0.0f));
}
