/*
 * Answers pass or fail questions about entities and damage. The public methods call the
 * overridable Impl tests and then apply "Negated", so a derived filter replaces the Impl tests
 * alone. "TestActivator" sends the same answer out as an output.
 */
#include "dlls/world/filters/basefilter.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/takedamageinfo.h"

ENTITY_FACTORY(filter_base, CBaseFilter);

DATADESC_BEGIN(CBaseFilter)
	DATADESC_KEY(m_bNegated, FIELD_BOOLEAN, "Negated"),
	DATADESC_OUTPUT(m_OnPass, "OnPass"),
	DATADESC_OUTPUT(m_OnFail, "OnFail"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TestActivator", InputTestActivator),
DATADESC_END(CBaseFilter)

bool CBaseFilter::PassesFilterImpl(CBaseEntity *)
{
	return true;
}

bool CBaseFilter::PassesDamageFilterImpl(const CTakeDamageInfo &info)
{
	// Unless overridden, damage is judged by its attacker, which may be null.
	return PassesFilterImpl(info.GetAttacker());
}

bool CBaseFilter::PassesFilter(CBaseEntity *pEntity)
{
	// Unequal means pass: a test that fails (false) with "Negated" set (true) passes, also for a
	// null entity that the test refused.
	return PassesFilterImpl(pEntity) != m_bNegated;
}

bool CBaseFilter::PassesDamageFilter(const CTakeDamageInfo &info)
{
	return PassesDamageFilterImpl(info) != m_bNegated;
}

void CBaseFilter::InputTestActivator(inputparams_t &params)
{
	if (PassesFilter(params.pActivator))
		m_OnPass.FireOutput(params.pActivator, this);
	else
		m_OnFail.FireOutput(params.pActivator, this);
}
