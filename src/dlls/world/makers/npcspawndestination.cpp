/*
 * Keeps the time from which a spawn destination may be used again, moving it on at each use; a new
 * destination is free at once.
 */
#include "dlls/world/makers/npcspawndestination.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"

ENTITY_FACTORY(info_npc_spawn_destination, CNPCSpawnDestination);

DATADESC_BEGIN(CNPCSpawnDestination)
	DATADESC_KEY(m_ReuseDelay, FIELD_FLOAT, "ReuseDelay"),
	DATADESC_KEY(m_RenameNPC, FIELD_STRING, "RenameNPC"),
	DATADESC_MEMBER(m_TimeNextAvailable, FIELD_TIME),
	DATADESC_OUTPUT(m_OnSpawnNPC, "OnSpawnNPC"),
DATADESC_END(CNPCSpawnDestination)

CNPCSpawnDestination::CNPCSpawnDestination() : m_TimeNextAvailable(CurrentTime()) {}

bool CNPCSpawnDestination::IsAvailable() const
{
	return m_TimeNextAvailable <= CurrentTime();
}

void CNPCSpawnDestination::OnSpawnedNPC(CBaseEntity *pNPC)
{
	if (m_RenameNPC != STRING_NONE)
		pNPC->SetName(m_RenameNPC);
	// Fired after the renaming, so receivers find the NPC under its new name.
	m_OnSpawnNPC.FireOutput(pNPC, this);
	// A use at time 10 with a delay of 5 keeps the place busy until 15.
	m_TimeNextAvailable = CurrentTime() + m_ReuseDelay;
}
