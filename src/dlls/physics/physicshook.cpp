/*
 * Ties the physics environment's life to the server's: Init binds the library, the level callbacks
 * build and destroy the environment around the entities' own creation and removal, and
 * FrameUpdatePostEntityThink runs the steps. The impact sounds that the steps leave behind are
 * played later, in PreClientUpdate.
 */
#include "dlls/physics/physicshook.h"

#include "dlls/physics/collisionevent.h"

#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/environment/levelenvironment.h"
#include "dlls/physics/environment/physicsbinding.h"
#include "dlls/physics/environment/physicsframe.h"
#include "dlls/physics/environment/spawnpiles.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "dlls/physics/surfaceprops.h"
#include "ostrum1/interface/interface.h"
#include "ostrum0/vprof.h"

namespace
{
// The physics step of one server tick.
constexpr float PHYSICS_TICK_STEP = 0.015f;
} // namespace

CPhysicsHook::~CPhysicsHook() = default;

bool CPhysicsHook::Init()
{
	FactorySet factories;
	// The library comes first, since it supplies the g_pPhysicsSurfaceProps that the surface
	// set-up is given.
	if (!PhysBindLibrary(RetrieveFactories(factories).m_pfnPhysics))
		return false;
	if (!surfaceprops::Init(g_pPhysicsSurfaceProps, g_pFileSystem))
		return false;
	m_bLastStepOfFrame = true;
	return true;
}

void CPhysicsHook::LevelInitPreEntity()
{
	PhysCreateLevelEnvironment();
	m_bPaused = true;
}

void CPhysicsHook::LevelInitPostEntity()
{
	PhysWarnSpawnedPiles();
	m_bPaused = false;
}

void CPhysicsHook::LevelShutdownPreEntity()
{
	if (physenv)
		physenv->SetTearingDown(true);
}

void CPhysicsHook::LevelShutdownPostEntity()
{
	PhysCollisionEvents().ForgetLevel();
	PhysDestroyLevelEnvironment();
	GetPhysSaveRestoreManager()->ForgetAllModels();
	PhysClearImpactSounds();
	m_MassCenterOverrides.clear();
	m_MassCenterOverrides.shrink_to_fit();
}

void CPhysicsHook::PreClientUpdate()
{
	PlayImpactSounds();
}

void CPhysicsHook::FrameUpdatePostEntityThink()
{
	PROFILE_SCOPE_IN_GROUP("CPhysicsHook::FrameUpdatePostEntityThink", "Physics");
	// The step has a fixed length whatever FrameTime returns; when time stands still PhysFrame is
	// still called, with a step of 0.
	const float step = FrameTime() > 0.0f ? PHYSICS_TICK_STEP : 0.0f;
	if (IsSimulatingOnAlternateTicks())
	{
		// On alternate ticks two steps run, 0.03 seconds in all, and the flag lets code called
		// from PhysFrame tell the first from the last.
		m_bLastStepOfFrame = false;
		PhysFrame(step);
	}
	m_bLastStepOfFrame = true;
	PhysFrame(step);
}

CPhysicsHook &PhysicsGameSystem()
{
	static CPhysicsHook s_PhysicsHook;
	return s_PhysicsHook;
}
