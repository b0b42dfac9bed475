/*
 * Turns a list of brushes into convex solids and the key text that describes them.
 * BuildBrushSolids goes through the brushes once, puts the corners of each into a blocking, clip
 * or fluid solid, and keeps the solids' contents in a second list of the same order. One material
 * numbering serves the whole model, so the numbers in the pieces match the table. The text is
 * written only when the solids have their final order.
 */
#include "engine/level/brushcollision.h"

#include "engine/level/brushmodel.h"
#include "engine/level/level.h"

#include "interfaces/contents.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum0/dbg.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{
constexpr int BRUSH_COLLISION_BLOCKING = CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE;
constexpr int BRUSH_COLLISION_CLIP = CONTENTS_PLAYERCLIP | CONTENTS_MONSTERCLIP;
constexpr int BRUSH_COLLISION_FLUID = CONTENTS_WATER | CONTENTS_SLIME;

// The face of the brush that looks most upward.
const BrushSide_t &BrushTopFace(const CBrush &brush)
{
	// Needs at least one side. The loop stops at FaceCount so that a bevel can't win, and of
	// equally steep faces the earlier one stays.
	const BrushSide_t *pTop = &brush.Sides()[0];
	for (int i = 1; i < brush.FaceCount(); ++i)
		if (brush.Sides()[i].m_vecNormal.z > pTop->m_vecNormal.z)
			pTop = &brush.Sides()[i];
	return *pTop;
}

// A surface name as one quoted word of the key text.
std::string BrushSurfaceWord(const char *pszName)
{
	std::string word = pszName && *pszName ? pszName : "default";
	// A quote would end the word early and a line break would split it, so both become spaces. The
	// cast keeps bytes above 127 from counting as negative where char is signed.
	for (char &c : word)
		if (static_cast<unsigned char>(c) < ' ' || c == '"')
			c = ' ';
	return word;
}

// Numbers surface names in order of first use; entry 0 is "default".
class CBrushMaterialNumbers
{
public:
	CBrushMaterialNumbers() { m_Names.emplace_back("default"); }

	int NumberOf(const char *pszName)
	{
		// Cleaned before the lookup, so names that differ only in replaced characters share one
		// number, and the table holds the same text.
		std::string name = BrushSurfaceWord(pszName);
		auto found = m_Numbers.find(name);
		if (found != m_Numbers.end())
			return found->second;
		int number = 0;
		// The constructor puts "default" in m_Names but not in m_Numbers, so without this test it
		// would get a second entry.
		if (name == "default")
			number = 0;
		else if (static_cast<int>(m_Names.size()) < PHYS_MATERIAL_TABLE_SIZE)
		{
			number = static_cast<int>(m_Names.size());
			m_Names.push_back(name);
		}
		else if (!m_bWarned)
		{
			m_bWarned = true;
			Warning("brush collision: more than %d surface names; \"%s\" and later ones count as \"default\"\n",
					PHYS_MATERIAL_TABLE_SIZE, name.c_str());
		}
		m_Numbers.emplace(std::move(name), number);
		return number;
	}

	std::string TableBlock() const
	{
		std::string block = "materialtable\n{\n";
		for (size_t i = 0; i < m_Names.size(); ++i)
			block += "\t" + std::to_string(i) + " \"" + m_Names[i] + "\"\n";
		return block + "}\n";
	}

private:
	std::vector<std::string> m_Names;
	std::unordered_map<std::string, int> m_Numbers;
	bool m_bWarned = false;
};

std::string BrushPieceWords(const CollisionPiece_t &piece)
{
	std::string words = "\tmaterial " + std::to_string(piece.m_nMaterial) + "\n\tconvex {";
	char point[96];
	for (const Vector &vecPoint : piece.m_Points)
	{
		// Nine significant digits bring a float back unchanged when the text is read.
		snprintf(point, sizeof(point), " %.9g %.9g %.9g", vecPoint.x, vecPoint.y, vecPoint.z);
		words += point;
	}
	return words + " }\n";
}

// A solid with its contents and its pieces, as the collision text writes it.
std::string BrushSolidBlock(const char *pszBlockName, const CollisionSolid_t &solid, int contents)
{
	std::string block = std::string(pszBlockName) + "\n{\n\tindex " + std::to_string(solid.m_nIndex) +
						"\n\tcontents " + std::to_string(contents) + "\n";
	for (const CollisionPiece_t &piece : solid.m_Pieces)
		block += BrushPieceWords(piece);
	return block + "}\n";
}

// The surface is a level plane at the top of the brush's bounds, even when the face that names its
// surfaceprop is slanted.
std::string BrushFluidBlock(int index, const CBrush &brush)
{
	const std::string surface = BrushSurfaceWord(BrushTopFace(brush).m_pszSurfaceName);
	char plane[96];
	snprintf(plane, sizeof(plane), "0 0 1 %.9g", brush.Maxs().z);
	return "fluid\n{\n\tindex " + std::to_string(index) + "\n\tsurfaceprop \"" + surface + "\"\n\tsurfaceplane \"" +
		   plane + "\"\n\tcontents " + std::to_string(brush.Contents()) + "\n}\n";
}

// The collision data of brush models; the world's solid 0 goes in a
// "worldsolid" block, which the game's walks over the world's "solid" blocks
// skip, since the game makes the world's own object from it already.
CollisionModelData_t BuildBrushSolids(const CBrushModel &brushes, bool bWorld)
{
	CollisionModelData_t data;
	CBrushMaterialNumbers materials;
	CollisionSolid_t blocking;
	// Clip solids by their contents, as indices into data.m_Solids.
	std::unordered_map<int, size_t> clipSolids;
	// The contents of each solid of data.m_Solids.
	std::vector<int> solidContents;
	std::string fluidBlocks;
	int nextIndex = 1;
	for (const CBrush &brush : brushes.Brushes())
	{
		const int contents = brush.Contents();
		CollisionPiece_t piece{brush.Vertices(), materials.NumberOf(BrushTopFace(brush).m_pszSurfaceName)};
		// The first match decides: a brush that is both solid and water goes to the blocking solid
		// and gets no fluid block.
		if (contents & BRUSH_COLLISION_BLOCKING)
			blocking.m_Pieces.push_back(std::move(piece));
		else if (contents & BRUSH_COLLISION_CLIP)
		{
			const int clip = contents & BRUSH_COLLISION_CLIP;
			// The size is the position the new solid is about to take; for a clip set already
			// seen, emplace changes nothing and found leads to the earlier solid.
			auto [found, added] = clipSolids.emplace(clip, data.m_Solids.size());
			if (added)
			{
				data.m_Solids.push_back({nextIndex++, std::string(), -1, {}});
				solidContents.push_back(clip);
			}
			data.m_Solids[found->second].m_Pieces.push_back(std::move(piece));
		}
		else if (contents & BRUSH_COLLISION_FLUID)
		{
			data.m_Solids.push_back({nextIndex, std::string(), -1, {std::move(piece)}});
			solidContents.push_back(contents);
			// The index goes up only after the solid and its fluid block have both used it, which
			// ties the two together.
			fluidBlocks += BrushFluidBlock(nextIndex++, brush);
		}
	}
	if (!blocking.m_Pieces.empty())
	{
		blocking.m_nIndex = 0;
		// Done after the loop because inserting in front shifts the positions kept in clipSolids.
		// One window, two player clip brushes and one water brush give solid 0, solid 1 with two
		// pieces, and solid 2 with the fluid.
		data.m_Solids.insert(data.m_Solids.begin(), std::move(blocking));
		solidContents.insert(solidContents.begin(), CONTENTS_SOLID);
	}
	std::string solidBlocks;
	for (size_t i = 0; i < data.m_Solids.size(); ++i)
	{
		const bool bWorldSolid = bWorld && data.m_Solids[i].m_nIndex == 0;
		solidBlocks += BrushSolidBlock(bWorldSolid ? "worldsolid" : "solid", data.m_Solids[i], solidContents[i]);
	}
	data.m_KeyText = solidBlocks + fluidBlocks + materials.TableBlock();
	return data;
}
} // namespace

CollisionModelData_t BuildBrushCollision(const CBrushModel &brushes)
{
	return BuildBrushSolids(brushes, false);
}

CollisionModelData_t BuildWorldCollision(const CBrushModel &world)
{
	return BuildBrushSolids(world, true);
}

std::vector<CollisionModelData_t> BuildLevelBrushCollision(const CLevel &level)
{
	std::vector<CollisionModelData_t> models;
	models.reserve(level.InlineModels().size() + 1);
	models.push_back(BuildWorldCollision(level.World()));
	for (const InlineModel_t &model : level.InlineModels())
		models.push_back(BuildBrushCollision(model.m_Brushes));
	return models;
}
