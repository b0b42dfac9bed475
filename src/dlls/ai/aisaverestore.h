// The "AI" save block: the state of the AI services that lives outside the NPC
// entities. No such service exists yet, so the block carries no data.
#pragma once

#include "game_shared/saverestore/saverestoreblockhandler.h"

ISaveRestoreBlockHandler *GetAISaveRestoreBlockHandler();
