// The client effects list (effects drawn for a while, then gone) and the game
// system that precaches the client effects' materials. First forms: the list
// holds no effects yet and counts its flushes; the precache system precaches
// nothing.
#pragma once

#include "game_shared/gamesystem.h"

class CClientEffectsList
{
public:
	// Removes every effect.
	void Flush() { ++m_nFlushes; }
	int FlushCount() const { return m_nFlushes; }

private:
	int m_nFlushes = 0;
};

CClientEffectsList &ClientEffectsList();

class CClientEffectPrecacheSystem final : public CBaseGameSystem
{
};

CClientEffectPrecacheSystem &ClientEffectPrecacheSystem();
