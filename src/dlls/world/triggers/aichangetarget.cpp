/*
 * Redirects the entities named by this entity's own target: the input walks them by name and
 * overwrites the target of each. The activator goes along with every lookup.
 */
#include "dlls/world/triggers/aichangetarget.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/areaportalbase.h"

ENTITY_FACTORY(ai_changetarget, CAI_ChangeTarget);

DATADESC_BEGIN(CAI_ChangeTarget)
	DATADESC_KEY(m_iszNewTarget, FIELD_STRING, "m_iszNewTarget"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
DATADESC_END(CAI_ChangeTarget)

void CAI_ChangeTarget::InputActivate(inputparams_t &params)
{
	if (m_target == STRING_NONE)
		return;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(m_target), params.pActivator); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(m_target), params.pActivator))
	{
		pEntity->m_target = m_iszNewTarget;
		NoteAreaPortalTargetsChanged();
		// An NPC also holds a goal entity by handle, which a new target name alone would leave in
		// place.
		if (CAI_BaseNPC *pNPC = ToAINPC(pEntity))
			pNPC->m_hGoalEnt = nullptr;
	}
}
