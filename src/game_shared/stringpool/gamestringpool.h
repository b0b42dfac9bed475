// CGameStringPool: the level's pool of entity texts (names, class names,
// targets, model names, restored strings). It is a game system that frees every
// pooled text once a level's entities are gone, so pooled texts live for one
// level. Each library has one; its start-up adds it to the game-system list,
// first of the systems it adds, and constructing it adds it to none.
//
// Beside its ordered set a case-insensitive hash index finds a pooled text in
// constant expected time, since every event sent by name pools its target and
// input names. Texts enter only through Allocate, which keeps both current.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/stringpool/foldedtextset.h"
#include "game_shared/stringpool/stringpool.h"

class CGameStringPool final : public CStringPool, public CBaseGameSystem
{
public:
	// The pooled copy, made when the text is new; null for a null or empty text,
	// and null with the pool's warning for a new text once the pool is full.
	const char *Allocate(const char *pszText);
	// The pooled copy of an equal text, or null; pools nothing.
	const char *Find(const char *pszText) const;
	// Frees every pooled copy; pointers handed out before are invalid afterwards.
	void ReleaseAll();

	void LevelShutdownPostEntity() override { ReleaseAll(); }

private:
	using CStringPool::Intern;
	using CStringPool::Lookup;

	// The pooled copies themselves. An empty pool (also one released through
	// its base class) files nothing.
	CFoldedTextSet m_Index;
};

extern CGameStringPool g_GameStringPool;

// The pool as the game system the library's start-up adds.
IGameSystem *GetGameStringPoolSystem();
