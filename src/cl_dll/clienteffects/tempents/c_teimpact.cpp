/*
 * Registers the impact kind and describes how its origin, normal, type and flags are written into
 * the static receiver.
 */
#include "cl_dll/clienteffects/tempents/c_teimpact.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEImpact s_TEImpactReceiver;
} // namespace

C_TEImpact &TEImpactReceiver()
{
	return s_TEImpactReceiver;
}

// m_ucFlags is one byte wide, hence the size of 1 on its property.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEImpact, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEImpact, m_vecOrigin))),
	MakeRecvPropVector("m_vecNormal", static_cast<int>(offsetof(C_TEImpact, m_vecNormal))),
	MakeRecvPropInt("m_iType", static_cast<int>(offsetof(C_TEImpact, m_iType))),
	MakeRecvPropInt("m_ucFlags", static_cast<int>(offsetof(C_TEImpact, m_ucFlags)), 1),
RECEIVE_TABLE_END(DT_TEImpact);

CLIENT_TEMPENTITY_REGISTER(C_TEImpact, DT_TEImpact, CTEImpact, TEImpactReceiver)
