/*
 * Both reach functions share TraceAlong, which turns angles into a forward direction and traces
 * SPRAY_REACH from a start point: the entity's origin or the player's eyes.
 */
#include "dlls/player/sprayreach.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/traces.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
constexpr float ABOVE_CENTRE = 32.0f;

void TraceAlong(const Vector &start, const QAngle &angles, CBaseEntity *pIgnore, traceresult_t &trace)
{
	Vector forward;
	AnglesToForward(angles, forward);
	UTIL_TraceLine(start, start + forward * SPRAY_REACH, MASK_SPRAY, pIgnore, 0, &trace);
}
} // namespace

Vector AboveCentre(CBaseEntity *pEntity)
{
	return pEntity->WorldSpaceCenter() + Vector(0.0f, 0.0f, ABOVE_CENTRE);
}

void TraceSprayReach(CBaseEntity *pEntity, CBaseEntity *pIgnore, traceresult_t &trace)
{
	TraceAlong(pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(), pIgnore, trace);
}

void TraceEyeReach(CBaseEntity *pPlayer, traceresult_t &trace)
{
	// The player is passed as the entity to ignore, since the line starts inside them.
	TraceAlong(pPlayer->EyePosition(), pPlayer->EyeAngles(), pPlayer, trace);
}
