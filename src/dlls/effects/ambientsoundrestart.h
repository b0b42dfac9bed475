// Restarting the level's ambient sounds: a player whose client state is reset
// has forgotten the looping sounds it was hearing, so every playing
// "ambient_generic" sends its sound again.
#pragma once

// What an "ambient_generic" offers the restart.
class IAmbientSoundSource
{
public:
	// Sends the sound again when it is playing; nothing while it is silent.
	virtual void RestartSound() = 0;

protected:
	~IAmbientSoundSource() = default;
};

// Every "ambient_generic" of the level restarts its sound.
void UTIL_RestartAmbientSounds();
