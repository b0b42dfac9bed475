// PhysicsMotionTest: the physical entities over the host's physics stand-in
// with the server's collision and broken-constraint listeners installed, a
// clock of ticks stepping the environment, a "metal" surface, loose bodies of
// no entity, and the targets of the outputs an entity fired.
#pragma once

#include "dlls/entities/physicstestfixture.h"

#include "dlls/entities/io/eventqueue.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/constraintevents.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "support/cubebody.h"
#include "support/pendinginputevents.h"
#include "support/spawnwithkeys.h"

#include <string>
#include <vector>

class PhysicsMotionTest : public PhysicsEntityTest
{
protected:
	static constexpr float GRAVITY = 600.0f;

	void SetUp() override
	{
		PhysicsEntityTest::SetUp();
		physenv->SetCollisionEventHandler(&PhysCollisionEvents());
		physenv->SetConstraintEventHandler(&PhysConstraintEvents());
		physenv->SetGravity(Vector(0, 0, -GRAVITY));
		g_pPhysicsSurfaceProps = &PhysicsSurfaceProps();
		PhysicsSurfaceProps().ParseSurfaceData("test", "\"metal\" { \"gamematerial\" \"M\" }");
		m_iMetal = PhysicsSurfaceProps().GetSurfaceIndex("metal");
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		// Impacts queue their sounds; none outlives the test.
		PlayImpactSounds();
		g_InputEventQueue.Clear();
		g_pPhysicsSurfaceProps = nullptr;
		PhysicsEntityTest::TearDown();
	}

	template <typename T> T *Spawn(const char *pszClassName, EntityKeys keys)
	{
		return static_cast<T *>(SpawnWithKeys(pszClassName, keys));
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput)
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, variant_t(), 0);
	}
	// Steps the environment tick by tick.
	void Run(int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			SetTick(Tick() + 1);
			physenv->Simulate(0.015f);
			PhysCollisionEvents().RunQueuesAfterStep();
		}
	}
	// An awake body of no entity: a cube of the half size, of the mass.
	IPhysicsObject *LooseBody(const Vector &origin, float mass, float halfSize = 4.0f)
	{
		return CreateCubeBody(physenv, physcollision, origin, mass, halfSize);
	}
	static Vector Origin(const IPhysicsObject *pBody)
	{
		Vector origin;
		pBody->GetPosition(&origin, nullptr);
		return origin;
	}
	static void Push(IPhysicsObject *pBody, const Vector &velocity) { pBody->SetVelocity(&velocity, nullptr); }
	// "target.input" of every pending event, in firing order.
	static std::vector<std::string> PendingEvents() { return PendingInputEvents(); }

	int m_iMetal = -1;
};
