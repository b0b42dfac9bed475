// The monitor's network class "CFuncMonitor" with its receive table "DT_FuncMonitor".
#include "cl_dll/clientworld/c_funcmonitor.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncMonitor, DT_BaseEntity)
RECEIVE_TABLE_END(DT_FuncMonitor);

CLIENT_NETCLASS_REGISTER(C_FuncMonitor, DT_FuncMonitor, CFuncMonitor)
