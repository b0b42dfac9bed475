/*
 * Moves a player through ducks, jumps, swims and landings, in two ways. Move() runs whole
 * commands, for behaviour that needs time to pass. Bind() fills the move record from the player
 * and then lets one step, such as TryJump or HandleLanding, run alone; the player's state, buttons
 * and input must be set before it, because the record is a copy. Bind() does no ground check, so
 * the jump and landing tests that use it set the ground entity by hand.
 */
#include "movementtestfixture.h"

#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include <algorithm>

namespace
{
using JumpDuckTest = MovementTest;

TEST_F(JumpDuckTest, DuckingOnTheGroundTakesFourTenthsOfASecond)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	// Puts the player on the ground first; in the air the duck would finish at once.
	Move();
	m_nButtons = BUTTON_DUCK;
	// 0.4 s are 26.7 ticks: the duck completes on the tick that passes them.
	Move(27);
	// 27 ticks are 0.405 s, yet the duck isn't done: it takes one command more than the time alone
	// suggests.
	EXPECT_FALSE(m_pPlayer->m_Local.m_bDucked);
	EXPECT_LT(m_pPlayer->m_vecViewOffset.z, 64.0f);
	Move();
	EXPECT_TRUE(m_pPlayer->m_Local.m_bDucked);
	EXPECT_TRUE(m_pPlayer->GetFlags() & movement::FLAG_DUCKING);
	EXPECT_EQ(m_pPlayer->m_vecViewOffset.z, 28.0f);
	EXPECT_NEAR(Origin().z, 0.0f, 0.05f);
}

TEST_F(JumpDuckTest, DuckingInTheAirIsImmediateAndKeepsTheHeadInPlace)
{
	World(Floor());
	Place(Vector(0, 0, 200));
	m_nButtons = BUTTON_DUCK;
	Move();
	EXPECT_TRUE(m_pPlayer->m_Local.m_bDucked);
	// The origin is at the feet, so ducking with the head in place raises it by 32; 0.1 leaves
	// room for the first tick's fall.
	EXPECT_NEAR(Origin().z, 200.0f + 32.0f, 0.1f);
}

TEST_F(JumpDuckTest, ReleasingDuckUnderALowCeilingStaysDucked)
{
	World(Floor() + "{ box ( -256 -256 40 ) ( 256 256 64 ) }");
	// The ceiling at 40 is too low for the standing box of 64. Flag, m_bDucked and view offset are
	// set together below, as a finished duck leaves them.
	Place(Vector(0, 0, 1));
	m_pPlayer->AddFlag(movement::FLAG_DUCKING);
	m_pPlayer->m_Local.m_bDucked = true;
	m_pPlayer->SetViewOffset(Vector(0, 0, 28));
	m_nButtons = BUTTON_DUCK;
	Move(2);
	m_nButtons = 0;
	Move(30);
	EXPECT_TRUE(m_pPlayer->m_Local.m_bDucked);
	EXPECT_EQ(m_pPlayer->m_Local.m_flDucktime, 1000.0f) << "the unduck waits for room";
	EXPECT_EQ(m_pPlayer->m_vecViewOffset.z, 28.0f);
}

TEST_F(JumpDuckTest, HoldingJumpJumpsOnce)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	Move();
	m_nButtons = BUTTON_JUMP;
	Move();
	EXPECT_GT(m_pPlayer->GetAbsVelocity().z, 0.0f);
	EXPECT_EQ(m_Helper.m_Animations.front(), 2);
	Move(80);
	ASSERT_TRUE(OnGround());
	Move(5);
	EXPECT_TRUE(OnGround()) << "a held button does not jump again";
	m_nButtons = 0;
	Move(60);
	m_nButtons = BUTTON_JUMP;
	Move();
	EXPECT_FALSE(OnGround());
}

TEST_F(JumpDuckTest, ASinglePlayerJumpBoostsAlongTheView)
{
	struct Case
	{
		float forward;
		float expectedBoost;
	};
	const Case cases[] = {{320.0f, 160.0f}, {-320.0f, -160.0f}, {0.0f, 0.0f}};
	World(Floor());
	for (const Case &c : cases)
	{
		// Without this reset the jump before could refuse the next one, through the held button or
		// the recovery timer.
		Place(Vector(0, 0, 0));
		m_pPlayer->m_Local.m_nOldButtons = 0;
		m_pPlayer->m_Local.m_flDuckJumpTime = 0.0f;
		m_pPlayer->SetGroundEntity(m_pWorld);
		m_flForward = c.forward;
		m_nButtons = BUTTON_JUMP;
		PlayerMoveData &mv = Bind();
		ASSERT_TRUE(m_Movement.TryJump());
		EXPECT_NEAR(mv.m_vecVelocity.x, c.expectedBoost, 0.01f) << c.forward;
		// 160 - 300 * 0.015 = 155.5: the jump step takes the 4.5 off in the same call.
		EXPECT_NEAR(mv.m_vecVelocity.z, 160.0f - 300.0f * TICK, 0.01f);
		EXPECT_EQ(m_pPlayer->m_Local.m_flJumpTime, 700.0f);
	}
}

TEST_F(JumpDuckTest, JumpsAreRefusedWhileUnduckingOrRecoveringFromACrouchJump)
{
	World(Floor());
	struct Case
	{
		bool ducking;
		float duckJumpTime;
		bool jumps;
	};
	// All three players are ducked; what refuses the jump is a duck still in motion or a recovery
	// timer above 0, not the ducked state itself.
	const Case cases[] = {{true, 0.0f, false}, {false, 50.0f, false}, {false, 0.0f, true}};
	for (const Case &c : cases)
	{
		Place(Vector(0, 0, 0));
		m_pPlayer->SetGroundEntity(m_pWorld);
		m_pPlayer->AddFlag(movement::FLAG_DUCKING);
		m_pPlayer->m_Local.m_bDucked = true;
		m_pPlayer->m_Local.m_bDucking = c.ducking;
		m_pPlayer->m_Local.m_flDuckJumpTime = c.duckJumpTime;
		m_pPlayer->m_Local.m_nOldButtons = 0;
		m_nButtons = BUTTON_JUMP;
		Bind();
		EXPECT_EQ(m_Movement.TryJump(), c.jumps) << c.ducking << " " << c.duckJumpTime;
	}
}

TEST_F(JumpDuckTest, ACrouchJumpCrouchesInTheAirAndRecoversOnLanding)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	Move();
	m_nButtons = BUTTON_JUMP;
	Move();
	const float takeOff = Origin().z;
	m_nButtons = 0;
	Move();
	EXPECT_TRUE(m_pPlayer->m_Local.m_bDucked) << "crouched without the duck button";
	// Crouching in the air lifts the origin by 32, so a rise of 30 in one tick can't come from the
	// jump alone: at about 155 units a second that gives 2.
	EXPECT_GT(Origin().z, takeOff + 30.0f);

	// The crouch ends on the first move that finds room to stand within 36
	// units below; the recovery then lasts 200 x (1 - fraction) ms.
	int moves = 0;
	while (m_pPlayer->m_Local.m_bDucked && moves < 100)
	{
		Move();
		++moves;
	}
	ASSERT_FALSE(m_pPlayer->m_Local.m_bDucked);
	const float recovery = m_pPlayer->m_Local.m_flDuckJumpTime;
	EXPECT_GT(recovery, 800.0f);
	EXPECT_LE(recovery, 1000.0f);
	EXPECT_LT(m_pPlayer->m_vecViewOffset.z, 64.0f);
	m_nButtons = BUTTON_JUMP;
	Bind();
	// The crouch may have ended while still in the air. Putting the player on the ground leaves
	// the recovery as the reason for the refusal.
	m_pPlayer->SetGroundEntity(m_pWorld);
	EXPECT_FALSE(m_Movement.TryJump()) << "no jump during the recovery";
}

TEST_F(JumpDuckTest, JumpingInWaterSwimsUpAtTheLiquidsSpeed)
{
	struct Case
	{
		const char *contents;
		float speed;
	};
	const Case cases[] = {{"water", 100.0f}, {"slime", 80.0f}};
	for (const Case &c : cases)
	{
		// Liquid up to 40 covers the feet and the middle of the 64-high player but not the eyes at
		// 64, which is water level 2.
		World(Floor() + "{ box ( -256 -256 0 ) ( 256 256 40 ) contents " + c.contents + " }");
		Place(Vector(0, 0, 0));
		// The clock stands still in this test, so a sound time left by the first case would
		// silence the second.
		m_pPlayer->m_flSwimSoundTime = 0.0f;
		m_Helper.m_Sounds.clear();
		m_nButtons = BUTTON_JUMP;
		PlayerMoveData &mv = Bind();
		m_Movement.UpdateWaterLevel();
		ASSERT_EQ(m_pPlayer->m_nWaterLevel, 2);
		EXPECT_FALSE(m_Movement.TryJump());
		EXPECT_EQ(mv.m_vecVelocity.z, c.speed) << c.contents;
		EXPECT_FALSE(m_Movement.TryJump());
		EXPECT_EQ(m_Helper.CountSounds("Player.Swim"), 1) << "at most once a second";
	}
}

class LandingTest : public JumpDuckTest
{
protected:
	void SetUp() override
	{
		JumpDuckTest::SetUp();
		m_pRules = new CSingleplayRules;
		m_pPlayer->m_takedamage = 2;
		World(Floor());
	}
	void TearDown() override
	{
		delete m_pRules;
		JumpDuckTest::TearDown();
	}
	// Lands the player at the fall speed.
	void Land(float fallSpeed)
	{
		Place(Vector(0, 0, 0));
		m_pPlayer->SetGroundEntity(m_pWorld);
		m_pPlayer->m_Local.m_flFallVelocity = fallSpeed;
		m_pPlayer->m_StepVolumes.clear();
		Bind();
		m_Movement.HandleLanding();
	}
	CGameRules *m_pRules = nullptr;
};

TEST_F(LandingTest, FallSpeedChoosesTheLandingVolumeAndDamage)
{
	struct Case
	{
		float fallSpeed;
		float volume; // 0: no step sound
		bool damaged;
	};
	// 526.5 still lands unharmed; a tenth more brings the damage call and the full volume. The
	// step sound sets in somewhere between 300 and 303.
	const Case cases[] = {
		{300.0f, 0.0f, false},
		{303.0f, 0.85f, false},
		{526.5f, 0.85f, false},
		{526.6f, 1.0f, true},
		{900.0f, 1.0f, true},
	};
	for (const Case &c : cases)
	{
		m_pPlayer->SetHealth(100);
		m_Helper.m_nFallDamageCalls = 0;
		Land(c.fallSpeed);
		if (c.volume == 0.0f)
			EXPECT_TRUE(m_pPlayer->m_StepVolumes.empty()) << c.fallSpeed;
		else
			EXPECT_EQ(m_pPlayer->m_StepVolumes, std::vector<float>{c.volume}) << c.fallSpeed;
		EXPECT_EQ(m_Helper.m_nFallDamageCalls, c.damaged ? 1 : 0) << c.fallSpeed;
		// 900 costs 94 health; 526.6 only a fraction of a point.
		EXPECT_EQ(m_pPlayer->GetHealth(), c.fallSpeed == 900.0f ? 6 : 100) << c.fallSpeed;
		EXPECT_EQ(m_pPlayer->m_Local.m_flFallVelocity, 0.0f);
	}
}

TEST_F(LandingTest, TheLandingPunchRollsWithTheFallAndBoundsThePitchAt8)
{
	struct Case
	{
		float fallSpeed;
		float pitch; // before the landing
		float roll;
		float pitchAfter;
	};
	// The roll is the fall speed times 0.013, so 400 gives 5.2. The pitch is cut from 12 to 8,
	// while 3 and -12 stay: the bound is on the upper side alone. These speeds are below the 526.5
	// where damage starts, so nothing is taken off first.
	const Case cases[] = {
		{400.0f, 12.0f, 5.2f, 8.0f},
		{500.0f, 3.0f, 6.5f, 3.0f},
		{520.0f, -12.0f, 6.76f, -12.0f},
	};
	for (const Case &c : cases)
	{
		m_pPlayer->m_Local.m_vecPunchAngle = Vector(c.pitch, 0, 0);
		Land(c.fallSpeed);
		EXPECT_NEAR(m_pPlayer->m_Local.m_vecPunchAngle.z, c.roll, 1e-3f) << c.fallSpeed;
		EXPECT_EQ(m_pPlayer->m_Local.m_vecPunchAngle.x, c.pitchAfter) << c.fallSpeed;
	}
	// Fall damage lowers the fall speed by 526.5 before the punch reads it; the roll has no bound.
	m_pPlayer->SetHealth(1000);
	Land(1200.0f);
	// 673.5 * 0.013 is about 8.76, more than the 8 the pitch is held to.
	EXPECT_NEAR(m_pPlayer->m_Local.m_vecPunchAngle.z, (1200.0f - 526.5f) * 0.013f, 1e-3f);
}

TEST_F(LandingTest, AFatalFallFadesTheScreenAndPlaysTheFallSound)
{
	m_pPlayer->SetHealth(10);
	Land(1200.0f);
	EXPECT_LE(m_pPlayer->GetHealth(), 0);
	EXPECT_EQ(m_Helper.CountSounds("Player.FallDamage"), 1);
	EXPECT_TRUE(std::find(m_Helper.m_Animations.begin(), m_Helper.m_Animations.end(), 1) ==
				m_Helper.m_Animations.end())
		<< "no landing animation for the dead";
}
} // namespace

namespace
{
TEST_F(JumpDuckTest, SwimmingAgainstALowLedgeJumpsOutOfTheWater)
{
	struct Case
	{
		float ledgeTop;
		bool jumps;
	};
	// The player's eyes probe at 72: a ledge below them can be climbed.
	const Case cases[] = {{48.0f, true}, {100.0f, false}};
	for (const Case &c : cases)
	{
		World(Floor() + "{ box ( -256 -256 0 ) ( 40 256 40 ) contents water } { box ( 40 -256 0 ) ( 256 256 " +
			  std::to_string(c.ledgeTop) + " ) }");
		// The player's front is at 20 + 12 = 32, 8 units short of the wall at 40.
		Place(Vector(20, 0, 1));
		// A water jump in the case before leaves its timer and flag set, which would spoil the
		// checks of the second case.
		m_pPlayer->m_flWaterJumpTime = 0.0f;
		m_pPlayer->RemoveFlag(movement::FLAG_WATERJUMP);
		m_flForward = 100.0f;
		PlayerMoveData &mv = Bind();
		m_Movement.UpdateWaterLevel();
		ASSERT_EQ(m_pPlayer->m_nWaterLevel, 2);
		m_Movement.TestWaterJump();
		EXPECT_EQ(m_pPlayer->m_flWaterJumpTime == 2000.0f, c.jumps) << c.ledgeTop;
		EXPECT_EQ(mv.m_vecVelocity.z == 256.0f, c.jumps) << c.ledgeTop;
		EXPECT_EQ((m_pPlayer->GetFlags() & movement::FLAG_WATERJUMP) != 0, c.jumps) << c.ledgeTop;
		EXPECT_NEAR(m_pPlayer->m_vecWaterJumpVel.x, 50.0f, 0.01f) << "pushed back from the wall";
	}
}
} // namespace
