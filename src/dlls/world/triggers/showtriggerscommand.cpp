// "showtriggers_toggle": hides the drawn trigger volumes and shows the hidden
// ones, all of them or those whose class name matches the argument. The
// physics-motion volumes and the transition volumes, which hide themselves as
// the triggers do, count as trigger volumes here.
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/world/triggers/basetrigger.h"
#include "dlls/world/triggers/triggerqphysicsmotion.h"
#include "dlls/world/triggers/triggervolume.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

namespace
{
bool IsShownTriggerVolume(CBaseEntity *pEntity)
{
	return dynamic_cast<CBaseTrigger *>(pEntity) || dynamic_cast<CTriggerQPhysicsMotion *>(pEntity) ||
		   dynamic_cast<CTriggerVolume *>(pEntity);
}

void ShowTriggersToggleCommand()
{
	const char *pszClass = g_pEngineServer->CommandArgCount() > 1 ? g_pEngineServer->CommandArg(1) : "";
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (!IsShownTriggerVolume(pEntity))
			continue;
		if (pszClass[0] && !pEntity->ClassMatches(pszClass))
			continue;
		if (pEntity->IsEffectActive(EF_HIDDEN))
			pEntity->RemoveEffects(EF_HIDDEN);
		else
			pEntity->AddEffects(EF_HIDDEN);
	}
}
} // namespace

ConCommand showtriggers_toggle("showtriggers_toggle", ShowTriggersToggleCommand, "Toggle show triggers", FCVAR_CHEAT);
