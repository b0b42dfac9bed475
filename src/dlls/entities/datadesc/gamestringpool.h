// The server's pooled strings: entity names, class names, targets and model
// names held as string_t over the shared game string pool, each text (compared
// without regard to case) stored once, in the case it had when first pooled,
// until the level ends.
#pragma once

#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/string_t.h"

// The pooled copy of the text, made when it is new; null for an empty text.
string_t AllocPooledString(const char *pszText);
// The pooled copy of an equal text, or null; pools nothing.
string_t FindPooledString(const char *pszText);
// Frees every pooled text; run at level end once no entity holds one.
void GameStringPool_LevelShutdown();
// The number of pooled texts.
int GameStringPool_Count();
