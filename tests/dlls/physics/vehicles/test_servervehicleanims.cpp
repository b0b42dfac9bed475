// Entry and exit animations of the sample car: the entry animation of the
// "entryboxes" box the passenger stands in, and the exit chosen among
// "vehicle_exit" and "vehicle_escape_exit" by the car's orientation, free
// landing points, their line of sight and the passenger's facing.
#include "dlls/player/playerentitytestfixture.h"

#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

ENTITY_FACTORY(test_anim_vehicle, CDrivableTestVehicle);

namespace
{
constexpr const char *SAMPLE_CAR = "models/vehicles/car.mdl";

class ServerVehicleAnimTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		const std::filesystem::path models = m_FileSystem.GameDir() / "models" / "vehicles";
		std::filesystem::create_directories(models);
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / SAMPLE_CAR, models / "car.mdl");
		HostLevel().SetFileSystem(m_FileSystem.Get());
	}
	void TearDown() override
	{
		PlayerEntityTest::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}

	// A level with a floor and the named walls: "left" and "right" beside the
	// car's sides, "back" behind it and "sight" between the driver and the
	// left landing point.
	void LoadWalls(const std::string &walls)
	{
		std::string text = "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }";
		const struct
		{
			const char *pszName;
			const char *pszBox;
		} boxes[] = {{"left", "{ box ( -120 -40 0 ) ( -60 40 200 ) }"},
					 {"right", "{ box ( 60 -40 0 ) ( 120 40 200 ) }"},
					 {"back", "{ box ( -40 -170 0 ) ( 40 -110 200 ) }"},
					 {"sight", "{ box ( -50 -40 0 ) ( -44 40 40 ) }"}};
		for (const auto &box : boxes)
		{
			if (walls.find(box.pszName) != std::string::npos)
				text += std::string(" ") + box.pszBox;
		}
		text += " }\n";
		LoadLevel("carexits", text.c_str());
	}
	// The car at the origin (on its roof when overturned) with a seated driver
	// looking along the yaw, in the car's own frame.
	CDrivableTestVehicle *SeatedCar(bool bOverturned, float lookYaw)
	{
		auto *pCar = static_cast<CDrivableTestVehicle *>(Create("test_anim_vehicle"));
		CBaseEntity::PrecacheModel(SAMPLE_CAR);
		pCar->SetModel(SAMPLE_CAR);
		pCar->SetAbsOrigin(bOverturned ? Vector(0, 0, 56) : Vector(0, 0, 0));
		pCar->SetAbsAngles(bOverturned ? QAngle(0, 0, 180) : QAngle(0, 0, 0));
		pCar->m_ServerVehicle.m_bUpright = !bOverturned;
		m_pDriver = AddPlayers(1)[0];
		EXPECT_TRUE(m_pDriver->GetInVehicle(pCar->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
		m_pDriver->pl.v_angle = QAngle(0, lookYaw, 0);
		return pCar;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CBasePlayer *m_pDriver = nullptr;
};
} // namespace

TEST_F(ServerVehicleAnimTest, TheModelGivesEntryAndExitAnimations)
{
	LoadWalls("");
	CDrivableTestVehicle *pCar = SeatedCar(false, 180.0f);
	pCar->m_ServerVehicle.ParseEntryExitAnims();
	const auto &entries = pCar->m_ServerVehicle.EntryAnims();
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_STREQ(entries[1].animName, "enter_right");
	EXPECT_EQ(entries[1].hitboxGroup, 2);
	const auto &exits = pCar->m_ServerVehicle.ExitAnims();
	ASSERT_EQ(exits.size(), 4u);
	const struct
	{
		const char *pszName;
		bool bUpright;
		bool bEscape;
	} expected[] = {{"exit_left", true, false},
					{"exit_right", true, false},
					{"exit_roof", false, false},
					{"escape_back", true, true}};
	for (size_t i = 0; i < exits.size(); ++i)
	{
		SCOPED_TRACE(expected[i].pszName);
		EXPECT_STREQ(exits[i].animName, expected[i].pszName);
		EXPECT_EQ(exits[i].upright, expected[i].bUpright);
		EXPECT_EQ(exits[i].escapeExit, expected[i].bEscape);
		EXPECT_EQ(exits[i].attachment, pCar->FindAttachment(expected[i].pszName));
		EXPECT_GT(exits[i].attachment, 0);
	}
}

TEST_F(ServerVehicleAnimTest, TheEntryBoxThePassengerStandsInPicksTheEntry)
{
	LoadWalls("");
	auto *pCar = static_cast<CDrivableTestVehicle *>(Create("test_anim_vehicle"));
	CBaseEntity::PrecacheModel(SAMPLE_CAR);
	pCar->SetModel(SAMPLE_CAR);
	const struct
	{
		Vector point;
		const char *pszSequence; // null: no box
	} rows[] = {{Vector(-70, 0, 40), "enter_left"}, {Vector(70, 10, 40), "enter_right"}, {Vector(0, 200, 40), nullptr}};
	for (const auto &row : rows)
	{
		const int sequence = pCar->m_ServerVehicle.GetEntryAnimForPoint(row.point);
		EXPECT_EQ(sequence, row.pszSequence ? pCar->FindSequence(row.pszSequence) : -1)
			<< (row.pszSequence ? row.pszSequence : "none");
	}
}

TEST_F(ServerVehicleAnimTest, TheExitIsChosenByOrientationFreedomSightAndFacing)
{
	const struct
	{
		const char *pszWalls;
		bool bOverturned;
		float lookYaw;
		const char *pszExit; // null: every exit blocked
		float viewYaw = 0.0f; // the seat's view turned from the driver's eyes
	} rows[] = {
		{"", false, 180.0f, "exit_left"},			// facing left
		{"", false, 0.0f, "exit_right"},			// facing right
		{"", false, 0.0f, "exit_left", 180.0f},	// facing left as the seat sees it
		{"left", false, 180.0f, "exit_right"},		// a normal exit behind the driver still beats the escape
		{"sight", false, 180.0f, "exit_right"},		// the left landing point is out of sight
		{"left right", false, 180.0f, "escape_back"}, // only the escape is left
		{"left right back", false, 180.0f, nullptr},
		{"", true, 180.0f, "exit_roof"}, // on its roof only the "upsidedown" exit counts
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(std::string(row.pszWalls) + (row.bOverturned ? " overturned" : "") + " yaw " +
					 std::to_string(row.lookYaw) + " view " + std::to_string(row.viewYaw));
		LoadWalls(row.pszWalls);
		CDrivableTestVehicle *pCar = SeatedCar(row.bOverturned, row.lookYaw);
		pCar->m_ServerVehicle.m_flViewYaw = row.viewYaw;
		Vector eyeEndpoint(0, 0, 0);
		bool bAllBlocked = false;
		const int sequence = pCar->m_ServerVehicle.ChooseExitAnim(&eyeEndpoint, &bAllBlocked);
		if (row.pszExit)
		{
			EXPECT_EQ(sequence, pCar->FindSequence(row.pszExit));
			EXPECT_FALSE(bAllBlocked);
			// The landing point is on the floor, the eyes a standing height above it.
			EXPECT_NEAR(pCar->m_ServerVehicle.CurrentExitEndPoint().z, 0.0f, 0.1f);
			EXPECT_NEAR(eyeEndpoint.z - pCar->m_ServerVehicle.CurrentExitEndPoint().z, GameViewVectors().m_vView.z,
						0.01f);
		}
		else
		{
			EXPECT_EQ(sequence, -1);
			EXPECT_TRUE(bAllBlocked);
		}
		m_pDriver->LeaveVehicle(Vector(1, 1, 1), QAngle(0, 0, 0));
		const int driverIndex = m_pDriver->entindex();
		gEntList.Clear();
		EngineServer().Clients().Disconnect(driverIndex);
	}
}

TEST_F(ServerVehicleAnimTest, APassengerGetsInWithTheEntryOfItsBox)
{
	const struct
	{
		Vector feet;
		bool bAllowOutside;
		bool bCanEnter;
		const char *pszSequence; // null: stays out
	} rows[] = {
		{Vector(-70, 0, 0), false, true, "enter_left"},
		{Vector(70, 0, 0), false, true, "enter_right"},
		{Vector(0, 200, 0), false, true, nullptr},	   // outside every box
		{Vector(0, 200, 0), true, true, "enter_left"}, // allowed anyway: the first entry
		{Vector(-70, 0, 0), false, false, nullptr},	   // the vehicle refuses
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszSequence ? row.pszSequence : "stays out");
		LoadWalls("");
		auto *pCar = static_cast<CDrivableTestVehicle *>(Create("test_anim_vehicle"));
		CBaseEntity::PrecacheModel(SAMPLE_CAR);
		pCar->SetModel(SAMPLE_CAR);
		pCar->m_bCanEnter = row.bCanEnter;
		CBasePlayer *pPlayer = AddPlayers(1)[0];
		pPlayer->SetAbsOrigin(row.feet);
		pPlayer->SetViewOffset(GameViewVectors().m_vView);

		pCar->GetServerVehicle()->HandlePassengerEntry(pPlayer, row.bAllowOutside);
		EXPECT_EQ(pPlayer->IsInAVehicle(), row.pszSequence != nullptr);
		EXPECT_EQ(pCar->m_bEnterAnimOn, row.pszSequence != nullptr);
		if (row.pszSequence)
		{
			EXPECT_EQ(pCar->GetSequence(), pCar->FindSequence(row.pszSequence));
			EXPECT_EQ(pCar->GetCycle(), 0.0f);
		}
		if (pPlayer->IsInAVehicle())
			pPlayer->LeaveVehicle(Vector(1, 1, 1), QAngle(0, 0, 0));
		const int playerIndex = pPlayer->entindex();
		gEntList.Clear();
		EngineServer().Clients().Disconnect(playerIndex);
	}
}

TEST_F(ServerVehicleAnimTest, AnAnimatedExitHoldsTheSpotAndEndsAtTheLandingPoint)
{
	LoadWalls("");
	CDrivableTestVehicle *pCar = SeatedCar(false, 180.0f);
	pCar->m_ServerVehicle.ForceSoundState(SS_IDLE);
	IServerVehicle *pServerVehicle = pCar->GetServerVehicle();

	ASSERT_TRUE(pServerVehicle->HandlePassengerExit(m_pDriver));
	// The exit animation plays with the driver still seated; a blocker keeps
	// the landing point free.
	EXPECT_EQ(pCar->GetSequence(), pCar->FindSequence("exit_left"));
	EXPECT_TRUE(pCar->m_bExitAnimOn);
	EXPECT_TRUE(m_pDriver->IsInAVehicle());
	EXPECT_EQ(pCar->m_ServerVehicle.SoundState(), SS_SHUTDOWN);
	CBaseEntity *pBlocker = pCar->m_ServerVehicle.ExitBlocker();
	ASSERT_NE(pBlocker, nullptr);
	EXPECT_NEAR(pBlocker->GetAbsOrigin().x, -80.0f, 0.1f);
	EXPECT_NEAR(pCar->m_vecEyeExitEndpoint.z, GameViewVectors().m_vView.z, 0.1f);

	pServerVehicle->HandleEntryExitFinish(true, true);
	EXPECT_FALSE(m_pDriver->IsInAVehicle());
	EXPECT_NEAR(m_pDriver->GetAbsOrigin().x, -80.0f, 0.1f);
	EXPECT_NEAR(m_pDriver->GetAbsOrigin().z, 0.0f, 0.1f);
	EXPECT_FALSE(pCar->m_bExitAnimOn);
	EXPECT_EQ(pCar->GetSequence(), pCar->FindSequence("idle"));
	EXPECT_EQ(pCar->m_ServerVehicle.ExitBlocker(), nullptr);
}
