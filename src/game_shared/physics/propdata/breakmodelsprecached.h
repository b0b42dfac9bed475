// CBreakModelsPrecached: the level's registry of models whose break pieces are
// precached, with each model's number of pieces; emptied when the level ends.
#pragma once

#include "game_shared/gamesystem.h"

#include <map>
#include <string>

class CBreakModelsPrecached final : public CAutoGameSystem
{
public:
	void LevelShutdownPostEntity() override { m_PieceCounts.clear(); }

	// The stored number of pieces, or -1 for a model not yet precached.
	int FindPieceCount(const std::string &modelName) const;
	void Add(const std::string &modelName, int pieceCount) { m_PieceCounts[modelName] = pieceCount; }

private:
	std::map<std::string, int> m_PieceCounts;
};

CBreakModelsPrecached &BreakModelsPrecached();

// Precaches the model and, once per level, every piece model it breaks into
// (and theirs); returns the model's number of break pieces. A null name is
// reported and gives 0.
int PrecacheBreakPieces(const char *pszModelName);
