// A driven car through a save and a load: the controller and the wheels come
// back through the "Physics" block, the server vehicle through the car's own
// record (sound script with its gears, engine-sound state, the NPC's buttons
// and the seated passenger's view offset), and the restored car drives on.
#include "dlls/physics/vehicles/vehicleentityfixture.h"

#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/levelsaverecord.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "engine/level/hostlevel.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "game_shared/usercmd/usercmd.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int BUTTON_FORWARD = 0x8;

class VehicleSaveRestoreTest : public VehicleEntityTest
{
protected:
	static constexpr int RECORD_SIZE = 1 << 20;

	void SetUp() override
	{
		VehicleEntityTest::SetUp();
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(RECORD_SIZE);
	}
	void TearDown() override
	{
		m_pRecord.reset();
		// A loaded level's environment (with its pair hash) was made by the
		// physics game system: it ends the same way.
		gEntList.Clear();
		g_pPhysics = m_pPhysics;
		PhysicsGameSystem().LevelShutdownPostEntity();
		g_pPhysics = nullptr;
		VehicleEntityTest::TearDown();
	}

	CPropVehicleDriveable *NamedCar()
	{
		return Spawn<CPropVehicleDriveable>("prop_vehicle_driveable",
											{{"targetname", "car"},
											 {"model", "models/vehicles/car.mdl"},
											 {"VehicleScript", "scripts/vehicles/car.txt"},
											 {"origin", "0 0 -1000"}});
	}
	// Commands with the throttle down, one a tick, each followed by the car's
	// think (as a driven car thinks every tick) and the physics frame.
	void DriveForward(CPropVehicleDriveable *pCar, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			CUserCmd cmd;
			cmd.m_iButtons = BUTTON_FORWARD;
			pCar->DriveVehicle(0.015f, &cmd, i == 0 ? BUTTON_FORWARD : 0, 0);
			pCar->Think();
			RunFrame();
		}
	}
	// The level saved and loaded (the physics game system making the loaded
	// level's environment); the restored world is the level's world again.
	CPropVehicleDriveable *SaveAndLoad()
	{
		if (!m_pRecord->Save())
			return nullptr;
		HostLevel().SetWorldEntity(nullptr);
		g_pPhysics = m_pPhysics;
		m_pRecord->Load();
		g_pPhysics = nullptr;
		m_pWorld = gEntList.FindEntityByClassname(nullptr, "worldspawn");
		HostLevel().SetWorldEntity(m_pWorld);
		return dynamic_cast<CPropVehicleDriveable *>(gEntList.FindEntityByName(nullptr, "car"));
	}

	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
} // namespace

TEST_F(VehicleSaveRestoreTest, ACarSavedWhileDrivenComesBackDrivableWithItsControllerAndEngineSounds)
{
	CPropVehicleDriveable *pCar = NamedCar();
	ASSERT_NE(pCar, nullptr);
	ASSERT_NE(pCar->VehiclePhysics().GetVehicle(), nullptr);
	pCar->AcceptInput("TurnOn", nullptr, nullptr, variant_t(), 0);
	DriveForward(pCar, 60);
	ASSERT_GT(pCar->VehiclePhysics().GetSpeed(), 0) << "the car drives before the save";
	const CBaseServerVehicle &before = *pCar->FourWheelServerVehicle();
	const size_t gears = before.VehicleSounds().pGears.size();
	const size_t crashes = before.VehicleSounds().crashSounds.size();
	ASSERT_GT(gears, 0u);
	ASSERT_GT(crashes, 0u);
	const int soundState = before.SoundState();
	const int speed = pCar->VehiclePhysics().GetSpeed();
	const float maxSpeed = pCar->VehiclePhysics().Parameters().engine.maxSpeed;

	CPropVehicleDriveable *pRestored = SaveAndLoad();
	ASSERT_NE(pRestored, nullptr);
	CFourWheelVehiclePhysics &physics = pRestored->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr) << "the controller comes back from the physics block";
	EXPECT_EQ(physics.GetVehicle()->GetBody(), pRestored->GetPhysicsObject());
	EXPECT_TRUE(physics.IsOn());
	EXPECT_EQ(physics.GetSpeed(), speed);
	EXPECT_FLOAT_EQ(physics.Parameters().engine.maxSpeed, maxSpeed);
	CFourWheelServerVehicle *pServerVehicle = pRestored->FourWheelServerVehicle();
	ASSERT_NE(pServerVehicle, nullptr);
	EXPECT_EQ(pServerVehicle->GetVehicleEntity(), pRestored);
	EXPECT_EQ(pServerVehicle->VehicleSounds().pGears.size(), gears);
	EXPECT_EQ(pServerVehicle->VehicleSounds().crashSounds.size(), crashes);
	EXPECT_EQ(pServerVehicle->SoundState(), soundState);

	DriveForward(pRestored, 60);
	EXPECT_GT(pRestored->VehiclePhysics().GetSpeed(), speed) << "the restored car drives on";
}

TEST_F(VehicleSaveRestoreTest, TheServerVehicleKeepsTheNPCsRequestsAndTheSoundGearsThroughALoad)
{
	CPropVehicleDriveable *pCar = NamedCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelServerVehicle *pServerVehicle = pCar->FourWheelServerVehicle();
	pServerVehicle->NPC_ThrottleForward();
	pServerVehicle->NPC_TurnLeft(20.0f);
	pServerVehicle->SetVehicleVolume(0.8f);
	const std::vector<vehicle_gear_t> gears = pServerVehicle->VehicleSounds().pGears;
	const std::vector<vehicle_crashsound_t> crashes = pServerVehicle->VehicleSounds().crashSounds;

	CPropVehicleDriveable *pRestored = SaveAndLoad();
	ASSERT_NE(pRestored, nullptr);
	const CFourWheelServerVehicle *pBack = pRestored->FourWheelServerVehicle();
	ASSERT_NE(pBack, nullptr);
	EXPECT_EQ(pBack->NPCButtons(), BUTTON_FORWARD | 0x200);
	EXPECT_FLOAT_EQ(pBack->TurnDegrees(), -20.0f);
	EXPECT_FLOAT_EQ(pBack->VehicleVolume(), 0.8f);
	const vehiclesounds_t &sounds = pBack->VehicleSounds();
	ASSERT_EQ(sounds.pGears.size(), gears.size());
	for (size_t i = 0; i < gears.size(); ++i)
	{
		EXPECT_FLOAT_EQ(sounds.pGears[i].flMinSpeed, gears[i].flMinSpeed) << i;
		EXPECT_FLOAT_EQ(sounds.pGears[i].flMaxSpeed, gears[i].flMaxSpeed) << i;
		EXPECT_FLOAT_EQ(sounds.pGears[i].flSpeedApproachFactor, gears[i].flSpeedApproachFactor) << i;
	}
	ASSERT_EQ(sounds.crashSounds.size(), crashes.size());
	for (size_t i = 0; i < crashes.size(); ++i)
	{
		EXPECT_FLOAT_EQ(sounds.crashSounds[i].flMinDeltaSpeed, crashes[i].flMinDeltaSpeed) << i;
		EXPECT_EQ(sounds.crashSounds[i].gearLimit, crashes[i].gearLimit) << i;
		EXPECT_EQ(sounds.crashSounds[i].iszCrashSound, crashes[i].iszCrashSound) << i;
	}
}
