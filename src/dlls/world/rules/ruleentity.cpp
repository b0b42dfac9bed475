#include "dlls/world/rules/ruleentity.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/masters.h"

DATADESC_BEGIN(CRuleEntity)
	DATADESC_KEY(m_iszMaster, FIELD_STRING, "master"),
DATADESC_END(CRuleEntity)

DATADESC_BEGIN(CRulePointEntity)
	DATADESC_MEMBER(m_Score, FIELD_INTEGER),
DATADESC_END(CRulePointEntity)

void CRuleEntity::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	AddEffects(EF_HIDDEN);
}

bool CRuleEntity::CanFireForActivator(CBaseEntity *pActivator) const
{
	return m_iszMaster == STRING_NONE || UTIL_IsMasterTriggered(m_iszMaster, pActivator);
}

void CRulePointEntity::Spawn()
{
	BaseClass::Spawn();
	SetModelIndex(0);
}

void CRuleBrushEntity::Spawn()
{
	SetModel(STRING(GetModelName()));
	BaseClass::Spawn();
	// Nothing collides with the volume, yet a trace against its model alone still
	// finds it (the player zone's count).
	SetSolid(SOLIDTYPE_BRUSH);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
}
