/*
 * Exercises the parts of the shared game movement that surround the actual walking: view punch and
 * roll, input limits, the choice of ground, getting unstuck, and water. A test builds a level from
 * text with World, puts the player in it with Place, and sets inputs and view as fixture members.
 * Bind or Record then turns these into a move record. Some tests go on to call a single movement
 * step and read the record, while others run whole ticks with Move and read the player. Console
 * variables, the clock and the surface property pointer are shared globals, so a value changed
 * here outlasts the line that set it.
 */
#include "movementtestfixture.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"

#include <climits>
#include <cmath>

namespace
{
using FrameTest = MovementTest;

// Surface properties where every surface is metal ('M').
class CMetalSurfaces final : public IQPhysicsSurfaceProps
{
public:
	CMetalSurfaces() { m_Metal.m_nGameMaterial = 'M'; }
	int SurfacePropCount() const override { return 1; }
	int GetSurfaceIndex(const char *) const override { return 0; }
	const char *GetPropName(int) const override { return "metal"; }
	void GetPhysicsProperties(int, float *, float *, float *, float *) const override {}
	int ParseSurfaceData(const char *, const char *) override { return 0; }
	// The pointer leads into this object, so it may be used only while the object lives.
	const surfaceprops_t *GetSurfaceData(int) const override { return &m_Metal; }
	const char *GetString(unsigned short) const override { return ""; }
	void SetWorldMaterialTable(const int *, int) override {}
	void GetWorldMaterialTable(int *, int) const override {}

private:
	surfaceprops_t m_Metal{};
};

TEST_F(FrameTest, TheGameMovementIsRegisteredUnderItsInterfaceName)
{
	auto *pMovement = static_cast<IGameMovement *>(CreateInterface(INTERFACENAME_GAMEMOVEMENT, nullptr));
	ASSERT_NE(pMovement, nullptr);
	EXPECT_EQ(pMovement, g_pGameMovement);
	EXPECT_EQ(pMovement->GetHullMaxs(true), Vector(12, 12, 32));
	EXPECT_EQ(pMovement->GetEyeOffset(false), Vector(0, 0, 64));
}

TEST_F(FrameTest, ChecksComeAtTheirPeriods)
{
	EXPECT_EQ(m_Movement.GetCheckPeriod(movement::CHECK_GROUND), 20);
	EXPECT_EQ(m_Movement.GetCheckPeriod(movement::CHECK_STUCK), 26);
	EXPECT_EQ(m_Movement.GetCheckPeriod(movement::CHECK_LADDER), 13);
	// 7 can't be one of the three checks above, since each of them has another period. A check
	// without a period of its own gets 1.
	EXPECT_EQ(m_Movement.GetCheckPeriod(7), 1);
}

// The bounds are 89 for pitch and roll and 179 for yaw, the same on both sides of zero. The last
// row lies within them and must come through unchanged.
TEST_F(FrameTest, PunchDecaysAndIsClampedPerAxis)
{
	struct Case
	{
		Vector punch;
		Vector expected;
	};
	const Case cases[] = {
		{Vector(100, 0, 0), Vector(89, 0, 0)},
		{Vector(-100, 0, 0), Vector(-89, 0, 0)},
		{Vector(0, 200, 0), Vector(0, 179, 0)},
		{Vector(0, -200, 0), Vector(0, -179, 0)},
		{Vector(0, 0, 95), Vector(0, 0, 89)},
		{Vector(10, 20, 30), Vector(10, 20, 30)},
	};
	World(Floor());
	for (const Case &c : cases)
	{
		m_pPlayer->m_Local.m_vecPunchAngle = c.punch;
		// The rows share one player. A punch velocity left by an earlier row could move the angle,
		// so each row starts from zero.
		m_pPlayer->m_Local.m_vecPunchAngleVel.Init();
		Bind();
		m_Movement.DecayPunch();
		EXPECT_EQ(m_pPlayer->m_Local.m_vecPunchAngle, c.expected) << c.punch.x << " " << c.punch.y << " " << c.punch.z;
	}
}

// Below the reference speed the roll is a share of the full angle: 100 / 200 x 4 = 2, with the
// sign telling the side. At 300 the share would be 6, so the result stops at 4.
TEST_F(FrameTest, ViewRollGrowsWithSideSpeedUpToTheRollAngle)
{
	World(Floor());
	Bind();
	const QAngle ahead(0, 0, 0);
	// The right vector of yaw 0 points along -y.
	EXPECT_FLOAT_EQ(m_Movement.ComputeViewRoll(ahead, Vector(0, -100, 0), 4.0f, 200.0f), 2.0f);
	EXPECT_FLOAT_EQ(m_Movement.ComputeViewRoll(ahead, Vector(0, 100, 0), 4.0f, 200.0f), -2.0f);
	EXPECT_FLOAT_EQ(m_Movement.ComputeViewRoll(ahead, Vector(0, -300, 0), 4.0f, 200.0f), 4.0f);
}

// The limit applies to the length of both inputs together: 300 and 400 make 500, so both are
// multiplied by 320 / 500 and become 192 and 256. An input exactly at the limit must stay bit for
// bit the same, hence the exact comparison at the end.
TEST_F(FrameTest, InputsAboveTheSpeedLimitAreScaledToIt)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	m_flForward = 300.0f;
	m_flSide = 400.0f;
	PlayerMoveData &mv = Bind();
	// The limit belongs to the record, not to the fixture's inputs, so it is set after Bind has
	// handed the record out.
	mv.m_flSpeedLimit = 320.0f;
	m_Movement.PrepareMoveParameters();
	EXPECT_FLOAT_EQ(std::sqrt(mv.m_flForwardInput * mv.m_flForwardInput + mv.m_flSideInput * mv.m_flSideInput), 320.0f);

	m_flForward = 320.0f;
	m_flSide = 0.0f;
	PlayerMoveData &exact = Bind();
	exact.m_flSpeedLimit = 320.0f;
	m_Movement.PrepareMoveParameters();
	EXPECT_EQ(exact.m_flForwardInput, 320.0f);
}

// Both halves use the same ducked player with an input of 90. With the speed button it stays 90,
// without the button ducking cuts it to a third, 30.
TEST_F(FrameTest, TheSpeedButtonKeepsTheInputsButSkipsTheDuckedSlowdown)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	Move();
	m_pPlayer->AddFlag(movement::FLAG_DUCKING);
	m_pPlayer->m_Local.m_bDucked = true;
	m_pPlayer->m_Local.m_bDucking = true;
	m_flForward = 90.0f;
	m_nButtons = BUTTON_SPEED;
	PlayerMoveData &mv = Bind();
	mv.m_flSpeedLimit = 320.0f;
	m_Movement.PrepareMoveParameters();
	m_Movement.SlowDuckedMovement();
	EXPECT_EQ(mv.m_flForwardInput, 90.0f);

	m_nButtons = 0;
	// A second movement object keeps whatever the first one remembers from its calls out of this
	// half. PrepareMoveParameters isn't called here, so the 30 comes from SlowDuckedMovement
	// alone.
	CTestableMovement fresh;
	PlayerMoveData slow = Record();
	fresh.Bind(m_pPlayer, &slow);
	fresh.SlowDuckedMovement();
	EXPECT_FLOAT_EQ(slow.m_flForwardInput, 30.0f);
}

TEST_F(FrameTest, LaggedMovementScalesTheMoveAndRestoresTheFrameTime)
{
	World(Floor());
	Place(Vector(0, 0, 0), Vector(200, 0, 0));
	// Without friction the speed stays 200 for the whole move, so the distance depends on the time
	// alone: 200 x 0.015 x 0.5 = 1.5 units.
	sv_friction.SetValue("0");
	m_pPlayer->m_flLaggedMovementValue = 0.5f;
	Move();
	sv_friction.SetValue("4");
	EXPECT_NEAR(Origin().x, 200.0f * TICK * 0.5f, 1e-3f);
	// The shortened frame time may last only for the player's own move; other users of the globals
	// must find the full tick again.
	EXPECT_FLOAT_EQ(m_Globals.m_flFrameTime, TICK);
}

TEST_F(FrameTest, RisingFasterThan140LeavesTheGround)
{
	struct Case
	{
		float verticalSpeed;
		bool grounded;
	};
	// 140 itself still counts as grounded, so the limit is exclusive. The row with 0 comes after
	// the one that left the ground and shows that the same player can land again.
	const Case cases[] = {{140.0f, true}, {141.0f, false}, {0.0f, true}};
	World(Floor());
	for (const Case &c : cases)
	{
		Place(Vector(0, 0, 0), Vector(0, 0, c.verticalSpeed));
		PlayerMoveData &mv = Bind();
		mv.m_vecVelocity.z = c.verticalSpeed;
		m_Movement.ClassifyPosition();
		EXPECT_EQ(OnGround(), c.grounded) << c.verticalSpeed;
	}
}

TEST_F(FrameTest, EachMoveTellsTheSurfaceTriggersOfANewGroundMaterial)
{
	CMetalSurfaces surfaces;
	IQPhysicsSurfaceProps *pPrevious = g_pPhysicsSurfaceProps;
	// Gives the floor the material 'M', so that a report about it can be told from the 0 reported
	// in the air.
	g_pPhysicsSurfaceProps = &surfaces;
	World(Floor());
	Place(Vector(0, 0, 0));
	Bind();
	m_Movement.ClassifyPosition();
	ASSERT_TRUE(OnGround());
	ASSERT_EQ(m_Helper.m_MaterialReports.size(), 1u) << "the floor's material on the first move";
	EXPECT_NE(m_Helper.m_MaterialReports[0], 0);
	// A report is sent when the material changes, not on each call, so the count stays at 1.
	m_Movement.ClassifyPosition();
	EXPECT_EQ(m_Helper.m_MaterialReports.size(), 1u) << "the same ground again";
	Place(Vector(0, 0, 100));
	Bind();
	m_Movement.ClassifyPosition();
	// The helper collects reports over the whole test, so the list shows both changes in order:
	// onto metal, then onto nothing.
	EXPECT_EQ(m_Helper.m_MaterialReports, (std::vector<char>{'M', 0})) << "in the air";
	g_pPhysicsSurfaceProps = pPrevious;
}

TEST_F(FrameTest, ASlopeIsGroundFromNormal07)
{
	// Planes whose normal z is just above and just below 0.7.
	struct Case
	{
		float normalZ;
		bool grounded;
	};
	const Case cases[] = {{0.71f, true}, {0.69f, false}};
	for (const Case &c : cases)
	{
		// Completes a unit normal from its z part. For 0.71 this gives about 0.704.
		const float nx = std::sqrt(1.0f - c.normalZ * c.normalZ);
		World("{ box ( -512 -512 -512 ) ( 512 512 512 ) plane ( " + std::to_string(-nx) + " 0 " +
			  std::to_string(c.normalZ) + " ) 0 }");
		// Above the slope where the hull's lowest corner meets it.
		const float height = 12.0f * nx / c.normalZ + 1.0f;
		// The slope rises towards +x, so the hull's edge at x 12 meets it first. For 0.71 the
		// surface there is about 11.9 high, and the extra unit starts the hull clear of it at
		// about 12.9.
		Place(Vector(0, 0, height));
		// Clears the ground found by the previous row, so that a leftover can't pass for this
		// row's result.
		m_pPlayer->SetGroundEntity(nullptr);
		Bind();
		m_Movement.ClassifyPosition();
		EXPECT_EQ(OnGround(), c.grounded) << c.normalZ;
	}
}

TEST_F(FrameTest, OnlyAFreeCoarseStuckOffsetMovesThePlayerThere)
{
	struct Case
	{
		float depth;
		int firstOffset;
		int checks;
		Vector expectedOrigin;
	};
	// 0.1 deep: the third offset (0, 0, 0.125) is free, but a fine one leaves
	// the player where it is; 0.5 deep: (0, 0, 1) at entry 18 is free, still
	// below the coarse entries; from entry 35, (-2, -2, 1) is free and taken.
	const Case cases[] = {
		{0.1f, 0, 3, Vector(0, 0, -0.1f)},
		{0.5f, 0, 19, Vector(0, 0, -0.5f)},
		{0.5f, 35, 1, Vector(-2, -2, 0.5f)},
	};
	World(Floor());
	for (const Case &c : cases)
	{
		// With a new object per row, no state kept by the movement from an earlier row can delay
		// or shift the checks.
		CTestableMovement movement;
		m_pPlayer->m_StuckLast = c.firstOffset;
		Place(Vector(0, 0, -c.depth));
		PlayerMoveData mv = Record();
		movement.Bind(m_pPlayer, &mv);
		int checks = 0;
		bool stuck = true;
		// The table has 54 entries, so 60 checks are enough for a full round, and a player who
		// never gets free still ends the loop.
		while (stuck && checks < 60)
		{
			// A step of 0.06 s is longer than the 0.05 s wait between checks, so each call really
			// tries one offset.
			m_Globals.m_flCurTime += 0.06f;
			stuck = movement.ResolveStuck();
			++checks;
		}
		EXPECT_FALSE(stuck);
		EXPECT_EQ(checks, c.checks) << c.depth;
		EXPECT_NEAR(mv.m_vecOrigin.x, c.expectedOrigin.x, 1e-4f) << c.depth;
		EXPECT_NEAR(mv.m_vecOrigin.y, c.expectedOrigin.y, 1e-4f) << c.depth;
		EXPECT_NEAR(mv.m_vecOrigin.z, c.expectedOrigin.z, 1e-4f) << c.depth;
		// Getting free resets the count, so the next time stuck starts at the first entry.
		EXPECT_EQ(m_pPlayer->m_StuckLast, 0);
	}
}

// The count is saved with the player and may come back as any int. Adding one to the largest int
// overflows, and the C++ remainder of a negative number is negative: -55 % 54 is -1, which has to
// become 53. Each odd count is therefore compared with a walk from the entry it should equal.
TEST_F(FrameTest, ARestoredNudgeCountWalksTheTableFromItsPlaceModuloTheTable)
{
	struct Walk
	{
		int checks;
		Vector origin;
		int countAfter;
	};
	// 3 units deep only the lifts of 6 are free: entry 19 (a fine one, which
	// leaves the player where it is) and the coarse entries 44 .. 52.
	const auto walkFrom = [this](int count) {
		CTestableMovement movement;
		m_pPlayer->m_StuckLast = count;
		Place(Vector(0, 0, -3.0f));
		PlayerMoveData mv = Record();
		movement.Bind(m_pPlayer, &mv);
		Walk walk{0, Vector(0, 0, 0), 0};
		bool stuck = true;
		while (stuck && walk.checks < 60)
		{
			m_Globals.m_flCurTime += 0.06f;
			stuck = movement.ResolveStuck();
			++walk.checks;
		}
		walk.origin = mv.m_vecOrigin;
		walk.countAfter = m_pPlayer->m_StuckLast;
		return walk;
	};
	struct Case
	{
		int restored;
		int entry; // the restored count modulo the table's 54 entries
	};
	// The largest int is entry 37: the walk reaches the coarse lifts at 44
	// only past it. The least int is entry 16 and -1 entry 53 (the last).
	const Case cases[] = {
		{INT_MAX, 37}, {INT_MAX - 3, 34}, {INT_MIN, 16}, {INT_MIN + 5, 21}, {-1, 53}, {-55, 53}, {54 * 3 + 40, 40},
	};
	World(Floor());
	for (const Case &c : cases)
	{
		const Walk restored = walkFrom(c.restored);
		const Walk fromEntry = walkFrom(c.entry);
		EXPECT_EQ(restored.checks, fromEntry.checks) << c.restored;
		EXPECT_NEAR(restored.origin.x, fromEntry.origin.x, 1e-4f) << c.restored;
		EXPECT_NEAR(restored.origin.y, fromEntry.origin.y, 1e-4f) << c.restored;
		EXPECT_NEAR(restored.origin.z, fromEntry.origin.z, 1e-4f) << c.restored;
		EXPECT_EQ(restored.countAfter, 0) << c.restored;
	}
	const Walk fromLargest = walkFrom(INT_MAX);
	// Entry 44 is (-2, -2, 6), so the player ends at -3 + 6 = 3 above the floor.
	EXPECT_EQ(fromLargest.checks, 8) << "entries 37 .. 44";
	EXPECT_NEAR(fromLargest.origin.x, -2.0f, 1e-4f);
	EXPECT_NEAR(fromLargest.origin.y, -2.0f, 1e-4f);
	EXPECT_NEAR(fromLargest.origin.z, 3.0f, 1e-4f);
}

TEST_F(FrameTest, StuckChecksWaitAFifthOfATenthOfASecond)
{
	World(Floor());
	Place(Vector(0, 0, -0.5f));
	PlayerMoveData &mv = Bind();
	m_Globals.m_flCurTime = 2.0f;
	EXPECT_TRUE(m_Movement.ResolveStuck());
	EXPECT_EQ(m_pPlayer->m_StuckLast, 1);
	// Only 0.04 s after the first check. The player is still reported as stuck, but no further
	// offset is tried.
	m_Globals.m_flCurTime = 2.04f;
	EXPECT_TRUE(m_Movement.ResolveStuck());
	EXPECT_EQ(m_pPlayer->m_StuckLast, 1) << "no nudge within 0.05 s";
	EXPECT_FLOAT_EQ(mv.m_vecOrigin.z, -0.5f);
}

// From entry 26 the table is a grid of 27 offsets with y changing fastest, then x, then the height
// through 0, 1 and 6: heights begin at 26, 35 and 44. The stuck tests above rely on these
// positions.
TEST_F(FrameTest, StuckOffsetsFollowTheirTable)
{
	EXPECT_EQ(movement::StuckOffset(0), Vector(0, 0, -0.125f));
	EXPECT_EQ(movement::StuckOffset(9), Vector(-0.125f, -0.125f, -0.125f));
	EXPECT_EQ(movement::StuckOffset(16), Vector(0.125f, 0.125f, 0.125f));
	EXPECT_EQ(movement::StuckOffset(19), Vector(0, 0, 6));
	EXPECT_EQ(movement::StuckOffset(25), Vector(2, 0, 0));
	EXPECT_EQ(movement::StuckOffset(26), Vector(-2, -2, 0));
	EXPECT_EQ(movement::StuckOffset(27), Vector(-2, 0, 0));
	EXPECT_EQ(movement::StuckOffset(52), Vector(2, 2, 6));
	EXPECT_EQ(movement::StuckOffset(53), Vector(0, 0, 0));
}

TEST_F(FrameTest, EnteringAndLeavingWaterPlaysTheSwimSoundOnceEach)
{
	World(Floor() + "{ box ( 64 -256 0 ) ( 512 256 40 ) contents water }");
	Place(Vector(0, 0, 0));
	m_flForward = 320.0f;
	Move(25);
	ASSERT_GE(m_pPlayer->m_nWaterLevel, 1);
	EXPECT_EQ(m_Helper.CountSounds("Player.Swim"), 1);
	Move(10);
	EXPECT_EQ(m_Helper.CountSounds("Player.Swim"), 1) << "staying in water is silent";
	// Forward stays pressed, so turning round walks the player back out of the pool.
	m_angView.y = 180.0f;
	Move(50);
	ASSERT_EQ(m_pPlayer->m_nWaterLevel, 0);
	EXPECT_EQ(m_Helper.CountSounds("Player.Swim"), 2);
}

// Water 40 deep reaches the waist but not the eyes at 64, which makes level 2. The current goes
// into the base velocity, leaving the player's own velocity alone.
TEST_F(FrameTest, CurrentsPushAWaistDeepPlayer)
{
	World(Floor() + "{ box ( -256 -256 0 ) ( 256 256 40 ) contents water current_0 }");
	Place(Vector(0, 0, 0));
	Bind();
	EXPECT_TRUE(m_Movement.UpdateWaterLevel());
	EXPECT_EQ(m_pPlayer->m_nWaterLevel, 2);
	EXPECT_EQ(m_pPlayer->GetBaseVelocity(), Vector(100, 0, 0));
}

TEST_F(FrameTest, AnUnknownMoveTypeMovesNothing)
{
	World(Floor());
	Place(Vector(0, 0, 0), Vector(100, 0, 0));
	// The velocity of 100 would move the player 1.5 units in a tick if this type fell through to
	// walking.
	m_pPlayer->m_MoveType = MOVETYPE_PUSH;
	Move();
	EXPECT_EQ(Origin().x, 0.0f);
}
} // namespace
