/*
 * Passes blood requests on to the shared drip code and to the struck entity's own decal trace,
 * supplying the client's effects, game rules and smoke sprite.
 */
#include "cl_dll/clienteffects/blood.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientworld/commonsprites.h"
#include "game_shared/blooddrips.h"
#include "ostrum1/text/numberconvert.h"

void SpawnBlood(const Vector &origin, const Vector &direction, int bloodColor, float amount)
{
	PlayBloodDrips({&EffectsClient(), GameUsesMultiplayerRules(), g_sModelIndexSmoke}, origin, direction, bloodColor,
				   FloatToIntTruncated(amount));
}

void UTIL_BloodDecalTrace(const traceresult_t *pTrace, int bloodColor)
{
	// A fraction of 1 means the trace ran its full length without striking anything, so there is
	// no surface to mark.
	if (!pTrace || !UTIL_ShouldShowBlood(bloodColor) || pTrace->m_flFraction == 1.0f)
		return;
	C_BaseEntity *pHit = TraceHitEntity(*pTrace);
	if (!pHit)
		return;
	// The entity's decal trace takes a trace it could write to: it gets a copy.
	traceresult_t trace = *pTrace;
	pHit->DecalTrace(&trace, BloodDecalName(bloodColor));
}
