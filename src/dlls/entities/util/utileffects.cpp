/*
 * Turns gameplay events such as shots, blood, impacts and bubbles into visual effects. Depending
 * on the kind, a helper fills a CEffectData for DispatchEffect, calls g_TempEnts with a recipient
 * filter, uses g_pEffects, or asks the entity that was hit to draw its own mark. Trace-based
 * helpers expect a finished trace and do nothing when its fraction is 1, meaning nothing was hit.
 * Smoke, blood drips and bubbles read the two global model indices at the time of the call.
 */
#include "dlls/entities/util/utileffects.h"

#include "game_shared/effectdispatch.h"
#include "dlls/effects/effectsserver.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/baseentity.h"
#include "game_shared/bloodcolors.h"
#include "dlls/entities/util/placement.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/contents.h"

#include <algorithm>
#include <cmath>

// Both indices start at 0 and are passed on unchecked, so they have to be set before the effects
// that use them.
int g_sModelIndexSmoke = 0;
int g_sModelIndexBubbles = 0;

namespace
{
// In this single-player game the effects meant for the players whose visible or
// audible set holds a point go to every player.
using CPlayersNearFilter = CBroadcastRecipientFilter;
} // namespace

void UTIL_Tracer(const Vector &start, const Vector &end, int entIndex, int attachment, float speed, bool whiz,
				 const char *pszCustomTracerType)
{
	CEffectData data;
	data.m_vStart = start;
	data.m_vOrigin = end;
	data.m_nEntIndex = entIndex;
	// The scale field carries the tracer's speed here, while in UTIL_BloodSpray it carries the
	// amount.
	data.m_flScale = speed;
	if (whiz)
		data.m_fFlags |= TRACER_FLAG_WHIZ;
	if (attachment != -1)
	{
		data.m_fFlags |= TRACER_FLAG_USEATTACHMENT;
		data.m_nAttachmentIndex = 1;
	}
	DispatchEffect(pszCustomTracerType ? pszCustomTracerType : "Tracer", data);
}

void UTIL_BloodDecalTrace(traceresult_t *pTrace, int bloodColor)
{
	if (!UTIL_ShouldShowBlood(bloodColor) || pTrace->m_flFraction == 1.0f || !pTrace->m_pEntity)
		return;
	pTrace->m_pEntity->DecalTrace(pTrace, BloodDecalName(bloodColor));
}

void UTIL_BloodSpray(const Vector &position, const Vector &direction, int bloodColor, int amount, int flags)
{
	if (bloodColor == DONT_BLEED)
		return;
	CEffectData data;
	data.m_vOrigin = position;
	data.m_vNormal = direction;
	data.m_flScale = static_cast<float>(amount);
	data.m_fFlags = flags;
	// The colour is narrowed to one byte, so values outside 0 to 255 would wrap.
	data.m_nColor = static_cast<unsigned char>(bloodColor);
	DispatchEffect("bloodspray", data);
}

void UTIL_BloodDrips(const Vector &origin, const Vector &direction, int bloodColor, int amount)
{
	// Missing game rules count as single-player.
	const bool bMultiplayer = g_pGameRules && g_pGameRules->IsMultiplayer();
	PlayBloodDrips({g_pEffects, bMultiplayer, g_sModelIndexSmoke}, origin, direction, bloodColor, amount);
}

void UTIL_BloodStream(const Vector &origin, const Vector &direction, int bloodColor, int amount)
{
	if (!UTIL_ShouldShowBlood(bloodColor))
		return;
	CPlayersNearFilter filter;
	// The amount is capped from above only; zero or a negative amount passes through unchanged.
	g_TempEnts->BloodStream(filter, 0.0f, origin, direction, 247, 63, 14, 255, std::min(amount, MAX_BLOOD_AMOUNT));
}

void UTIL_DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	if (pTrace->m_flFraction == 1.0f || !pTrace->m_pEntity)
		return;
	pTrace->m_pEntity->DecalTrace(pTrace, pszDecalName);
}

void UTIL_PlayerDecalTrace(traceresult_t *pTrace, int playerIndex)
{
	if (pTrace->m_flFraction == 1.0f)
		return;
	CBroadcastRecipientFilter filter;
	// Unlike UTIL_DecalTrace, a hit without an entity is not dropped; it is sent with entity index
	// 0.
	g_TempEnts->PlayerDecal(filter, 0.0f, pTrace->m_vecEndPos, playerIndex, pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0);
}

void UTIL_ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	CBaseEntity *pEntity = pTrace->m_pEntity;
	// Sky surfaces take no impact, and an entity without an edict is skipped.
	if (!pEntity || !pEntity->edict() || (pTrace->m_nSurfaceFlags & SURF_SKY) || pTrace->m_flFraction == 1.0f)
		return;
	pEntity->ImpactTrace(pTrace, damageType, pszCustomImpactName);
}

void UTIL_Smoke(const Vector &origin, float scale, float frameRate)
{
	if (g_pEffects)
		g_pEffects->Smoke(origin, g_sModelIndexSmoke, scale, frameRate);
}

void UTIL_Bubbles(const Vector &mins, const Vector &maxs, int count)
{
	Vector mid = (mins + maxs) * 0.5f;
	// The surface is looked for from the middle of the box up to 1024 units above it, but the
	// height is measured from the bottom. With mins.z 0, maxs.z 64 and a level found at 100, the
	// search starts at 32 and the height is 100.
	float height = UTIL_WaterLevel(mid, mid.z, mid.z + 1024.0f) - mins.z;
	CPlayersNearFilter filter;
	g_TempEnts->Bubbles(filter, 0.0f, mins, maxs, height, g_sModelIndexBubbles, count, 8.0f);
}

void UTIL_BubbleTrail(const Vector &from, const Vector &to, int count)
{
	float fromSurface = UTIL_FindWaterSurface(from, from.z, from.z + 256.0f);
	float toSurface = UTIL_FindWaterSurface(to, to.z, to.z + 256.0f);
	float fromDepth = fromSurface - from.z;
	float toDepth = toSurface - to.z;
	// A depth of exactly 0 is taken as an end out of the water; with both ends dry there is no
	// trail.
	if (fromDepth == 0.0f && toDepth == 0.0f)
		return;

	Vector start = from;
	Vector end = to;
	// The surface above a wet end; from's is preferred when both are wet, and then the segment and
	// count stay whole.
	float height = fromDepth != 0.0f ? fromSurface : toSurface;
	if (fromDepth == 0.0f || toDepth == 0.0f)
	{
		// With one end wet, the trail is cut where it meets the surface. From z 0 to z 128 with
		// the surface at 64, t is 64 / 128 = 0.5, so a wet start keeps the first half and 10 of 20
		// bubbles.
		float rise = to.z - from.z;
		// The crossing lies on the segment: a fraction outside it, or no number, counts as its end.
		float t = rise != 0.0f ? (height - from.z) / rise : 0.0f;
		// The NaN test has to come first: clamp would pass NaN through, and converting it to an
		// int count is undefined.
		t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
		Vector crossing = from + (to - from) * t;
		if (fromDepth != 0.0f)
		{
			end = crossing;
			count = static_cast<int>(static_cast<float>(count) * t);
		}
		else
		{
			// Here the wet part is the far one, so the trail begins at the crossing and keeps the
			// share 1 - t; with t 0.25, 20 bubbles become 15.
			start = crossing;
			count = static_cast<int>(static_cast<float>(count) * (1.0f - t));
		}
	}
	CBroadcastRecipientFilter filter;
	g_TempEnts->BubbleTrail(filter, 0.0f, start, end, height, g_sModelIndexBubbles, count, 8.0f);
}
