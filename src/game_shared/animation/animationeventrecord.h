// One animation event a sequence plays, as handed to the entity that plays it.
#pragma once

#include "game_shared/sharedclassnames.h"

struct AnimationEventRecord
{
	int m_nEvent = 0;
	const char *m_pszOptions = nullptr;
	float m_flCycle = 0.0f;
	float m_flEventTime = 0.0f; // seconds of game time
	int m_nType = 0;
	CBaseEntity *m_pSource = nullptr; // the entity that played it, when known
};
