/*
 * Pins the numbers of walking: acceleration and friction per tick, steps, sliding along walls and
 * into corners, velocity limits, plane clipping and gravity. Whole ticks through Move test the
 * combined result. SlideMove and ClampVelocity are called directly on a bound record, so that
 * friction and acceleration can't blur the expected values. The entity code's RepairVelocity is
 * held to the player's clamp, so a change to one of them needs the same change in the other.
 */
#include "movementtestfixture.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/simulation/flymath.h"
#include "ostrum1/convar/convar.h"

#include <cmath>

namespace
{
using WalkTest = MovementTest;

TEST_F(WalkTest, WalkingFromRestGainsSpeedTickByTickUpToTheLimit)
{
	World(Floor());
	Place(Vector(0, 0, 0));
	Move();
	m_flForward = 320.0f;
	// Each tick first applies friction, then adds 48. Up to 100 friction takes a fixed 6: 48 - 6 +
	// 48 = 90. Above that it takes 6 percent of the speed: 132 - 7.92 + 48 = 172.08.
	const float expected[] = {48.0f, 90.0f, 132.0f, 172.08f, 209.7552f};
	for (float speed : expected)
	{
		Move();
		EXPECT_NEAR(Speed2D(), speed, 0.01f);
	}
	Move(40);
	EXPECT_NEAR(Speed2D(), 320.0f, 0.01f);
	EXPECT_TRUE(OnGround());
}

TEST_F(WalkTest, FrictionStopsAPlayerWithoutInput)
{
	World(Floor());
	Place(Vector(0, 0, 0), Vector(50, 0, 0));
	Move();
	// Below the stopping speed friction takes 100 x 4 x 0.015 = 6 per move.
	EXPECT_NEAR(Speed2D(), 44.0f, 0.01f);
	// Seven moves of 6 bring 44 down to 2, and the eighth ends at zero instead of turning the
	// player backwards.
	Move(8);
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(0, 0, 0)) << "below 1 unit per second the velocity is zero";
}

TEST_F(WalkTest, StepsUpToTheStepSizeAreClimbedOnlyWithAutoMovement)
{
	struct Case
	{
		float stepHeight;
		bool autoMovement;
		bool climbed;
	};
	// 18 is the highest step still climbed, 19 is already a wall.
	const Case cases[] = {{18.0f, true, true}, {19.0f, true, false}, {18.0f, false, false}};
	for (const Case &c : cases)
	{
		World(Floor() + "{ box ( 32 -256 0 ) ( 256 256 " + std::to_string(c.stepHeight) + " ) }");
		Place(Vector(0, 0, 0));
		m_pPlayer->m_Local.m_bAllowAutoMovement = c.autoMovement;
		m_flForward = 320.0f;
		Move(30);
		EXPECT_EQ(Origin().z > 17.0f, c.climbed) << c.stepHeight << " " << c.autoMovement;
		// At x 44 the back of the hull, 12 behind the origin, has passed the step's edge at 32, so
		// the player stands wholly on top.
		EXPECT_EQ(Origin().x > 44.0f, c.climbed) << c.stepHeight << " " << c.autoMovement;
	}
}

TEST_F(WalkTest, AWallAt45DegreesKeepsTheTangentialPart)
{
	World(Floor() + "{ box ( 40 -512 0 ) ( 512 512 128 ) }");
	Place(Vector(0, 0, 0), Vector(300, 300, 0));
	m_angView.y = 45.0f;
	m_flForward = 320.0f;
	Move(20);
	// The wall at 40 stops the hull's front, 12 ahead of the origin, while y keeps growing.
	EXPECT_NEAR(Origin().x, 28.0f, 0.05f);
	EXPECT_GT(Origin().y, 60.0f);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().x, 0.0f, 0.01f);
}

TEST_F(WalkTest, TwoPlanesGuideThePlayerAlongTheirCreaseAndThreeStopIt)
{
	struct Case
	{
		Vector velocity;
		Vector expected;
	};
	// A player resting in the corner of the floor, a wall at x 40 and a wall at
	// y 40 (traces keep 1/32 unit off surfaces).
	const Case cases[] = {
		{Vector(100, -50, -100), Vector(0, -50, 0)},
		{Vector(100, 100, -100), Vector(0, 0, 0)},
	};
	World(Floor() + "{ box ( 40 -512 0 ) ( 512 512 128 ) } { box ( -512 40 0 ) ( 40 512 128 ) }");
	for (const Case &c : cases)
	{
		const float gap = 1.0f / 32.0f;
		Place(Vector(28 - gap, 28 - gap, gap));
		m_pPlayer->SetGroundEntity(m_pWorld);
		PlayerMoveData &mv = Bind();
		mv.m_vecVelocity = c.velocity;
		m_Movement.SlideMove(nullptr, nullptr);
		EXPECT_NEAR(mv.m_vecVelocity.x, c.expected.x, 0.01f);
		EXPECT_NEAR(mv.m_vecVelocity.y, c.expected.y, 0.01f);
		EXPECT_NEAR(mv.m_vecVelocity.z, c.expected.z, 0.01f);
	}
}

TEST_F(WalkTest, VelocityComponentsAreClampedAndRepaired)
{
	struct Case
	{
		float in;
		float out;
	};
	// A value of exactly 3500 stays. NaN and infinity become 0 rather than the limit, as they give
	// no usable speed.
	const Case cases[] = {{4000.0f, 3500.0f}, {-4000.0f, -3500.0f}, {3500.0f, 3500.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
	World(Floor());
	for (const Case &c : cases)
	{
		PlayerMoveData &mv = Bind();
		mv.m_vecVelocity = Vector(c.in, 0, 0);
		m_Movement.ClampVelocity();
		EXPECT_EQ(mv.m_vecVelocity.x, c.out) << c.in;
	}
	PlayerMoveData &mv = Bind();
	mv.m_vecOrigin = Vector(0, NAN, 0);
	m_Movement.ClampVelocity();
	// This also rules out a remaining NaN, which never equals anything.
	EXPECT_EQ(mv.m_vecOrigin.y, 0.0f);
}

// No expected values are listed, as only agreement counts. With a cap of -100 a speed of 0 is both
// above the cap and below its negation, so the order of the two comparisons decides the result and
// must match in both functions. Comparisons with a NaN cap are false.
TEST_F(WalkTest, EntityVelocityCapGivesWhatThePlayerCapGivesForAnyCap)
{
	struct Case
	{
		const char *cap;
		float in;
	};
	// Negative and undefined caps come from the console like any other.
	const Case cases[] = {{"3500", 4000.0f}, {"3500", -4000.0f}, {"3500", 20.0f}, {"-100", 0.0f},
						  {"-100", 50.0f},   {"-100", -500.0f},  {"-100", 500.0f}, {"nan", 7.0f}};
	World(Floor());
	for (const Case &c : cases)
	{
		sv_maxvelocity.SetValue(c.cap);
		PlayerMoveData &mv = Bind();
		mv.m_vecVelocity = Vector(c.in, 0, 0);
		m_Movement.ClampVelocity();
		Vector velocity(c.in, 0, 0);
		Vector origin(0, 0, 0);
		RepairVelocity(velocity, origin, sv_maxvelocity.GetFloat(), "test");
		EXPECT_EQ(velocity.x, mv.m_vecVelocity.x) << c.cap << " " << c.in;
	}
	// The console variable is shared with other tests, so the usual limit is put back.
	sv_maxvelocity.SetValue("3500");
}

TEST_F(WalkTest, ClipToPlaneReportsFloorsAndWalls)
{
	Vector out;
	// Clipping takes out the part along the normal: (100, 0, -100) has -100 along (0, 0, 1), which
	// leaves (100, 0, 0).
	EXPECT_EQ(CGameMovement::ClipToPlane(Vector(100, 0, -100), Vector(0, 0, 1), out, 1.0f), movement::BLOCKED_FLOOR);
	EXPECT_EQ(out, Vector(100, 0, 0));
	EXPECT_EQ(CGameMovement::ClipToPlane(Vector(100, 50, 0), Vector(-1, 0, 0), out, 1.0f), movement::BLOCKED_WALL);
	EXPECT_EQ(out, Vector(0, 50, 0));
	// A ceiling is neither floor nor wall, so no flag is set.
	EXPECT_EQ(CGameMovement::ClipToPlane(Vector(0, 0, 100), Vector(0, 0, -1), out, 1.0f), 0);
	EXPECT_EQ(CGameMovement::ClipToPlane(Vector(0.05f, 0, -10), Vector(0, 0, 1), out, 1.0f), movement::BLOCKED_FLOOR);
	EXPECT_EQ(out, Vector(0, 0, 0)) << "components below 0.1 become 0";
}

TEST_F(WalkTest, FallingPlayersGainSpeedFromGravity)
{
	World(Floor());
	Place(Vector(0, 0, 500));
	Move(10);
	// 600 x 0.015 x 10 = 90 downwards. The fall covers only about 7 of the 500 units, so the floor
	// can't interfere.
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, -600.0f * TICK * 10, 0.01f);
	EXPECT_FALSE(OnGround());
}
} // namespace
