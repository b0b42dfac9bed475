// PhysicsEntityTest: the entity framework with the host's physics stand-in (a
// fresh environment per test), the game systems (data objects, the dirty
// partition list), the spatial partition, traces and a level whose brush model
// "*1" is a box from (-8 -4 0) to (8 4 32).
#pragma once

#include "levelentitytest.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/physics/physmodelcreate.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/objects/physicsobject.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

#include <string>

class PhysicsEntityTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		std::string error;
		HostLevel().SetLevel(LoadLevelText("physobj",
										   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -1016 ) ( 512 512 -1000 ) } }\n"
										   "{ \"classname\" \"func_box\" { box ( -8 -4 0 ) ( 8 4 32 ) } }\n",
										   error));
		ASSERT_TRUE(error.empty()) << error;
		g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		m_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
		physcollision =
			static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(g_pSpatialPartition && g_pEngineTrace && g_pModelInfo && m_pPhysics && physcollision);
		ASSERT_TRUE(GameSystems_InitAll());
		physenv = m_pPhysics->CreateEnvironment();
		// A running level: its physics is not held as during a level's start,
		// whatever level start an earlier test left half done.
		PhysicsGameSystem().SetPaused(false);
	}
	void TearDown() override
	{
		gEntList.Clear();
		m_pPhysics->DestroyEnvironment(physenv);
		physenv = nullptr;
		PhysicsGameSystem().SetLastStepOfFrame(true);
		physcollision->DestroyAllModelCollisionSets();
		// The box models the save block keeps for a level go with it.
		GetPhysSaveRestoreManager()->ForgetAllModels();
		LevelEntityTest::TearDown();
		GameSystems_ShutdownAll();
		physcollision = nullptr;
		g_pModelInfo = nullptr;
		g_pEngineTrace = nullptr;
		g_pSpatialPartition = nullptr;
		HostLevel().SetLevel(nullptr);
	}

	static CPhysicsObject *Body(CBaseEntity *pEntity)
	{
		return static_cast<CPhysicsObject *>(pEntity->GetPhysicsObject());
	}

	static void ExpectVectorNear(const Vector &actual, const Vector &expected, const char *pszWhat = "")
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-3f) << pszWhat;
		EXPECT_NEAR(actual.y, expected.y, 1e-3f) << pszWhat;
		EXPECT_NEAR(actual.z, expected.z, 1e-3f) << pszWhat;
	}

	IQPhysics *m_pPhysics = nullptr;
};
