// The bone follower's network class "CBoneFollower" with its receive table
// "DT_BoneFollower".
#include "cl_dll/animation/c_bonefollower.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// offsetof on a class that is not standard layout makes GCC warn. The push keeps the silence
// limited to this one table.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_BoneFollower, DT_BaseEntity)
	MakeRecvPropInt("m_modelIndex", static_cast<int>(offsetof(C_BoneFollower, m_modelIndex))),
	MakeRecvPropInt("m_solidIndex", static_cast<int>(offsetof(C_BoneFollower, m_solidIndex))),
RECEIVE_TABLE_END(DT_BoneFollower);

// Restores the warning for the rest of the file; it has to stay paired with the push above the
// table.
_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_BoneFollower, DT_BoneFollower, CBoneFollower)

RecvPropTable *C_BoneFollower::GetRecvTable()
{
	return &DT_BoneFollower;
}
