// CNPCSpawnDestination ("info_npc_spawn_destination"): a place where a template
// NPC maker may put its NPC, busy for "ReuseDelay" seconds after each use.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CNPCSpawnDestination : public CPointEntity
{
public:
	CLASS_ALIASES(CNPCSpawnDestination, CPointEntity);
	DATADESC_DECLARE();

	CNPCSpawnDestination();
	bool IsAvailable() const;
	// Renames the NPC when asked, reports it and starts the reuse delay.
	void OnSpawnedNPC(CBaseEntity *pNPC);

	float m_ReuseDelay = 0.0f;
	string_t m_RenameNPC = STRING_NONE;
	float m_TimeNextAvailable = 0.0f;
	COutputNoValue m_OnSpawnNPC;
};
