// The shared physics prop's network class "CPhysicsPropMultiplayer" with its
// receive table "DT_PhysicsPropMultiplayer".
#include "cl_dll/clientworld/physprops/c_physicspropmultiplayer.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// Covers the offsetof uses below. The two received fields are what GetNetworkPhysicsMode and
// GetNetworkMass hand out; until an update arrives they hold the autodetect mode and a mass of 0.
// Sleep and fade values come through the parent tables.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PhysicsPropMultiplayer, DT_PhysicsProp)
	MakeRecvPropInt("m_iPhysicsMode", static_cast<int>(offsetof(CPhysicsPropMultiplayer, m_iPhysicsMode))),
	MakeRecvPropFloat("m_fMass", static_cast<int>(offsetof(CPhysicsPropMultiplayer, m_fMass))),
RECEIVE_TABLE_END(DT_PhysicsPropMultiplayer);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(CPhysicsPropMultiplayer, DT_PhysicsPropMultiplayer, CPhysicsPropMultiplayer)
