// CAI_ChangeHintGroup ("ai_changehintgroup"): on "Activate", gives a new hint
// group to the NPCs found by name, by class name or by their current hint group,
// within a radius of it (0: anywhere).
#pragma once

#include "dlls/entities/base/baseentity.h"

class CAI_BaseNPC;

enum HintGroupSearch_t
{
	HINT_GROUP_SEARCH_BY_NAME = 0,
	HINT_GROUP_SEARCH_BY_CLASS = 1,
	HINT_GROUP_SEARCH_BY_HINT_GROUP = 2,
};

class CAI_ChangeHintGroup : public CBaseEntity
{
public:
	CLASS_ALIASES(CAI_ChangeHintGroup, CBaseEntity);
	DATADESC_DECLARE();

	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	void InputActivate(inputparams_t &params);
	// The next NPC of the search after pPrevious (null: the first); null at the end.
	CAI_BaseNPC *FindNextNPC(CBaseEntity *pPrevious);

	int m_iSearchType = HINT_GROUP_SEARCH_BY_NAME;
	string_t m_strSearchName;
	string_t m_strNewHintGroup;
	float m_flRadius = 0.0f;
	bool m_bHintGroupNavLimiting = false;

private:
	CBaseEntity *FindNextEntity(CBaseEntity *pPrevious);
};
