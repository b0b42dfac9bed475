// CSoundEmitterSystem: the client's game system for sound scripts: it connects
// the engine's sound-script service at start-up and shows the captions of the
// sounds the client plays.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/vector.h"

class IRecipientFilter;

class CSoundEmitterSystem final : public CBaseGameSystem
{
public:
	// Starts the sound-script service ("QSoundEmitter001") with the factory; false when it fails.
	bool Connect(InterfaceFactory factory);
	// Closed captions (cl_dll/clientworld/closecaption.cpp): in single player,
	// when the filter holds the local player and "closecaption" is on, the HUD's
	// caption element shows the lower-cased token. A negative duration means the
	// token's own, which the engine does not report: 2 seconds. The origins are
	// not consulted on the client.
	void SendCloseCaption(IRecipientFilter &filter, int nEntityIndex, bool bFromPlayer, const char *pszToken,
						  const CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing);
};

CSoundEmitterSystem &SoundEmitterSystem();
