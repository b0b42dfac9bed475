// CGameStringPool: the level's pool of entity texts (names, class names,
// targets, model names, restored strings). It is a game system that frees every
// pooled text once a level's entities are gone, so pooled texts live for one
// level. Each library has one; its start-up adds it to the game-system list,
// first of the systems it adds, and constructing it adds it to none.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/stringpool/stringpool.h"

class CGameStringPool final : public CStringPool, public CBaseGameSystem
{
public:
	// The pooled copy, made when the text is new; null for a null or empty text.
	const char *Allocate(const char *pszText);
	// The pooled copy of an equal text, or null; pools nothing.
	const char *Find(const char *pszText) const;

	void LevelShutdownPostEntity() override { ReleaseAll(); }
};

extern CGameStringPool g_GameStringPool;

// The pool as the game system the library's start-up adds.
IGameSystem *GetGameStringPoolSystem();
