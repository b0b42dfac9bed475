/*
 * Hands a control area to a track train from a hidden, non-solid brush: Spawn sets the model and
 * schedules Find, which looks the train up by name and passes this entity to its SetControlArea.
 */
#include "dlls/world/trains/functraincontrols.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/world/trains/functracktrain.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(func_traincontrols, CFuncTrainControls);

DATADESC_BEGIN(CFuncTrainControls)
	DATADESC_FUNCTION(Find),
DATADESC_END(CFuncTrainControls)

void CFuncTrainControls::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	AddEffects(EF_HIDDEN);
	// Searching from a think instead of here lets a train that spawns later in the same load still
	// be found.
	SetThink(&CFuncTrainControls::Find);
	SetNextThink(CurrentTime());
}

void CFuncTrainControls::Find()
{
	CFuncTrackTrain *pTrain = nullptr;
	for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target)); pTarget && !pTrain;
		 pTarget = gEntList.FindEntityByName(pTarget, STRING(m_target)))
	{
		if (pTarget->ClassMatches("func_tracktrain"))
			pTrain = dynamic_cast<CFuncTrackTrain *>(pTarget);
	}
	if (!pTrain)
	{
		Msg("No train %s\n", STRING(m_target));
		return;
	}
	pTrain->SetControlArea(this);
	SetThink(nullptr);
}
