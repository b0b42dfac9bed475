// The server's save-data records: made from the engine's save memory, with
// room for one entity-table row per entity of the running level.
#pragma once

#include "game_shared/saverestore/savegamedata.h"

// A record with a buffer of the given size (2 MiB for 0 or less), a 4095-slot
// token table and room for one entity-table row per entity, based at the
// current time; it becomes the engine's current save data.
CSaveGameData *CreateSaveGameData(int nBufferSize);
