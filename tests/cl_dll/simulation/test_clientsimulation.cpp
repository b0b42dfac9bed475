// Client entity simulation: once per tick, fly moves with and without gravity,
// the bounce and slide responses and when they come to rest, velocity repair,
// and unsupported move types.
#include "clientsimfixture.h"

#include "dlls/entities/movement/movementconvars.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <cmath>

namespace
{
using namespace clientsimtest;

// Tests drive one box either through PhysicsSimulate, which makes the whole move for a tick, or
// straight through ResolveFlyCollision with a hand-made trace, which tests the response to a hit
// without needing a move to cause it.
class ClientSimulationTest : public ClientSimTest
{
protected:
	// A floor trace at half the move, hitting the world.
	traceresult_t FloorHit(C_BaseEntity *pWorld)
	{
		// Value-initialised, so each field not set below is zero. Tests that need a wall or a
		// slope overwrite only the normal of the returned copy.
		traceresult_t trace{};
		trace.m_flFraction = 0.5f;
		trace.m_Plane.m_vecNormal = Vector(0, 0, 1);
		// The trace holds its entity under another pointer type, hence the cast. The resting tests
		// expect this same pointer back from GetGroundEntity.
		trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pWorld);
		return trace;
	}
};

TEST_F(ClientSimulationTest, SimulatesOncePerTick)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 100));
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->SetAbsVelocity(Vector(100, 0, 0));

	// 100 units per second over a 0.015 s tick is 1.5 units. The second call finds
	// m_nSimulationTick equal to the current tick and moves nothing; without that check x would be
	// 3.
	pEntity->PhysicsSimulate();
	pEntity->PhysicsSimulate();
	EXPECT_FLOAT_EQ(pEntity->GetAbsOrigin().x, 1.5f);
	EXPECT_EQ(pEntity->m_nSimulationTick, m_Globals.m_nTickCount);

	NextTick();
	pEntity->PhysicsSimulate();
	EXPECT_FLOAT_EQ(pEntity->GetAbsOrigin().x, 3.0f);

	// A stamp that differs from the current tick lets the entity move again without NextTick, from
	// 3.0 to 4.5.
	pEntity->m_nSimulationTick = -1;
	pEntity->PhysicsSimulate();
	EXPECT_FLOAT_EQ(pEntity->GetAbsOrigin().x, 4.5f);
}

TEST_F(ClientSimulationTest, GravityPullsFlyersWithGravityUnlessTheyFly)
{
	struct Case
	{
		int flags;
		float gravity;
		float fallPerTick;
	};
	// Speed gained downwards in one tick: a gravity of 800, for example, gives 800 * 0.015 = 12
	// units per second.
	const float fall = sv_gravity.GetFloat() * 0.015f;
	// A gravity scale of 0 stands for full gravity, not for none; 0.5 halves it. Only FL_FLY turns
	// the pull off.
	for (const Case &c : {Case{0, 0.0f, fall}, Case{0, 0.5f, fall * 0.5f}, Case{FL_FLY, 0.0f, 0.0f}})
	{
		const float expectedVz = -c.fallPerTick;
		C_TouchCounter *pEntity = Box(5, Vector(0, 0, 500));
		pEntity->SetMoveType(MOVETYPE_BALLISTIC);
		pEntity->m_fFlags = c.flags;
		pEntity->m_flGravity = c.gravity;
		pEntity->PhysicsSimulate();
		EXPECT_FLOAT_EQ(pEntity->GetAbsVelocity().z, expectedVz) << c.flags << " " << c.gravity;
		// The move uses the mean of the old and new speeds, hence the 0.5. From rest with a fall
		// of 12, z drops by 6 * 0.015 = 0.09.
		EXPECT_FLOAT_EQ(pEntity->GetAbsOrigin().z, 500.0f + expectedVz * 0.5f * 0.015f);
		ClientEntityList().Release();
	}
}

TEST_F(ClientSimulationTest, BounceComesToRestBelowThirtyUnitsPerSecond)
{
	struct Case
	{
		float speed;
		bool rests;
	};
	for (const Case &c : {Case{29.0f, true}, Case{31.0f, false}})
	{
		C_BaseEntity *pWorld = MakeWorld();
		C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
		pEntity->SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE);
		pEntity->m_flElasticity = 0.5f;
		// The velocity runs along the floor, so clipping against the normal takes nothing and only
		// the elasticity of 0.5 acts: 58 becomes 29 and rests, 62 becomes 31 and goes on.
		pEntity->SetAbsVelocity(Vector(c.speed * 2.0f, 0, 0));
		traceresult_t trace = FloorHit(pWorld);
		pEntity->ResolveFlyCollision(trace);
		if (c.rests)
		{
			EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(0, 0, 0));
			EXPECT_EQ(pEntity->GetGroundEntity(), pWorld);
			EXPECT_TRUE(pEntity->GetFlags() & FL_GROUNDED);
		}
		else
		{
			EXPECT_FLOAT_EQ(pEntity->GetAbsVelocity().x, c.speed);
			EXPECT_EQ(pEntity->GetGroundEntity(), nullptr);
			// A bouncer that keeps its speed is also moved on within the same call, so x has
			// already left 0.
			EXPECT_GT(pEntity->GetAbsOrigin().x, 0.0f);
		}
		ClientEntityList().Release();
	}
}

TEST_F(ClientSimulationTest, BounceOffAWallLosesSpeedOrStops)
{
	C_BaseEntity *pWorld = MakeWorld();
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	pEntity->SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_BOUNCE);
	pEntity->m_flElasticity = 0.5f;
	traceresult_t wall = FloorHit(pWorld);
	wall.m_Plane.m_vecNormal = Vector(-1, 0, 0);

	// Reflection turns 100 into -100 and the elasticity halves it to -50. The second hit would
	// leave -25, which is under the resting speed, so the box stops dead.
	pEntity->SetAbsVelocity(Vector(100, 0, 0));
	pEntity->ResolveFlyCollision(wall);
	EXPECT_FLOAT_EQ(pEntity->GetAbsVelocity().x, -50.0f);

	pEntity->SetAbsVelocity(Vector(50, 0, 0));
	pEntity->ResolveFlyCollision(wall);
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(0, 0, 0));
}

TEST_F(ClientSimulationTest, DroppedBouncerSettlesOnTheFloor)
{
	C_BaseEntity *pWorld = MakeWorld();
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 60));
	pEntity->SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE);
	pEntity->m_flElasticity = 0.5f;
	// The fixture's trace otherwise reports water on the way down, and entering it would halve the
	// fall.
	m_Trace.m_nWaterContents = 0;
	// The limit of 400 ticks, 6 seconds, makes a box that never settles fail the checks below
	// instead of hanging the run. NextTick has to come first, as a second simulation in one tick
	// does nothing.
	for (int tick = 0; tick < 400 && !pEntity->GetGroundEntity(); ++tick)
	{
		NextTick();
		pEntity->PhysicsSimulate();
	}
	EXPECT_EQ(pEntity->GetGroundEntity(), pWorld);
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(0, 0, 0));
	EXPECT_NEAR(pEntity->GetAbsOrigin().z, 4.0f, 0.1f);

	// At rest on the ground it stays where it is.
	const Vector rest = pEntity->GetAbsOrigin();
	NextTick();
	pEntity->PhysicsSimulate();
	EXPECT_EQ(pEntity->GetAbsOrigin(), rest);
}

TEST_F(ClientSimulationTest, SlideStopsOnTheFloorOrSlidesOn)
{
	C_BaseEntity *pWorld = MakeWorld();
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	pEntity->SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_SLIDE);

	// The floor takes the downward 50 in both halves of this test. The 100 left along the floor
	// slides on without a ground entity, while the 20 left the second time is slow enough to stop
	// and stand.
	pEntity->SetAbsVelocity(Vector(100, 0, -50));
	traceresult_t trace = FloorHit(pWorld);
	pEntity->ResolveFlyCollision(trace);
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(100, 0, 0));
	EXPECT_EQ(pEntity->GetGroundEntity(), nullptr);

	pEntity->SetAbsVelocity(Vector(20, 0, -50));
	trace = FloorHit(pWorld);
	pEntity->ResolveFlyCollision(trace);
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(0, 0, 0));
	EXPECT_EQ(pEntity->GetGroundEntity(), pWorld);
}

TEST_F(ClientSimulationTest, CustomStopStandsOnAFloorOnly)
{
	C_BaseEntity *pWorld = MakeWorld();
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	pEntity->SetMoveType(MOVETYPE_FLY, MOVECOLLIDE_HOOK);
	pEntity->SetAbsVelocity(Vector(10, 0, -50));
	traceresult_t trace = FloorHit(pWorld);
	// A unit normal (0.64 + 0.36 = 1) whose z of 0.6 is too steep to count as a floor.
	trace.m_Plane.m_vecNormal = Vector(0, 0.8f, 0.6f);
	pEntity->ResolveFlyCollision(trace);
	EXPECT_EQ(pEntity->GetGroundEntity(), nullptr);

	// The velocity is not set again, so the result below also shows that the slope left it alone:
	// clipping against the slope would have added 24 to y. Unlike the slide, this response keeps
	// the slow 10 along the floor while it stands.
	trace = FloorHit(pWorld);
	pEntity->ResolveFlyCollision(trace);
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(10, 0, 0));
	EXPECT_EQ(pEntity->GetGroundEntity(), pWorld);
}

TEST_F(ClientSimulationTest, NonFiniteVelocityIsZeroedAndSpeedCapped)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	// Each axis is repaired by itself: the NaN becomes 0, and 5000 and -5000 are cut to 3500 with
	// their signs kept. The length of the whole vector may still exceed 3500.
	pEntity->SetAbsVelocity(Vector(std::nanf(""), 5000.0f, -5000.0f));
	testsupport::CSpewCapture capture;
	pEntity->CheckVelocity();
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(0, 3500.0f, -3500.0f));
	EXPECT_NE(capture.Text().find("Got a NaN velocity on C_BaseEntity\n"), std::string::npos);
}

TEST_F(ClientSimulationTest, ClipVelocityReportsFloorsAndWalls)
{
	Vector out;
	// The return value tells the kind of surface: 1 for a floor, 2 for an upright wall. An
	// overbounce of 1 just removes the part going into the plane, here the -10 in z.
	EXPECT_EQ(C_BaseEntity::ClipVelocity(Vector(10, 0, -10), Vector(0, 0, 1), out, 1.0f), 1);
	EXPECT_EQ(out, Vector(10, 0, 0));
	// An overbounce of 2 mirrors the velocity: 10 - 2 * 10 = -10. The 0.05 left in y is small
	// enough to be snapped to 0.
	EXPECT_EQ(C_BaseEntity::ClipVelocity(Vector(10, 0.05f, 0), Vector(-1, 0, 0), out, 2.0f), 2);
	EXPECT_EQ(out, Vector(-10, 0, 0));
}

TEST_F(ClientSimulationTest, UnsupportedMoveTypeWarnsOnly)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	pEntity->SetMoveType(MOVETYPE_WALKING);
	pEntity->SetAbsVelocity(Vector(100, 0, 0));
	testsupport::CSpewCapture capture;
	pEntity->PhysicsSimulate();
	// The 2 is the numeric value of MOVETYPE_WALKING, so this text changes if the enum is
	// reordered. The box keeps its place, where a fly move would have taken it 1.5 units along x.
	EXPECT_NE(capture.Text().find("PhysicsSimulate: C_BaseEntity bad movetype 2"), std::string::npos);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(0, 0, 10));
}

TEST_F(ClientSimulationTest, BaseVelocityIsFoldedInOnce)
{
	C_TouchCounter *pEntity = Box(5, Vector(0, 0, 10));
	pEntity->SetMoveType(MOVETYPE_FLY);
	pEntity->m_vecBaseVelocity = Vector(100, 0, 0);
	pEntity->PhysicsSimulate();
	// The base velocity is added with half a tick's extra share: 100 * 1.0075 = 100.75. It is then
	// cleared, or the next tick would add it again.
	EXPECT_FLOAT_EQ(pEntity->GetAbsVelocity().x, 100.0f * (1.0f + 0.015f * 0.5f));
	EXPECT_EQ(pEntity->m_vecBaseVelocity, Vector(0, 0, 0));
}
} // namespace
