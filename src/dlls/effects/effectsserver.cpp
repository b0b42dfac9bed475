/*
 * Turns calls on the effects interface into temporary-entity effects for chosen players. Each
 * effect method builds a recipient filter, passes it through SuppressLocalEffects, and calls its
 * namesake on g_TempEnts only if someone is left. The methods keep no state of their own; the
 * suppressed host is looked up afresh on each call.
 */
#include "dlls/effects/effectsserver.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "ostrum1/interface/interface.h"

namespace
{
CEffectsServer g_EffectsServerObject;
} // namespace

PUBLISH_INTERFACE_OBJECT(CEffectsServer, IEffects, IEFFECTS_INTERFACE_VERSION, g_EffectsServerObject);

// The same object that is published above, so users of this pointer and of the interface reach one
// instance.
IEffects *g_pEffects = &g_EffectsServerObject;

bool CEffectsServer::SuppressLocalEffects(CRecipientFilter &filter) const
{
	// With no host set, or with an exempt filter, nobody is removed; the result then depends only
	// on whether the filter held anyone to begin with.
	const CBaseEntity *pHost = GetSuppressHost();
	if (pHost && !filter.IsPredictionExempt())
		filter.RemoveRecipient(pHost);
	return filter.GetRecipientCount() > 0;
}

void CEffectsServer::BeamPoints(const Vector &start, const Vector &end, int modelIndex, int haloIndex,
								unsigned char frameStart, unsigned char frameRate, float life, unsigned char width,
								unsigned char endWidth, unsigned char fadeLength, unsigned char noise,
								unsigned char red, unsigned char green, unsigned char blue, unsigned char brightness,
								unsigned char speed)
{
	// A beam spans two points, so a filter built on one of them could miss players who see only
	// the other end.
	CBroadcastRecipientFilter filter;
	if (SuppressLocalEffects(filter))
		g_TempEnts->BeamPoints(filter, 0.0f, start, end, modelIndex, haloIndex, frameStart, frameRate, life, width,
						  endWidth, fadeLength, noise, red, green, blue, brightness, speed);
}

void CEffectsServer::Smoke(const Vector &origin, int modelIndex, float scale, float frameRate)
{
	CPVSFilter filter(origin);
	// The scale is passed on as a tenth and the frame rate is cut to a whole number: 25 becomes
	// 2.5, and 12.9 becomes 12.
	if (SuppressLocalEffects(filter))
		g_TempEnts->Smoke(filter, 0.0f, origin, modelIndex, scale * 0.1f, static_cast<int>(frameRate));
}

void CEffectsServer::Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	CPVSFilter filter(position);
	// The direction pointer is handed on as it came, null included.
	if (SuppressLocalEffects(filter))
		g_TempEnts->Sparks(filter, 0.0f, position, magnitude, trailLength, pDirection);
}

void CEffectsServer::Dust(const Vector &position, const Vector &direction, float size, float speed)
{
	CPVSFilter filter(position);
	if (SuppressLocalEffects(filter))
		g_TempEnts->Dust(filter, 0.0f, position, direction, size, speed);
}

void CEffectsServer::MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type)
{
	CPVSFilter filter(origin);
	if (SuppressLocalEffects(filter))
		g_TempEnts->MuzzleFlash(filter, 0.0f, origin, angles, scale, type);
}

void CEffectsServer::MetalSparks(const Vector &position, const Vector &direction)
{
	CPVSFilter filter(position);
	if (SuppressLocalEffects(filter))
		g_TempEnts->MetalSparks(filter, 0.0f, position, direction);
}

void CEffectsServer::EnergySplash(const Vector &position, const Vector &direction, bool bExplosive)
{
	CPVSFilter filter(position);
	if (SuppressLocalEffects(filter))
		g_TempEnts->EnergySplash(filter, 0.0f, position, direction, bExplosive);
}

void CEffectsServer::ArmorRicochet(const Vector &position, const Vector &direction)
{
	CPVSFilter filter(position);
	if (SuppressLocalEffects(filter))
		g_TempEnts->ArmorRicochet(filter, 0.0f, position, direction);
}

float CEffectsServer::GetCurrentTime()
{
	// The server's clock, so shared code that asks this interface for the time gets server time.
	return CurrentTime();
}
