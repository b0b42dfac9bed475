// Sixteen cars (the sample game's models/vehicles/car.mdl driven by
// scripts/vehicles/car.txt) on a floor, each driven forward with a little
// right steering every tick: the driveable vehicle entity's driving step (the
// command turned into controls, its engine sounds updated), its think (the
// controller stepped, speed, RPM, dust and poses read back) and the physics
// game system's frame. Beside it, in the same run and on the same world, the
// physics library's controllers stepped alone with the same controls and the
// environment simulated. One iteration is one tick (microseconds; us_per_tick
// the same). Goal: the cars' tick at most 1.3 times the library's.
// Each benchmark refuses to run when its level does not load.
#include "benchphysicslevel.h"

#include "dlls/entities/frame/gameframe.h"
#include "dlls/physics/vehicles/propvehicledriveable.h"
#include "game_shared/usercmd/usercmd.h"

#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHVEHICLES_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -8192 -8192 -16 ) ( 8192 8192 0 ) } }\n";
constexpr int BENCHVEHICLES_CARS = 16;
constexpr float BENCHVEHICLES_SPACING = 256.0f;
constexpr int BENCHVEHICLES_FORWARD = 0x8;
constexpr float BENCHVEHICLES_SIDEMOVE = 100.0f;
constexpr float BENCHVEHICLES_TICK = 0.015f;

std::vector<CPropVehicleDriveable *> g_BenchCars;

bool SpawnBenchCars()
{
	g_BenchCars.clear();
	for (int i = 0; i < BENCHVEHICLES_CARS; ++i)
	{
		const Vector origin((i - BENCHVEHICLES_CARS / 2) * BENCHVEHICLES_SPACING, 0.0f, 0.0f);
		auto *pCar = dynamic_cast<CPropVehicleDriveable *>(
			SpawnBenchEntity("prop_vehicle_driveable", {{"model", "models/vehicles/car.mdl"},
														{"VehicleScript", "scripts/vehicles/car.txt"},
														{"origin", BenchVectorText(origin)}}));
		if (!pCar || !pCar->VehiclePhysics().GetVehicle())
			return false;
		pCar->TurnOnEngine();
		// A driver keeps the body awake, in both benchmarks alike.
		pCar->VehiclePhysics().GetVehicle()->DriverEntered();
		g_BenchCars.push_back(pCar);
	}
	return true;
}

CUserCmd BenchDrivingCommand()
{
	CUserCmd cmd;
	cmd.m_iButtons = BENCHVEHICLES_FORWARD;
	cmd.m_flSideMove = BENCHVEHICLES_SIDEMOVE;
	return cmd;
}

template <typename RunTick> void RunBenchVehicleTicks(benchmark::State &state, RunTick runTick)
{
	if (!StartBenchPhysicsLevel("bench_vehicles", BENCHVEHICLES_FLOOR, SpawnBenchCars))
	{
		state.SkipWithError("the level of cars did not load");
		StopBenchPhysicsLevel();
		return;
	}
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick();
	}
	g_BenchCars.clear();
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

void BM_DrivenCarsTick(benchmark::State &state)
{
	CUserCmd cmd = BenchDrivingCommand();
	RunBenchVehicleTicks(state, [&cmd] {
		for (CPropVehicleDriveable *pCar : g_BenchCars)
		{
			pCar->DriveVehicle(BENCHVEHICLES_TICK, &cmd, 0, 0);
			pCar->Think();
		}
		RunGameFrame(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	});
}

void BM_LibraryControllersTick(benchmark::State &state)
{
	CUserCmd cmd = BenchDrivingCommand();
	// The controls the cars reach after their first driven command.
	std::vector<vehiclecontrols_t> controls;
	RunBenchVehicleTicks(state, [&cmd, &controls] {
		if (controls.empty())
		{
			for (CPropVehicleDriveable *pCar : g_BenchCars)
			{
				pCar->VehiclePhysics().UpdateDriverControls(&cmd, BENCHVEHICLES_TICK);
				controls.push_back(pCar->VehiclePhysics().Controls());
			}
		}
		for (size_t i = 0; i < g_BenchCars.size(); ++i)
			g_BenchCars[i]->VehiclePhysics().GetVehicle()->Step(BENCHVEHICLES_TICK, controls[i]);
		physenv->Simulate(BENCHVEHICLES_TICK);
	});
}
} // namespace

BENCHMARK(BM_DrivenCarsTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LibraryControllersTick)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
