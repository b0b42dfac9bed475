// CGameStringPool: the level's pool of entity texts (names, class names,
// targets, model names, restored strings). It is a game system that frees every
// pooled text once a level's entities are gone, so pooled texts live for one
// level. Each library has one; its start-up adds it to the game-system list,
// first of the systems it adds, and constructing it adds it to none.
//
// The texts live in a CStringPool (one copy per text regardless of case, in the
// case first pooled, with its limit and warning); a case-insensitive hash index
// beside it finds a pooled text in constant expected time, since every event
// sent by name pools its target and input names.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/stringpool/foldedtextset.h"
#include "game_shared/stringpool/stringpool.h"

class CGameStringPool final : public CBaseGameSystem
{
public:
	// The pooled copy, made when the text is new; null for a null or empty text,
	// and null with the pool's warning for a new text once the pool is full.
	const char *Allocate(const char *pszText);
	// The pooled copy of an equal text, or null; pools nothing.
	const char *Find(const char *pszText) const;
	// Frees every pooled copy; pointers handed out before are invalid afterwards.
	void ReleaseAll();
	int Count() const { return m_Texts.Count(); }

	void LevelShutdownPostEntity() override { ReleaseAll(); }

private:
	CStringPool m_Texts;
	// The pooled copies themselves.
	CFoldedTextSet m_Index;
};

extern CGameStringPool g_GameStringPool;

// The pool as the game system the library's start-up adds.
IGameSystem *GetGameStringPoolSystem();
