// SoundCommand_t: a change to a looping sound that the sound envelope
// controller runs at a given game time.
#pragma once

#include "game_shared/datadesc/datadesc.h"

class CSoundPatch;

enum SoundEnvelopeCommand_t
{
	SOUNDENV_CHANGE_VOLUME = 0,
	SOUNDENV_CHANGE_PITCH = 1,
	SOUNDENV_STOP = 2,
	SOUNDENV_DESTROY = 3
};

struct SoundCommand_t final
{
	DATADESC_DECLARE();

	// A known command with finite times and value.
	bool IsValid() const;

	// Not saved: a restored command belongs to the patch it was saved with.
	CSoundPatch *m_pPatch = nullptr;
	float m_time = 0.0f;
	// How long a volume or pitch change takes.
	float m_deltaTime = 0.0f;
	int m_command = SOUNDENV_CHANGE_VOLUME;
	float m_value = 0.0f;
};
