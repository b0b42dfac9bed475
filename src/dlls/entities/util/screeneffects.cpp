/*
 * Turns shakes and fades into reliable messages, one for each player concerned. A shake's strength
 * is worked out per player from the distance to its centre, while a fade is packed once into a
 * record and that same record is sent to everybody. The fields are written without names, so their
 * order and widths must stay in step with the client. The loops over all players do nothing while
 * the global frame state is null.
 */
#include "dlls/entities/util/screeneffects.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"

#include <cmath>

namespace
{
ScreenFadeRecord BuildFade(const Color &color, float flFadeTime, float flHoldTime, int flags)
{
	ScreenFadeRecord fade;
	fade.m_nDuration = UTIL_FixedUnsigned16(flFadeTime, SCREENFADE_FRACBITS_SCALE);
	fade.m_nHoldTime = UTIL_FixedUnsigned16(flHoldTime, SCREENFADE_FRACBITS_SCALE);
	fade.m_nFlags = static_cast<int16_t>(flags);
	fade.m_color = color;
	return fade;
}
} // namespace

uint16_t UTIL_FixedUnsigned16(float flValue, float flScale)
{
	// Half a second at a scale of 512 gives 256. The largest result, 65535, is just under 128
	// seconds at that scale; longer times stay there instead of wrapping round to short ones.
	double scaled = std::trunc(static_cast<double>(flValue) * flScale);
	// Not-a-number compares false both ways and ends up 0.
	if (!(scaled > 0.0))
		return 0;
	return scaled >= 65535.0 ? 65535 : static_cast<uint16_t>(scaled);
}

float UTIL_ComputeShakeAmplitude(const Vector &center, const Vector &position, float flAmplitude, float flRadius)
{
	if (flRadius <= 0)
		return flAmplitude;
	float distance = (center - position).Length();
	// With amplitude 16 and radius 1000, a player 250 units away gets 12. Exactly at the radius
	// the result is 0, which callers can still tell from the -1 of a player out of reach.
	return distance <= flRadius ? flAmplitude * (1.0f - distance / flRadius) : -1.0f;
}

void UTIL_TransmitShakeEvent(CBaseEntity *pPlayer, float flAmplitude, float flFrequency, float flDuration,
							 int command)
{
	if (flAmplitude <= 0 && command != SHAKE_STOP)
		return;
	if (command == SHAKE_STOP)
		flAmplitude = 0;
	CSingleUserRecipientFilter filter(pPlayer);
	filter.MakeReliable();
	UserMessageBegin(filter, "Shake");
	WRITE_BYTE(command);
	WriteFloat(flAmplitude);
	WriteFloat(flFrequency);
	WriteFloat(flDuration);
	MessageEnd();
}

void UTIL_ScreenShake(const Vector &center, float flAmplitude, float flFrequency, float flDuration, float flRadius,
					  int command, bool bAirShake)
{
	if (!g_pFrameState)
		return;
	if (flAmplitude > MAX_SHAKE_AMPLITUDE)
		flAmplitude = MAX_SHAKE_AMPLITUDE;
	for (int index = 1; index <= g_pFrameState->m_nMaxClients; ++index)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		if (!pPlayer)
			continue;
		// Only a start is withheld from players in the air, so a stop can still end the shake of
		// someone who has left the ground since.
		if (!bAirShake && command == SHAKE_START && !(pPlayer->GetFlags() & FL_GROUNDED))
			continue;
		float localAmplitude = UTIL_ComputeShakeAmplitude(center, pPlayer->WorldSpaceCenter(), flAmplitude, flRadius);
		// Zero has to pass here: a stop may come with amplitude 0 and must still be sent. A start
		// that has faded to 0 is dropped by the transmitting function instead.
		if (localAmplitude >= 0)
			UTIL_TransmitShakeEvent(pPlayer, localAmplitude, flFrequency, flDuration, command);
	}
}

void UTIL_ScreenFadeWrite(const ScreenFadeRecord &fade, CBaseEntity *pPlayer)
{
	// Empty slots in the loop over all players arrive here as null and are dropped.
	if (!pPlayer || !pPlayer->IsNetClient())
		return;
	CSingleUserRecipientFilter filter(pPlayer);
	filter.MakeReliable();
	UserMessageBegin(filter, "Fade");
	// The cast keeps the 16 bits and changes only their reading: 40000 is written as -25536 and is
	// 40000 again when read as unsigned.
	WRITE_SHORT(static_cast<int16_t>(fade.m_nDuration));
	WRITE_SHORT(static_cast<int16_t>(fade.m_nHoldTime));
	WRITE_SHORT(fade.m_nFlags);
	for (int i = 0; i < 4; ++i)
		WRITE_BYTE(fade.m_color[i]);
	MessageEnd();
}

void UTIL_ScreenFade(CBaseEntity *pPlayer, const Color &color, float flFadeTime, float flHoldTime, int flags)
{
	UTIL_ScreenFadeWrite(BuildFade(color, flFadeTime, flHoldTime, flags), pPlayer);
}

void UTIL_ScreenFadeAll(const Color &color, float flFadeTime, float flHoldTime, int flags)
{
	if (!g_pFrameState)
		return;
	ScreenFadeRecord fade = BuildFade(color, flFadeTime, flHoldTime, flags);
	for (int index = 1; index <= g_pFrameState->m_nMaxClients; ++index)
		UTIL_ScreenFadeWrite(fade, UTIL_PlayerByIndex(index));
}
