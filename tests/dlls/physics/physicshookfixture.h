// PhysicsHookTest: the physics game system over the host's physics stand-in:
// each test's level gets its environment from the hook (world from the test
// level's brushes), and entities are spawned by class with their keys.
#pragma once

#include "dlls/entities/physicstestfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "support/spawnwithkeys.h"

class PhysicsHookTest : public PhysicsEntityTest
{
protected:
	void SetUp() override
	{
		PhysicsEntityTest::SetUp();
		m_pPhysics->DestroyEnvironment(physenv);
		physenv = nullptr;
		g_pPhysics = m_pPhysics;
		PhysicsGameSystem().LevelInitPreEntity();
	}
	void TearDown() override
	{
		// Impacts queue their sounds; none outlives the test.
		PlayImpactSounds();
		gEntList.Clear();
		PhysicsGameSystem().LevelShutdownPostEntity();
		g_pPhysics = nullptr;
		physenv = m_pPhysics->CreateEnvironment();
		PhysicsEntityTest::TearDown();
	}

	template <typename T = CBaseEntity> T *Spawn(const char *pszClassName, EntityKeys keys)
	{
		return static_cast<T *>(SpawnWithKeys(pszClassName, keys));
	}
	// One server frame's physics, the tick moved on first.
	void RunFrame()
	{
		SetTick(Tick() + 1);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	}
	static Vector Origin(const IPhysicsObject *pBody)
	{
		Vector origin;
		pBody->GetPosition(&origin, nullptr);
		return origin;
	}
};
