// The end of a physical level beside its making, in the physics module loaded
// as the engine loads it (qphysics.so through its interfaces), in the same run:
// 500, 1,000 and 2,000 cubes of 16 units packed face to face in a block (each
// touching its neighbours, so that the broadphase holds about 13 pairs a cube),
// made and stepped once (the pairs found), then torn down.
// Two ways of ending: as the server ends a level (the environment told that it
// is going, every body destroyed by itself, then the environment), and the
// environment destroyed with its bodies still in it.
// One iteration makes and ends one level; the time reported is the tear-down
// (milliseconds), beside the counters create_ms (the making and the step) and
// teardown_per_create (their ratio), which should stay about the same for
// every size: the tear-down is linear in the bodies.
// Each benchmark refuses to run when its fixture fails: the module does not
// load, the cube's model is not made, or the cubes do not touch after the step.
#include "engine/host/gamemodule.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/platform.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr float BENCHTEARDOWN_TICK = 0.015f;
constexpr float BENCHTEARDOWN_HALF = 8.0f;
constexpr float BENCHTEARDOWN_MASS = 10.0f;
constexpr float BENCHTEARDOWN_PRESS = 0.25f;

enum BenchTearDownWay_t
{
	BENCHTEARDOWN_LEVEL_END = 0,
	BENCHTEARDOWN_WHOLE_ENVIRONMENT = 1,
};

// The module, loaded once from the executable's directory.
class CBenchTearDownModule
{
public:
	CBenchTearDownModule()
	{
		if (!m_Module.Load(Plat_GetExecutableDir()))
			return;
		m_pPhysics = static_cast<IQPhysics *>(m_Module.GetInterface(QPHYSICS_INTERFACE_VERSION));
		m_pCollision = static_cast<IQPhysicsCollision *>(m_Module.GetInterface(QPHYSICSCOLLISION_INTERFACE_VERSION));
		if (!m_pCollision)
			return;
		m_pCube = m_pCollision->BBoxToCollide(Vector(-BENCHTEARDOWN_HALF, -BENCHTEARDOWN_HALF, -BENCHTEARDOWN_HALF),
											  Vector(BENCHTEARDOWN_HALF, BENCHTEARDOWN_HALF, BENCHTEARDOWN_HALF));
	}
	~CBenchTearDownModule()
	{
		if (m_pCube)
			m_pCollision->DestroyCollide(m_pCube);
	}
	bool IsReady() const { return m_pPhysics && m_pCollision && m_pCube; }

	CGameModule m_Module{"qphysics.so"};
	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	CPhysCollide *m_pCube = nullptr;
};

CBenchTearDownModule &BenchTearDownModule()
{
	static CBenchTearDownModule s_Module;
	return s_Module;
}

// The middles of count cubes packed face to face in a block.
std::vector<Vector> BenchTearDownPlaces(int count)
{
	const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(count))));
	// A little less than a cube apart: each presses a little into its neighbours.
	const float size = 2.0f * BENCHTEARDOWN_HALF - BENCHTEARDOWN_PRESS;
	std::vector<Vector> places;
	for (int i = 0; i < count; ++i)
		places.emplace_back((i % side) * size, (i / side % side) * size, (i / (side * side)) * size);
	return places;
}

// The level's bodies, made and stepped once without gravity.
struct BenchTearDownLevel_t
{
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	std::vector<IPhysicsObject *> m_Cubes;
};

BenchTearDownLevel_t BenchTearDownMake(CBenchTearDownModule &module, int count)
{
	BenchTearDownLevel_t level;
	level.m_pEnvironment = module.m_pPhysics->CreateEnvironment();
	level.m_pEnvironment->SetSimulationTimestep(BENCHTEARDOWN_TICK);
	physobjectdesc_t cube;
	cube.mass = BENCHTEARDOWN_MASS;
	for (const Vector &place : BenchTearDownPlaces(count))
	{
		IPhysicsObject *pCube = level.m_pEnvironment->CreatePolyObject(module.m_pCube, place, QAngle(0, 0, 0), &cube, false);
		pCube->Wake();
		level.m_Cubes.push_back(pCube);
	}
	level.m_pEnvironment->Simulate(BENCHTEARDOWN_TICK);
	return level;
}

void BenchTearDownEnd(CBenchTearDownModule &module, BenchTearDownLevel_t &level, int way)
{
	if (way == BENCHTEARDOWN_LEVEL_END)
	{
		level.m_pEnvironment->SetTearingDown(true);
		for (IPhysicsObject *pCube : level.m_Cubes)
			level.m_pEnvironment->DestroyObject(pCube);
	}
	module.m_pPhysics->DestroyEnvironment(level.m_pEnvironment);
	level = {};
}

bool BenchTearDownCubesTouch(const BenchTearDownLevel_t &level)
{
	Vector contact;
	IPhysicsObject *pOther = nullptr;
	return !level.m_Cubes.empty() && level.m_Cubes.front()->GetContactPoint(&contact, &pOther) && pOther;
}

double BenchTearDownSecondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TearDownBesideCreation(benchmark::State &state)
{
	CBenchTearDownModule &module = BenchTearDownModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load, offers no physics interfaces or made no cube model");
		return;
	}
	const int count = static_cast<int>(state.range(0));
	const int way = static_cast<int>(state.range(1));
	double createSeconds = 0.0, tearDownSeconds = 0.0;
	for (auto _ : state)
	{
		const auto made = std::chrono::steady_clock::now();
		BenchTearDownLevel_t level = BenchTearDownMake(module, count);
		const double create = BenchTearDownSecondsSince(made);
		if (!BenchTearDownCubesTouch(level))
		{
			BenchTearDownEnd(module, level, way);
			state.SkipWithError("the packed cubes do not touch after the step: no pairs to tear down");
			return;
		}
		const auto ended = std::chrono::steady_clock::now();
		BenchTearDownEnd(module, level, way);
		const double tearDown = BenchTearDownSecondsSince(ended);
		state.SetIterationTime(tearDown);
		createSeconds += create;
		tearDownSeconds += tearDown;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["create_ms"] = 1000.0 * createSeconds / iterations;
	state.counters["teardown_ms"] = 1000.0 * tearDownSeconds / iterations;
	state.counters["teardown_per_create"] = createSeconds > 0.0 ? tearDownSeconds / createSeconds : 0.0;
}
} // namespace

BENCHMARK(BM_TearDownBesideCreation)
	->ArgNames({"bodies", "whole_environment"})
	->ArgsProduct({{500, 1000, 2000}, {BENCHTEARDOWN_LEVEL_END, BENCHTEARDOWN_WHOLE_ENVIRONMENT}})
	->UseManualTime()
	->Unit(benchmark::kMillisecond);
