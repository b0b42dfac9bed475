// Which bodies enter and leave a fluid's volume, however they get there:
// falling, teleported while asleep, a volume made or destroyed around them,
// destroyed inside it, moving from one volume to another.
#include "qphysicsscene.h"

#include "interfaces/iqphysicskeys.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Turns fluid events into short texts such as "in crate pool0", so a scene's outcome can be
// compared as a list of strings. Pools are numbered by their place in m_Pools, and one not
// registered there shows up as "?".
class CFluidEventRecorder final : public IPhysicsCollisionEvent
{
public:
	void PostCollision(physcontact_t *) override {}
	void FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid) override
	{
		m_Events.push_back(std::string("in ") + pObject->GetName() + " " + PoolName(pFluid));
	}
	void FluidEndTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid) override
	{
		m_Events.push_back(std::string("out ") + pObject->GetName() + " " + PoolName(pFluid));
	}
	std::string PoolName(IPhysicsFluidController *pFluid) const
	{
		for (size_t i = 0; i < m_Pools.size(); ++i)
		{
			if (m_Pools[i] == pFluid)
				return "pool" + std::to_string(i);
		}
		return "?";
	}

	std::vector<IPhysicsFluidController *> m_Pools;
	std::vector<std::string> m_Events;
};

// The scenes are lambdas outside the class, so the helpers they call are public, and the
// environment and Run are made public again from the base.
class QPhysicsFluidChangeTest : public CQPhysicsScene
{
public:
	using CQPhysicsScene::m_pEnvironment;
	using CQPhysicsScene::Run;

	// A pool from z = -512 to its surface at z = 0 centred on x, over a floor
	// whose top is at z = -200.
	IPhysicsFluidController *Pool(float x)
	{
		// The volumes need names because a volume is a body too and can itself be reported as
		// entering another pool. From the third pool on they share "volume2".
		static const char *const s_VolumeNames[] = {"volume0", "volume1", "volume2"};
		physobjectdesc_t params;
		params.enableCollisions = false;
		params.pName = s_VolumeNames[std::min<size_t>(m_Recorder.m_Pools.size(), 2)];
		IPhysicsObject *pVolume = m_pEnvironment->CreatePolyObject(Box(Vector(-256, -256, -512), Vector(256, 256, 0)),
																   Vector(x, 0, 0), QAngle(0, 0, 0), &params, true);
		physfluidparams_t fluid;
		fluid.damping = 2.0f;
		IPhysicsFluidController *pFluid = m_pEnvironment->CreateFluidController(pVolume, fluid);
		// The pool is registered after its controller is made, so a touch told during creation
		// would be recorded as "?". The expected lists therefore rely on touches being told later,
		// while the environment is stepped.
		m_Recorder.m_Pools.push_back(pFluid);
		return pFluid;
	}
	// A 50 kg crate of 16 units a side has a density of about 745 kg/m^3, lighter than water. It
	// still sinks, because the floating flag is not set, and the scenes that settle it on the
	// pool's floor depend on that.
	IPhysicsObject *Crate(const char *pszName, const Vector &origin, bool bAwake)
	{
		physobjectdesc_t params;
		params.pName = pszName;
		params.mass = 50.0f;
		IPhysicsObject *pCrate = m_pEnvironment->CreatePolyObject(Box(Vector(-8, -8, -8), Vector(8, 8, 8)), origin,
																  QAngle(0, 0, 0), &params, false);
		if (bAwake)
			pCrate->Wake();
		return pCrate;
	}
	// The slab lies inside the depth of the pools and is wide enough to cross those at x = 0 and x
	// = 1000, which is why the expected lists hold an "in floor" entry for each pool.
	void PoolFloor()
	{
		physobjectdesc_t params;
		params.pName = "floor";
		m_pEnvironment->CreatePolyObject(Box(Vector(-2048, -2048, -216), Vector(2048, 2048, -200)), Vector(0, 0, 0),
										 QAngle(0, 0, 0), &params, true);
	}
	// Runs until the crate sleeps (at most ten seconds).
	void Settle(IPhysicsObject *pCrate)
	{
		for (int tick = 0; tick < 700 && !pCrate->IsAsleep(); ++tick)
			m_pEnvironment->Simulate(TICK);
		// A failed ASSERT returns from this helper alone; the scene that called it carries on and
		// the test is marked as failed.
		ASSERT_TRUE(pCrate->IsAsleep());
	}

protected:
	void SetUp() override
	{
		// The base has to run first, since it makes the environment the recorder is attached to.
		CQPhysicsScene::SetUp();
		m_pEnvironment->SetCollisionEventHandler(&m_Recorder);
	}

	CFluidEventRecorder m_Recorder;
};

struct FluidChangeCase
{
	const char *pszName;
	std::function<void(QPhysicsFluidChangeTest &)> run;
	std::vector<std::string> expected;
};
} // namespace

// Each scene steps its own environment, and the recorder's texts are then compared with the
// expected ones without regard to order.
TEST_F(QPhysicsFluidChangeTest, BodiesAreToldEnteringAndLeavingFluidsHoweverTheyMove)
{
	const FluidChangeCase cases[] = {
		{"falls in and sinks to the floor",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 scene.Pool(0);
			 scene.Settle(scene.Crate("crate", Vector(0, 0, 40), true));
		 },
		 {"in floor pool0", "in crate pool0"}},
		{"asleep on the pool's floor, then taken out by hand",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 scene.Pool(0);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, -150), true);
			 scene.Settle(pCrate);
			 pCrate->SetPosition(Vector(0, 0, 400), QAngle(0, 0, 0), true);
			 // One substep has to be enough for the crate's leaving to be told, although it was
			 // asleep when it was moved.
			 scene.Run(scene.m_pEnvironment, 1);
		 },
		 {"in floor pool0", "in crate pool0", "out crate pool0"}},
		{"put into the pool while asleep",
		 [](QPhysicsFluidChangeTest &scene) {
			 // There is no floor in this scene, so the crate's entry is the one event expected.
			 // The five substeps before the move show that a sleeping crate outside the pool
			 // causes none.
			 scene.Pool(0);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, 400), false);
			 scene.Run(scene.m_pEnvironment, 5);
			 pCrate->SetPosition(Vector(0, 0, -100), QAngle(0, 0, 0), true);
			 scene.Run(scene.m_pEnvironment, 1);
		 },
		 {"in crate pool0"}},
		{"a pool made around resting crates",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 IPhysicsObject *pInside = scene.Crate("inside", Vector(0, 0, -190), true);
			 // At x = 1000 this crate is well past the pool's edge at 256, so it must not appear
			 // in the events.
			 IPhysicsObject *pOutside = scene.Crate("outside", Vector(1000, 0, -190), true);
			 scene.Settle(pInside);
			 scene.Settle(pOutside);
			 scene.Pool(0);
			 scene.Run(scene.m_pEnvironment, 1);
		 },
		 {"in floor pool0", "in inside pool0"}},
		{"destroyed inside the pool",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 scene.Pool(0);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, -150), true);
			 scene.Run(scene.m_pEnvironment, 3);
			 // No "out" is expected for a destroyed body. The crate made next in the same place
			 // has to be told as a new entry, not taken for the old one.
			 scene.m_pEnvironment->DestroyObject(pCrate);
			 scene.Crate("next", Vector(0, 0, -150), false);
			 scene.Run(scene.m_pEnvironment, 3);
		 },
		 {"in floor pool0", "in crate pool0", "in next pool0"}},
		{"the pool destroyed around a crate",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 IPhysicsFluidController *pPool = scene.Pool(0);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, -150), true);
			 scene.Settle(pCrate);
			 // Destroying the controller tells no "out" either, and the volume's body stays in the
			 // world. The second pool, made in the same place, therefore also reports "volume0"
			 // entering it.
			 scene.m_pEnvironment->DestroyFluidController(pPool);
			 scene.Run(scene.m_pEnvironment, 3);
			 scene.Pool(0);
			 scene.Run(scene.m_pEnvironment, 1);
		 },
		 {"in floor pool0", "in crate pool0", "in floor pool1", "in volume0 pool1", "in crate pool1"}},
		{"carried from one pool to the next while asleep",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 scene.Pool(0);
			 scene.Pool(1000);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, -150), true);
			 scene.Settle(pCrate);
			 // A crate resting on the floor has its centre at -192, so -191 sets it down just
			 // above the floor. Leaving one pool and entering the other must both be told within
			 // one substep.
			 pCrate->SetPosition(Vector(1000, 0, -191), QAngle(0, 0, 0), true);
			 scene.Run(scene.m_pEnvironment, 1);
		 },
		 {"in floor pool0", "in floor pool1", "in crate pool0", "in crate pool1", "out crate pool0"}},
		{"thrown up out of the pool",
		 [](QPhysicsFluidChangeTest &scene) {
			 scene.PoolFloor();
			 scene.Pool(0);
			 IPhysicsObject *pCrate = scene.Crate("crate", Vector(0, 0, -150), true);
			 scene.Settle(pCrate);
			 // In 30 substeps (0.45 s) this speed would carry the crate about 614 units without
			 // drag. It needs 200 to clear the surface from its resting place, so there is room
			 // for the fluid's damping, and it is still rising when the run ends.
			 const Vector up(0, 0, 1500);
			 pCrate->SetVelocity(&up, nullptr);
			 scene.Run(scene.m_pEnvironment, 30);
		 },
		 {"in floor pool0", "in crate pool0", "out crate pool0"}},
	};
	for (const FluidChangeCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		// A fresh environment and cleared lists keep one scene's bodies and events out of the
		// next, and pool numbers start again from 0.
		m_pEnvironment = NewEnvironment();
		m_pEnvironment->SetCollisionEventHandler(&m_Recorder);
		m_Recorder.m_Events.clear();
		m_Recorder.m_Pools.clear();
		test.run(*this);
		// The bodies entering in one substep come in the order of the pools in memory.
		std::vector<std::string> events = m_Recorder.m_Events;
		// Sorting drops the order but keeps duplicates, so an event told twice still fails the
		// comparison.
		std::vector<std::string> expected = test.expected;
		std::sort(events.begin(), events.end());
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(events, expected);
	}
}
