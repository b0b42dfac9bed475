/*
 * Builds a model's collision data from its text: the solids with their pieces, plus the text
 * itself. A block that cannot be used is left out while the rest are still read. Bones are matched
 * in a separate step, AssignCollisionBones, because their names come from the caller.
 */
#include "qphysics/text/collisionmodeltext.h"

#include "qphysics/text/collisiontextreport.h"
#include "qphysics/text/collisiontexttokens.h"
#include "qphysics/text/solidblock.h"

#include <cctype>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Both sides of the bone lookup go through this, which makes the match ignore case.
std::string CollisionBoneKey(const std::string &name)
{
	std::string key = name;
	for (char &c : key)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return key;
}
} // namespace

const CollisionSolid_t *CollisionModelData_t::FindSolid(int index) const
{
	for (const CollisionSolid_t &solid : m_Solids)
		if (solid.m_nIndex == index)
			return &solid;
	return nullptr;
}

CollisionModelData_t ReadCollisionModelText(std::string_view text, CCollisionTextReport &report)
{
	return ReadCollisionModelText(text, CCollisionTextTokens(text, report), report);
}

CollisionModelData_t ReadCollisionModelText(std::string_view text, const CCollisionTextTokens &tokens,
											CCollisionTextReport &report)
{
	CollisionModelData_t data;
	// A text without tokens leaves the key text empty, even if it held characters.
	if (!tokens.Tokens().empty())
		data.m_KeyText.assign(text);
	std::unordered_set<int> indices;
	for (const CollisionTextBlock_t &block : tokens.Blocks())
	{
		const std::string &blockName = tokens.BlockName(block);
		if (strcasecmp(blockName.c_str(), "solid") && strcasecmp(blockName.c_str(), "worldsolid"))
			continue;
		SolidBlock_t solid;
		if (!ReadSolidBlock(tokens, block, report, solid))
			continue;
		const int line = tokens.Token(block.m_nNameToken).m_nLine;
		// Tested before the index is claimed, so a solid without pieces does not block a later one
		// with the same index.
		if (solid.m_Pieces.empty())
		{
			report.Refuse(line, "solid: no piece; solid left out");
			continue;
		}
		// The first solid with an index wins, which leaves FindSolid at most one match.
		if (!indices.insert(solid.m_nIndex).second)
		{
			report.Refuse(line, "solid: index " + std::to_string(solid.m_nIndex) + " is taken; solid left out");
			continue;
		}
		// The bone number starts at -1, for no bone. The pieces are moved out, so solid must not
		// be used after this.
		data.m_Solids.push_back({solid.m_nIndex, solid.m_Name.value_or(std::string()), -1, std::move(solid.m_Pieces)});
	}
	return data;
}

void AssignCollisionBones(CollisionModelData_t &data, const std::vector<std::string> &boneNames)
{
	// emplace keeps the first entry, so of two bones whose names differ only in case the lower
	// index is used.
	std::unordered_map<std::string, int> bones;
	for (size_t i = 0; i < boneNames.size(); ++i)
		bones.emplace(CollisionBoneKey(boneNames[i]), static_cast<int>(i));
	for (CollisionSolid_t &solid : data.m_Solids)
	{
		auto found = bones.find(CollisionBoneKey(solid.m_BoneName));
		solid.m_nBone = found == bones.end() ? -1 : found->second;
	}
}
