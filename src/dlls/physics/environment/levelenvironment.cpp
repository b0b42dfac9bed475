/*
 * Sets up and tears down the physics state shared by a level. Creation needs the library
 * interfaces to be bound and does nothing if an environment already exists; destruction does
 * nothing without one, so repeated calls are harmless. Destruction clears the shared pointers,
 * which lets the next level's creation start afresh.
 */
#include "dlls/physics/environment/levelenvironment.h"

#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/constraintevents.h"
#include "dlls/physics/environment/physicsframe.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physicsworld.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "dlls/physics/surfaceprops.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/istaticpropmgrserver.h"
#include "ostrum1/convar/convar.h"

namespace
{
// In seconds, about 67 steps for each second simulated.
constexpr float LEVEL_PHYSICS_TIMESTEP = 0.015f;
// The world model's index in the model table.
constexpr int LEVEL_WORLD_MODEL_INDEX = 1;
} // namespace

void PhysCreateLevelEnvironment()
{
	if (!g_pPhysics || physenv)
		return;
	physenv = g_pPhysics->CreateEnvironment();
	g_pPhysicsPairHash = g_pPhysics->CreateObjectPairHash();
	// The hash and the event handlers are installed before the first objects are made, so these
	// are present from the start.
	physenv->SetObjectPairHash(g_pPhysicsPairHash);
	physenv->SetCollisionSolver(&PhysCollisionEvents());
	physenv->SetCollisionEventHandler(&PhysCollisionEvents());
	physenv->SetConstraintEventHandler(&PhysConstraintEvents());
	physenv->SetObjectEventHandler(&PhysCollisionEvents());
	physenv->SetSimulationTimestep(LEVEL_PHYSICS_TIMESTEP);
	// The variable is positive for a downward pull: 600 gives (0, 0, -600). It is read here once.
	physenv->SetGravity(Vector(0.0f, 0.0f, -sv_gravity.GetFloat()));
	PhysResetStepReport();
	// The static props are part of the world: their objects carry the world entity.
	if (g_pStaticPropMgr)
		g_pStaticPropMgr->CreatePropPhysicsObjects(physenv, &PhysSolidSetDefaults(), GetWorldEntity());
	PhysSetWorldObject(PhysCreateWorld(GetWorldEntity(), PhysModelCollisionSet(LEVEL_WORLD_MODEL_INDEX),
									   g_PhysDefaultObjectParams));
	PhysClearShadowEntities();
	surfaceprops::PrecacheSounds(g_pPhysicsSurfaceProps);
}

void PhysDestroyLevelEnvironment()
{
	if (!physenv)
		return;
	PhysStopAllFrictionSounds();
	g_pPhysics->DestroyEnvironment(physenv);
	// Cleared at once, because code such as the spring's destructor tests this pointer before it
	// calls the environment.
	physenv = nullptr;
	// The environment was given this hash, so the hash goes after it.
	g_pPhysics->DestroyObjectPairHash(g_pPhysicsPairHash);
	g_pPhysicsPairHash = nullptr;
	physcollision->DestroyAllModelCollisionSets();
	g_pPhysics->DestroyAllSolidPairRules();
	// The world object went with the environment, so the kept pointer must not outlast it.
	PhysSetWorldObject(nullptr);
	PhysClearShadowEntities();
}
