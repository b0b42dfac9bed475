/*
 * Prepares a hidden, non-solid entity at spawn and, when used, broadcasts one funnel effect from
 * its origin. Spawn precaches the sprite so that Use can send its model index.
 */
#include "dlls/effects/emitters/envfunnel.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"

namespace
{
constexpr const char *FUNNEL_SPRITE = "sprites/flare6.qmt";
} // namespace

ENTITY_FACTORY(env_funnel, CEnvFunnel);

DATADESC_BEGIN(CEnvFunnel)
	DATADESC_MEMBER(m_iSprite, FIELD_MODELINDEX),
DATADESC_END(CEnvFunnel)

void CEnvFunnel::Precache()
{
	m_iSprite = PrecacheModel(FUNNEL_SPRITE);
}

void CEnvFunnel::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
}

void CEnvFunnel::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	CBroadcastRecipientFilter filter;
	g_TempEnts->LargeFunnel(filter, 0.0f, GetAbsOrigin(), m_iSprite, HasSpawnFlags(SF_FUNNEL_REVERSE) ? 1 : 0);
	// Removal is left to a think due now, so the entity is not deleted inside its own Use call.
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime());
}
