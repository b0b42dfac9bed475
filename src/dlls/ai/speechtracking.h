// Who is speaking: one record for the player's allies and one for everyone
// else, each with the end time of the current speech and its speaker, so that
// characters of a side do not talk over each other. The "ResponseSystem" save
// block keeps the response rules' state; no rules are loaded yet, so it
// carries no data.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/saverestore/saverestoreblockhandler.h"

struct SpeechTracking_t
{
	float m_flSpeechEndTime = 0.0f;
	EHANDLE m_hSpeaker;
};

// 0: the player's allies, 1: all others.
SpeechTracking_t &SpeechTracking(int side);
// Both records back to no speech and no speaker; run at level start.
void ResetSpeechTracking();

ISaveRestoreBlockHandler *GetResponseSystemSaveRestoreBlockHandler();
