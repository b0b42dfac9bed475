#include "dlls/world/plats/plattrigger.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/plats/funcplat.h"

namespace
{
// The volume reaches this far past the plat on each side, and above it.
constexpr float PLAT_TRIGGER_MARGIN = 25.0f;
constexpr float PLAT_TRIGGER_HEADROOM = 8.0f;
// The return to the bottom waits this long after the last touch at the top.
constexpr float PLAT_HOLD_TIME = 1.0f;
} // namespace

ENTITY_FACTORY(plat_trigger, CPlatTrigger);

CPlatTrigger *CPlatTrigger::Create(CFuncPlat *pPlat)
{
	auto *pTrigger = static_cast<CPlatTrigger *>(CreateEntityByName("plat_trigger"));
	if (!pTrigger)
		return nullptr;
	pTrigger->m_hPlatform = pPlat;
	// A box: the volume has no brushes of its own to collide as.
	pTrigger->SetSolid(SOLIDTYPE_BOX);
	pTrigger->CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	pTrigger->SetMoveType(MOVETYPE_NONE);
	// At the top, where the plat stands when it spawns; a restored plat may
	// stand anywhere on its way.
	pTrigger->SetLocalOrigin(pPlat->m_vecPosition1);

	const Vector &platMins = pPlat->CollisionProp()->OBBMins();
	const Vector &platMaxs = pPlat->CollisionProp()->OBBMaxs();
	Vector mins = platMins + Vector(PLAT_TRIGGER_MARGIN, PLAT_TRIGGER_MARGIN, 0.0f);
	Vector maxs = platMaxs + Vector(PLAT_TRIGGER_MARGIN, PLAT_TRIGGER_MARGIN, PLAT_TRIGGER_HEADROOM);
	mins.z = maxs.z - (pPlat->m_vecPosition1.z - pPlat->m_vecPosition2.z + PLAT_TRIGGER_HEADROOM);
	for (int axis = 0; axis < 2; ++axis)
	{
		if (platMaxs[axis] - platMins[axis] > NARROW_PLAT_WIDTH)
			continue;
		mins[axis] = (platMins[axis] + platMaxs[axis]) * 0.5f;
		maxs[axis] = mins[axis] + 1.0f;
	}
	UTIL_SetSize(pTrigger, mins, maxs);
	return pTrigger;
}

int CPlatTrigger::ObjectCaps()
{
	return BaseClass::ObjectCaps() | FCAP_NOT_SAVED;
}

void CPlatTrigger::Touch(CBaseEntity *pOther)
{
	CFuncPlat *pPlat = m_hPlatform.Get();
	if (!pPlat || !pOther || !pOther->IsPlayer() || pOther->m_lifeState != LIFESTATE_LIVING)
		return;
	if (pPlat->m_toggle_state == TOGGLE_AT_BOTTOM)
		pPlat->GoUp();
	else if (pPlat->m_toggle_state == TOGGLE_AT_TOP)
		pPlat->SetMoveDoneTime(PLAT_HOLD_TIME);
}
