/*
 * Start puts the entity in place and arms one think; SplatThink traces forward from there, leaves
 * the decal and removes the entity, so each splat lives for a single think.
 */
#include "dlls/player/bloodsplat.h"

#include "dlls/entities/util/gamelanguage.h"
#include "game_shared/bloodcolors.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/sprayreach.h"

namespace
{
constexpr float SPLAT_DELAY = 0.1f;
} // namespace

ENTITY_FACTORY(bloodsplat, CBloodSplat);

DATADESC_BEGIN(CBloodSplat)
	DATADESC_THINK(SplatThink),
DATADESC_END(CBloodSplat)

void CBloodSplat::Start(CBasePlayer *pOwner)
{
	SetLocalOrigin(AboveCentre(pOwner));
	SetLocalAngles(pOwner->GetAbsAngles());
	SetOwnerEntity(pOwner);
	SetThink(&CBloodSplat::SplatThink);
	SetNextThink(CurrentTime() + SPLAT_DELAY);
}

void CBloodSplat::SplatThink()
{
	// With the language set to German no trace is made and no decal placed, but the entity still
	// removes itself.
	if (ConVarIntOrZero("g_Language") != LANGUAGE_GERMAN)
	{
		traceresult_t trace;
		TraceSprayReach(this, GetOwnerEntity(), trace);
		UTIL_BloodDecalTrace(&trace, BLOOD_COLOR_RED);
	}
	UTIL_Remove(this);
}
