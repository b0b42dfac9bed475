// The brush door's network class "CBaseDoor" with its receive table "DT_BaseDoor".
#include "cl_dll/clientworld/c_basedoor.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseDoor, DT_BaseEntity)
	MakeRecvPropFloat("m_flWaveHeight", offsetof(C_BaseDoor, m_flWaveHeight)),
RECEIVE_TABLE_END(DT_BaseDoor);

CLIENT_NETCLASS_REGISTER(C_BaseDoor, DT_BaseDoor, CBaseDoor)
