// The level's pool of entity texts (names, class names, targets, model names):
// each text, compared without regard to case, is stored once, in the case it
// had when first pooled, until the level ends.
#pragma once

#include "game_shared/gamesystem.h"
#include "interfaces/string_t.h"

// The pooled copy of the text, made when it is new; null for an empty text.
string_t AllocPooledString(const char *pszText);
// The pooled copy of an equal text, or null; pools nothing.
string_t FindPooledString(const char *pszText);
// Frees every pooled text; run at level end once no entity holds one.
void GameStringPool_LevelShutdown();
// The number of pooled texts.
int GameStringPool_Count();

// The pool as a game system: it frees every pooled text once a level's entities
// are gone. Constructing it adds it to no game-system list; the server's
// start-up adds it, first of the systems it adds.
class CGameStringPool final : public CBaseGameSystem
{
public:
	void LevelShutdownPostEntity() override { GameStringPool_LevelShutdown(); }
};

extern CGameStringPool g_GameStringPool;
