/*
 * Keeps the sounds AI can hear in two stores that outlive any one call: a growing list of timed
 * world sounds and a fixed array with one slot per client. World sounds are purged by expiry time
 * whenever one is added or the list is read. Client slots have no expiry check and count as
 * audible while their volume is above 0.
 */
#include "dlls/effects/soundent.h"

#include "dlls/entities/util/engineservices.h"

#include <array>

namespace
{
std::vector<CSound> &Sounds()
{
	static std::vector<CSound> s_Sounds;
	return s_Sounds;
}

std::array<CSound, CSoundEnt::MAX_CLIENT_SOUNDS> &ClientSounds()
{
	static std::array<CSound, CSoundEnt::MAX_CLIENT_SOUNDS> s_ClientSounds;
	return s_ClientSounds;
}

void DropFaded(std::vector<CSound> &sounds, float now)
{
	// A sound made at 10.0 for 2 seconds is gone at exactly 12.0.
	std::erase_if(sounds, [now](const CSound &sound) { return sound.m_flExpireTime <= now; });
}
} // namespace

int CSoundEnt::InsertSound(int iType, const Vector &origin, int iVolume, float flDuration, CBaseEntity *pOwner)
{
	// Written as a negated test so that a NaN duration is refused too.
	if (iVolume <= 0 || !(flDuration > 0.0f))
		return -1;
	const float now = CurrentTime();
	std::vector<CSound> &sounds = Sounds();
	DropFaded(sounds, now);

	CSound sound;
	sound.m_iType = iType;
	sound.m_vecOrigin = origin;
	sound.m_iVolume = iVolume;
	sound.m_flExpireTime = now + flDuration;
	sound.m_hOwner = pOwner;
	if (static_cast<int>(sounds.size()) < MAX_WORLD_SOUNDS)
	{
		sounds.push_back(sound);
		return static_cast<int>(sounds.size()) - 1;
	}
	// The list is full here, so slot 0 exists; on equal expiry times the lowest slot is replaced.
	size_t slot = 0;
	for (size_t i = 1; i < sounds.size(); ++i)
	{
		if (sounds[i].m_flExpireTime < sounds[slot].m_flExpireTime)
			slot = i;
	}
	sounds[slot] = sound;
	return static_cast<int>(slot);
}

std::vector<CSound> CSoundEnt::ActiveSounds()
{
	DropFaded(Sounds(), CurrentTime());
	std::vector<CSound> active = Sounds();
	for (const CSound &sound : ClientSounds())
	{
		if (sound.m_iVolume > 0)
			active.push_back(sound);
	}
	return active;
}

CSound *CSoundEnt::ClientSound(int clientIndex)
{
	if (clientIndex < 1 || clientIndex > MAX_CLIENT_SOUNDS)
		return nullptr;
	return &ClientSounds()[static_cast<size_t>(clientIndex - 1)];
}

void CSoundEnt::ResetClientSound(int clientIndex)
{
	if (CSound *pSound = ClientSound(clientIndex))
		*pSound = CSound();
}

void CSoundEnt::ClearAll()
{
	Sounds().clear();
	ClientSounds().fill(CSound());
}
