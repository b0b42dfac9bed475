#include "cl_dll/clientworld/physicssystem.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/clientworld/collisionevent.h"
#include "cl_dll/clientworld/impactsoundplayback.h"
#include "game_shared/physics/physicsworld.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "game_shared/physics/surfacemanifest.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

ConVar cl_phys_timescale("cl_phys_timescale", "1", FCVAR_CHEAT,
						 "Sets the scale of time for client-side physics (ragdolls)");

namespace
{
// Made at library load, so that it joins the self-registering game systems.
CPhysicsSystem g_PhysicsSystem;
// The environment's own substep.
constexpr float PHYSICS_SYSTEM_TIMESTEP = 0.015f;
// The world's model in the model table.
constexpr int WORLD_MODEL_INDEX = 1;
// Impact sounds come from the world on this channel.
constexpr int CLIENT_IMPACT_SOUND_CHANNEL = 6;

// Whether the entity's surrounding box is taken from its physics object.
bool SurroundingBoundsFollowPhysics(const C_BaseEntity &entity)
{
	const CCollisionProperty *pCollision = entity.CollisionProp();
	return pCollision->GetSurroundingBoundsType() == SURROUND_PHYSICS_WHEN_PHYSICS_SOLID &&
		   pCollision->GetSolid() == SOLIDTYPE_PHYSICS;
}
} // namespace

CPhysicsSystem::~CPhysicsSystem() = default;

bool CPhysicsSystem::Connect(InterfaceFactory physicsFactory)
{
	DestroyKeptBoxes();
	m_pPhysics = nullptr;
	m_pSurfaceProps = nullptr;
	m_pCollision = nullptr;
	if (!physicsFactory)
		return false;
	m_pPhysics = static_cast<IQPhysics *>(physicsFactory(QPHYSICS_INTERFACE_VERSION, nullptr));
	m_pSurfaceProps =
		static_cast<IQPhysicsSurfaceProps *>(physicsFactory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
	m_pCollision = static_cast<IQPhysicsCollision *>(physicsFactory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	g_pPhysics = m_pPhysics;
	physcollision = m_pCollision;
	return m_pPhysics && m_pSurfaceProps && m_pCollision;
}

void CPhysicsSystem::PhysicsSimulate()
{
	PROFILE_SCOPE_IN_GROUP("CPhysicsSystem::PhysicsSimulate", "Physics");
	if (m_pEnvironment)
	{
		CCollisionEvent &events = ClientCollisionEvents();
		events.SetBufferTouchEvents(true);
		const float frameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
		m_pEnvironment->Simulate(frameTime * cl_phys_timescale.GetFloat());
		UpdateActiveObjects();
		events.SetBufferTouchEvents(false);
		events.ExpireFrictionSounds();
		events.DispatchBufferedTouchEvents();
		events.ExpireFluidSplashRecords();
	}
	PlayQueuedImpactSounds(m_ImpactSounds);
}

void CPhysicsSystem::UpdateActiveObjects()
{
	// An update may make or destroy objects: the step walks a copy.
	std::vector<IPhysicsObject *> active(static_cast<size_t>(m_pEnvironment->GetActiveObjectCount()));
	if (!active.empty())
		m_pEnvironment->GetActiveObjects(active.data());
	for (IPhysicsObject *pObject : active)
	{
		auto *pEntity = static_cast<C_BaseEntity *>(pObject->GetGameData());
		if (!pEntity)
			continue;
		if (SurroundingBoundsFollowPhysics(*pEntity))
			pEntity->CollisionProp()->MarkSurroundingBoundsDirty();
		pEntity->PhysicsObjectUpdate(pObject);
	}
}

void CPhysicsSystem::LevelInitPreEntity()
{
	m_ImpactSounds.clear();
}

void CPhysicsSystem::LevelInitPostEntity()
{
	CreateEnvironment();
}

void CPhysicsSystem::LevelShutdownPreEntity()
{
	// The whole environment goes once the entities are gone: their objects
	// leave it without the per-object bookkeeping.
	if (m_pEnvironment)
		m_pEnvironment->SetTearingDown(true);
}

void CPhysicsSystem::LevelShutdownPostEntity()
{
	DestroyEnvironment();
}

void CPhysicsSystem::CreateEnvironment()
{
	if (m_pEnvironment || !m_pPhysics)
		return;
	m_pEnvironment = m_pPhysics->CreateEnvironment();
	physenv = m_pEnvironment;
	if (!m_pEnvironment)
		return;
	m_pPairHash = m_pPhysics->CreateObjectPairHash();
	m_pEnvironment->SetGravity(Vector(0.0f, 0.0f, -SimulationGravity()));
	m_pEnvironment->SetSimulationTimestep(PHYSICS_SYSTEM_TIMESTEP);
	m_pEnvironment->SetCollisionEventHandler(&ClientCollisionEvents());
	m_pEnvironment->SetCollisionSolver(&ClientCollisionEvents());
	m_pWorldObject =
		PhysCreateWorld(GetClientWorldEntity(), PhysModelCollisionSet(WORLD_MODEL_INDEX), g_PhysDefaultObjectParams);
	if (g_pStaticPropMgr)
		g_pStaticPropMgr->CreatePropPhysicsObjects(m_pEnvironment, &PhysSolidSetDefaults(), nullptr);
}

void CPhysicsSystem::DestroyEnvironment()
{
	// Objects still in the environment go with it; their entities are gone.
	m_Objects.clear();
	m_ObjectSlots.clear();
	if (m_pEnvironment && m_pPhysics)
		m_pPhysics->DestroyEnvironment(m_pEnvironment);
	if (m_pPairHash && m_pPhysics)
		m_pPhysics->DestroyObjectPairHash(m_pPairHash);
	if (m_pEnvironment && m_pPhysics)
		m_pPhysics->DestroyAllSolidPairRules();
	m_pEnvironment = nullptr;
	m_pPairHash = nullptr;
	m_pWorldObject = nullptr;
	physenv = nullptr;
	DestroyKeptBoxes();
}

CPhysCollide *CPhysicsSystem::KeptBoxCollide(const Vector &mins, const Vector &maxs)
{
	for (const KeptBox_t &box : m_KeptBoxes)
	{
		if (box.m_vecMins == mins && box.m_vecMaxs == maxs)
			return box.m_pCollide;
	}
	CPhysCollide *pCollide = m_pCollision ? m_pCollision->BBoxToCollide(mins, maxs) : nullptr;
	if (pCollide)
		m_KeptBoxes.push_back({mins, maxs, pCollide});
	return pCollide;
}

void CPhysicsSystem::DestroyKeptBoxes()
{
	// The objects and boxes go: the save block forgets what they were made from.
	GetPhysSaveRestoreManager()->ForgetAllModels();
	for (const KeptBox_t &box : m_KeptBoxes)
	{
		if (m_pCollision)
			m_pCollision->DestroyCollide(box.m_pCollide);
	}
	m_KeptBoxes.clear();
}

void CPhysicsSystem::AddObject(IPhysicsObject *pObject)
{
	if (!pObject || m_ObjectSlots.contains(pObject))
		return;
	m_ObjectSlots.emplace(pObject, m_Objects.size());
	m_Objects.push_back(pObject);
}

void CPhysicsSystem::RemoveObject(IPhysicsObject *pObject)
{
	auto found = m_ObjectSlots.find(pObject);
	if (found == m_ObjectSlots.end())
		return;
	const size_t slot = found->second;
	m_ObjectSlots.erase(found);
	// The last object takes the freed place.
	if (slot + 1 != m_Objects.size())
	{
		m_Objects[slot] = m_Objects.back();
		m_ObjectSlots[m_Objects[slot]] = slot;
	}
	m_Objects.pop_back();
}

void CPhysicsSystem::QueueImpactSound(C_BaseEntity *pOwner, IPhysicsObject *pObject, int surfaceProps,
									  int surfacePropsHit, float volume, float impactSpeed)
{
	QueueImpactSoundEntry(m_ImpactSounds, pOwner, 0, CLIENT_IMPACT_SOUND_CHANNEL, pObject, surfaceProps,
						  surfacePropsHit, volume, impactSpeed);
}

CPhysicsSystem &ClientPhysicsSystem()
{
	return g_PhysicsSystem;
}

bool BindClientPhysicsInterfaces(InterfaceFactory physicsFactory)
{
	CPhysicsSystem &system = ClientPhysicsSystem();
	if (!system.Connect(physicsFactory))
		return false;
	// A server in the same process may have filled the library's surface table
	// already: reading the files again rewrites each surface in its place, so
	// no index the server's objects hold moves.
	surfaceprops::Init(system.GetSurfaceProps(), g_pFileSystem);
	return true;
}
