/*
 * Supplies the tests behind four filter entities; each compares one property of the entity or
 * damage with a value set by the map. The tests give the plain answer, and the base class applies
 * "Negated" afterwards. The name, class and team filters do not override the damage test, so for
 * damage they judge the attacker.
 */
#include "dlls/world/filters/activatorfilters.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "qstdlib/strtools.h"

ENTITY_FACTORY(filter_activator_name, CFilterName);
ENTITY_FACTORY(filter_activator_class, CFilterClass);
ENTITY_FACTORY(filter_activator_team, FilterTeam);
ENTITY_FACTORY(filter_damage_type, FilterDamageType);

DATADESC_BEGIN(CFilterName)
	DATADESC_KEY(m_iFilterName, FIELD_STRING, "filtername"),
DATADESC_END(CFilterName)

DATADESC_BEGIN(CFilterClass)
	DATADESC_KEY(m_iFilterClass, FIELD_STRING, "filterclass"),
DATADESC_END(CFilterClass)

DATADESC_BEGIN(FilterTeam)
	DATADESC_KEY(m_iFilterTeam, FIELD_INTEGER, "filterteam"),
DATADESC_END(FilterTeam)

DATADESC_BEGIN(FilterDamageType)
	DATADESC_KEY(m_iDamageType, FIELD_INTEGER, "damagetype"),
DATADESC_END(FilterDamageType)

// Filters asked about no entity (a "TestActivator" without activator, the damage
// of an attacker that is gone) fail every name, class and team test.
bool CFilterName::PassesFilterImpl(CBaseEntity *pEntity)
{
	if (!pEntity)
		return false;
	const char *pszPattern = STRING(m_iFilterName);
	// Tested before the names, so a player in a vehicle fails here and is not tried by name.
	if (Q_stricmp(pszPattern, "!player") == 0)
		return pEntity->IsPlayer() && !static_cast<CBasePlayer *>(pEntity)->IsInAVehicle();
	return pEntity->GetEntityName() == m_iFilterName || MatchesWildcard(pszPattern, STRING(pEntity->GetEntityName()));
}

bool CFilterClass::PassesFilterImpl(CBaseEntity *pEntity)
{
	if (!pEntity)
		return false;
	return pEntity->ClassMatches(STRING(m_iFilterClass));
}

bool FilterTeam::PassesFilterImpl(CBaseEntity *pEntity)
{
	return pEntity && pEntity->GetTeamNumber() == m_iFilterTeam;
}

bool FilterDamageType::PassesFilterImpl(CBaseEntity *)
{
	// Damage does not come through here, so an entity test on this filter fails only when
	// "Negated" is set.
	return true;
}

bool FilterDamageType::PassesDamageFilterImpl(const CTakeDamageInfo &info)
{
	// The whole bit set must be equal: a filter value of 3 passes damage of type 3, but not 1 or
	// 7.
	return info.GetDamageType() == m_iDamageType;
}
