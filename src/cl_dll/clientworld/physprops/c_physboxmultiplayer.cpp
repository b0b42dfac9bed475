// The shared physics box's network class "CPhysBoxMultiplayer" with its
// receive table "DT_PhysBoxMultiplayer".
#include "cl_dll/clientworld/physprops/c_physboxmultiplayer.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// The entries below store by byte offset into a class with virtual functions, which GCC warns
// about. The mass received here is a field of its own beside the base table's m_mass, and it is
// the one GetNetworkMass returns.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PhysBoxMultiplayer, DT_PhysBox)
	MakeRecvPropInt("m_iPhysicsMode", static_cast<int>(offsetof(CPhysBoxMultiplayer, m_iPhysicsMode))),
	MakeRecvPropFloat("m_fMass", static_cast<int>(offsetof(CPhysBoxMultiplayer, m_fMass))),
RECEIVE_TABLE_END(DT_PhysBoxMultiplayer);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(CPhysBoxMultiplayer, DT_PhysBoxMultiplayer, CPhysBoxMultiplayer)
