/*
 * Hands a new hint group to a set of NPCs chosen by the map's key values. The input handler loops
 * over FindNextNPC, which draws candidates from FindNextEntity and drops those that do not
 * qualify. The walk keeps no state in the entity: the previous result is the cursor for the next
 * step.
 */
#include "dlls/world/triggers/aichangehintgroup.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "qstdlib/strtools.h"

#include <limits>

ENTITY_FACTORY(ai_changehintgroup, CAI_ChangeHintGroup);

DATADESC_BEGIN(CAI_ChangeHintGroup)
	DATADESC_KEY(m_iSearchType, FIELD_INTEGER, "SearchType"),
	DATADESC_KEY(m_strSearchName, FIELD_STRING, "SearchName"),
	DATADESC_KEY(m_strNewHintGroup, FIELD_STRING, "NewHintGroup"),
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "Radius"),
	DATADESC_KEY(m_bHintGroupNavLimiting, FIELD_BOOLEAN, "hintlimiting"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
DATADESC_END(CAI_ChangeHintGroup)

void CAI_ChangeHintGroup::InputActivate(inputparams_t &)
{
	// Changing the group during the walk is harmless even when searching by group, because the
	// next step starts from the NPC itself and not from its group.
	for (CAI_BaseNPC *pNPC = FindNextNPC(nullptr); pNPC; pNPC = FindNextNPC(pNPC))
		pNPC->SetHintGroup(m_strNewHintGroup, m_bHintGroupNavLimiting);
}

CBaseEntity *CAI_ChangeHintGroup::FindNextEntity(CBaseEntity *pPrevious)
{
	const char *pszName = m_strSearchName != STRING_NONE ? STRING(m_strSearchName) : "";
	switch (m_iSearchType)
	{
	case HINT_GROUP_SEARCH_BY_NAME:
		return gEntList.FindEntityByNameWithin(pPrevious, pszName, GetLocalOrigin(), m_flRadius);
	case HINT_GROUP_SEARCH_BY_CLASS:
		return gEntList.FindEntityByClassnameWithin(pPrevious, pszName, GetLocalOrigin(), m_flRadius);
	case HINT_GROUP_SEARCH_BY_HINT_GROUP:
		// Zero becomes the largest float for this search, while the two searches above pass a zero
		// radius on unchanged.
		return gEntList.FindEntityInSphere(pPrevious, GetLocalOrigin(),
										   m_flRadius != 0.0f ? m_flRadius : std::numeric_limits<float>::max());
	default:
		return nullptr;
	}
}

CAI_BaseNPC *CAI_ChangeHintGroup::FindNextNPC(CBaseEntity *pPrevious)
{
	for (CBaseEntity *pEntity = FindNextEntity(pPrevious); pEntity; pEntity = FindNextEntity(pEntity))
	{
		CAI_BaseNPC *pNPC = ToAINPC(pEntity);
		if (!pNPC)
			continue;
		if (m_iSearchType != HINT_GROUP_SEARCH_BY_HINT_GROUP)
			return pNPC;
		// Unset strings on both sides become the same text, so an unset search name selects NPCs
		// without a group. Case is ignored.
		const char *pszGroup = pNPC->GetHintGroup() != STRING_NONE ? STRING(pNPC->GetHintGroup()) : "";
		const char *pszWanted = m_strSearchName != STRING_NONE ? STRING(m_strSearchName) : "";
		if (Q_stricmp(pszGroup, pszWanted) == 0)
			return pNPC;
	}
	return nullptr;
}
