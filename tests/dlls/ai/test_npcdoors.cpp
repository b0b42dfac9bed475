// NPCs and prop doors: a closed door close ahead on the route makes an NPC
// that can open doors detour to where it stands to open it; an NPC without
// that capability, a locked door or a door still far away is left to the
// local navigator; opening the door holds the NPC still while it swings, and
// the open door lets it go.
#include "../physics/props/propdoorfixture.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "engine/level/hostlevel.h"

namespace
{
// A human-hull NPC; m_nCaps are its capabilities.
class CDoorsTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CDoorsTestNPC, CAI_BaseNPC);

	void Spawn() override
	{
		Precache();
		SetHullType(HULL_HUMAN);
		UTIL_SetSize(this, AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHealth(100);
		InitNPC();
	}
};

// Can open doors.
constexpr int CAP_OPEN_DOORS = 0x400;
// The door's handle 55 above the floor (top at z -1000): its opening spot is 1 unit above it.
constexpr const char *DOOR_ORIGIN = "0 0 -945";
} // namespace

ENTITY_FACTORY(test_npcdoors_npc, CDoorsTestNPC);

namespace
{
class NPCDoorsTest : public PropDoorTest
{
protected:
	// The level's world entity, which the NPC's ground probes take the floor for.
	void SetUp() override
	{
		PropDoorTest::SetUp();
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
	}
	void TearDown() override
	{
		gEntList.Clear();
		HostLevel().SetWorldEntity(nullptr);
		PropDoorTest::TearDown();
	}
	CDoorsTestNPC *SpawnNPC(int caps)
	{
		auto *pNPC = static_cast<CDoorsTestNPC *>(Spawn("test_npcdoors_npc", {{"origin", "-150 24 -999"}}));
		pNPC->ClearCapabilities();
		pNPC->AddCapabilities(caps | CAI_BaseNPC::AI_CAP_MOVE_GROUND);
		return pNPC;
	}
	// The door lies 50 units ahead; the step would take the NPC 60 units on.
	static LocalMoveGoal StepThroughDoor()
	{
		LocalMoveGoal goal;
		goal.maxDistance = 60.0f;
		return goal;
	}

	CBaseEntity *m_pWorld = nullptr;
};

TEST_F(NPCDoorsTest, ANearClosedDoorGetsADetourToItsOpeningSpot)
{
	CPropDoorRotating *pDoor = Door({}, DOOR_ORIGIN);
	ASSERT_NE(pDoor, nullptr);
	CDoorsTestNPC *pNPC = SpawnNPC(CAP_OPEN_DOORS);
	LocalMoveGoal goal = StepThroughDoor();
	int result = -7;
	ASSERT_TRUE(pNPC->OnObstructionPreSteer(goal, pDoor, 50.0f, &result));
	EXPECT_EQ(result, 1);
	EXPECT_FLOAT_EQ(goal.maxDistance, 50.0f);
	EXPECT_EQ(pNPC->GetOpeningDoor(), pDoor);
	const AI_Waypoint_t *pFirst = pNPC->GetNavigator()->GetPath()->GetCurWaypoint();
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst->m_hData.Get(), pDoor);
	EXPECT_TRUE(pFirst->Flags() & WPFLAG_DOOR);
	opendata_t open;
	pDoor->GetNPCOpenPosition(pNPC, open);
	EXPECT_NEAR((pNPC->GetNavigator()->GetPath()->GetCurWaypoint()->vecLocation - open.vecStandPos).Length(), 0.0f,
				0.5f);
}

TEST_F(NPCDoorsTest, ADoorIsLeftToTheLocalNavigatorUnlessItIsNearClosedUnlockedAndTheNPCOpensDoors)
{
	const struct
	{
		const char *pszCase;
		int caps;
		bool bLocked;
		float clear;
	} rows[] = {
		{"cannot open doors", 0, false, 50.0f},
		{"locked", CAP_OPEN_DOORS, true, 50.0f},
		// 60 plus a quarter of the hull's 26 is less than 67.
		{"still far away", CAP_OPEN_DOORS, false, 67.0f},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CPropDoorRotating *pDoor = Door(row.bLocked ? EntityKeys{{"spawnflags", "2048"}} : EntityKeys{}, DOOR_ORIGIN);
		ASSERT_NE(pDoor, nullptr);
		CDoorsTestNPC *pNPC = SpawnNPC(row.caps);
		LocalMoveGoal goal = StepThroughDoor();
		int result = -7;
		EXPECT_FALSE(pNPC->OnObstructionPreSteer(goal, pDoor, row.clear, &result));
		EXPECT_EQ(result, -7);
		EXPECT_EQ(pNPC->GetOpeningDoor(), nullptr);
		EXPECT_FALSE(pNPC->GetNavigator()->IsGoalActive());
		Discard(pDoor);
		Discard(pNPC);
	}
}

TEST_F(NPCDoorsTest, OpeningTheDoorHoldsTheNPCWhileItSwingsAndTheOpenDoorLetsItGo)
{
	CPropDoorRotating *pDoor = Door({}, DOOR_ORIGIN);
	ASSERT_NE(pDoor, nullptr);
	CDoorsTestNPC *pNPC = SpawnNPC(CAP_OPEN_DOORS);
	LocalMoveGoal goal = StepThroughDoor();
	int result = -7;
	ASSERT_TRUE(pNPC->OnObstructionPreSteer(goal, pDoor, 50.0f, &result));

	pNPC->OpenPropDoorNow(pDoor);
	EXPECT_TRUE(pDoor->IsDoorOpening());
	EXPECT_TRUE(pDoor->IsNPCOpening(pNPC));
	EXPECT_NEAR(pNPC->m_flMoveWaitFinished - CurrentTime(), pDoor->GetOpenDuration(), 1e-3f);
	EXPECT_TRUE(pNPC->IsMoveWaitPending());
	// While it swings for this NPC the step goes on up to the door.
	goal = StepThroughDoor();
	result = -7;
	EXPECT_TRUE(pNPC->OnObstructionPreSteer(goal, pDoor, 50.0f, &result));
	EXPECT_EQ(result, 0);
	EXPECT_FLOAT_EQ(goal.maxDistance, 50.0f);

	RunUntilStill(pDoor, {pDoor});
	EXPECT_TRUE(pDoor->IsDoorOpen());
	EXPECT_EQ(pNPC->GetOpeningDoor(), nullptr);
}
} // namespace
