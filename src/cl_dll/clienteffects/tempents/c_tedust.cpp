/*
 * Plays a dust puff as soon as its message is in. The receive table writes size, speed and
 * direction into the one static receiver, the parent table adds the origin, and PostDataUpdate
 * passes all four to FX_Dust.
 */
#include "cl_dll/clienteffects/tempents/c_tedust.h"

#include "cl_dll/clienteffects/fx/fxdust.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEDust s_TEDustReceiver;
} // namespace

C_TEDust &TEDustReceiver()
{
	return s_TEDustReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEDust, DT_TEParticleSystem)
	MakeRecvPropFloat("m_flSize", static_cast<int>(offsetof(C_TEDust, m_flSize))),
	MakeRecvPropFloat("m_flSpeed", static_cast<int>(offsetof(C_TEDust, m_flSpeed))),
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TEDust, m_vecDirection))),
RECEIVE_TABLE_END(DT_TEDust);

CLIENT_TEMPENTITY_REGISTER(C_TEDust, DT_TEDust, CTEDust, TEDustReceiver)

void C_TEDust::PostDataUpdate(DataUpdateType_t)
{
	FX_Dust(m_vecOrigin, m_vecDirection, m_flSize, m_flSpeed);
}
