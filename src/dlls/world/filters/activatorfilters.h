// The single-test filters: by entity name ("filter_activator_name", also
// "!player" for a player on foot), by class name ("filter_activator_class"), by
// team ("filter_activator_team") and by the exact damage-type bits of a piece of
// damage ("filter_damage_type", which passes every entity).
#pragma once

#include "dlls/world/filters/basefilter.h"

class CFilterName : public CBaseFilter
{
public:
	CLASS_ALIASES(CFilterName, CBaseFilter);
	DATADESC_DECLARE();

	bool PassesFilterImpl(CBaseEntity *pEntity) override;

	string_t m_iFilterName;
};

class CFilterClass : public CBaseFilter
{
public:
	CLASS_ALIASES(CFilterClass, CBaseFilter);
	DATADESC_DECLARE();

	bool PassesFilterImpl(CBaseEntity *pEntity) override;

	string_t m_iFilterClass;
};

class FilterTeam : public CBaseFilter
{
public:
	CLASS_ALIASES(FilterTeam, CBaseFilter);
	DATADESC_DECLARE();

	bool PassesFilterImpl(CBaseEntity *pEntity) override;

	int m_iFilterTeam = 0;
};

class FilterDamageType : public CBaseFilter
{
public:
	CLASS_ALIASES(FilterDamageType, CBaseFilter);
	DATADESC_DECLARE();

	bool PassesFilterImpl(CBaseEntity *pEntity) override;
	bool PassesDamageFilterImpl(const CTakeDamageInfo &info) override;

	int m_iDamageType = 0;
};
