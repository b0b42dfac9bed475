// VehicleEntityTest: the sample car ("models/vehicles/car.mdl" with the script
// "scripts/vehicles/car.txt") as "prop_vehicle_driveable" over the physics
// stand-in, on the floor of the physics tests' level; and a vehicle controller
// of the test's own whose operating state a test sets, for the control
// mapping of the four-wheel physics without a simulation.
#pragma once

#include "dlls/physics/props/physicspropfixture.h"

#include "dlls/physics/vehicles/propvehicledriveable.h"
#include "support/spawnwithkeys.h"

#include <filesystem>

// A controller that reports what the test sets and records the last step.
class CScriptedVehicleController : public IPhysicsVehicleController
{
public:
	void Step(float deltaTime, const vehiclecontrols_t &controls) override
	{
		m_flLastStep = deltaTime;
		m_Controls = controls;
	}
	const vehiclecontrols_t &GetControls() const override { return m_Controls; }
	const vehicleoperating_t &GetOperatingState() const override { return m_Operating; }
	const physvehicledesc_t &GetParameters() const override { return m_Parameters; }
	bool SetParameters(const physvehicledesc_t &parameters) override
	{
		m_Parameters = parameters;
		return true;
	}
	IPhysicsObject *GetBody() override { return nullptr; }
	int GetWheelCount() const override { return 4; }
	IPhysicsObject *GetWheelObject(int) override { return nullptr; }
	bool GetWheelPlacement(int, Vector *pOrigin, QAngle *pAngles) const override
	{
		*pOrigin = m_vecWheel;
		*pAngles = QAngle(0.0f, 0.0f, 0.0f);
		return true;
	}
	bool GetWheelCentreAndRoll(int, Vector *pOrigin, float *pRoll) const override
	{
		*pOrigin = m_vecWheel;
		*pRoll = 0.0f;
		return true;
	}
	bool GetWheelContact(int, Vector *pContact, int *pSurfaceProps) const override
	{
		*pContact = m_vecWheel;
		*pSurfaceProps = -1;
		return true;
	}
	void DriverEntered() override { m_bDriver = true; }
	void DriverLeft() override { m_bDriver = false; }
	bool HasDriver() const override { return m_bDriver; }
	void SetEngineDisabled(bool disabled) override { m_bEngineDisabled = disabled; }
	bool IsEngineDisabled() const override { return m_bEngineDisabled; }

	vehiclecontrols_t m_Controls;
	vehicleoperating_t m_Operating;
	physvehicledesc_t m_Parameters;
	Vector m_vecWheel{0.0f, 0.0f, 0.0f};
	float m_flLastStep = 0.0f;
	bool m_bDriver = false;
	bool m_bEngineDisabled = false;
};

class VehicleEntityTest : public PhysicsPropTest
{
protected:
	void SetUp() override
	{
		PhysicsPropTest::SetUp();
		const std::filesystem::path game(VANTIRA_GAME_DIR);
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models" / "vehicles");
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts" / "vehicles");
		std::filesystem::copy_file(game / "models" / "vehicles" / "car.mdl",
								   m_FileSystem.GameDir() / "models" / "vehicles" / "car.mdl");
		std::filesystem::copy_file(game / "scripts" / "vehicles" / "car.txt",
								   m_FileSystem.GameDir() / "scripts" / "vehicles" / "car.txt");
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
	}
	void TearDown() override
	{
		PhysicsPropTest::TearDown();
		g_pFileSystem = m_pPreviousFileSystem;
	}

	// The car standing on the floor at (x, y) facing the yaw (its model faces +Y at yaw 0).
	CPropVehicleDriveable *SpawnCar(float x = 0.0f, float y = 0.0f, const char *pszAngles = "0 0 0")
	{
		char origin[64];
		snprintf(origin, sizeof(origin), "%g %g -1000", x, y);
		return Spawn<CPropVehicleDriveable>("prop_vehicle_driveable", {{"model", "models/vehicles/car.mdl"},
																		 {"VehicleScript", "scripts/vehicles/car.txt"},
																		 {"origin", origin},
																		 {"angles", pszAngles}});
	}
	template <typename T = CBaseEntity> T *Spawn(const char *pszClassName, EntityKeys keys)
	{
		return static_cast<T *>(SpawnWithKeys(pszClassName, keys));
	}
	// One server frame: the tick moves on, entities think, physics steps.
	void RunFrame()
	{
		SetTick(Tick() + 1);
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			pEntity->PhysicsRunThink();
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	}

	IQFileSystem *m_pPreviousFileSystem = nullptr;
};
