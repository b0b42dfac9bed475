/*
 * Turns a received light message into one of the engine's dynamic lights. The receive table fills
 * the static receiver, PostDataUpdate passes its fields to PlayDynamicLight, and that fills in the
 * light the engine hands back. PlayDynamicLight works from its arguments alone, so it can also be
 * called without a message.
 */
#include "cl_dll/clienteffects/tempents/c_tedynamiclight.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineeffects.h"

#include <cstddef>

namespace
{
C_TEDynamicLight s_TEDynamicLightReceiver;

// Wraps and does not clamp: 300 becomes 44 and -1 becomes 255.
unsigned char LowByte(int value)
{
	return static_cast<unsigned char>(static_cast<unsigned int>(value) & 0xFFu);
}
} // namespace

C_TEDynamicLight &TEDynamicLightReceiver()
{
	return s_TEDynamicLightReceiver;
}

RECEIVE_TABLE_BEGIN_DERIVED(DT_TEDynamicLight, DT_BaseTempEntity)
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_TEDynamicLight, m_vecOrigin))),
	MakeRecvPropInt("r", static_cast<int>(offsetof(C_TEDynamicLight, r))),
	MakeRecvPropInt("g", static_cast<int>(offsetof(C_TEDynamicLight, g))),
	MakeRecvPropInt("b", static_cast<int>(offsetof(C_TEDynamicLight, b))),
	MakeRecvPropInt("exponent", static_cast<int>(offsetof(C_TEDynamicLight, exponent))),
	MakeRecvPropFloat("m_fRadius", static_cast<int>(offsetof(C_TEDynamicLight, m_fRadius))),
	MakeRecvPropFloat("m_fTime", static_cast<int>(offsetof(C_TEDynamicLight, m_fTime))),
	MakeRecvPropFloat("m_fDecay", static_cast<int>(offsetof(C_TEDynamicLight, m_fDecay))),
RECEIVE_TABLE_END(DT_TEDynamicLight);

CLIENT_TEMPENTITY_REGISTER(C_TEDynamicLight, DT_TEDynamicLight, CTEDynamicLight, TEDynamicLightReceiver)

void PlayDynamicLight(const Vector &origin, int red, int green, int blue, int exponent, float radius, float time,
					  float decay)
{
	if (!g_pEngineEffects)
		return;
	DynamicLight_t *pLight = g_pEngineEffects->AllocDynamicLight(TEMPENT_DYNAMIC_LIGHT_KEY, origin, radius, time);
	if (!pLight)
		return;
	// Without a frame state the clock counts as 0, and the die time is then just the duration.
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	pLight->m_vecOrigin = origin;
	pLight->m_flRadius = radius;
	pLight->m_nRed = LowByte(red);
	pLight->m_nGreen = LowByte(green);
	pLight->m_nBlue = LowByte(blue);
	// The byte is reread as signed: 5 stays 5, but 255 is stored as -1.
	pLight->m_nExponent = static_cast<signed char>(LowByte(exponent));
	// An absolute time: a duration of 0.5 arriving at 12.0 gives 12.5.
	pLight->m_flDieTime = time + flNow;
	pLight->m_flDecay = decay;
}

void C_TEDynamicLight::PostDataUpdate(DataUpdateType_t)
{
	PlayDynamicLight(m_vecOrigin, r, g, b, exponent, m_fRadius, m_fTime, m_fDecay);
}
