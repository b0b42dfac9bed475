/*
 * Receives a smoke puff message into one static receiver and plays it through PlaySmoke, which
 * takes plain values and so also works without a receiver.
 */
#include "cl_dll/clienteffects/tempents/c_tesmoke.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
C_TESmoke s_TESmokeReceiver;

// The scale travels as a tenth of the puff's.
constexpr float SMOKE_SCALE_FACTOR = 10.0f;
} // namespace

C_TESmoke &TESmokeReceiver()
{
	return s_TESmokeReceiver;
}

// Frame rate is received as an int and becomes a float in PlaySmoke.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TESmoke, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TESmoke, m_vecOrigin))),
	MakeRecvPropInt("m_nModelIndex", static_cast<int>(offsetof(C_TESmoke, m_nModelIndex))),
	MakeRecvPropFloat("m_fScale", static_cast<int>(offsetof(C_TESmoke, m_fScale))),
	MakeRecvPropInt("m_nFrameRate", static_cast<int>(offsetof(C_TESmoke, m_nFrameRate))),
RECEIVE_TABLE_END(DT_TESmoke);

CLIENT_TEMPENTITY_REGISTER(C_TESmoke, DT_TESmoke, CTESmoke, TESmokeReceiver)

void PlaySmoke(const Vector &position, int modelIndex, float scale, int frameRate)
{
	// A received scale of 2.5 gives a puff of scale 25.
	EffectsClient().Smoke(position, modelIndex, scale * SMOKE_SCALE_FACTOR, static_cast<float>(frameRate));
}

void C_TESmoke::PostDataUpdate(DataUpdateType_t)
{
	// Passes the scale as received; multiplying it here too would apply the factor twice.
	PlaySmoke(m_vecOrigin, m_nModelIndex, m_fScale, m_nFrameRate);
}
