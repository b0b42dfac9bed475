// The ragdoll manager's network class "CRagdollManager" with its receive table
// "DT_RagdollManager", which has no base table: nothing of the entity itself
// is received.
#include "cl_dll/clientworld/physprops/c_ragdollmanager.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/physics/ragdollretirement.h"

#include <cstddef>

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN(DT_RagdollManager)
	MakeRecvPropInt("m_iMaxRagdollCount", static_cast<int>(offsetof(C_RagdollManager, m_iMaxRagdollCount))),
RECEIVE_TABLE_END(DT_RagdollManager);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_RagdollManager, DT_RagdollManager, CRagdollManager)

void C_RagdollManager::OnDataChanged(DataUpdateType_t updateType)
{
	C_BaseEntity::OnDataChanged(updateType);
	RagdollRetirement().SetMaxRagdollCount(m_iMaxRagdollCount);
}
