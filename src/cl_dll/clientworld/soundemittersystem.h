// CSoundEmitterSystem: the client's game system for sound scripts: it connects
// the engine's sound-script service at start-up.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/interface/interface.h"

class CSoundEmitterSystem final : public CBaseGameSystem
{
public:
	// Starts the sound-script service ("QSoundEmitter001") with the factory; false when it fails.
	bool Connect(InterfaceFactory factory);
};

CSoundEmitterSystem &SoundEmitterSystem();
