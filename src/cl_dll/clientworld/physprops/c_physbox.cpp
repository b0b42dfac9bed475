// The physics box's network class "CPhysBox" with its receive table "DT_PhysBox".
#include "cl_dll/clientworld/physprops/c_physbox.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
// The effect bits that cast no shadow: no shadow, and drawn nowhere.
constexpr int PHYSBOX_NO_SHADOW_EFFECTS = 0x10 | 0x20;
} // namespace

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PhysBox, DT_BaseEntity)
	MakeRecvPropFloat("m_mass", static_cast<int>(offsetof(C_PhysBox, m_mass))),
RECEIVE_TABLE_END(DT_PhysBox);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_PhysBox, DT_PhysBox, CPhysBox)

ShadowType_t C_PhysBox::ShadowCastType()
{
	return (GetEffects() & PHYSBOX_NO_SHADOW_EFFECTS) ? SHADOWTYPE_NONE : SHADOWTYPE_SILHOUETTE;
}
