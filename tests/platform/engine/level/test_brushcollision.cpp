// The collision data of a level's brush models: blocking brushes in solid 0,
// clip and water volumes in solids of their own, fluid blocks for the water and
// a material table of the faces' surfaces, readable by the key parser.
#include "engine/level/brushcollision.h"
#include "engine/level/level.h"
#include "engine/level/levelloader.h"
#include "qphysics/text/collisiontextreport.h"
#include "qphysics/text/qphysicskeyparser.h"
#include "support/testsupport.h"

#include "interfaces/contents.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Two of the tests load this text through LoadLevelText and build one collision model per brush
// model from it: the world first, then the door. The brushes are chosen to differ in one respect
// each: the floor has a surface and no contents key, the clip box has contents and no surface, the
// water has both, and the ladder's contents do not block. The door's box is written in world
// coordinates around its origin at x 300, so the shift into the model's own space can be checked.
const char *const BRUSH_LEVEL = "{\n\"classname\" \"worldspawn\"\n"
								"\t{ box ( -512 -512 -16 ) ( 512 512 0 ) surface \"stone/floor\" }\n"
								"\t{ box ( 0 0 0 ) ( 64 64 128 ) contents playerclip }\n"
								"\t{ box ( 100 100 0 ) ( 200 200 48 ) surface \"water\" contents water }\n"
								"\t{ box ( -100 -100 0 ) ( -90 -90 64 ) contents ladder }\n"
								"}\n"
								"{\n\"classname\" \"func_door\"\n\"origin\" \"300 0 0\"\n"
								"\t{ box ( 290 -10 0 ) ( 310 10 100 ) surface \"metal\" }\n"
								"}\n";

struct BlockRecorder_t
{
	std::vector<std::string> m_Names;
	std::vector<physsoliddesc_t> m_Solids;
	std::vector<physfluiddesc_t> m_Fluids;
	std::vector<int> m_Contents;
	int m_Table[PHYS_MATERIAL_TABLE_SIZE] = {};
};

class CContentsKey : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *pKey, const char *pValue) override
	{
		if (std::string(pKey) == "contents")
			m_nContents = std::stoi(pValue);
	}
	// Gives a solid without a "contents" key the value 1. Without a reset, one handler shared by
	// several blocks would carry over the number of the block before.
	void SetDefaults(void *) override { m_nContents = 1; }

	int m_nContents = 0;
};

// Reads a key text front to back and keeps what each block held, so that a test can compare block
// names, order and values afterwards. Failures in here are EXPECTs, so the walk goes on and the
// caller still gets its record.
BlockRecorder_t WalkKeyText(const std::string &text)
{
	BlockRecorder_t blocks;
	CQPhysicsKeyParser parser(text, "maps/test.map");
	CContentsKey contents;
	// Each branch has to consume its whole block, as only that moves the parser towards
	// IsFinished. Blocks of other names, such as "worldsolid", are skipped but their names are
	// already recorded.
	while (!parser.IsFinished())
	{
		const std::string name = parser.GetCurrentBlockName();
		blocks.m_Names.push_back(name);
		if (name == "solid")
		{
			blocks.m_Solids.emplace_back();
			EXPECT_TRUE(parser.ReadSolid(&blocks.m_Solids.back(), &contents));
			// Pushed right after the read, while the handler still holds this block's value, so
			// m_Contents[i] belongs to m_Solids[i].
			blocks.m_Contents.push_back(contents.m_nContents);
		}
		else if (name == "fluid")
		{
			blocks.m_Fluids.emplace_back();
			EXPECT_TRUE(parser.ReadFluid(&blocks.m_Fluids.back(), nullptr));
		}
		else if (name == "materialtable")
			EXPECT_TRUE(parser.ReadMaterialTable(blocks.m_Table));
		else
			parser.SkipBlock();
	}
	EXPECT_TRUE(parser.Messages().empty());
	return blocks;
}
} // namespace

TEST(BrushCollisionTest, FloorClipAndWaterBecomeThreeSolids)
{
	testsupport::CSpewCapture capture;
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("test", BRUSH_LEVEL, error);
	ASSERT_TRUE(pLevel) << error;
	std::vector<CollisionModelData_t> models = BuildLevelBrushCollision(*pLevel);
	ASSERT_EQ(models.size(), 2u) << "the world and \"*1\"";

	const CollisionModelData_t &world = models[0];
	ASSERT_EQ(world.m_Solids.size(), 3u) << "the ladder alone blocks nothing";
	const CollisionSolid_t *pFloor = world.FindSolid(0);
	const CollisionSolid_t *pClip = world.FindSolid(1);
	const CollisionSolid_t *pWater = world.FindSolid(2);
	ASSERT_TRUE(pFloor && pClip && pWater);
	// A single piece also shows that the ladder brush was not merged into the floor's solid.
	ASSERT_EQ(pFloor->m_Pieces.size(), 1u);
	EXPECT_EQ(pFloor->m_Pieces[0].m_Points.size(), 8u) << "a box brush's corners";
	// Material numbers follow the first use of each surface, with 0 kept for "default":
	// "stone/floor" takes 1, the clip box uses up no number, and "water" therefore gets 2.
	EXPECT_EQ(pFloor->m_Pieces[0].m_nMaterial, 1);
	EXPECT_EQ(pClip->m_Pieces[0].m_nMaterial, 0) << "a face without a surface shows \"default\"";
	EXPECT_EQ(pWater->m_Pieces[0].m_nMaterial, 2);
	// The bounds start inside out, so the first point replaces both: for x = 100, min(1e9, 100)
	// and max(-1e9, 100) are both 100.
	Vector mins(1e9f, 1e9f, 1e9f);
	Vector maxs(-1e9f, -1e9f, -1e9f);
	for (const Vector &point : pWater->m_Pieces[0].m_Points)
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], point[axis]);
			maxs[axis] = std::max(maxs[axis], point[axis]);
		}
	EXPECT_EQ(mins, Vector(100, 100, 0));
	EXPECT_EQ(maxs, Vector(200, 200, 48));

	// Solid 0 is the world's own object: no "solid" block names it.
	BlockRecorder_t blocks = WalkKeyText(world.m_KeyText);
	EXPECT_EQ(blocks.m_Names, (std::vector<std::string>{"worldsolid", "solid", "solid", "fluid", "materialtable"}));
	ASSERT_EQ(blocks.m_Solids.size(), 2u);
	EXPECT_EQ(blocks.m_Solids[0].index, 1);
	EXPECT_EQ(blocks.m_Solids[1].index, 2);
	EXPECT_EQ(blocks.m_Contents, (std::vector<int>{CONTENTS_PLAYERCLIP, CONTENTS_WATER}));
	ASSERT_EQ(blocks.m_Fluids.size(), 1u);
	// The fluid refers to its volume by solid index, here the water's solid 2, which must also
	// have a "solid" block of its own.
	EXPECT_EQ(blocks.m_Fluids[0].index, 2);
	EXPECT_STREQ(blocks.m_Fluids[0].surfaceprop, "water");
	EXPECT_EQ(blocks.m_Fluids[0].params.surfacePlane[3], 48.0f) << "the water's top";
	EXPECT_EQ(blocks.m_Fluids[0].params.contents, CONTENTS_WATER);

	const CollisionModelData_t &door = models[1];
	ASSERT_EQ(door.m_Solids.size(), 1u);
	EXPECT_EQ(WalkKeyText(door.m_KeyText).m_Names, (std::vector<std::string>{"solid", "materialtable"}))
		<< "a brush entity's model is made from its \"solid\" block";
	// Index 0 has a "solid" block here, unlike in the world's text.
	EXPECT_EQ(door.m_Solids[0].m_nIndex, 0);
	EXPECT_EQ(door.m_Solids[0].m_Pieces[0].m_Points.size(), 8u);
	// The box spans x 290 to 310 and the origin is at 300, so the points lie at -10 and 10. Points
	// left in world coordinates would fail at 290.
	for (const Vector &point : door.m_Solids[0].m_Pieces[0].m_Points)
		EXPECT_LE(std::abs(point.x), 10.0f) << "a brush model's pieces lie around its origin";
	// Each model numbers its surfaces afresh: "metal" is entry 1 here although the world's entry 1
	// is "stone/floor".
	EXPECT_NE(door.m_KeyText.find("1 \"metal\""), std::string::npos) << door.m_KeyText;
}

TEST(BrushCollisionTest, TheMaterialTableNamesEachSurfaceOnce)
{
	std::string level = "{\n\"classname\" \"worldspawn\"\n";
	for (int i = 0; i < 140; ++i)
	{
		// Boxes are 5 wide and start 10 apart, so none touch: box 3 spans x 30 to 35. The names
		// run from s0 to s134, then boxes 135 to 139 use s0 to s4 again.
		const std::string x = std::to_string(i * 10);
		level += "{ box ( " + x + " 0 0 ) ( " + std::to_string(i * 10 + 5) + " 5 5 ) surface \"s" +
				 std::to_string(i % 135) + "\" }\n";
	}
	level += "}\n";
	// Has to exist before the collision is built, because the warning checked below is printed
	// during the build.
	testsupport::CSpewCapture capture;
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("test", level, error);
	ASSERT_TRUE(pLevel) << error;
	CollisionModelData_t world = BuildWorldCollision(pLevel->World());
	ASSERT_EQ(world.m_Solids.size(), 1u);
	const std::vector<CollisionPiece_t> &pieces = world.m_Solids[0].m_Pieces;
	ASSERT_EQ(pieces.size(), 140u);
	EXPECT_EQ(pieces[0].m_nMaterial, 1);
	// Entry 0 is "default", so box i gets entry i + 1 while there is room: box 126 takes 127, the
	// last of the 128 entries.
	EXPECT_EQ(pieces[126].m_nMaterial, 127);
	EXPECT_EQ(pieces[127].m_nMaterial, 0) << "past the table's end a surface counts as \"default\"";
	// Box 135 shows s0 again. Known names are still found once the table is full; only new ones
	// fall back to 0.
	EXPECT_EQ(pieces[135].m_nMaterial, 1) << "a surface used again keeps its entry";
	EXPECT_NE(capture.Text().find("more than 128 surface names"), std::string::npos);
	BlockRecorder_t blocks = WalkKeyText(world.m_KeyText);
	EXPECT_EQ(blocks.m_Names, (std::vector<std::string>{"worldsolid", "materialtable"}));
}

// The key text is the whole collision text: read back, it gives the same
// solids, pieces and materials, and the model information hands it out.
TEST(BrushCollisionTest, TheTextReadsBackIntoTheSameSolids)
{
	testsupport::CSpewCapture capture;
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("test", BRUSH_LEVEL, error);
	ASSERT_TRUE(pLevel) << error;
	for (const CollisionModelData_t &model : BuildLevelBrushCollision(*pLevel))
	{
		// A new report for each model, so a message belongs to the model being read.
		CCollisionTextReport report("brushes", false);
		const CollisionModelData_t reread = ReadCollisionModelText(model.m_KeyText, report);
		// The streamed part runs only when the expectation fails, so front() is not called on an
		// empty list.
		EXPECT_TRUE(report.Messages().empty()) << report.Messages().front();
		// The size checks are ASSERTs because the loops below index both models with the same
		// numbers.
		ASSERT_EQ(reread.m_Solids.size(), model.m_Solids.size());
		for (size_t s = 0; s < model.m_Solids.size(); ++s)
		{
			EXPECT_EQ(reread.m_Solids[s].m_nIndex, model.m_Solids[s].m_nIndex);
			ASSERT_EQ(reread.m_Solids[s].m_Pieces.size(), model.m_Solids[s].m_Pieces.size());
			for (size_t p = 0; p < model.m_Solids[s].m_Pieces.size(); ++p)
			{
				// Points are compared exactly and in order, so a writer or reader that changed a
				// coordinate or the order of corners would fail here.
				EXPECT_EQ(reread.m_Solids[s].m_Pieces[p].m_Points, model.m_Solids[s].m_Pieces[p].m_Points);
				EXPECT_EQ(reread.m_Solids[s].m_Pieces[p].m_nMaterial, model.m_Solids[s].m_Pieces[p].m_nMaterial);
			}
		}
	}
}
