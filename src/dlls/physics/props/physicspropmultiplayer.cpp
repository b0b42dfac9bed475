/*
 * Settles at spawn how a shared physics prop is treated and sends that mode and the body's mass to
 * clients. The base spawn comes first, because the mode is derived from the collision box and the
 * body it sets up. A mode already chosen skips the detection, and a prop left to the clients is
 * removed here outside edit mode. Changes to either sent value are followed by a network state
 * change.
 */
#include "dlls/physics/props/physicspropmultiplayer.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/propdata/multiplayerphysicsmode.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_PhysicsProp;

namespace
{
ConVar sv_pushaway_clientside_size("sv_pushaway_clientside_size", "15", FCVAR_SHARED_VALUE,
								   "Minimum size of pushback objects");
constexpr int PHYSPROPMP_COLGROUP_PUSHAWAY = 17;
} // namespace

ENTITY_FACTORY(prop_physics_multiplayer, CPhysicsPropMultiplayer);

DATADESC_BEGIN(CPhysicsPropMultiplayer)
DATADESC_END(CPhysicsPropMultiplayer)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PhysicsPropMultiplayer)
	MakeSendPropDataTable("baseclass", 0, &DT_PhysicsProp),
	MakeSendPropInt("m_iPhysicsMode", offsetof(CPhysicsPropMultiplayer, m_iPhysicsMode), sizeof(int), 2,
					SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fMass", offsetof(CPhysicsPropMultiplayer, m_fMass), sizeof(float), 0, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_PhysicsPropMultiplayer);

// The warning is silenced for the table above alone, which takes offsets in a class with virtual
// functions.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPhysicsPropMultiplayer, DT_PhysicsPropMultiplayer)

int PhysicsPropMultiplayerMode(const Vector &size, float mass)
{
	return MultiplayerPhysicsModeFor(size, mass, sv_pushaway_clientside_size.GetFloat());
}

void CPhysicsPropMultiplayer::SetPhysicsMode(int mode)
{
	// An unchanged mode causes no network update.
	if (m_iPhysicsMode == mode)
		return;
	m_iPhysicsMode = mode;
	NetworkStateChanged();
}

void CPhysicsPropMultiplayer::Spawn()
{
	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (m_iPhysicsMode == PHYSICS_MULTIPLAYER_AUTODETECT)
	{
		// Without a body there is no mass to choose a mode from, so the prop is removed.
		if (!pPhysics)
		{
			UTIL_Remove(this);
			return;
		}
		SetPhysicsMode(PhysicsPropMultiplayerMode(CollisionProp()->OBBSize(), pPhysics->GetMass()));
	}
	if (m_iPhysicsMode == PHYSICS_MULTIPLAYER_CLIENTSIDE)
	{
		// In edit mode the prop must stay on the server, so it becomes non-solid instead.
		if (!g_pEngineServer || !g_pEngineServer->IsInEditMode())
		{
			UTIL_Remove(this);
			return;
		}
		SetPhysicsMode(PHYSICS_MULTIPLAYER_NON_SOLID);
	}
	// Only the default group is replaced; a group chosen earlier, such as debris, is kept.
	if (GetCollisionGroup() == COLGROUP_ANY)
		SetCollisionGroup(PHYSPROPMP_COLGROUP_PUSHAWAY);
	// The body may be missing when the mode was already set; the mass sent is then 0.
	const float mass = pPhysics ? pPhysics->GetMass() : 0.0f;
	if (m_fMass != mass)
	{
		m_fMass = mass;
		NetworkStateChanged();
	}
}
