// The client's save-data records: what the engine asks for before it saves or
// loads the client's section of a saved game.
#pragma once

#include "game_shared/saverestore/savegamedata.h"

// Default buffer size of a client save: 2 MiB.
constexpr int CLIENT_SAVE_DEFAULT_BUFFER_SIZE = 0x200000;

// A record from the engine's save memory with a buffer of the requested size (2
// MiB for a size that is not positive) and a 4095-entry token table, based at
// the client's current time with no landmark; it becomes the current save data
// of the client's global-variables block. Null, with a warning, when the
// engine's save memory cannot hold it.
CSaveGameData *ClientSaveInit(int nRequestedSize);
