/*
 * Copies the mass of a physics box into a networked field when the entity is activated. The send
 * table passes that field and the physics mode to clients, and the class's getters return the same
 * two values.
 */
#include "dlls/physics/props/physboxmultiplayer.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_PhysBox;

namespace
{
constexpr int PHYSBOXMP_COLGROUP_PUSHAWAY = 17;
} // namespace

ENTITY_FACTORY(func_physbox_multiplayer, CPhysBoxMultiplayer);

// The mass needs no entry, because Activate reads it from the body again.
DATADESC_BEGIN(CPhysBoxMultiplayer)
DATADESC_END(CPhysBoxMultiplayer)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PhysBoxMultiplayer)
	MakeSendPropDataTable("baseclass", 0, &DT_PhysBox),
	MakeSendPropInt("m_iPhysicsMode", offsetof(CPhysBoxMultiplayer, m_iPhysicsMode), sizeof(int), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_fMass", offsetof(CPhysBoxMultiplayer, m_fMass), sizeof(float), 0, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_PhysBoxMultiplayer);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPhysBoxMultiplayer, DT_PhysBoxMultiplayer)

void CPhysBoxMultiplayer::Activate()
{
	CBaseEntity::Activate();
	SetCollisionGroup(PHYSBOXMP_COLGROUP_PUSHAWAY);
	// Without a body the mass stays 0. It is read just once here, so this class does not follow
	// later changes to the body's mass.
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
	{
		m_fMass = pPhysics->GetMass();
		NetworkStateChanged();
	}
}
