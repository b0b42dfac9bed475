// Sixteen cars (the sample game's models/vehicles/car.mdl driven by
// scripts/vehicles/car.txt) on a floor, each driven by an "npc_vehicledriver"
// along its own route of three path_tracks straight ahead: per tick the game
// frame (the drivers' thinks turning the route into button requests, the cars'
// thinks turning those into commands, controls, engine sounds, speed, RPM, dust
// and poses) and the physics game system's frame. Beside it, in the same run
// and on the same world, the physics library's controllers stepped alone with
// the controls the driven cars' controllers stepped with, tick by tick
// (recorded from a driven run before the timed one), and the environment
// simulated: the bodies take the same paths. Each runs 600 ticks (the routes
// are longer than the cars drive in that time) after one untimed driven run of
// the same level; one iteration is one tick (microseconds; us_per_tick the
// same). Goal: the driven tick at most 1.3 times the library's. Each benchmark
// refuses to run when its level does not load or a driver does not take its
// car, and refuses to count when a car did not move ahead.
#include "benchphysicslevel.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/io/variant.h"
#include "dlls/physics/vehicles/npcvehicledriver.h"
#include "dlls/physics/vehicles/propvehicledriveable.h"
#include "interfaces/iqphysicsobject.h"

#include <string>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHVEHICLES_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -8192 -8192 -16 ) ( 8192 8192 0 ) } }\n";
constexpr int BENCHVEHICLES_CARS = 16;
constexpr float BENCHVEHICLES_SPACING = 256.0f;
constexpr float BENCHVEHICLES_START_Y = -4096.0f;
// Where each route's three tracks lie ahead of its car's start.
constexpr float BENCHVEHICLES_TRACK_Y[3] = {-2048.0f, 2048.0f, 7168.0f};
constexpr const char *BENCHVEHICLES_DRIVER_SPEED = "0.5";
constexpr float BENCHVEHICLES_TICK = 0.015f;
constexpr int BENCHVEHICLES_TICKS = 600;

std::vector<CPropVehicleDriveable *> g_BenchCars;

std::string BenchName(const char *pszPrefix, int car, int index = -1)
{
	std::string name = std::string(pszPrefix) + std::to_string(car);
	return index < 0 ? name : name + "_" + std::to_string(index);
}

// One car, its driver and its route; false when one of them is missing or
// the driver does not take the car.
bool SpawnBenchRoute(int car)
{
	const float x = (car - BENCHVEHICLES_CARS / 2) * BENCHVEHICLES_SPACING;
	auto *pCar = dynamic_cast<CPropVehicleDriveable *>(
		SpawnBenchEntity("prop_vehicle_driveable", {{"targetname", BenchName("car", car)},
													{"model", "models/vehicles/car.mdl"},
													{"VehicleScript", "scripts/vehicles/car.txt"},
													{"origin", BenchVectorText(Vector(x, BENCHVEHICLES_START_Y, 0.0f))}}));
	if (!pCar || !pCar->VehiclePhysics().GetVehicle())
		return false;
	std::vector<CBaseEntity *> tracks;
	for (int i = 0; i < 3; ++i)
	{
		CBaseEntity *pTrack = SpawnBenchEntity(
			"path_track", {{"targetname", BenchName("track", car, i)},
						   {"target", i < 2 ? BenchName("track", car, i + 1) : std::string()},
						   {"origin", BenchVectorText(Vector(x, BENCHVEHICLES_TRACK_Y[i], 8.0f))}});
		if (!pTrack)
			return false;
		tracks.push_back(pTrack);
	}
	auto *pDriver = dynamic_cast<CNPC_VehicleDriver *>(
		SpawnBenchEntity("npc_vehicledriver", {{"targetname", BenchName("driver", car)},
											   {"vehicle", BenchName("car", car)},
											   {"drivermaxspeed", BENCHVEHICLES_DRIVER_SPEED},
											   {"driverminspeed", "0.5"},
											   {"origin", BenchVectorText(Vector(x, BENCHVEHICLES_START_Y, 40.0f))}}));
	if (!pDriver)
		return false;
	for (CBaseEntity *pTrack : tracks)
		pTrack->Activate();
	pDriver->Activate();
	if (pDriver->IsMarkedForDeletion() || pCar->GetDriver() != pDriver)
		return false;
	variant_t first;
	first.SetString(AllocPooledString(BenchName("track", car, 0).c_str()));
	pDriver->AcceptInput("GotoPathCorner", nullptr, nullptr, first, 0);
	g_BenchCars.push_back(pCar);
	return true;
}

// The cars play their engine's sounds from the game's sound scripts.
bool SpawnBenchCars()
{
	g_BenchCars.clear();
	if (!BindBenchGameSounds())
		return false;
	for (int car = 0; car < BENCHVEHICLES_CARS; ++car)
	{
		if (!SpawnBenchRoute(car))
			return false;
	}
	return true;
}

// Where the car's body is along the routes: the library's own steps move the
// bodies without the game's frame bringing the entities after them.
float BodyY(const CPropVehicleDriveable *pCar)
{
	Vector origin = pCar->GetAbsOrigin();
	if (const IPhysicsObject *pBody = pCar->GetPhysicsObject())
		pBody->GetPosition(&origin, nullptr);
	return origin.y;
}

// How many cars' bodies are at least a unit ahead of where they started.
int CountCarsDrivenAhead(const std::vector<float> &startY)
{
	int driven = 0;
	for (size_t i = 0; i < g_BenchCars.size(); ++i)
		driven += BodyY(g_BenchCars[i]) > startY[i] + 1.0f ? 1 : 0;
	return driven;
}

template <typename RunTick> void RunBenchVehicleTicks(benchmark::State &state, RunTick runTick)
{
	if (!StartBenchPhysicsLevel("bench_vehicles", BENCHVEHICLES_FLOOR, SpawnBenchCars))
	{
		state.SkipWithError("the level of cars and drivers did not load");
		StopBenchPhysicsLevel();
		return;
	}
	std::vector<float> startY;
	for (const CPropVehicleDriveable *pCar : g_BenchCars)
		startY.push_back(BodyY(pCar));
	int tick = 1;
	for (auto _ : state)
	{
		SetTick(++tick);
		runTick();
	}
	const int driven = CountCarsDrivenAhead(startY);
	if (driven < BENCHVEHICLES_CARS)
		state.SkipWithError("a car did not move ahead along its route");
	state.counters["cars_moved"] = driven;
	g_BenchCars.clear();
	StopBenchPhysicsLevel();
	SetPerTick(state);
}

// The controls every car's controller stepped with at each tick of an untimed
// driven run (the first index is the tick); false, with the benchmark skipped,
// when its level did not load.
bool RecordDrivenControls(benchmark::State &state, std::vector<std::vector<vehiclecontrols_t>> &ticks)
{
	ticks.clear();
	const bool bLoaded = StartBenchPhysicsLevel("bench_vehicles", BENCHVEHICLES_FLOOR, SpawnBenchCars);
	for (int tick = 2; bLoaded && tick <= BENCHVEHICLES_TICKS + 1; ++tick)
	{
		SetTick(tick);
		RunGameFrame(true);
		std::vector<vehiclecontrols_t> &controls = ticks.emplace_back();
		for (CPropVehicleDriveable *pCar : g_BenchCars)
			controls.push_back(pCar->VehiclePhysics().GetVehicle()->GetControls());
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	}
	g_BenchCars.clear();
	StopBenchPhysicsLevel();
	if (!bLoaded)
		state.SkipWithError("the level of cars and drivers did not load");
	return bLoaded;
}

void BM_NPCDrivenCarsTick(benchmark::State &state)
{
	// The untimed driven run the reference records its controls from, run here
	// too, so that both timed runs start from an equally warm process.
	std::vector<std::vector<vehiclecontrols_t>> warmUp;
	if (!RecordDrivenControls(state, warmUp))
		return;
	RunBenchVehicleTicks(state, [] {
		RunGameFrame(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	});
}

void BM_LibraryControllersTick(benchmark::State &state)
{
	std::vector<std::vector<vehiclecontrols_t>> ticks;
	if (!RecordDrivenControls(state, ticks))
		return;
	size_t tick = 0;
	RunBenchVehicleTicks(state, [&ticks, &tick] {
		const std::vector<vehiclecontrols_t> &controls = ticks[tick++ % ticks.size()];
		for (size_t i = 0; i < g_BenchCars.size(); ++i)
			g_BenchCars[i]->VehiclePhysics().GetVehicle()->Step(BENCHVEHICLES_TICK, controls[i]);
		physenv->Simulate(BENCHVEHICLES_TICK);
	});
}
} // namespace

BENCHMARK(BM_NPCDrivenCarsTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHVEHICLES_TICKS);
BENCHMARK(BM_LibraryControllersTick)->Unit(benchmark::kMicrosecond)->Iterations(BENCHVEHICLES_TICKS);
