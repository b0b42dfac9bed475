/*
 * Hands its own position to the mass centre overrides under its target's name, then removes
 * itself, since only the record is needed afterwards.
 */
#include "dlls/physics/infomasscenter.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/environment/masscenteroverride.h"

ENTITY_FACTORY(info_mass_center, CInfoMassCenter);

void CInfoMassCenter::Spawn()
{
	if (!HasText(m_target))
		return;
	masscenteroverride_t record;
	record.origin = GetAbsOrigin();
	record.kind = MASSCENTER_AT_POINT;
	record.iszName = m_target;
	PhysAddMassCenterOverride(record);
	UTIL_Remove(this);
}
