// Screen shakes and fades sent to players' displays.
#pragma once

#include "ostrum1/mathlib/color.h"

#include <cstdint>

class CBaseEntity;
class Vector;

// The byte a "Shake" message starts with; other values pass through unchanged.
enum ShakeCommand_t
{
	SHAKE_START = 0,
	SHAKE_STOP = 1
};

// What a "Fade" message carries: times in 1/512 seconds.
struct ScreenFadeRecord
{
	uint16_t m_nDuration;
	uint16_t m_nHoldTime;
	int16_t m_nFlags;
	Color m_color;
};

// The strongest shake a player feels.
constexpr float MAX_SHAKE_AMPLITUDE = 16.0f;
// The scale of the fade record's times.
constexpr float SCREENFADE_FRACBITS_SCALE = 512.0f;

// value × scale truncated toward zero, clamped to 0..65535.
uint16_t UTIL_FixedUnsigned16(float flValue, float flScale);

// Shakes every player within the radius (everyone for a radius of 0 or less);
// players off the ground only for stops or air shakes.
void UTIL_ScreenShake(const Vector &center, float flAmplitude, float flFrequency, float flDuration, float flRadius,
					  int command, bool bAirShake = false);
// The amplitude at the position, falling linearly to 0 at the radius; -1 beyond it.
float UTIL_ComputeShakeAmplitude(const Vector &center, const Vector &position, float flAmplitude, float flRadius);
// "Shake" to the player; an amplitude of 0 or less sends only a stop, and a stop
// always carries amplitude 0.
void UTIL_TransmitShakeEvent(CBaseEntity *pPlayer, float flAmplitude, float flFrequency, float flDuration,
							 int command);

void UTIL_ScreenFade(CBaseEntity *pPlayer, const Color &color, float flFadeTime, float flHoldTime, int flags);
void UTIL_ScreenFadeAll(const Color &color, float flFadeTime, float flHoldTime, int flags);
// "Fade" to the player; nothing for null or an entity that is not a network client.
void UTIL_ScreenFadeWrite(const ScreenFadeRecord &fade, CBaseEntity *pPlayer);
