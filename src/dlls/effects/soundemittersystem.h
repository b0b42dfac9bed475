// CSoundEmitterSystem: the server's sound emitter game system, through which
// entities will play sound-script entries. The engine's script reader is
// started with the server; this system adds no work of its own to any hook yet.
#pragma once

#include "game_shared/gamesystem.h"

class CSoundEmitterSystem final : public CBaseGameSystem
{
};

CSoundEmitterSystem &SoundEmitterSystem();
