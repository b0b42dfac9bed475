// Getting out of a vehicle without exit animations: the fallback points
// left, right, ahead, behind and on the roof tested with the standing hull,
// a passenger kept seated when every point is blocked, and the engine sound
// switched to shutdown only once the passenger is out. Also the ground under a
// seated passenger, reported to the player-surface triggers.
#include "dlls/player/playerentitytestfixture.h"

#include "dlls/effects/playersurfacetrigger.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "game_shared/movement/playermovedata.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <gtest/gtest.h>

#include <string>

// Builds small brush levels around a box-shaped vehicle at the origin and checks where a passenger
// ends up. The walls passed to the fixture decide which landing points are blocked, so each test
// steers the exit search through level geometry alone. Some tests query the exit point directly.
// Others seat a player first, force an engine sound state and then ask the server vehicle to let
// the player out, so both the seat and the sound state can be compared with what they were before.
// The last test runs a seated move and reads the result from a trigger.
ENTITY_FACTORY(test_exit_vehicle, CDrivableTestVehicle);

namespace
{
class ServerVehicleExitTest : public PlayerEntityTest
{
protected:
	// A level with a floor and the walls named: "left", "right", "ahead",
	// "behind" of a vehicle at the origin facing +Y, and "roof" over it.
	void LoadWalls(const std::string &walls)
	{
		// The worldspawn block stays open here so that the chosen walls become part of the world;
		// its closing brace is added after the loop. The floor's top is at z = 0, level with the
		// vehicle's origin.
		std::string text = "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }";
		// Each box encloses one landing point: "left" spans x from -140 to -60 around the point at
		// x = -90, and "roof" spans z from 80 to 130 around the point at z = 100. Moving a landing
		// point means moving its box too.
		const struct
		{
			const char *pszName;
			const char *pszBox;
		} boxes[] = {{"left", "{ box ( -140 -40 0 ) ( -60 40 200 ) }"},
					 {"right", "{ box ( 60 -40 0 ) ( 140 40 200 ) }"},
					 {"ahead", "{ box ( -40 70 0 ) ( 40 150 200 ) }"},
					 {"behind", "{ box ( -40 -250 0 ) ( 40 -150 200 ) }"},
					 {"roof", "{ box ( -30 -30 80 ) ( 30 30 130 ) }"}};
		for (const auto &box : boxes)
		{
			// A substring search is enough because no wall name is contained in another; an empty
			// string matches none and leaves just the floor.
			if (walls.find(box.pszName) != std::string::npos)
				text += std::string(" ") + box.pszBox;
		}
		text += " }\n";
		LoadLevel("exits", text.c_str());
	}
	CDrivableTestVehicle *Vehicle()
	{
		auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_exit_vehicle"));
		pVehicle->SetSolid(SOLIDTYPE_BOX);
		// The sides are at x = ±40 and the top at z = 50, so the expected points at x = ±90 and z
		// = 100 lie 50 units clear of the box.
		pVehicle->SetSize(Vector(-40, -60, 0), Vector(40, 60, 50));
		pVehicle->SetAbsOrigin(Vector(0, 0, 0));
		return pVehicle;
	}
};
} // namespace

TEST_F(ServerVehicleExitTest, FallbacksGoLeftRightAheadBehindThenOnTheRoof)
{
	// Each row blocks one more point than the row before, which proves the order of the search. In
	// the last row the call fails, yet the origin is still expected to hold the roof point, the
	// last one tried.
	const struct
	{
		const char *pszWalls;
		bool bFound;
		Vector expected;
	} rows[] = {
		{"", true, Vector(-90, 0, 12)},
		{"left", true, Vector(90, 0, 12)},
		{"left right", true, Vector(0, 100, 12)},
		{"left right ahead", true, Vector(0, -170, 12)},
		{"left right ahead behind", true, Vector(0, 0, 100)},
		{"left right ahead behind roof", false, Vector(0, 0, 100)},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszWalls);
		LoadWalls(row.pszWalls);
		CDrivableTestVehicle *pVehicle = Vehicle();
		// The starting values differ from every expected result, so an output left unwritten would
		// show up.
		Vector origin(1, 2, 3);
		QAngle angles(0, 33, 0);
		EXPECT_EQ(pVehicle->GetServerVehicle()->GetExitPoint(VEHICLE_ROLE_DRIVER, &origin, &angles), row.bFound);
		EXPECT_NEAR(origin.x, row.expected.x, 0.01f);
		EXPECT_NEAR(origin.y, row.expected.y, 0.01f);
		EXPECT_NEAR(origin.z, row.expected.z, 0.01f);
		// The fallbacks keep the passenger's angles.
		EXPECT_EQ(angles, QAngle(0, 33, 0));
		UTIL_Remove(pVehicle);
		// UTIL_Remove only queues the entity; flushing the queue deletes this row's vehicle before
		// the next level is loaded.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(ServerVehicleExitTest, AFallbackTurnsWithTheVehicle)
{
	LoadWalls("");
	CDrivableTestVehicle *pVehicle = Vehicle();
	pVehicle->SetAbsAngles(QAngle(0, 90, 0));
	// The first 90 is the yaw offset to the left side and the second the distance, which gives (0,
	// -90) once the vehicle itself is turned by 90.
	Vector end;
	// Facing -X, the vehicle's left is -Y.
	EXPECT_TRUE(pVehicle->m_ServerVehicle.CheckExitPoint(90.0f, 90.0f, &end));
	EXPECT_NEAR(end.x, 0.0f, 0.01f);
	EXPECT_NEAR(end.y, -90.0f, 0.01f);
}

TEST_F(ServerVehicleExitTest, APlayerBlockedEverywhereStaysSeatedAndTheEngineRuns)
{
	LoadWalls("left right ahead behind roof");
	CDrivableTestVehicle *pVehicle = Vehicle();
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	IServerVehicle *pServerVehicle = pVehicle->GetServerVehicle();
	ASSERT_TRUE(pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));
	// A known running state is set first, so that an unwanted switch to shutdown during the
	// refused exit would be seen below.
	pVehicle->m_ServerVehicle.ForceSoundState(SS_IDLE);

	EXPECT_FALSE(pServerVehicle->HandlePassengerExit(pPlayer));
	EXPECT_TRUE(pPlayer->IsInAVehicle());
	EXPECT_EQ(pVehicle->m_pDriver, pPlayer);
	EXPECT_EQ(pVehicle->m_ServerVehicle.SoundState(), SS_IDLE);
}

TEST_F(ServerVehicleExitTest, ASeatWithoutItsAttachmentKeepsThePlayersFacing)
{
	// The vehicle is given no model here, so there is no seat attachment to take a position or
	// angles from.
	CDrivableTestVehicle *pVehicle = Vehicle();
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->SetAbsAngles(QAngle(0.0f, 135.0f, 0.0f));
	ASSERT_TRUE(pPlayer->GetInVehicle(pVehicle->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
	EXPECT_NEAR(pPlayer->GetAbsAngles().y, 135.0f, 0.01f);
	EXPECT_NEAR(pPlayer->GetAbsOrigin().DistTo(pVehicle->GetAbsOrigin()), 0.0f, 0.01f) << "seated at the vehicle's origin";
}

TEST_F(ServerVehicleExitTest, APlayerWhoGetsOutShutsTheEngineDown)
{
	// With both sides blocked the search falls through to the point ahead, hence the landing at
	// (0, 100) checked at the end.
	LoadWalls("left right");
	CDrivableTestVehicle *pVehicle = Vehicle();
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	IServerVehicle *pServerVehicle = pVehicle->GetServerVehicle();
	ASSERT_TRUE(pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));
	pVehicle->m_ServerVehicle.ForceSoundState(SS_IDLE);

	EXPECT_TRUE(pServerVehicle->HandlePassengerExit(pPlayer));
	EXPECT_FALSE(pPlayer->IsInAVehicle());
	EXPECT_EQ(pVehicle->m_pDriver, nullptr);
	EXPECT_EQ(pVehicle->m_ServerVehicle.SoundState(), SS_SHUTDOWN);
	EXPECT_NEAR(pPlayer->GetAbsOrigin().x, 0.0f, 0.01f);
	EXPECT_NEAR(pPlayer->GetAbsOrigin().y, 100.0f, 0.01f);
}

TEST_F(ServerVehicleExitTest, TheGroundUnderADrivenPassengerReachesTheSurfaceTriggers)
{
	LoadWalls("");
	static CPhysicsSurfaceProps s_Surfaces;
	// The table is static and outlives the test body, so the surface is parsed only if a previous
	// run in the same process has not added it.
	if (s_Surfaces.GetSurfaceIndex("concrete") < 0)
		s_Surfaces.ParseSurfaceData("test surfaces", "\"concrete\" { \"gamematerial\" \"C\" }");
	g_pPhysicsSurfaceProps = &s_Surfaces;
	auto *pTrigger = static_cast<CEnvPlayerSurfaceTrigger *>(Create("env_player_surface_trigger"));
	// The character is promoted to int, so the key value is the decimal text "67" and not the
	// letter.
	pTrigger->KeyValue("gamematerial", std::to_string('C').c_str());
	DispatchSpawn(pTrigger);
	CDrivableTestVehicle *pVehicle = Vehicle();
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	IServerVehicle *pServerVehicle = pVehicle->GetServerVehicle();
	ASSERT_TRUE(pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));

	PlayerMoveData move;
	pServerVehicle->ProcessMove(pPlayer, &move);
	EXPECT_EQ(pTrigger->m_iCurrentGameMaterial, 'C');
	// The global must not keep pointing at this test's table when other tests run.
	g_pPhysicsSurfaceProps = nullptr;
}
