/*
 * Precaches a breakable model and then, recursively, the models of its pieces. The registry of
 * piece counts serves both as a cache and as the mark that stops the recursion on models already
 * visited.
 */
#include "game_shared/physics/propdata/breakmodelsprecached.h"

#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/propdataservices.h"
#include "ostrum0/dbg.h"

#include <vector>

namespace
{
CBreakModelsPrecached g_BreakModelsPrecachedSystem;
} // namespace

int CBreakModelsPrecached::FindPieceCount(const std::string &modelName) const
{
	const auto found = m_PieceCounts.find(modelName);
	return found == m_PieceCounts.end() ? -1 : found->second;
}

CBreakModelsPrecached &BreakModelsPrecached()
{
	return g_BreakModelsPrecachedSystem;
}

int PrecacheBreakPieces(const char *pszModelName)
{
	if (!pszModelName || !*pszModelName)
	{
		Msg("Trying to precache breakable prop, but has no model name\n");
		return 0;
	}
	const int known = BreakModelsPrecached().FindPieceCount(pszModelName);
	// A stored 0 is a known model without pieces and returns here too; only -1 goes on to
	// precache.
	if (known >= 0)
		return known;
	const int modelIndex = CBaseEntity::PrecacheModel(pszModelName);
	std::vector<BreakModelDesc_t> pieces;
	// Only the number of pieces and their model names are used, so burst scale and collision group
	// can be 0.
	ReadBreakBlocks(pieces, modelIndex, 0.0f, 0);
	const int count = static_cast<int>(pieces.size());
	// Stored before the pieces, so that a model among its own pieces ends the walk.
	BreakModelsPrecached().Add(pszModelName, count);
	for (const BreakModelDesc_t &piece : pieces)
		PrecacheBreakPieces(piece.m_ModelName.c_str());
	return count;
}
