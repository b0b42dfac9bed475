// The geometry of a collision text: its solids, each a set of convex pieces on
// one bone, with the whole text kept for the key parser.
#pragma once

#include "qphysics/text/convexpiece.h"

#include <string>
#include <string_view>
#include <vector>

class CCollisionTextReport;
class CCollisionTextTokens;

struct CollisionSolid_t
{
	int m_nIndex = 0;
	// The bone the solid rides on (its "name"), and that bone's index in the
	// model once assigned (-1: none or unknown).
	std::string m_BoneName;
	int m_nBone = -1;
	// Points in inches, in the bone's space.
	std::vector<CollisionPiece_t> m_Pieces;
};

struct CollisionModelData_t
{
	// In the order written; indices differ from each other.
	std::vector<CollisionSolid_t> m_Solids;
	// The key blocks the key parser walks (for a model, the whole collision text).
	std::string m_KeyText;

	// The solid of an index, or null.
	const CollisionSolid_t *FindSolid(int index) const;
};

// Reads the solids of a collision text: its "solid" blocks and its
// "worldsolid" blocks, written like "solid" ones but skipped by the game's key
// walkers (a world's first solid, which the game makes its world object from
// without reading keys, so that no walk over "solid" blocks makes it again).
// A solid that is refused, holds no
// piece or repeats an index is reported and left out; the rest is kept.
CollisionModelData_t ReadCollisionModelText(std::string_view text, CCollisionTextReport &report);
// The same over the words already split from the text (their faults reported then).
CollisionModelData_t ReadCollisionModelText(std::string_view text, const CCollisionTextTokens &tokens,
											CCollisionTextReport &report);

// Gives every solid the index of its bone among the names (compared without
// regard to case; the first of equal names counts), -1 for an unknown one.
void AssignCollisionBones(CollisionModelData_t &data, const std::vector<std::string> &boneNames);
