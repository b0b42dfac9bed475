// CNPCMaker ("npc_maker"): makes NPCs of one class, handing each its squad,
// hint group, equipment, relationships and name.
#pragma once

#include "dlls/world/makers/basenpcmaker.h"

class CNPCMaker : public CBaseNPCMaker
{
public:
	CLASS_ALIASES(CNPCMaker, CBaseNPCMaker);
	DATADESC_DECLARE();

	void Precache() override;
	void MakeChild() override;

	string_t m_iszNPCClassname = STRING_NONE;
	string_t m_SquadName = STRING_NONE;
	string_t m_strHintGroup = STRING_NONE;
	string_t m_spawnEquipment = STRING_NONE;
	string_t m_RelationshipString = STRING_NONE;
	string_t m_ChildTargetName = STRING_NONE;
};
