// The handle test's network class "CHandleTest" with its receive table "DT_HandleTest".
#include "cl_dll/clientworld/c_handletest.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "ostrum0/dbg.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_HandleTest, DT_BaseEntity)
	MakeRecvPropEHandle("m_Handle", offsetof(C_HandleTest, m_Handle)),
	MakeRecvPropBool("m_bSendHandle", offsetof(C_HandleTest, m_bSendHandle)),
RECEIVE_TABLE_END(DT_HandleTest);

CLIENT_NETCLASS_REGISTER(C_HandleTest, DT_HandleTest, CHandleTest)

void C_HandleTest::OnDataChanged(DataUpdateType_t)
{
	// The handle is resolved at print time, so a null pointer means it names no entity the client
	// has now. The conversions match what %d and %p expect from a variable argument list.
	Msg("m_bSendHandle: %d, m_Handle.Get: 0x%p\n", m_bSendHandle ? 1 : 0, static_cast<void *>(m_Handle.Get()));
}
