/*
 * Spawns a motionless brush that keeps its shape but neither blocks nor triggers, and is hidden
 * unless showtriggers is other than 0 at that moment.
 */
#include "dlls/world/triggers/triggervolume.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/triggers/basetrigger.h"
#include "ostrum1/convar/convar.h"

ENTITY_FACTORY(trigger_transition, CTriggerVolume);

void CTriggerVolume::Spawn()
{
	SetSolid(SOLIDTYPE_BRUSH);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	if (showtriggers.GetInt() == 0)
		AddEffects(EF_HIDDEN);
}
