// The occluder's network class "CFuncOccluder" with its receive table
// "DT_FuncOccluder".
#include "cl_dll/clientworld/c_funcoccluder.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqengineclient.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_FuncOccluder, DT_BaseEntity)
	MakeRecvPropBool("m_bActive", offsetof(C_FuncOccluder, m_bActive)),
	MakeRecvPropInt("m_nOccluderIndex", offsetof(C_FuncOccluder, m_nOccluderIndex)),
RECEIVE_TABLE_END(DT_FuncOccluder);

CLIENT_NETCLASS_REGISTER(C_FuncOccluder, DT_FuncOccluder, CFuncOccluder)

void C_FuncOccluder::OnDataChanged(DataUpdateType_t updateType)
{
	// The base handles the update first. The engine is then told on every update, even when
	// neither field changed, so its state follows the latest received pair; without an engine
	// interface the call is skipped.
	BaseClass::OnDataChanged(updateType);
	if (g_pEngineClient)
		g_pEngineClient->ActivateOccluder(m_nOccluderIndex, m_bActive);
}
