// SoundCommand_t: a change to a looping sound that the sound envelope
// controller runs at a given game time.
#pragma once

#include "game_shared/datadesc/datadesc.h"

class CSoundPatch;

// What a queued command does to its patch (SoundCommand_t::m_command).
enum SoundEnvelopeCommand_t
{
	// Moves the volume toward the value (at most 1) over the command's time.
	SOUNDENV_CHANGE_VOLUME = 0,
	// Moves the pitch toward the value over the command's time.
	SOUNDENV_CHANGE_PITCH = 1,
	// Stops the playing sound; the patch stays on the active list.
	SOUNDENV_STOP = 2,
	// Takes the patch off the active list, stops it and destroys it.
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
