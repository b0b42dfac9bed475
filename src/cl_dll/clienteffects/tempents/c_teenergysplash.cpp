/*
 * Plays an energy splash from a message or from a direct call. A message fills the static receiver
 * through the receive table, and PostDataUpdate then goes through PlayEnergySplash, so both routes
 * reach EffectsClient the same way.
 */
#include "cl_dll/clienteffects/tempents/c_teenergysplash.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TEEnergySplash s_TEEnergySplashReceiver;
} // namespace

C_TEEnergySplash &TEEnergySplashReceiver()
{
	return s_TEEnergySplashReceiver;
}

// Names no parent table, so position, direction and the explosive flag are listed here in full.
RECEIVE_TABLE_BEGIN(DT_TEEnergySplash)
	MakeRecvPropVector("m_vecPos", static_cast<int>(offsetof(C_TEEnergySplash, m_vecPos))),
	MakeRecvPropVector("m_vecDir", static_cast<int>(offsetof(C_TEEnergySplash, m_vecDir))),
	MakeRecvPropBool("m_bExplosive", static_cast<int>(offsetof(C_TEEnergySplash, m_bExplosive))),
RECEIVE_TABLE_END(DT_TEEnergySplash);

CLIENT_TEMPENTITY_REGISTER(C_TEEnergySplash, DT_TEEnergySplash, CTEEnergySplash, TEEnergySplashReceiver)

void PlayEnergySplash(const Vector &position, const Vector &direction, bool bExplosive)
{
	EffectsClient().EnergySplash(position, direction, bExplosive);
}

void C_TEEnergySplash::PostDataUpdate(DataUpdateType_t)
{
	PlayEnergySplash(m_vecPos, m_vecDir, m_bExplosive);
}
