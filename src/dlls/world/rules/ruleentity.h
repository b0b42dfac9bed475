// The map rule entities' bases: CRuleEntity holds the optional master that must
// permit an activator; CRulePointEntity (a point, with a score) and
// CRuleBrushEntity (a brush volume) are what the rule entities derive from.
// All are invisible, not solid and never move.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CRuleEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CRuleEntity, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// Whether the master, when one is named, lets the activator act.
	bool CanFireForActivator(CBaseEntity *pActivator) const;

	string_t m_iszMaster;
};

class CRulePointEntity : public CRuleEntity
{
public:
	CLASS_ALIASES(CRulePointEntity, CRuleEntity);
	DATADESC_DECLARE();

	void Spawn() override;

	int m_Score = 0;
};

class CRuleBrushEntity : public CRuleEntity
{
public:
	CLASS_ALIASES(CRuleBrushEntity, CRuleEntity);

	void Spawn() override;
};
