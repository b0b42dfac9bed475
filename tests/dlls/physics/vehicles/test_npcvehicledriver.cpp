// The NPC vehicle driver on a stand-in four-wheel vehicle: binding to its
// vehicle, path_track speeds, cornering with the driver's minimum speed,
// teleporting path tracks, coincident path corners, the spline segments and
// the button requests it makes.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "dlls/physics/vehicles/fourwheelvehiclephysics.h"
#include "dlls/physics/vehicles/npcvehicledriver.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/world/paths/pathtrack.h"
#include "interfaces/iqphysicskeys.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A speed in miles per hour as the driver's world speed (inches per second).
constexpr float MPH(float mph)
{
	// The constant is miles per hour for one inch per second, so dividing by it goes the other
	// way: 30 mph is about 528 inches per second.
	return mph / VEHICLE_MPH_PER_INCH_PER_SECOND;
}

// A four-wheel vehicle with the default vehicle record (30 mph, 30 degrees of steering).
class CDriverTestVehicle : public CDrivableTestVehicle, public IFourWheelVehicle
{
public:
	CLASS_ALIASES(CDriverTestVehicle, CDrivableTestVehicle);
	CDriverTestVehicle() { m_FourWheel.SetVehicle(this); }
	IServerVehicle *GetServerVehicle() override { return &m_FourWheel; }

	void SetNPCDriver(CBaseEntity *pDriver) override { m_pNPCDriver = pDriver; }
	// The driver asks this while it binds to the vehicle, so a test sets the flag before it calls
	// MakeDriver.
	bool IsEngineLocked() override { return m_bEngineLocked; }
	bool IsOverturned() override { return false; }
	bool IsEngineFlooded() override { return false; }
	void SetHandbrake(bool bHandbrake) override { m_bHandbrake = bHandbrake; }
	void TurnOnEngine() override { m_bEngineOn = true; }
	void TurnOffEngine() override {}
	void SetSteeringDegrees(float) override {}
	void DriveVehicle(float, CUserCmd *, int, int) override {}
	void GetDriverView(Vector *, QAngle *) override {}
	// The driver takes its top speed and steering angle from this record, so it has to outlive the
	// call; a member does.
	const physvehicledesc_t *GetVehicleDescription() override { return &m_Description; }

	CFourWheelServerVehicle m_FourWheel;
	physvehicledesc_t m_Description;
	CBaseEntity *m_pNPCDriver = nullptr;
	bool m_bEngineLocked = false;
	bool m_bHandbrake = false;
	bool m_bEngineOn = false;
};

// A server vehicle whose requests the test reads back.
class CDriverButtonVehicle : public CBaseServerVehicle
{
};

class NPCVehicleDriverTest : public EntityTest
{
protected:
	// The default yaw of -90 makes the vehicle face world +x, because its front is its local +y
	// axis. At yaw 0 it would face +y.
	CDriverTestVehicle *MakeVehicle(const char *pszName, const QAngle &angles = QAngle(0.0f, -90.0f, 0.0f))
	{
		auto *pVehicle = static_cast<CDriverTestVehicle *>(Create("test_driver_vehicle", pszName));
		pVehicle->SetAbsAngles(angles);
		return pVehicle;
	}
	// The vehicle has to exist already, because the driver looks it up by name when it is brought
	// up here. Both speeds are fractions of the vehicle's top speed: 0.5 on the 30 mph record
	// gives 15 mph. A null pszVehicle leaves the key unset, which is not the same case as a name
	// that matches nothing.
	CNPC_VehicleDriver *MakeDriver(const char *pszVehicle, float maxSpeed = 1.0f, float minSpeed = 0.0f)
	{
		auto *pDriver = static_cast<CNPC_VehicleDriver *>(Create("npc_vehicledriver", "driver"));
		if (pszVehicle)
			pDriver->KeyValue("vehicle", pszVehicle);
		pDriver->KeyValue("drivermaxspeed", std::to_string(maxSpeed).c_str());
		pDriver->KeyValue("driverminspeed", std::to_string(minSpeed).c_str());
		pDriver->Spawn();
		pDriver->Activate();
		return pDriver;
	}
	// The track is spawned but not activated, since pszTarget may name a track that is made later.
	// Call ActivateTracks once the whole chain exists.
	CPathTrack *MakeTrack(const char *pszName, const Vector &origin, const char *pszTarget = nullptr, int flags = 0,
						  float speed = 0.0f)
	{
		auto *pTrack = static_cast<CPathTrack *>(Create("path_track", pszName));
		pTrack->SetAbsOrigin(origin);
		if (pszTarget)
			pTrack->KeyValue("target", pszTarget);
		pTrack->KeyValue("spawnflags", std::to_string(flags).c_str());
		pTrack->KeyValue("speed", std::to_string(speed).c_str());
		pTrack->Spawn();
		return pTrack;
	}
	// Links the tracks by their target names, which can only succeed when the tracks they name
	// have been made.
	static void ActivateTracks(std::initializer_list<CPathTrack *> tracks)
	{
		for (CPathTrack *pTrack : tracks)
			pTrack->Activate();
	}
	// Gives the driver its goal entity and the navigator a path corner goal on the same track, so
	// the two agree from the start. The result is that of SetGoal; tests assert it before they
	// read the current waypoint.
	static bool PlanRoute(CNPC_VehicleDriver *pDriver, CBaseEntity *pStart)
	{
		pDriver->SetGoalEnt(pStart);
		AI_NavGoal goal;
		goal.Init(GOALTYPE_PATHCORNER, pStart->GetAbsOrigin(), ACT_WALK, 48.0f, 0, pStart);
		return pDriver->GetNavigator()->SetGoal(goal);
	}
};
} // namespace

ENTITY_FACTORY(test_driver_vehicle, CDriverTestVehicle);

TEST_F(NPCVehicleDriverTest, ActivationBindsTheVehicleOrRemovesTheDriverWithAWarning)
{
	// "nothing" matches no entity, "plain" matches a path_track, which is found but cannot be
	// driven, and the null row never sets the key. Each failure has its own message.
	const struct
	{
		const char *pszVehicleKey;
		const char *pszWarning;
	} rows[] = {
		{"car", nullptr},
		{"nothing", "npc_vehicledriver driver couldn't find his vehicle named nothing.\n"},
		{"plain", "npc_vehicledriver driver doesn't know how to drive vehicle plain.\n"},
		{nullptr, "npc_vehicledriver driver has no vehicle to drive.\n"},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszVehicleKey ? row.pszVehicleKey : "(none)");
		CDriverTestVehicle *pVehicle = MakeVehicle("car");
		MakeTrack("plain", Vector(0, 0, 0));
		// The capture has to start before MakeDriver, because the warnings are printed while the
		// driver is brought up.
		testsupport::CSpewCapture spew;
		CNPC_VehicleDriver *pDriver = MakeDriver(row.pszVehicleKey);
		if (row.pszWarning)
		{
			EXPECT_NE(spew.Text().find(row.pszWarning), std::string::npos) << spew.Text();
			// The driver is only marked here and not yet freed, so the pointer can still be read.
			EXPECT_TRUE(pDriver->IsMarkedForDeletion());
		}
		else
		{
			EXPECT_EQ(pVehicle->m_pNPCDriver, pDriver);
			EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, MPH(30.0f)) << "the record's 30 mph in inches per second";
			EXPECT_FLOAT_EQ(pDriver->m_flSteering, 30.0f);
		}
		// The next row makes entities with the same names; the list is emptied so that its lookups
		// by name cannot find those of this row.
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, ADriverStartsTheEngineOfItsVehicleOrSetsTheHandbrakeOfALockedOne)
{
	for (const bool bLocked : {false, true})
	{
		SCOPED_TRACE(bLocked);
		CDriverTestVehicle *pVehicle = MakeVehicle("car");
		// This comes before MakeDriver because the choice between engine and handbrake is made as
		// the driver binds.
		pVehicle->m_bEngineLocked = bLocked;
		MakeDriver("car");
		EXPECT_EQ(pVehicle->m_bHandbrake, bLocked);
		EXPECT_EQ(pVehicle->m_bEngineOn, !bLocked);
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, PathTrackSpeedsUpToOneSetTheDriversSpeedLargerOnesAreRefused)
{
	// A track speed is a fraction of the vehicle's top speed: 0.5 gives 15 of 30 mph. At 1.5 the
	// value is refused and the speed stays as it was. 0 means that the track sets no speed, not
	// that the driver stops, and 1.0 is the largest value accepted.
	const struct
	{
		float trackSpeed;
		float maxSpeed;
		bool bWarns;
	} rows[] = {
		{0.5f, MPH(15.0f), false},
		{1.5f, MPH(30.0f), true},
		{0.0f, MPH(30.0f), false},
		{1.0f, MPH(30.0f), false},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.trackSpeed);
		MakeVehicle("car");
		CNPC_VehicleDriver *pDriver = MakeDriver("car");
		CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2", 0, row.trackSpeed);
		CPathTrack *pSecond = MakeTrack("t2", Vector(0, 1000, 0), "t3");
		CPathTrack *pThird = MakeTrack("t3", Vector(500, 1000, 0));
		ActivateTracks({pFirst, pSecond, pThird});
		ASSERT_TRUE(PlanRoute(pDriver, pFirst));
		testsupport::CSpewCapture spew;
		// Reaching a waypoint applies the speed of the track just reached and moves on to the next
		// one. False says that the route is not finished.
		EXPECT_FALSE(pDriver->WaypointReached());
		EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, row.maxSpeed);
		// The text holds the value 1.500, so just the row with that speed can match it; the other
		// rows show that it is not printed for them.
		const bool bWarned = spew.Text().find("path_track t1 tried to tell the npc_vehicledriver to set speed to "
											  "1.500. npc_vehicledriver only accepts values between 0 and 1.\n") !=
							 std::string::npos;
		EXPECT_EQ(bWarned, row.bWarns) << spew.Text();
		// A refused speed does not hold the driver up: the route still moves on to t2.
		EXPECT_EQ(pDriver->GetNavigator()->GetCurWaypoint()->hPathCorner.Get(), pSecond);
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, TheDriversMinimumSpeedDecidesWhetherItSlowsInARightAngleBend)
{
	// The vehicle faces +x; the route turns a right angle to its left.
	const struct
	{
		float minSpeed;
		float expectedSpeed;
	} rows[] = {{0.0f, 0.0f}, {1.0f, MPH(30.0f)}, {0.25f, MPH(7.5f)}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.minSpeed);
		MakeVehicle("car");
		CNPC_VehicleDriver *pDriver = MakeDriver("car", 1.0f, row.minSpeed);
		CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2");
		CPathTrack *pSecond = MakeTrack("t2", Vector(0, 1000, 0));
		ActivateTracks({pFirst, pSecond});
		ASSERT_TRUE(PlanRoute(pDriver, pFirst));
		pDriver->UpdateDesiredVelocity(0.1f);
		EXPECT_NEAR(pDriver->m_vecDesiredVelocity.Length(), row.expectedSpeed, 1.0f);
		// The small negative bound allows for rounding in the row whose speed is zero.
		EXPECT_GT(pDriver->m_vecDesiredVelocity.y, -1e-3f);
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, ATeleportingPathTrackPlacesTheVehicleOnItFacingTheNextNode)
{
	// The flagged track puts the vehicle 8 units above its own origin. Its yaw becomes 0 because
	// t2 lies straight along +y, which is where the front points at yaw 0. Without the flag the
	// position and the yaw of -90 must stay.
	const struct
	{
		int flags;
		Vector expectedOrigin;
		float expectedYaw;
	} rows[] = {
		{CPathTrack::kPathTrackFlagTeleport, Vector(100, 200, 8), 0.0f},
		{0, Vector(-50, -50, 0), -90.0f},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.flags);
		CDriverTestVehicle *pVehicle = MakeVehicle("car");
		pVehicle->SetAbsOrigin(Vector(-50, -50, 0));
		CNPC_VehicleDriver *pDriver = MakeDriver("car");
		CPathTrack *pFirst = MakeTrack("t1", Vector(100, 200, 0), "t2", row.flags);
		CPathTrack *pSecond = MakeTrack("t2", Vector(100, 400, 0));
		CPathTrack *pElsewhere = MakeTrack("t0", Vector(-300, 0, 0));
		ActivateTracks({pFirst, pSecond, pElsewhere});
		// A driver sent on from a route it is still driving takes the new goal.
		ASSERT_TRUE(PlanRoute(pDriver, pElsewhere));
		pDriver->SetGoalEnt(pFirst);
		// The check works on the goal entity, so t1 has to be set as the goal first, while the
		// navigator still holds the route to t0.
		pDriver->CheckForTeleport();
		const Vector origin = pVehicle->GetAbsOrigin();
		EXPECT_NEAR(origin.x, row.expectedOrigin.x, 1e-3f);
		EXPECT_NEAR(origin.y, row.expectedOrigin.y, 1e-3f);
		EXPECT_NEAR(origin.z, row.expectedOrigin.z, 1e-3f);
		EXPECT_NEAR(pVehicle->GetAbsAngles().y, row.expectedYaw, 1e-3f);
		// The driver has to end up where its vehicle is, whether the vehicle was moved or not.
		EXPECT_NEAR(pDriver->GetAbsOrigin().x, origin.x, 1e-3f);
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, TwoCoincidentPathCornersGiveNoSegmentAndArePassedAtOnce)
{
	CDriverTestVehicle *pVehicle = MakeVehicle("car");
	// The minimum speed of 1 keeps the driver from slowing to nothing for the right angle at the
	// start, so the last check can expect movement along +y.
	CNPC_VehicleDriver *pDriver = MakeDriver("car", 1.0f, 1.0f);
	CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2");
	CPathTrack *pSecond = MakeTrack("t2", Vector(0, 500, 0), "t3");
	CPathTrack *pThird = MakeTrack("t3", Vector(0, 1000, 0), "t4");
	CPathTrack *pFourth = MakeTrack("t4", Vector(0, 1500, 0));
	ActivateTracks({pFirst, pSecond, pThird, pFourth});
	ASSERT_TRUE(PlanRoute(pDriver, pFirst));
	pDriver->UpdateDesiredVelocity(0.1f);
	EXPECT_EQ(pDriver->GetNavigator()->GetCurWaypoint()->hPathCorner.Get(), pFirst);
	// The vehicle arrives at the first corner: its plane is crossed, and the
	// segment on to the second corner has no length, so it is passed next.
	pVehicle->SetAbsOrigin(Vector(0, 500, 0));
	// The vehicle was moved by hand, so the driver's own position has to be brought along before
	// the next update.
	pDriver->SetAbsOrigin(pVehicle->WorldSpaceCenter());
	pDriver->UpdateDesiredVelocity(0.1f);
	EXPECT_EQ(pDriver->GetNavigator()->GetCurWaypoint()->hPathCorner.Get(), pSecond);
	// Each update passes at most one corner here: the one before went from t1 to t2, and this one
	// goes from t2 to t3.
	pDriver->UpdateDesiredVelocity(0.1f);
	const AI_Waypoint_t *pCurrent = pDriver->GetNavigator()->GetCurWaypoint();
	ASSERT_NE(pCurrent, nullptr);
	EXPECT_EQ(pCurrent->hPathCorner.Get(), pThird);
	// Dividing by the length of the segment between t1 and t2, which is zero, would leave values
	// here that are not finite.
	for (float component : {pDriver->m_vecDesiredVelocity.x, pDriver->m_vecDesiredVelocity.y,
							pDriver->m_vecDesiredVelocity.z, pDriver->m_flDistanceAlongSpline})
		EXPECT_TRUE(std::isfinite(component));
	EXPECT_GT(pDriver->m_vecDesiredVelocity.y, 0.0f);
}

TEST_F(NPCVehicleDriverTest, ALoopOfPathTracksIsDrivenRoundAndAChainToItsEnd)
{
	MakeVehicle("car");
	CNPC_VehicleDriver *pDriver = MakeDriver("car");
	CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2");
	CPathTrack *pSecond = MakeTrack("t2", Vector(500, 500, 0), "t3");
	CPathTrack *pThird = MakeTrack("t3", Vector(500, 0, 0), "t1");
	CPathTrack *pLast = MakeTrack("end", Vector(0, -500, 0));
	ActivateTracks({pFirst, pSecond, pThird, pLast});
	ASSERT_TRUE(PlanRoute(pDriver, pFirst));
	// Five steps go once round and on past t1 again, so the link from t3 back to t1 is used and
	// the route does not end there. The navigator's waypoint and the driver's goal entity have to
	// move together.
	for (CPathTrack *pExpected : {pSecond, pThird, pFirst, pSecond, pThird})
	{
		EXPECT_FALSE(pDriver->WaypointReached());
		const AI_Waypoint_t *pCurrent = pDriver->GetNavigator()->GetCurWaypoint();
		ASSERT_NE(pCurrent, nullptr);
		EXPECT_EQ(pCurrent->hPathCorner.Get(), pExpected);
		EXPECT_EQ(pDriver->GetGoalEnt(), pExpected);
	}

	// A chain that ends finishes at its last corner.
	ASSERT_TRUE(PlanRoute(pDriver, pLast));
	// "end" has no target, so reaching it finishes the route: the call returns true, the goal
	// entity is cleared and the navigator has no active goal.
	EXPECT_TRUE(pDriver->WaypointReached());
	EXPECT_EQ(pDriver->GetGoalEnt(), nullptr);
	EXPECT_FALSE(pDriver->GetNavigator()->IsGoalActive());
}

// The two tracks teleport to each other, so following them has no natural end. The driver gives up
// after 16 in a row and warns; that this call returns at all is part of the test.
TEST_F(NPCVehicleDriverTest, ALoopOfTeleportingPathTracksStopsItsChainWithAWarning)
{
	MakeVehicle("car");
	CNPC_VehicleDriver *pDriver = MakeDriver("car");
	CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2", CPathTrack::kPathTrackFlagTeleport);
	CPathTrack *pSecond = MakeTrack("t2", Vector(500, 500, 0), "t1", CPathTrack::kPathTrackFlagTeleport);
	ActivateTracks({pFirst, pSecond});
	ASSERT_TRUE(PlanRoute(pDriver, pFirst));
	testsupport::CSpewCapture spew;
	pDriver->CheckForTeleport();
	EXPECT_NE(spew.Text().find("npc_vehicledriver driver: more than 16 teleporting path_tracks in a row; it stays at "),
			  std::string::npos)
		<< spew.Text();
}

TEST_F(NPCVehicleDriverTest, ADriverWhoseVehicleIsGoneLeavesItAlone)
{
	CDriverTestVehicle *pVehicle = MakeVehicle("car");
	CNPC_VehicleDriver *pDriver = MakeDriver("car", 0.5f);
	EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, MPH(15.0f));
	UTIL_Remove(pVehicle);
	// UTIL_Remove only marks the vehicle; this frees it. From here on pVehicle must not be used,
	// and the driver's link to its vehicle is empty.
	gEntList.CleanupDeleteList();
	variant_t speed;
	speed.SetFloat(1.0f);
	// With a vehicle, 1.0 would raise the speed from 15 to 30 mph. The fraction needs the
	// vehicle's top speed, so without one the old value stays.
	pDriver->AcceptInput("SetDriversMaxSpeed", nullptr, nullptr, speed, 0);
	EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, MPH(15.0f)) << "no vehicle gives no new speed";
	pDriver->AcceptInput("StartFiring", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pDriver->CapabilitiesGet() & CAI_BaseNPC::AI_CAP_INNATE_RANGE_ATTACK1);
	EXPECT_EQ(pDriver->RangeAttack1Conditions(1.0f, 100.0f), COND_NONE);
	// The handle is taken before the think, because the cleanup after it frees the driver and
	// pDriver then points at nothing valid. The handle reads null instead.
	EHANDLE driver = pDriver;
	pDriver->PrescheduleThink();
	gEntList.CleanupDeleteList();
	EXPECT_EQ(driver.Get(), nullptr) << "the driver goes with its vehicle";
}

TEST_F(NPCVehicleDriverTest, SplineSegmentsRunFromTheSecondPointToTheThird)
{
	// The third row has both points away from the origin, which shows that a segment is degenerate
	// by its lack of length and not by zero coordinates.
	const struct
	{
		Vector p1;
		Vector p2;
		float length;
		bool bDegenerate;
	} rows[] = {
		{Vector(0, 0, 0), Vector(100, 0, 0), 100.0f, false},
		{Vector(0, 0, 0), Vector(0, 0, 0), 0.0f, true},
		{Vector(5, 5, 5), Vector(5, 5, 5), 0.0f, true},
	};
	for (const auto &row : rows)
	{
		// The outer control points continue the line by one segment length on each side: for 0 to
		// 100 they are -100 and 200. With even spacing the curve is a straight line and its
		// tangent is p2 - p1 throughout.
		const Vector before = row.p1 - (row.p2 - row.p1);
		const Vector after = row.p2 + (row.p2 - row.p1);
		const CVehicleWaypoint segment(before, row.p1, row.p2, after);
		EXPECT_NEAR(segment.Length(), row.length, 1e-3f);
		EXPECT_EQ(segment.IsDegenerate(), row.bDegenerate);
		EXPECT_NEAR((segment.GetPointAt(0.0f) - row.p1).Length(), 0.0f, 1e-3f);
		EXPECT_NEAR((segment.GetPointAt(1.0f) - row.p2).Length(), 0.0f, 1e-3f);
		EXPECT_NEAR((segment.GetTangentAt(0.5f) - (row.p2 - row.p1)).Length(), 0.0f, 1e-3f);
		// For a segment without length, even a box centred on its end point must not count as
		// straddling the end.
		EXPECT_FALSE(segment.BoxStraddlesEnd(row.p2 - Vector(1, 1, 1), row.p2 + Vector(1, 1, 1)) && row.bDegenerate);
	}
}

TEST_F(NPCVehicleDriverTest, TheDesiredVelocityBecomesThrottleBrakeAndSteeringRequests)
{
	const Vector forward(1, 0, 0);
	// With x forward and z up, the right side is -y, so a desired velocity with negative y is
	// wanted to the right.
	const Vector right(0, -1, 0);
	// The bits are 0x8 forward, 0x10 reverse, 0x2 brake, 0x200 left and 0x400 right. Wanting 100
	// at a speed of 400 brakes, while wanting 300 at 400 just coasts with no button. For the turn,
	// (300, -300, 0) has a sideways share of about 0.707, so 45 * 0.707 / 90 gives about 0.354. In
	// reverse the side is swapped, so a goal behind and to the right asks for a left turn.
	const struct
	{
		const char *pszCase;
		Vector desired;
		Vector velocity;
		int buttons;
		float turn;
	} rows[] = {
		{"slower than wanted", Vector(300, 0, 0), Vector(100, 0, 0), 0x8, 0.0f},
		{"moving the wrong way", Vector(300, 0, 0), Vector(-100, 0, 0), 0x8, 0.0f},
		{"wanted behind", Vector(-300, 0, 0), Vector(0, 0, 0), 0x10, 0.0f},
		{"far too fast", Vector(100, 0, 0), Vector(400, 0, 0), 0x2, 0.0f},
		{"a little fast", Vector(300, 0, 0), Vector(400, 0, 0), 0x0, 0.0f},
		{"wanted to the right", Vector(300, -300, 0), Vector(0, 0, 0), 0x8 | 0x400, 45.0f * std::sqrt(0.5f) / 90.0f},
		{"wanted to the left", Vector(300, 300, 0), Vector(0, 0, 0), 0x8 | 0x200, -45.0f * std::sqrt(0.5f) / 90.0f},
		{"behind and to the right", Vector(-300, -300, 0), Vector(0, 0, 0), 0x10 | 0x200,
		 -45.0f * std::sqrt(0.5f) / 90.0f},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		// A new vehicle for each row, since held buttons would otherwise carry over into the next
		// one.
		CDriverButtonVehicle vehicle;
		VehicleDriverRequestControls(&vehicle, row.desired, row.velocity, forward, right, 45.0f);
		EXPECT_EQ(vehicle.NPCButtons(), row.buttons);
		EXPECT_NEAR(vehicle.TurnDegrees(), row.turn, 1e-4f);
	}
}

TEST_F(NPCVehicleDriverTest, InputsStopStartAndSendTheDriverToAPathCorner)
{
	MakeVehicle("car");
	CNPC_VehicleDriver *pDriver = MakeDriver("car", 0.5f);
	// The flag is added after the driver has been brought up, so that StartForward has something
	// to clear.
	pDriver->AddSpawnFlags(CNPC_VehicleDriver::SF_VEHICLEDRIVER_INACTIVE);
	CPathTrack *pTrack = MakeTrack("t1", Vector(0, 500, 0));
	EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, MPH(15.0f));
	pDriver->AcceptInput("Stop", nullptr, nullptr, variant_t(), 0);
	EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, 0.0f);
	pDriver->AcceptInput("StartForward", nullptr, nullptr, variant_t(), 0);
	// Stop sets the current speed to 0 but does not lose the driver's own limit: StartForward
	// returns to 15 mph and not to the vehicle's 30.
	EXPECT_FLOAT_EQ(pDriver->m_flMaxSpeed, MPH(15.0f));
	EXPECT_FALSE(pDriver->HasSpawnFlags(CNPC_VehicleDriver::SF_VEHICLEDRIVER_INACTIVE));
	EXPECT_TRUE(pDriver->HasCondition(COND_PROVOKED));
	variant_t name;
	name.SetString(AllocPooledString("t1"));
	pDriver->AcceptInput("GotoPathCorner", nullptr, nullptr, name, 0);
	EXPECT_EQ(pDriver->GetGoalEnt(), pTrack);
	EXPECT_EQ(pDriver->SelectSchedule(), CNPC_VehicleDriver::SCHED_VEHICLEDRIVER_DRIVE_PATH);
	testsupport::CSpewCapture spew;
	name.SetString(AllocPooledString("nowhere"));
	pDriver->AcceptInput("GotoPathCorner", nullptr, nullptr, name, 0);
	EXPECT_NE(spew.Text().find("npc_vehicledriver driver couldn't find entity named nowhere\n"), std::string::npos);
	// A name that matches nothing only warns; the goal set before is kept.
	EXPECT_EQ(pDriver->GetGoalEnt(), pTrack);
}

TEST_F(NPCVehicleDriverTest, AStoppedDriverOrACarriedVehicleBrakesInsteadOfSteering)
{
	const struct
	{
		const char *pszCase;
		bool bStopped;
		bool bCarried;
		bool bBrakes;
	} rows[] = {
		{"driving", false, false, false},
		{"stopped", true, false, true},
		{"carried by another entity", false, true, true},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CDriverTestVehicle *pVehicle = MakeVehicle("car");
		CNPC_VehicleDriver *pDriver = MakeDriver("car");
		CPathTrack *pFirst = MakeTrack("t1", Vector(0, 500, 0), "t2");
		CPathTrack *pSecond = MakeTrack("t2", Vector(0, 1000, 0));
		ActivateTracks({pFirst, pSecond});
		// A route is planned in each row, so a missing path cannot be the reason for braking.
		ASSERT_TRUE(PlanRoute(pDriver, pFirst));
		if (row.bStopped)
			pDriver->AcceptInput("Stop", nullptr, nullptr, variant_t(), 0);
		if (row.bCarried)
			pVehicle->SetParent(Create("info_target", "carrier"));
		// The result is true in each row: the driver handles the move itself when it brakes as
		// well as when it steers.
		EXPECT_TRUE(pDriver->OverrideMove(0.1f));
		EXPECT_EQ((pVehicle->m_FourWheel.NPCButtons() & VEHICLE_BUTTON_BRAKE) != 0, row.bBrakes);
		// Steering lays out the spline segments ahead; braking leaves them unmade.
		EXPECT_EQ(pDriver->m_pNextWaypoint != nullptr, !row.bBrakes);
		gEntList.Clear();
	}
}

TEST_F(NPCVehicleDriverTest, TheDrivePathScheduleComesFromTheClassScheduleText)
{
	// Loaded first, because the ids and the schedule read below come from it.
	ASSERT_TRUE(CNPC_VehicleDriver::LoadClassSchedules());
	const CAI_ClassIdSpaces &spaces = CNPC_VehicleDriver::ClassIdSpaces();
	// The class's ids follow the base NPC's, in the global range after them.
	const int drivePath = spaces.m_ScheduleIds.LocalToGlobal(CNPC_VehicleDriver::SCHED_VEHICLEDRIVER_DRIVE_PATH);
	EXPECT_EQ(drivePath, 1000000000 + CNPC_VehicleDriver::SCHED_VEHICLEDRIVER_DRIVE_PATH);
	EXPECT_EQ(spaces.m_TaskIds.LocalToGlobal(TASK_WAIT), 1000000000 + TASK_WAIT) << "the base NPC's, through the parent";
	// The library is asked with the global id, so the class's local id has to be translated first.
	const CAI_Schedule *pSchedule = AI_ScheduleLibrary().GetScheduleByGlobalId(drivePath);
	ASSERT_NE(pSchedule, nullptr);
	EXPECT_STREQ(pSchedule->GetName(), "SCHED_VEHICLEDRIVER_DRIVE_PATH");
	// Task ids are the class's own local ids.
	ASSERT_EQ(pSchedule->NumTasks(), 4);
	EXPECT_EQ(pSchedule->GetTask(0)->m_iTask, CNPC_VehicleDriver::TASK_VEHICLEDRIVER_GET_PATH);
	EXPECT_EQ(pSchedule->GetTask(1)->m_iTask, TASK_WALK_PATH);
	EXPECT_FLOAT_EQ(pSchedule->GetTask(1)->m_flData, 9999.0f);
	EXPECT_EQ(pSchedule->GetTask(2)->m_iTask, TASK_WAIT_FOR_MOVEMENT);
	EXPECT_EQ(pSchedule->GetTask(3)->m_iTask, TASK_WAIT_PVS);
	EXPECT_TRUE(pSchedule->GetInterruptMask().Has(COND_NEW_ENEMY));
	EXPECT_TRUE(pSchedule->GetInterruptMask().Has(COND_PROVOKED));
	// Together with the two checks above, a count of 2 proves that nothing else interrupts the
	// schedule.
	EXPECT_EQ(pSchedule->GetInterruptMask().Count(), 2);
}
