// Effects any entity puts in the world: bullet tracers, blood (decals, impacts,
// drips, streams) as the players' violence settings allow, decals and impact
// effects at trace hits, smoke, bubbles and bubble trails under water.
#pragma once

#include "game_shared/blooddrips.h"
#include "ostrum1/mathlib/tracerecords.h"

// Tracer flags of the effect record.
enum
{
	TRACER_FLAG_WHIZ = 0x1,
	TRACER_FLAG_USEATTACHMENT = 0x2
};

// Sprite model indices of smoke and bubbles, set when the weapon assets are precached.
extern int g_sModelIndexSmoke;
extern int g_sModelIndexBubbles;

void UTIL_Tracer(const Vector &start, const Vector &end, int entIndex, int attachment, float speed, bool whiz,
				 const char *pszCustomTracerType = nullptr);
void UTIL_BloodDecalTrace(traceresult_t *pTrace, int bloodColor);
// Blood of the colour, or sparks and smoke for mechanical bleeders.
void UTIL_BloodDrips(const Vector &origin, const Vector &direction, int bloodColor, int amount);
void UTIL_BloodStream(const Vector &origin, const Vector &direction, int bloodColor, int amount);
// The client effect "bloodspray" to the players who hear the position;
// nothing for creatures that do not bleed.
void UTIL_BloodSpray(const Vector &position, const Vector &direction, int bloodColor, int amount, int flags);
void UTIL_DecalTrace(traceresult_t *pTrace, const char *pszDecalName);
void UTIL_PlayerDecalTrace(traceresult_t *pTrace, int playerIndex);
void UTIL_ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName = nullptr);
void UTIL_Smoke(const Vector &origin, float scale, float frameRate);
void UTIL_Bubbles(const Vector &mins, const Vector &maxs, int count);
// Bubbles along the part of the segment that lies under water.
void UTIL_BubbleTrail(const Vector &from, const Vector &to, int count);
