// The shadow control's network class "CShadowControl" with its receive table
// "DT_ShadowControl".
#include "cl_dll/clientworld/c_shadowcontrol.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

#include <cstddef>

// Takes the shadow settings received from the server and passes them to the client's shadow
// manager whenever data arrives, so the table's offsets must match the fields that OnDataChanged
// reads.
RECEIVE_TABLE_BEGIN_DERIVED(DT_ShadowControl, DT_BaseEntity)
	MakeRecvPropVector("m_shadowDirection", static_cast<int>(offsetof(C_ShadowControl, m_shadowDirection))),
	MakeRecvPropInt("m_shadowColor", static_cast<int>(offsetof(C_ShadowControl, m_shadowColor)), 4),
	MakeRecvPropFloat("m_flShadowMaxDist", static_cast<int>(offsetof(C_ShadowControl, m_flShadowMaxDist))),
RECEIVE_TABLE_END(DT_ShadowControl);

CLIENT_NETCLASS_REGISTER(C_ShadowControl, DT_ShadowControl, CShadowControl)

void C_ShadowControl::OnDataChanged(DataUpdateType_t)
{
	CClientShadowMgr &shadows = ClientShadowMgr();
	// Sent unconditionally, so the manager gets all three values even when an update changed only
	// one.
	shadows.SetShadowDirection(m_shadowDirection);
	shadows.SetShadowColor(m_shadowColor[0], m_shadowColor[1], m_shadowColor[2]);
	shadows.SetShadowDistance(m_flShadowMaxDist);
}
