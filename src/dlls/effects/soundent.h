// CSoundEnt: the sounds AI characters can hear. Each is a set of type bits, a
// position, a volume (the distance it carries) and the game time it fades at,
// with an optional owner. The list lasts one level; a full list gives the slot
// of the sound closest to fading to the new one. Each client also has a slot of
// its own for its player's noise, which the player rewrites as it moves.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// Type bits of AI sounds.
enum
{
	SOUND_NONE = 0,
	SOUND_COMBAT = 0x1,
	SOUND_WORLD = 0x2,
	SOUND_PLAYER = 0x4,
	SOUND_DANGER = 0x8,
	SOUND_BULLET_IMPACT = 0x10,
	// A danger sound that only the AI's own squad takes as a threat.
	SOUND_CONTEXT_DANGER_APPROACH = 0x2000000,
};

struct CSound
{
	int m_iType = SOUND_NONE;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_iVolume = 0;
	float m_flExpireTime = 0.0f;
	EHANDLE m_hOwner;
};

class CSoundEnt
{
public:
	static constexpr int MAX_WORLD_SOUNDS = 64;
	static constexpr int MAX_CLIENT_SOUNDS = 32;

	// Adds a sound lasting the duration in seconds from now; its slot, or -1
	// for a volume or duration of 0 or less.
	static int InsertSound(int iType, const Vector &origin, int iVolume, float flDuration,
						   CBaseEntity *pOwner = nullptr);
	// The sounds that have not faded yet, oldest first, then the clients' audible ones.
	static std::vector<CSound> ActiveSounds();
	// The slot reserved for the player of a client index (1 to MAX_CLIENT_SOUNDS);
	// null for any other index.
	static CSound *ClientSound(int clientIndex);
	// Silences a client's reserved slot.
	static void ResetClientSound(int clientIndex);
	// Forgets every sound (level shutdown).
	static void ClearAll();
};
