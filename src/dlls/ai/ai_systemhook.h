// CAI_SystemHook: the AI's game system. At every level start it clears the
// global id tables and creates the NPC activity id space (the world's precache
// then builds the base NPC's ids and schedules); at every level end it frees
// every schedule and releases the tables and the activity space.
#pragma once

#include "game_shared/gamesystem.h"

class CAI_SystemHook : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override;
	void LevelShutdownPostEntity() override;
};

// Clears the global schedule, task, condition and squad slot tables and
// creates the NPC activity id space, empty.
void AI_ClearIdTables();
// Clears the same tables and destroys the NPC activity id space.
void AI_ReleaseIdTables();
