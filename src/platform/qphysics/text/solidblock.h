// What one "solid" block of a collision text says: the library's keys, its
// convex pieces and the keys left to the game.
#pragma once

#include "qphysics/text/collisiontexttokens.h"
#include "qphysics/text/convexpiece.h"

#include "interfaces/iqphysicskeys.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCollisionTextReport;

// Solid indices run from 0 to below this; one solid holds at most so many pieces.
constexpr int COLLISION_MAX_SOLIDS = 1024;
constexpr int COLLISION_MAX_PIECES_PER_SOLID = 65536;

struct SolidBlock_t
{
	// -1 when the block gives none and holds no pieces (a block that overrides
	// keys of a solid); a block with pieces and no "index" is numbered by its
	// place among the text's solid blocks.
	int m_nIndex = -1;
	std::optional<std::string> m_Name;
	std::optional<std::string> m_Parent;
	std::optional<std::string> m_SurfaceProp;
	std::optional<Vector> m_MassCenter;
	// Object parameters the block sets, in the order written.
	std::vector<std::pair<float physobjectparams_t::*, float>> m_Params;
	std::vector<CollisionPiece_t> m_Pieces;
	// Whether the block wrote any piece, kept or refused.
	bool m_bWritesPieces = false;
	// Keys the library does not know, in the order written.
	std::vector<std::pair<std::string, std::string>> m_OtherKeys;
};

// False, reported, when the block is refused; a degenerate piece is reported
// and left out without refusing the block.
bool ReadSolidBlock(const CCollisionTextTokens &tokens, const CollisionTextBlock_t &block, CCollisionTextReport &report,
					SolidBlock_t &out);
