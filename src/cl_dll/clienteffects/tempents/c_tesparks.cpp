/*
 * Takes a spark burst from the network to the screen: the receive table fills the one static
 * receiver, then PostDataUpdate passes its fields through PlaySparks to the client effects object.
 */
#include "cl_dll/clienteffects/tempents/c_tesparks.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TESparks s_TESparksReceiver;
} // namespace

C_TESparks &TESparksReceiver()
{
	return s_TESparksReceiver;
}

// Only the three spark fields are listed, because the origin comes with the parent table
// DT_TEParticleSystem.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TESparks, DT_TEParticleSystem)
	MakeRecvPropInt("m_nMagnitude", static_cast<int>(offsetof(C_TESparks, m_nMagnitude))),
	MakeRecvPropInt("m_nTrailLength", static_cast<int>(offsetof(C_TESparks, m_nTrailLength))),
	MakeRecvPropVector("m_vecDir", static_cast<int>(offsetof(C_TESparks, m_vecDir))),
RECEIVE_TABLE_END(DT_TESparks);

CLIENT_TEMPENTITY_REGISTER(C_TESparks, DT_TESparks, CTESparks, TESparksReceiver)

void PlaySparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	EffectsClient().Sparks(position, magnitude, trailLength, pDirection);
}

// Passes the member's address, so the direction is never null on this path, even when it is all
// zero.
void C_TESparks::PostDataUpdate(DataUpdateType_t)
{
	PlaySparks(m_vecOrigin, m_nMagnitude, m_nTrailLength, &m_vecDir);
}
