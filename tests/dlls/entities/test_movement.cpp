// Ballistic, fly and step movement over levels loaded into the host: clipping and
// the speed cap as tables, bouncing to rest on a floor, sliding along a slanted
// wall, water levels and transitions, currents, step friction, and the smoothed
// origin of step movers.
#include "levelentitytest.h"
#include "sendroundtrip.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/stepsimulationdata.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "qphysics/qphysicsfactory.h"
#include "game_shared/gamesystem.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cmath>
#include <string>
#include <vector>

// The send table of the base entity, encoded and decoded by the smoothing test to see the origin
// that goes over the network.
extern SendPropTable DT_BaseEntity;

namespace
{
// A box mover that records its water transitions and sounds, and whose think
// comes back every m_flThinkInterval seconds, jumping by m_vecJump each time.
class CMovementProbe : public CPointEntity
{
public:
	CLASS_ALIASES(CMovementProbe, CPointEntity);
	// Counts the calls, so a test can tell one entry into water from several.
	void OnEnterWater() override { ++m_nEnteredWater; }
	void EmitSound(const char *pszSoundName) override { m_Sounds.emplace_back(pszSoundName); }
	void PacedThink()
	{
		SetLocalOrigin(GetLocalOrigin() + m_vecJump);
		// Counted from the current time and not from when the think was due, so a think that comes
		// late moves the later ones with it.
		SetNextThink(g_pFrameState->m_flCurTime + m_flThinkInterval);
	}
	// MOVETYPE_CUSTOM: steps m_vecCustomStep each tick and turns at 90 degrees a second.
	void PerformCustomPhysics(Vector *pNewPosition, Vector *, QAngle *, QAngle *pNewAngVelocity) override
	{
		*pNewPosition += m_vecCustomStep;
		*pNewAngVelocity = QAngle(0, 90, 0);
	}
	int m_nEnteredWater = 0;
	Vector m_vecCustomStep{0, 0, 0};
	std::vector<std::string> m_Sounds;
	float m_flThinkInterval = 0.1f;
	Vector m_vecJump{0, 0, 0};
};
ENTITY_FACTORY(test_movement_probe, CMovementProbe);

// Connects the entity code to the engine's model, trace and surface interfaces and starts the game
// systems. A test then loads a level if it needs one, creates probes and advances time with
// NextTick().
class MovementTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		g_pPhysicsSurfaceProps =
			static_cast<IQPhysicsSurfaceProps *>(QPhysicsFactory()(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(g_pModelInfo && g_pEngineTrace && g_pPhysicsSurfaceProps);
		ASSERT_TRUE(GameSystems_InitAll());
	}
	void TearDown() override
	{
		g_pPhysicsSurfaceProps = nullptr;
		g_pEngineTrace = nullptr;
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
		LevelEntityTest::TearDown();
		GameSystems_ShutdownAll();
	}

	// Runs the level text with its world entity, which world hits report.
	void LoadLevel(const char *pszText)
	{
		std::string error;
		// The level goes into the host before worldspawn is created, and the entity is registered
		// last, once it exists.
		HostLevel().SetLevel(LoadLevelText("movement", pszText, error));
		ASSERT_TRUE(error.empty()) << error;
		m_pWorld = Create("worldspawn");
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
	}

	// The default box reaches 4 units from its origin on every side, so a probe resting on a floor
	// at z 0 has its origin at z 4. Several expected heights and wall distances come from this.
	CMovementProbe *CreateProbe(MoveType_t moveType, MoveCollide_t moveCollide, const Vector &origin,
								const Vector &mins = Vector(-4, -4, -4), const Vector &maxs = Vector(4, 4, 4))
	{
		auto *pProbe = static_cast<CMovementProbe *>(Create("test_movement_probe"));
		pProbe->SetSolid(SOLIDTYPE_BOX);
		pProbe->SetSize(mins, maxs);
		pProbe->SetMoveType(moveType, moveCollide);
		pProbe->SetAbsOrigin(origin);
		return pProbe;
	}

	// The tick is advanced before physics runs, so thinks and moves see the new time. A tick lasts
	// 0.015 seconds.
	void NextTick()
	{
		SetTick(Tick() + 1);
		Physics_RunThinkFunctions(true);
	}

	CBaseEntity *m_pWorld = nullptr;
};

// The top of the slab is at z 0, which the other levels share.
constexpr const char *FLOOR_LEVEL = "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n";

// A floor and a wall whose face runs at 45 degrees: solid where x >= y + 64.
constexpr const char *SLANTED_WALL_LEVEL =
	"{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
	"  { box ( -1024 -1024 0 ) ( 1024 1024 256 ) plane ( -1 1 0 ) -64 } }\n";

// A floor and two walls meeting in a corner: solid where x <= -64 or y <= -64.
constexpr const char *CORNER_LEVEL = "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
									 "  { box ( -1024 -1024 0 ) ( -64 1024 256 ) }\n"
									 "  { box ( -1024 -1024 0 ) ( 1024 -64 256 ) } }\n";
// A pool 40 units deep over the floor; its current flows towards +x.
constexpr const char *POOL_LEVEL = "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
								   "  { box ( -64 -64 0 ) ( 64 64 40 ) contents water } }\n";
constexpr const char *CURRENT_LEVEL = "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
									  "  { box ( -64 -64 0 ) ( 64 64 40 ) contents water current_0 } }\n";
} // namespace

TEST_F(MovementTest, ClipToPlaneKeepsTheTangentialPartAndSnapsSmallComponents)
{
	// The slanted case uses the unit normal of a 45 degree wall. Moving at 200 along x, the speed
	// into the wall is 200 * 0.7071 = 141.4; taking that out along the normal leaves 100 on x and
	// 100 on y.
	const float half = std::sqrt(0.5f);
	struct
	{
		Vector m_vecIn;
		Vector m_vecNormal;
		// Scales the part removed along the normal: 1 leaves the motion in the plane, while 2
		// turns -50 into -50 + 100 = 50, a full reflection.
		float m_flOverbounce;
		// The result is 1 for a floor and 2 for an upright wall. The ceiling case gives 0 although
		// its velocity is clipped too.
		int m_nBlocked;
		Vector m_vecOut;
	} cases[] = {
		{{100, 0, -50}, {0, 0, 1}, 1.0f, 1, {100, 0, 0}},
		{{0, 0, -50}, {0, 0, 1}, 2.0f, 1, {0, 0, 50}},
		{{200, 0, 0}, {-half, half, 0}, 1.0f, 2, {100, 100, 0}},
		{{100, 30, 0}, {-1, 0, 0}, 1.0f, 2, {0, 30, 0}},
		{{100, 0.05f, 0}, {-1, 0, 0}, 1.0f, 2, {0, 0, 0}},
		{{0, 0, 100}, {0, 0, -1}, 1.0f, 0, {0, 0, 0}},
	};
	CBaseEntity *pEntity = Create("test_movement_probe");
	for (const auto &c : cases)
	{
		Vector out;
		EXPECT_EQ(pEntity->PhysicsClipToPlane(c.m_vecIn, c.m_vecNormal, out, c.m_flOverbounce), c.m_nBlocked);
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(out[axis], c.m_vecOut[axis], 1e-3f) << "axis " << axis << " of " << c.m_vecIn.x;
	}
}

// The custom move chooses where to go; the sweep stops it at the wall and
// touching the floor with upward speed leaves no ground.
TEST_F(MovementTest, CustomMoverGoesWhereItsMoveSaysUntilSomethingStopsIt)
{
	LoadLevel(SLANTED_WALL_LEVEL);
	CMovementProbe *pProbe = CreateProbe(MOVETYPE_CUSTOM, MOVECOLLIDE_STANDARD, Vector(0, 0, 32));
	pProbe->m_vecCustomStep = Vector(10, 0, 0);
	// Three steps of 10 units end at x 30, still short of the wall.
	for (int i = 0; i < 3; ++i)
		NextTick();
	EXPECT_NEAR(pProbe->GetAbsOrigin().x, 30.0f, 1e-3f);
	EXPECT_EQ(pProbe->GetLocalAngularVelocity(), QAngle(0, 90, 0));
	// Unhindered, twenty more steps would bring it to x 230.
	for (int i = 0; i < 20; ++i)
		NextTick();
	// The box's corner (x + 4, y - 4) meets the face x = y + 64 at x = 56.
	EXPECT_NEAR(pProbe->GetAbsOrigin().x, 56.0f, 0.5f) << "stopped by the slanted wall";
}

TEST_F(MovementTest, ClampCapsEachAxisAndRepairsNaNs)
{
	const float nan = std::nanf("");
	const float inf = INFINITY;
	struct
	{
		// The cap works on each axis by itself and keeps the sign, so 5000 and -5000 become 3500
		// and -3500 while 100 is untouched. An infinite component is treated like a NaN: it
		// becomes 0 with the same message, and the other axes keep their values.
		Vector m_vecVelocity;
		Vector m_vecOrigin;
		Vector m_vecExpectedVelocity;
		const char *m_pszMessage;
	} cases[] = {
		{{5000, -5000, 100}, {1, 2, 3}, {3500, -3500, 100}, ""},
		{{nan, 10, 0}, {1, 2, 3}, {0, 10, 0}, "Got a NaN velocity on test_movement_probe\n"},
		{{0, inf, 0}, {1, 2, 3}, {0, 0, 0}, "Got a NaN velocity on test_movement_probe\n"},
		{{10, 0, 0}, {1, nan, 3}, {10, 0, 0}, "Got a NaN origin on test_movement_probe\n"},
	};
	CBaseEntity *pEntity = Create("test_movement_probe");
	for (const auto &c : cases)
	{
		// Written straight into both the absolute and the local fields, so the two agree and no
		// setter handles the bad values before the clamp does.
		pEntity->m_vecAbsVelocity = c.m_vecVelocity;
		pEntity->m_vecVelocity = c.m_vecVelocity;
		pEntity->m_vecAbsOrigin = c.m_vecOrigin;
		pEntity->m_vecOrigin = c.m_vecOrigin;
		// A new capture for each case, so the message compared is that case's alone; the first
		// case expects none.
		testsupport::CSpewCapture capture;
		pEntity->PhysicsClampVelocity();
		EXPECT_EQ(pEntity->GetAbsVelocity(), c.m_vecExpectedVelocity) << c.m_vecVelocity.x;
		EXPECT_EQ(capture.Text(), c.m_pszMessage);
		EXPECT_TRUE(std::isfinite(pEntity->GetAbsOrigin().y));
	}

	sv_maxvelocity.SetValue(100);
	pEntity->SetAbsVelocity(Vector(-300, 50, 300));
	pEntity->PhysicsClampVelocity();
	EXPECT_EQ(pEntity->GetAbsVelocity(), Vector(-100, 50, 100));
	// The variable is shared by the whole test program, so its value is put back for the tests
	// that follow.
	sv_maxvelocity.SetValue("3500");
}

TEST_F(MovementTest, BounceReflectsWithTheEntitysTimesTheSurfacesElasticityCappedAt90Percent)
{
	LoadLevel(FLOOR_LEVEL);
	// The level's default surface has elasticity 0.25.
	struct
	{
		// The rebound is this value times the surface's 0.25, limited to 0.9: 3.2 gives 0.8, while
		// 10 would give 2.5 and is held at 0.9.
		float m_flElasticity;
		float m_flRebound;
	} cases[] = {{1.0f, 0.25f}, {2.0f, 0.5f}, {3.2f, 0.8f}, {10.0f, 0.9f}};
	for (const auto &c : cases)
	{
		CMovementProbe *pBall = CreateProbe(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE, Vector(0, 0, 100));
		pBall->m_flElasticity = c.m_flElasticity;
		float previousZ = 0.0f;
		// Runs until the ball first moves upwards. The limit of 200 ticks ends the loop if it
		// never bounces.
		for (int tick = 0; tick < 200 && pBall->GetAbsVelocity().z <= 0.0f; ++tick)
		{
			// Kept from before the tick, because the tick that hits the floor both adds gravity
			// and turns the speed round, so the impact speed cannot be read afterwards.
			previousZ = pBall->GetAbsVelocity().z;
			NextTick();
		}
		// The impact speed is the falling speed after the gravity of the tick it hit in.
		const float impact = -previousZ + sv_gravity.GetFloat() * 0.015f;
		EXPECT_NEAR(pBall->GetAbsVelocity().z, c.m_flRebound * impact, 0.01f) << c.m_flElasticity;
		// The ball is taken out at once, so that the next case's ball, started at the same place,
		// meets only the floor.
		UTIL_Remove(pBall);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(MovementTest, BallisticEntityComesToRestGroundedOnTheWorld)
{
	LoadLevel(FLOOR_LEVEL);
	CMovementProbe *pBall = CreateProbe(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE, Vector(0, 0, 200));
	int bounces = 0;
	for (int tick = 0; tick < 1000 && !(pBall->GetFlags() & FL_GROUNDED); ++tick)
	{
		const float before = pBall->GetAbsVelocity().z;
		NextTick();
		// A bounce is a tick that begins with the ball falling and ends with it rising.
		bounces += before < 0.0f && pBall->GetAbsVelocity().z > 0.0f;
	}
	EXPECT_GE(bounces, 1);
	EXPECT_TRUE(pBall->GetFlags() & FL_GROUNDED);
	EXPECT_EQ(pBall->GetGroundEntity(), m_pWorld);
	EXPECT_EQ(pBall->GetAbsVelocity(), Vector(0, 0, 0));
	// Half the height of the box above the floor at z 0.
	EXPECT_NEAR(pBall->GetAbsOrigin().z, 4.0f, 0.1f);

	const Vector rest = pBall->GetAbsOrigin();
	NextTick();
	EXPECT_EQ(pBall->GetAbsOrigin(), rest) << "at rest it stays";
	EXPECT_TRUE(pBall->GetFlags() & FL_GROUNDED);
}

TEST_F(MovementTest, FlyerSlidesAlongASlantedWall)
{
	LoadLevel(SLANTED_WALL_LEVEL);
	CMovementProbe *pFlyer = CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_SLIDE, Vector(0, 0, 64));
	pFlyer->SetAbsVelocity(Vector(200, 0, 0));
	// Forty ticks are 0.6 seconds. At 200 units a second the box touches the wall at x 56 after
	// 0.28 seconds, and the remaining 0.32 seconds at 100 along y give about 32 units, more than
	// the 20 asked for below.
	for (int tick = 0; tick < 40; ++tick)
		NextTick();
	EXPECT_NEAR(pFlyer->GetAbsVelocity().x, 100.0f, 0.5f) << "the part along the wall stays";
	EXPECT_NEAR(pFlyer->GetAbsVelocity().y, 100.0f, 0.5f);
	const Vector origin = pFlyer->GetAbsOrigin();
	EXPECT_GT(origin.y, 20.0f) << "it moved along the wall";
	// Touching the wall means x - y = 56 for this box, so 60 leaves some room for the gap or
	// overlap of a sweep.
	EXPECT_LE(origin.x - origin.y, 64.0f - 4.0f) << "and stayed out of it";
}

TEST_F(MovementTest, SlideMoveAgainstASlantedWallMovesAlongIt)
{
	LoadLevel(SLANTED_WALL_LEVEL);
	CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, 64));
	pMover->SetAbsVelocity(Vector(200, 0, 0));
	traceresult_t wallTrace{};
	// One call covers a whole second: 0.28 seconds to reach the wall, then about 0.72 seconds
	// sliding along it. The 2 returned is the same value that clipping against a wall gives, and
	// the wall's trace is handed back through the pointer.
	const int blocked = pMover->PhysicsTryMove(1.0f, &wallTrace);
	EXPECT_EQ(blocked, 2);
	EXPECT_NEAR(wallTrace.m_Plane.m_vecNormal.x, -std::sqrt(0.5f), 1e-3f);
	EXPECT_NEAR(pMover->GetAbsVelocity().x, 100.0f, 0.5f);
	EXPECT_NEAR(pMover->GetAbsVelocity().y, 100.0f, 0.5f);
	const Vector origin = pMover->GetAbsOrigin();
	EXPECT_NEAR(origin.x - origin.y, 64.0f - 8.0f, 1.0f) << "against the wall";
	EXPECT_GT(origin.y, 50.0f);
}

TEST_F(MovementTest, SlideMoveIntoACornerOfThreeWallsKeepsItsLastVelocity)
{
	LoadLevel(CORNER_LEVEL);
	// Within a hundredth of a unit of both walls and the floor.
	CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(-59.99f, -59.99f, 4.01f));
	pMover->SetAbsVelocity(Vector(-100, -100, -100));
	// The result joins the floor's 1 and the wall's 2. The trace pointer may be null when the
	// caller does not want the wall.
	EXPECT_EQ(pMover->PhysicsTryMove(1.0f, nullptr), 3);
	// No clip suits all three planes: the velocity last moved with stays, not a
	// clip that was tried and failed.
	const Vector velocity = pMover->GetAbsVelocity();
	EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
	EXPECT_NEAR(velocity.y, -100.0f, 1e-4f);
	EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
}

TEST_F(MovementTest, SlideMoveStartingInSolidStops)
{
	LoadLevel(FLOOR_LEVEL);
	// At z -8 the box spans -12 to -4, wholly inside the slab that reaches from -16 to 0.
	CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, -8));
	pMover->SetAbsVelocity(Vector(100, 0, 0));
	// A move that starts in solid reports 4, with the velocity set to zero.
	EXPECT_EQ(pMover->PhysicsTryMove(0.1f, nullptr), 4);
	EXPECT_EQ(pMover->GetAbsVelocity(), Vector(0, 0, 0));
	CBaseEntity *pBlocker = nullptr;
	EXPECT_TRUE(pMover->PhysicsTestEntityPosition(&pBlocker));
	EXPECT_EQ(pBlocker, m_pWorld);
}

TEST_F(MovementTest, WaterLevelFollowsFeetCentreAndEyes)
{
	LoadLevel(POOL_LEVEL);
	struct
	{
		// The larger box stands on its origin and is 64 high, with the water's surface at z 40.
		// From z 30 only the feet are in (1); from z 1 the centre at 33 is in too (2), and an eye
		// offset of 30 puts the eyes at 31, also under (3). A point has all three in one place and
		// goes straight to 3.
		Vector m_vecOrigin;
		Vector m_vecViewOffset;
		bool m_bPointSized;
		int m_nLevel;
	} cases[] = {
		{{200, 0, 1}, {0, 0, 60}, false, 0}, {{0, 0, 30}, {0, 0, 60}, false, 1}, {{0, 0, 1}, {0, 0, 60}, false, 2},
		{{0, 0, 1}, {0, 0, 30}, false, 3},	 {{0, 0, 10}, {0, 0, 0}, true, 3},
	};
	for (const auto &c : cases)
	{
		CMovementProbe *pProbe = c.m_bPointSized
									 ? CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_STANDARD, c.m_vecOrigin, Vector(0, 0, 0),
												   Vector(0, 0, 0))
									 : CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_STANDARD, c.m_vecOrigin, Vector(-8, -8, 0),
												   Vector(8, 8, 64));
		pProbe->SetViewOffset(c.m_vecViewOffset);
		pProbe->RefreshWaterLevel();
		EXPECT_EQ(pProbe->m_nWaterLevel, c.m_nLevel) << c.m_vecOrigin.x << " " << c.m_vecOrigin.z;
		EXPECT_EQ(pProbe->m_nWaterType != 0, c.m_nLevel > 0);
		// Wet feet alone do not count as being in water for this test; it needs level 2 or more.
		EXPECT_EQ(pProbe->PhysicsWaterTest(), c.m_nLevel > 1);
	}
}

TEST_F(MovementTest, LeavingAParentInWaterTakesTheWaterLevelThere)
{
	LoadLevel(POOL_LEVEL);
	CMovementProbe *pCarrier = CreateProbe(MOVETYPE_NONE, MOVECOLLIDE_STANDARD, Vector(200, 0, 1));
	CMovementProbe *pRider = CreateProbe(MOVETYPE_NONE, MOVECOLLIDE_STANDARD, Vector(200, 0, 1), Vector(-8, -8, 0),
										 Vector(8, 8, 64));
	pRider->SetViewOffset(Vector(0, 0, 30));
	pRider->SetParent(pCarrier);
	pCarrier->SetAbsOrigin(Vector(0, 0, 1));
	// The rider was carried into the pool with its parent, but its own level is not worked out
	// while it is attached.
	EXPECT_EQ(pRider->m_nWaterLevel, 0);
	pRider->SetParent(nullptr);
	// Detached at z 1, it has its feet at 1, its centre at 33 and its eyes at 31, all below the
	// surface at 40.
	EXPECT_EQ(pRider->m_nWaterLevel, 3);
}

TEST_F(MovementTest, CrossingWaterFiresEachTransitionOnce)
{
	LoadLevel(POOL_LEVEL);
	CMovementProbe *pFlyer = CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_STANDARD, Vector(-100, 0, 20));
	pFlyer->SetAbsVelocity(Vector(300, 0, -10));
	int maxLevel = 0;
	float verticalInWater = 0.0f;
	// Sixty ticks are 0.9 seconds, or 270 units at this speed, enough to cross the pool from x
	// -100 and come out on the far side.
	for (int tick = 0; tick < 60; ++tick)
	{
		NextTick();
		if (pFlyer->m_nWaterLevel > maxLevel)
		{
			// The vertical speed is noted when a new highest level is reached, so it is the speed
			// just after going under.
			maxLevel = pFlyer->m_nWaterLevel;
			verticalInWater = pFlyer->GetAbsVelocity().z;
		}
	}
	EXPECT_GT(pFlyer->GetAbsOrigin().x, 100.0f);
	EXPECT_EQ(maxLevel, 3) << "a small flyer is under water";
	EXPECT_EQ(pFlyer->m_nWaterLevel, 0);
	EXPECT_EQ(pFlyer->m_nEnteredWater, 1);
	EXPECT_EQ(pFlyer->m_Sounds, (std::vector<std::string>{"BaseEntity.EnterWater", "BaseEntity.ExitWater"}));
	EXPECT_FLOAT_EQ(verticalInWater, -5.0f) << "entering halves the vertical speed";
	// Still -5 after leaving, so neither the later ticks in the water nor the way out halve it
	// again.
	EXPECT_FLOAT_EQ(pFlyer->GetAbsVelocity().z, -5.0f) << "once";
}

TEST_F(MovementTest, CurrentsPushWhatFloatsInThem)
{
	LoadLevel(CURRENT_LEVEL);
	CMovementProbe *pFloater = CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_STANDARD, Vector(0, 0, 20));
	CMovementProbe *pParked = CreateProbe(MOVETYPE_FLY, MOVECOLLIDE_STANDARD, Vector(0, 0, 20));
	// Any parent will do to keep the current from moving it; the world is at hand and stands
	// still.
	pParked->SetParent(m_pWorld);
	testsupport::CSpewCapture capture;
	for (int tick = 0; tick < 5; ++tick)
		NextTick();
	EXPECT_NE(capture.Text().find("pushing entity (test_movement_probe) that has m_pMoveParent!\n"), std::string::npos);
	EXPECT_TRUE(pFloater->m_nWaterType & CONTENTS_CURRENT_0);
	EXPECT_GT(pFloater->GetAbsOrigin().x, 1.0f) << "the current carries it towards +x";
	EXPECT_FLOAT_EQ(pFloater->GetAbsOrigin().y, 0.0f);
	EXPECT_FLOAT_EQ(pParked->GetAbsOrigin().x, 0.0f) << "nothing pushes a parented entity";
}

TEST_F(MovementTest, GroundFrictionSlowsOnlyTheHorizontalSpeed)
{
	struct
	{
		// Over 0.1 seconds the loss is 40 percent of the speed, but at least 40 units a second:
		// 200 loses 80, 50 loses 40 and 30 stops. The resulting factor comes from the full speed,
		// vertical part included, but is applied to x and y only. So (0, 30, 40), with speed 50,
		// scales y by 0.2 to 6 and keeps z at 40.
		Vector m_vecVelocity;
		Vector m_vecAfter;
	} cases[] = {
		{{50, 0, 0}, {10, 0, 0}},	 {{30, 0, 0}, {0, 0, 0}},	 {{200, 0, 0}, {120, 0, 0}},
		{{30, 40, 0}, {6, 8, 0}},	 {{0, 30, 40}, {0, 6, 40}},
	};
	for (const auto &c : cases)
	{
		CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, 100));
		// No level is loaded here, so the ground is claimed by the flag alone to bring friction
		// into play.
		pMover->AddFlag(FL_GROUNDED);
		pMover->SetAbsVelocity(c.m_vecVelocity);
		pMover->PhysicsStepAdvance(0.1f);
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(pMover->GetAbsVelocity()[axis], c.m_vecAfter[axis], 1e-3f) << c.m_vecVelocity.x;
	}
}

TEST_F(MovementTest, StepMoverFallsAndLandsOnTheGround)
{
	LoadLevel(FLOOR_LEVEL);
	CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, 40));
	pMover->SetThink(&CMovementProbe::PacedThink);
	// The first think is due at once, and PacedThink then keeps setting the next one.
	pMover->SetNextThink(g_pFrameState->m_flCurTime);
	for (int tick = 0; tick < 200; ++tick)
		NextTick();
	EXPECT_TRUE(pMover->GetFlags() & FL_GROUNDED);
	EXPECT_EQ(pMover->GetGroundEntity(), m_pWorld);
	EXPECT_NEAR(pMover->GetAbsOrigin().z, 4.0f, 0.1f);
}

TEST_F(MovementTest, StepMoverWithoutASoonThinkMovesEveryTick)
{
	CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, 0));
	pMover->AddFlag(FL_FLY);
	pMover->SetAbsVelocity(Vector(100, 0, 0));
	pMover->SetThink(&CMovementProbe::PacedThink);
	// With the next think 0.6 seconds away the mover does not wait for it: two ticks of 0.015
	// seconds at 100 units a second give the 3 units expected below.
	pMover->SetNextThink(g_pFrameState->m_flCurTime + 0.6f);
	NextTick();
	NextTick();
	EXPECT_NEAR(pMover->GetAbsOrigin().x, 3.0f, 1e-3f);
}

namespace
{
// Sets up movers that move only when they think, and gives access to the record of their recent
// moves. That record is what the smoothed network origin and angles are computed from.
class StepSmoothingTest : public MovementTest
{
protected:
	// A flying step mover at 70 units/s whose think comes every 0.1 s (7 ticks).
	CMovementProbe *CreatePacedMover(const Vector &jump)
	{
		CMovementProbe *pMover = CreateProbe(MOVETYPE_STEP, MOVECOLLIDE_STANDARD, Vector(0, 0, 100));
		pMover->AddFlag(FL_FLY);
		pMover->SetAbsVelocity(Vector(70, 0, 0));
		pMover->m_vecJump = jump;
		pMover->SetThink(&CMovementProbe::PacedThink);
		// The first think is due at once, so the mover starts its regular rhythm of moves straight
		// away.
		pMover->SetNextThink(g_pFrameState->m_flCurTime);
		return pMover;
	}
	static StepSimulationData *Record(CBaseEntity *pEntity)
	{
		return static_cast<StepSimulationData *>(pEntity->GetDataObject(STEPSIMULATION));
	}
	// Ticks until the mover has made a move after its first.
	void RunToSecondMove(CBaseEntity *pMover)
	{
		for (int tick = 0; tick < 30; ++tick)
		{
			NextTick();
			StepSimulationData *pStep = Record(pMover);
			// The record may not exist before the first move. A nonzero tick in m_Older shows that
			// an earlier move was recorded, and m_Old holding the current tick shows that a move
			// was made just now, so the caller starts at the beginning of an interval.
			if (pStep && pStep->m_Older.m_nTick != 0 && pStep->m_Old.m_nTick == Tick())
				return;
		}
		ADD_FAILURE() << "no second move";
	}
};
} // namespace

TEST_F(StepSmoothingTest, ReportedOriginAdvancesASeventhOfTheMovePerTick)
{
	CMovementProbe *pMover = CreatePacedMover(Vector(0, 0, 0));
	RunToSecondMove(pMover);
	StepSimulationData *pStep = Record(pMover);
	ASSERT_NE(pStep, nullptr);
	// A think interval of 0.1 seconds is 6.67 ticks of 0.015 seconds, which becomes 7 whole ticks.
	EXPECT_EQ(pStep->m_Newest.m_nTick - pStep->m_Old.m_nTick, 7);
	const Vector from = pStep->m_Old.m_vecPos;
	const Vector to = pStep->m_Newest.m_vecPos;
	EXPECT_NEAR(to.x - from.x, 70.0f * 0.105f, 1e-3f) << "moved by the whole elapsed time at once";
	// The entity itself already stands at the end of the move; only the origin reported to clients
	// is spread over the ticks.
	EXPECT_EQ(pMover->GetAbsOrigin(), to);
	for (int k = 0; k < 7; ++k)
	{
		ASSERT_TRUE(pMover->ComputeStepSimulationNetworkOrigin(pStep)) << k;
		// Each tick adds a seventh of the 7.35 units: k = 0 gives the start, k = 3 gives 3.15
		// units, and k = 6 is still one tick short of the end.
		EXPECT_NEAR(pStep->m_vecNetworkOrigin.x, from.x + (to.x - from.x) * k / 7.0f, 1e-3f) << k;
		EXPECT_EQ(pStep->m_nSmoothedTick, Tick());
		// The base entity's table sends the smoothed origin, not where the mover is.
		EXPECT_NEAR(RoundTrip(DT_BaseEntity, pMover)["m_vecOrigin"].m_vecValue[0], pStep->m_vecNetworkOrigin.x, 0.05f)
			<< k;
		NextTick();
	}
}

TEST_F(StepSmoothingTest, FastJumpsAreNotSmoothed)
{
	struct
	{
		// Added to the mover's own 7.35 units and taken over 0.105 seconds, a jump of 400 is about
		// 3880 units a second and one of 430 about 4165. The limit for smoothing lies between the
		// two.
		float m_flJump;
		bool m_bSmoothed;
	} cases[] = {{0.0f, true}, {400.0f, true}, {430.0f, false}, {5000.0f, false}};
	for (const auto &c : cases)
	{
		CMovementProbe *pMover = CreatePacedMover(Vector(c.m_flJump, 0, 0));
		RunToSecondMove(pMover);
		StepSimulationData *pStep = Record(pMover);
		ASSERT_NE(pStep, nullptr);
		EXPECT_EQ(pMover->ComputeStepSimulationNetworkOrigin(pStep), c.m_bSmoothed) << c.m_flJump;
		// Removed before the next case, whose mover starts at the same position.
		UTIL_Remove(pMover);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(StepSmoothingTest, AnEntityMovedByOtherCodeIsSentWhereItIs)
{
	CMovementProbe *pMover = CreatePacedMover(Vector(0, 0, 0));
	RunToSecondMove(pMover);
	StepSimulationData *pStep = Record(pMover);
	ASSERT_NE(pStep, nullptr);
	// Succeeds before the entity is shifted, so the refusal below can only come from the shift.
	ASSERT_TRUE(pMover->ComputeStepSimulationNetworkOrigin(pStep));
	// This changes the origin without going through a step move, so the entity no longer stands
	// where the record says it should.
	pMover->SetLocalOrigin(pMover->GetLocalOrigin() + Vector(0, 10, 0));
	EXPECT_FALSE(pMover->ComputeStepSimulationNetworkOrigin(pStep));
	EXPECT_FALSE(pStep->m_bHasOrigin);
	EXPECT_TRUE(pMover->ComputeStepSimulationNetworkAngles(pStep)) << "the angles did not change";
}

TEST_F(StepSmoothingTest, TheSwitchTakesEffectAtTheNextMove)
{
	CMovementProbe *pMover = CreatePacedMover(Vector(0, 0, 0));
	RunToSecondMove(pMover);
	EXPECT_TRUE(pMover->HasDataObjectKind(STEPSIMULATION));
	EXPECT_TRUE(pMover->m_bSimulatedEveryTick);
	// Succeeds only while the entity has a step record, and stamps the break with the current
	// tick.
	EXPECT_TRUE(pMover->MarkStepDiscontinuity(g_pFrameState->m_flCurTime, Vector(1, 2, 3), QAngle(0, 0, 0)));
	EXPECT_EQ(Record(pMover)->m_Break.m_nTick, Tick());

	ConVar *pSwitch = static_cast<ConVar *>(ConCommandBase::FindCommand("sv_teststepsimulation"));
	ASSERT_NE(pSwitch, nullptr);
	pSwitch->SetValue(0);
	// Eight ticks are one more than the 7 between thinks, so at least one move is made with the
	// switch off.
	for (int tick = 0; tick < 8; ++tick)
		NextTick();
	// Put back before the checks, as the variable is shared by all tests. The record stays gone
	// even so, because it is only a move that brings the switch into effect.
	pSwitch->SetValue(1);
	EXPECT_FALSE(pMover->HasDataObjectKind(STEPSIMULATION));
	EXPECT_FALSE(pMover->m_bSimulatedEveryTick);
	EXPECT_FALSE(pMover->MarkStepDiscontinuity(g_pFrameState->m_flCurTime, Vector(1, 2, 3), QAngle(0, 0, 0)));
}
