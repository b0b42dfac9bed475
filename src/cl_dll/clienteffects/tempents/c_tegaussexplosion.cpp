/*
 * Plays a spark burst where an energy shot hit. The receive table adds type and direction to the
 * origin that the parent table receives, and PostDataUpdate hands the three to FX_GaussSparkBurst
 * straight from the static receiver.
 */
#include "cl_dll/clienteffects/tempents/c_tegaussexplosion.h"

#include "cl_dll/clienteffects/fx/fxgauss.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEGaussExplosion s_TEGaussExplosionReceiver;
} // namespace

C_TEGaussExplosion &TEGaussExplosionReceiver()
{
	return s_TEGaussExplosionReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEGaussExplosion, DT_TEParticleSystem)
	MakeRecvPropInt("m_nType", static_cast<int>(offsetof(C_TEGaussExplosion, m_nType))),
	MakeRecvPropVector("m_vecDirection", static_cast<int>(offsetof(C_TEGaussExplosion, m_vecDirection))),
RECEIVE_TABLE_END(DT_TEGaussExplosion);

CLIENT_TEMPENTITY_REGISTER(C_TEGaussExplosion, DT_TEGaussExplosion, CTEGaussExplosion, TEGaussExplosionReceiver)

void C_TEGaussExplosion::PostDataUpdate(DataUpdateType_t)
{
	FX_GaussSparkBurst(m_vecOrigin, m_vecDirection, m_nType);
}
