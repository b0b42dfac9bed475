// The conveyor's network class "CFuncConveyor" with its receive table "DT_FuncConveyor".
#include "cl_dll/clientworld/c_funcconveyor.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// The class has virtual functions, so it is not standard layout and GCC warns about offsetof on
// it; the push and the pop below confine the silence to this table.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncConveyor, DT_BaseEntity)
	MakeRecvPropFloat("m_flConveyorSpeed", static_cast<int>(offsetof(C_FuncConveyor, m_flConveyorSpeed))),
RECEIVE_TABLE_END(DT_FuncConveyor);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_FuncConveyor, DT_FuncConveyor, CFuncConveyor)
