/*
 * Start places the can and sets its think for the current time; SprayThink then traces from that
 * place, paints the decal and removes the can.
 */
#include "dlls/player/spraycan.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/sprayreach.h"

ENTITY_FACTORY(spraycan, CSprayCan);

DATADESC_BEGIN(CSprayCan)
	DATADESC_THINK(SprayThink),
DATADESC_END(CSprayCan)

void CSprayCan::Precache()
{
	PrecacheScriptSound("SprayCan.Paint");
}

void CSprayCan::Start(CBasePlayer *pOwner)
{
	SetLocalOrigin(AboveCentre(pOwner));
	SetLocalAngles(pOwner->EyeAngles());
	SetOwnerEntity(pOwner);
	SetThink(&CSprayCan::SprayThink);
	SetNextThink(CurrentTime());
	EmitSound("SprayCan.Paint");
}

void CSprayCan::SprayThink()
{
	CBaseEntity *pOwner = GetOwnerEntity();
	// Without an owner there is no player whose decal could be painted, but the can is still
	// removed below.
	if (pOwner)
	{
		traceresult_t trace;
		TraceSprayReach(this, pOwner, trace);
		UTIL_PlayerDecalTrace(&trace, pOwner->entindex());
	}
	UTIL_Remove(this);
}
