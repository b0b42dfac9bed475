/*
 * Works out which player a hint is for and prints the hint as a developer message, which is the
 * whole effect of the input.
 */
#include "dlls/effects/screen/envhudhint.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(env_hudhint, CEnvHudHint);

DATADESC_BEGIN(CEnvHudHint)
	DATADESC_KEY(m_iszMessage, FIELD_STRING, "message"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ShowHudHint", InputShowHudHint),
DATADESC_END(CEnvHudHint)

void CEnvHudHint::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
}

CBaseEntity *CEnvHudHint::HintTarget(CBaseEntity *pActivator) const
{
	if (pActivator && pActivator->IsPlayer())
		return pActivator;
	// Can be null, so callers must test the result.
	return UTIL_GetLocalPlayer();
}

void CEnvHudHint::InputShowHudHint(inputparams_t &params)
{
	// With neither a player as activator nor a local player, the input does nothing and prints
	// nothing.
	if (CBaseEntity *pTarget = HintTarget(params.pActivator))
		DevMsg(2, "%s: hint \"%s\" for %s is kept; no message carries hints\n", GetDebugName(),
			   STRING(m_iszMessage), pTarget->GetDebugName());
}
