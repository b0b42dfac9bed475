// Boxes dropped on a floor, in the physics module loaded as the engine loads
// it (qphysics.so through its interfaces), beside the same scene built on
// Bullet directly with the module's settings (sleeping bodies kept out of the
// step's motion, their boxes not updated), in the same run: 100, 500 and
// 2,000 cubes of 16 units in layers of four, 300 ticks of 0.015 s under the
// game's gravity. Then one tick of 2,000 cubes that lie asleep on the floor
// (apart, and side by side touching), and the first tick of 1,000 cubes made
// at one spot.
// One iteration is one run of 300 ticks (milliseconds), one tick of the
// sleeping cubes (microseconds) or the pile's first tick (milliseconds);
// measured with --benchmark_min_time=1 (the benchmarks set no time of their
// own, so that the smoke test's single pass stays short).
// Goals: the module's run costs at most 1.25 times Bullet's; the sleeping
// tick costs under 20 microseconds.
// Each benchmark refuses to run when its fixture fails: the module does not
// load, or a cube ends below the floor.
#include "engine/host/gamemodule.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum0/platform.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr float BENCHPHYS_TICK = 0.015f;
constexpr int BENCHPHYS_TICKS = 300;
constexpr float BENCHPHYS_GRAVITY = 600.0f;
constexpr float BENCHPHYS_HALF = 8.0f;
constexpr float BENCHPHYS_SPACING = 24.0f;
constexpr int BENCHPHYS_LAYERS = 4;
constexpr float BENCHPHYS_MASS = 10.0f;
constexpr float BENCHPHYS_FLOOR_HALF = 2048.0f;
constexpr float BENCHPHYS_METRES_PER_INCH = 0.0254f;
// A cube resting on the floor has its middle this high; lower means it fell through.
constexpr float BENCHPHYS_LOWEST_MIDDLE = BENCHPHYS_HALF - 1.0f;

// The middle of each of the count cubes: square layers of at most a quarter of
// them, 24 units apart, the lowest just above the floor.
std::vector<Vector> BenchPhysCubePlaces(int count, bool oneLayer, float spacing = BENCHPHYS_SPACING)
{
	const int layers = oneLayer ? 1 : BENCHPHYS_LAYERS;
	const int side = static_cast<int>(std::ceil(std::sqrt((count + layers - 1) / layers)));
	std::vector<Vector> places;
	for (int i = 0; i < count; ++i)
	{
		const int layer = i / (side * side), row = (i / side) % side, column = i % side;
		const float offset = (side - 1) * spacing * 0.5f;
		places.emplace_back(column * spacing - offset, row * spacing - offset,
							BENCHPHYS_HALF + (oneLayer ? 0.0f : 2.0f + layer * spacing));
	}
	return places;
}

// The module, loaded once from the executable's directory.
class CBenchPhysModule
{
public:
	CBenchPhysModule()
	{
		if (!m_Module.Load(Plat_GetExecutableDir()))
			return;
		m_pPhysics = static_cast<IQPhysics *>(m_Module.GetInterface(QPHYSICS_INTERFACE_VERSION));
		m_pCollision = static_cast<IQPhysicsCollision *>(m_Module.GetInterface(QPHYSICSCOLLISION_INTERFACE_VERSION));
	}
	bool IsReady() const { return m_pPhysics && m_pCollision; }

	CGameModule m_Module{"qphysics.so"};
	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
};

CBenchPhysModule &BenchPhysModule()
{
	static CBenchPhysModule s_Module;
	return s_Module;
}

// The cubes on the floor in one environment of the module.
class CBenchPhysModuleScene
{
public:
	CBenchPhysModuleScene(CBenchPhysModule &module, int count, bool oneLayer) : m_Module(module)
	{
		m_pEnvironment = module.m_pPhysics->CreateEnvironment();
		m_pEnvironment->SetSimulationTimestep(BENCHPHYS_TICK);
		m_pEnvironment->SetGravity(Vector(0, 0, -BENCHPHYS_GRAVITY));
		m_pFloor = module.m_pCollision->BBoxToCollide(Vector(-BENCHPHYS_FLOOR_HALF, -BENCHPHYS_FLOOR_HALF, -16),
													  Vector(BENCHPHYS_FLOOR_HALF, BENCHPHYS_FLOOR_HALF, 0));
		m_pCube = module.m_pCollision->BBoxToCollide(Vector(-BENCHPHYS_HALF, -BENCHPHYS_HALF, -BENCHPHYS_HALF),
													 Vector(BENCHPHYS_HALF, BENCHPHYS_HALF, BENCHPHYS_HALF));
		physobjectdesc_t floor;
		m_pEnvironment->CreatePolyObject(m_pFloor, Vector(0, 0, 0), QAngle(0, 0, 0), &floor, true);
		physobjectdesc_t cube;
		cube.mass = BENCHPHYS_MASS;
		for (const Vector &place : BenchPhysCubePlaces(count, oneLayer))
		{
			IPhysicsObject *pCube = m_pEnvironment->CreatePolyObject(m_pCube, place, QAngle(0, 0, 0), &cube, false);
			if (oneLayer)
				pCube->Sleep();
			else
				pCube->Wake();
			m_Cubes.push_back(pCube);
		}
	}
	~CBenchPhysModuleScene()
	{
		m_Module.m_pPhysics->DestroyEnvironment(m_pEnvironment);
		m_Module.m_pCollision->DestroyCollide(m_pFloor);
		m_Module.m_pCollision->DestroyCollide(m_pCube);
		if (m_pPool)
			m_Module.m_pCollision->DestroyCollide(m_pPool);
	}

	void Tick() { m_pEnvironment->Simulate(BENCHPHYS_TICK); }
	// One layer of cubes side by side, face to face, made awake: each touches
	// the floor and its neighbours once they settle.
	void AddTouchingLayer(int count)
	{
		physobjectdesc_t cube;
		cube.mass = BENCHPHYS_MASS;
		for (const Vector &place : BenchPhysCubePlaces(count, true, 2.0f * BENCHPHYS_HALF))
		{
			m_Cubes.push_back(m_pEnvironment->CreatePolyObject(m_pCube, place, QAngle(0, 0, 0), &cube, false));
			m_Cubes.back()->Wake();
		}
	}
	// Pools of water in a row beyond the floor's edge, clear of the cubes.
	void AddPools(int count)
	{
		m_pPool = m_Module.m_pCollision->BBoxToCollide(Vector(-64, -64, -128), Vector(64, 64, 0));
		physobjectdesc_t volume;
		volume.enableCollisions = false;
		for (int i = 0; i < count; ++i)
		{
			const Vector place(BENCHPHYS_FLOOR_HALF + 256.0f + 160.0f * static_cast<float>(i), 0, 0);
			IPhysicsObject *pVolume = m_pEnvironment->CreatePolyObject(m_pPool, place, QAngle(0, 0, 0), &volume, true);
			physfluidparams_t fluid;
			m_pEnvironment->CreateFluidController(pVolume, fluid);
		}
	}
	bool AllAboveTheFloor() const
	{
		for (const IPhysicsObject *pCube : m_Cubes)
		{
			Vector origin;
			pCube->GetPosition(&origin, nullptr);
			if (!(origin.z >= BENCHPHYS_LOWEST_MIDDLE))
				return false;
		}
		return true;
	}
	bool AllAsleep() const
	{
		for (const IPhysicsObject *pCube : m_Cubes)
			if (!pCube->IsAsleep())
				return false;
		return true;
	}

private:
	CBenchPhysModule &m_Module;
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	CPhysCollide *m_pFloor = nullptr;
	CPhysCollide *m_pCube = nullptr;
	CPhysCollide *m_pPool = nullptr;
	std::vector<IPhysicsObject *> m_Cubes;
};

// Bullet's world with the module's two settings: a body asleep is left out of
// the step's free motion (Bullet would damp and integrate its zero velocity),
// and the boxes of sleeping bodies are not updated.
class CBenchPhysRestingWorld final : public btDiscreteDynamicsWorld
{
public:
	using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
	void predictUnconstraintMotion(btScalar timeStep) override
	{
		for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
		{
			btRigidBody *pBody = m_nonStaticRigidBodies[i];
			if (!pBody->isStaticOrKinematicObject() && pBody->isActive())
			{
				pBody->applyDamping(timeStep);
				pBody->predictIntegratedTransform(timeStep, pBody->getInterpolationWorldTransform());
			}
		}
	}
};

// The same cubes on Bullet directly, in metres.
class CBenchPhysBulletScene
{
public:
	explicit CBenchPhysBulletScene(int count)
		: m_FloorShape(btVector3(BENCHPHYS_FLOOR_HALF, BENCHPHYS_FLOOR_HALF, 8) * BENCHPHYS_METRES_PER_INCH),
		  m_CubeShape(btVector3(BENCHPHYS_HALF, BENCHPHYS_HALF, BENCHPHYS_HALF) * BENCHPHYS_METRES_PER_INCH)
	{
		m_World.setGravity(btVector3(0, 0, -BENCHPHYS_GRAVITY * BENCHPHYS_METRES_PER_INCH));
		m_World.getSolverInfo().m_splitImpulse = true;
		m_World.setForceUpdateAllAabbs(false);
		btTransform place;
		place.setIdentity();
		place.setOrigin(btVector3(0, 0, -8 * BENCHPHYS_METRES_PER_INCH));
		AddBody(m_FloorShape, 0.0f, place);
		btVector3 inertia;
		m_CubeShape.calculateLocalInertia(BENCHPHYS_MASS, inertia);
		for (const Vector &middle : BenchPhysCubePlaces(count, false))
		{
			place.setOrigin(btVector3(middle.x, middle.y, middle.z) * BENCHPHYS_METRES_PER_INCH);
			m_Cubes.push_back(AddBody(m_CubeShape, BENCHPHYS_MASS, place, inertia));
		}
	}
	~CBenchPhysBulletScene()
	{
		for (const std::unique_ptr<btRigidBody> &pBody : m_Bodies)
			m_World.removeRigidBody(pBody.get());
	}

	void Tick() { m_World.stepSimulation(BENCHPHYS_TICK, 1, BENCHPHYS_TICK); }
	bool AllAboveTheFloor() const
	{
		for (const btRigidBody *pCube : m_Cubes)
			if (!(pCube->getWorldTransform().getOrigin().z() >= BENCHPHYS_LOWEST_MIDDLE * BENCHPHYS_METRES_PER_INCH))
				return false;
		return true;
	}

private:
	btRigidBody *AddBody(btCollisionShape &shape, float mass, const btTransform &place,
						 const btVector3 &inertia = btVector3(0, 0, 0))
	{
		btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
		info.m_startWorldTransform = place;
		info.m_friction = 0.8f;
		info.m_restitution = 0.25f;
		m_Bodies.push_back(std::make_unique<btRigidBody>(info));
		m_World.addRigidBody(m_Bodies.back().get());
		return m_Bodies.back().get();
	}

	btDefaultCollisionConfiguration m_Configuration;
	btCollisionDispatcher m_Dispatcher{&m_Configuration};
	btDbvtBroadphase m_Broadphase;
	btSequentialImpulseConstraintSolver m_Solver;
	CBenchPhysRestingWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration};
	btBoxShape m_FloorShape;
	btBoxShape m_CubeShape;
	std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
	std::vector<btRigidBody *> m_Cubes;
};

template <class Scene>
void BenchPhysRunDrops(benchmark::State &state, const std::function<std::unique_ptr<Scene>()> &makeScene)
{
	bool fellThrough = false;
	for (auto _ : state)
	{
		state.PauseTiming();
		std::unique_ptr<Scene> pScene = makeScene();
		state.ResumeTiming();
		for (int tick = 0; tick < BENCHPHYS_TICKS; ++tick)
			pScene->Tick();
		state.PauseTiming();
		fellThrough = fellThrough || !pScene->AllAboveTheFloor();
		pScene.reset();
		state.ResumeTiming();
	}
	if (fellThrough)
		state.SkipWithError("a cube ended below the floor");
}

void BM_ModuleDropsCubes(benchmark::State &state)
{
	CBenchPhysModule &module = BenchPhysModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load or offers no physics interfaces");
		return;
	}
	const int count = static_cast<int>(state.range(0));
	BenchPhysRunDrops<CBenchPhysModuleScene>(
		state, [&module, count] { return std::make_unique<CBenchPhysModuleScene>(module, count, false); });
}

void BM_BulletDropsCubes(benchmark::State &state)
{
	const int count = static_cast<int>(state.range(0));
	BenchPhysRunDrops<CBenchPhysBulletScene>(state, [count] { return std::make_unique<CBenchPhysBulletScene>(count); });
}

void BM_ModuleTickOfSleepingCubes(benchmark::State &state)
{
	CBenchPhysModule &module = BenchPhysModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load or offers no physics interfaces");
		return;
	}
	CBenchPhysModuleScene scene(module, static_cast<int>(state.range(0)), true);
	for (auto _ : state)
		scene.Tick();
	if (!scene.AllAsleep() || !scene.AllAboveTheFloor())
		state.SkipWithError("the cubes did not stay asleep on the floor");
}
// Sleeping cubes beside pools: the fluids look again only at bodies that moved.
void BM_ModuleTickOfSleepingCubesBesidePools(benchmark::State &state)
{
	CBenchPhysModule &module = BenchPhysModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load or offers no physics interfaces");
		return;
	}
	CBenchPhysModuleScene scene(module, static_cast<int>(state.range(0)), true);
	scene.AddPools(static_cast<int>(state.range(1)));
	for (auto _ : state)
		scene.Tick();
	if (!scene.AllAsleep() || !scene.AllAboveTheFloor())
		state.SkipWithError("the cubes did not stay asleep on the floor");
}
// Cubes that touch the floor and each other, stepped until all sleep: the
// pairs and contacts Bullet keeps for them stay, and a tick looks at none.
void BM_ModuleTickOfSleepingTouchingCubes(benchmark::State &state)
{
	CBenchPhysModule &module = BenchPhysModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load or offers no physics interfaces");
		return;
	}
	CBenchPhysModuleScene scene(module, 0, true);
	scene.AddTouchingLayer(static_cast<int>(state.range(0)));
	for (int tick = 0; tick < BENCHPHYS_TICKS * 4 && !scene.AllAsleep(); ++tick)
		scene.Tick();
	if (!scene.AllAsleep())
	{
		state.SkipWithError("the touching cubes did not fall asleep");
		return;
	}
	for (auto _ : state)
		scene.Tick();
	if (!scene.AllAsleep() || !scene.AllAboveTheFloor())
		state.SkipWithError("the cubes did not stay asleep on the floor");
}

// A pile: the cubes made awake at one spot, every one inside every other;
// the first tick finds and solves every pair (Bullet's narrow phase over the
// pairs is most of it). One iteration is that tick alone (milliseconds).
void BM_ModuleFirstTickOfAPile(benchmark::State &state)
{
	CBenchPhysModule &module = BenchPhysModule();
	if (!module.IsReady())
	{
		state.SkipWithError("qphysics.so did not load or offers no physics interfaces");
		return;
	}
	CPhysCollide *pCube = module.m_pCollision->BBoxToCollide(Vector(-BENCHPHYS_HALF, -BENCHPHYS_HALF, -BENCHPHYS_HALF),
															 Vector(BENCHPHYS_HALF, BENCHPHYS_HALF, BENCHPHYS_HALF));
	physobjectdesc_t cube;
	cube.mass = BENCHPHYS_MASS;
	for (auto _ : state)
	{
		state.PauseTiming();
		IPhysicsEnvironment *pEnvironment = module.m_pPhysics->CreateEnvironment();
		pEnvironment->SetSimulationTimestep(BENCHPHYS_TICK);
		for (int i = 0; i < state.range(0); ++i)
			pEnvironment->CreatePolyObject(pCube, Vector(0, 0, 0), QAngle(0, 0, 0), &cube, false)->Wake();
		state.ResumeTiming();
		pEnvironment->Simulate(BENCHPHYS_TICK);
		state.PauseTiming();
		module.m_pPhysics->DestroyEnvironment(pEnvironment);
		state.ResumeTiming();
	}
	module.m_pCollision->DestroyCollide(pCube);
}
} // namespace

BENCHMARK(BM_ModuleDropsCubes)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletDropsCubes)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleTickOfSleepingCubes)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleTickOfSleepingCubesBesidePools)->Args({2000, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleTickOfSleepingTouchingCubes)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleFirstTickOfAPile)->Arg(1000)->Unit(benchmark::kMillisecond);
