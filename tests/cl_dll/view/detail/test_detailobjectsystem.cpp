// The detail object system over its game lumps: what a level start loads and
// hands the leaves, the records it skips, the distance fade of the frame pass
// with the level's detail controller, and the detail models the render lists
// take from the leaves the fade marked.
#include "detailobjectfixture.h"

#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "cl_dll/view/iviewrender.h"
#include "support/testsupport.h"

#include <memory>

namespace detailobjecttest
{
namespace
{
// A model record (the dictionary's can) at the point.
LumpRecord_t CanAt(const Vector &origin, int nLeaf)
{
	// Dictionary index 0 now selects from the model names instead of the sprites, because the type
	// decides which dictionary the index is for.
	LumpRecord_t record = SpriteAt(origin, nLeaf);
	record.m_nType = 0;
	return record;
}

// Raises the developer level to 1 for a scope. The destructor restores it, so the old level also
// comes back when a failed ASSERT returns from the test early.
class CDeveloperScope
{
public:
	CDeveloperScope() : m_nSaved(GetDeveloperLevel()) { SetDeveloperLevel(1); }
	~CDeveloperScope() { SetDeveloperLevel(m_nSaved); }

private:
	int m_nSaved;
};
} // namespace

TEST_F(DetailObjectTest, LevelStartLoadsObjectsAndTellsEachLeafItsRun)
{
	// Leaf 0 comes back after leaf 1: only its last run stays registered.
	StartLevel({SpriteAt(Vector(50, 10, 0), 0), CanAt(Vector(60, 10, 0), 0), SpriteAt(Vector(150, 10, 0), 1),
				SpriteAt(Vector(160, 10, 0), 1), SpriteAt(Vector(170, 10, 0), 1), SpriteAt(Vector(70, 10, 0), 0),
				SpriteAt(Vector(350, 10, 0), 3)});

	ASSERT_EQ(Objects().size(), 7u);
	// Records 0 and 1 first formed the run (0, 2) of leaf 0; record 5 replaced it with (5, 1). The
	// two earlier objects are still loaded, only the leaf no longer points at them.
	EXPECT_EQ(LeafRange(0), std::make_pair(5, 1));
	EXPECT_EQ(LeafRange(1), std::make_pair(2, 3));
	EXPECT_EQ(LeafRange(2), std::make_pair(0, 0));
	EXPECT_EQ(LeafRange(3), std::make_pair(6, 1));
	EXPECT_EQ(DetailObjectSystem().GetDetailModel(0), nullptr) << "a sprite has no renderable";
	IClientRenderable *pCan = DetailObjectSystem().GetDetailModel(1);
	ASSERT_NE(pCan, nullptr);
	EXPECT_EQ(pCan->GetModel(), m_ModelInfo.GetModel(CAN_MODEL_INDEX));
	EXPECT_EQ(pCan->GetDrawOrigin(), Vector(60, 10, 0));
	EXPECT_EQ(pCan->GetFxBlend(), 255);
	// Seven objects have indices 0 to 6, so 7 is the first past the end. Both out-of-range indices
	// give null rather than a read outside the array.
	EXPECT_EQ(DetailObjectSystem().GetDetailModel(7), nullptr);
	EXPECT_EQ(DetailObjectSystem().GetDetailModel(-1), nullptr);

	// The level's end empties everything.
	DetailObjectSystem().LevelShutdownPreEntity();
	EXPECT_TRUE(Objects().empty());
	EXPECT_TRUE(DetailObjectSystem().DetailModels().empty());
	EXPECT_TRUE(DetailObjectSystem().DetailSprites().empty());
}

TEST_F(DetailObjectTest, EvenSpriteRecordsAreMirrored)
{
	StartLevel({SpriteAt(Vector(50, 10, 0), 0), SpriteAt(Vector(50, 20, 0), 0), SpriteAt(Vector(50, 30, 0), 0),
				SpriteAt(Vector(50, 40, 0), 0)});
	ASSERT_EQ(Objects().size(), 4u);
	// Evenness goes by the record's index counted from 0, so the first sprite is mirrored.
	EXPECT_TRUE(Objects()[0].IsMirrored());
	EXPECT_FALSE(Objects()[1].IsMirrored());
	EXPECT_TRUE(Objects()[2].IsMirrored());
	EXPECT_FALSE(Objects()[3].IsMirrored());
}

TEST_F(DetailObjectTest, RecordsReachingOutsideAreSkippedWithAWarning)
{
	const CDeveloperScope developer;
	struct Case_t
	{
		const char *m_pszName;
		LumpRecord_t m_Record;
		const char *m_pszWarning;
	};
	LumpRecord_t spriteOutside = SpriteAt(Vector(50, 10, 0), 0);
	// The level's sprite dictionary has one entry, index 0, so 1 is the nearest index outside it.
	// The same holds for the default model list below.
	spriteOutside.m_nDictIndex = 1;
	LumpRecord_t modelOutside = CanAt(Vector(50, 10, 0), 0);
	modelOutside.m_nDictIndex = 1;
	LumpRecord_t stylesPastTheEnd = SpriteAt(Vector(50, 10, 0), 0);
	// First style 1 with a count of 2 covers 1 and 2, while the two style records are 0 and 1: the
	// start is inside and only the end is not.
	stylesPastTheEnd.m_nFirstStyle = 1;
	stylesPastTheEnd.m_nStyleCount = 2;
	LumpRecord_t negativeStyle = SpriteAt(Vector(50, 10, 0), 0);
	// Here the end alone would pass a check against the table's size, so the start has to be
	// checked too.
	negativeStyle.m_nFirstStyle = -1;
	negativeStyle.m_nStyleCount = 1;
	// Leaves run from 0 to LEAF_COUNT - 1, which makes LEAF_COUNT itself the first one outside.
	LumpRecord_t leafOutside = SpriteAt(Vector(50, 10, 0), leafsystemtest::LEAF_COUNT);
	const Case_t cases[] = {
		{"sprite index", spriteOutside, "Detail object 1: sprite 1 lies outside the 1-entry dictionary; skipped"},
		{"model index", modelOutside, "Detail object 1: model 1 lies outside the 1-entry dictionary; skipped"},
		{"styles past the end", stylesPastTheEnd, "Detail object 1: light styles 1 .. 2 lie outside the 2 records"},
		{"negative style", negativeStyle, "Detail object 1: light styles -1 .. -1 lie outside the 2 records"},
		{"leaf", leafOutside, "Detail object 1: leaf 8 lies outside the level's 8 leaves; skipped"},
	};
	for (const Case_t &c : cases)
	{
		// A fresh capture for each case keeps the warnings of earlier cases out of the count.
		testsupport::CSpewCapture spew;
		// The bad record sits between two good ones of the same leaf.
		StartLevel({SpriteAt(Vector(50, 20, 0), 0), c.m_Record, SpriteAt(Vector(50, 30, 0), 0)},
				   {{{1, 1, 1, 0}, 0}, {{1, 1, 1, 0}, 0}});
		EXPECT_EQ(testsupport::CountOf(spew.Text(), c.m_pszWarning), 1) << c.m_pszName << ": " << spew.Text();
		ASSERT_EQ(Objects().size(), 2u) << c.m_pszName;
		// The warning names the record's index in the lump, but the objects are packed: record 2
		// becomes object 1.
		EXPECT_EQ(Objects()[1].Origin(), Vector(50, 30, 0)) << c.m_pszName;
		// The skipped record leaves no gap, so the good ones around it still form one run of two
		// objects.
		EXPECT_EQ(LeafRange(0), std::make_pair(0, 2)) << c.m_pszName;
	}
}

TEST_F(DetailObjectTest, AVertexLitModelIsReplacedByTheErrorModel)
{
	testsupport::CSpewCapture spew;
	LumpRecord_t lit = CanAt(Vector(50, 10, 0), 0);
	// Index 1 is "models/lit.mdl" in the list below; the first record uses index 0 and shows that
	// the unlit model is left as it is.
	lit.m_nDictIndex = 1;
	StartLevel({CanAt(Vector(50, 20, 0), 0), lit}, {}, DETAIL_PROP_LUMP_VERSION,
			   {"models/can.mdl", "models/lit.mdl", "models/none.mdl"});
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Detail prop model models/lit.mdl is using vertex-lit materials!\n"
												"It must use unlit materials!\n"),
			  1)
		<< spew.Text();
	const std::vector<const modeldata_t *> &models = DetailObjectSystem().DetailModels();
	// An entry stays in the list even when its model is replaced or missing. Dropping it would
	// shift the later entries and make the records' dictionary indices point at other models.
	ASSERT_EQ(models.size(), 3u);
	EXPECT_EQ(models[0], m_ModelInfo.GetModel(CAN_MODEL_INDEX));
	EXPECT_EQ(models[1], m_ModelInfo.GetModel(ERROR_MODEL_INDEX));
	EXPECT_EQ(models[2], nullptr) << "a model that is not loaded";
	ASSERT_NE(DetailObjectSystem().GetDetailModel(1), nullptr);
	// The object takes its model from the dictionary after the replacement, so it draws the error
	// model too.
	EXPECT_EQ(DetailObjectSystem().GetDetailModel(1)->GetModel(), m_ModelInfo.GetModel(ERROR_MODEL_INDEX));
}

TEST_F(DetailObjectTest, OldFormatIsIgnoredWithAWarning)
{
	testsupport::CSpewCapture spew;
	// The bytes are those of a version 4 lump; only the version number differs. The level start
	// turns it away before any model is taken, although the lump reader itself would return the
	// names for version 3.
	StartLevel({SpriteAt(Vector(50, 10, 0), 0)}, {}, 3);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Map uses old detail prop file format.. ignoring detail props\n"), 1)
		<< spew.Text();
	EXPECT_TRUE(Objects().empty());
	EXPECT_TRUE(DetailObjectSystem().DetailModels().empty());
}

TEST_F(DetailObjectTest, LaterVersionLoadsModelsButNoObjects)
{
	// Unlike version 3 this gets through to the reader, which takes the names and leaves sprites
	// and records out.
	StartLevel({SpriteAt(Vector(50, 10, 0), 0)}, {}, 5);
	EXPECT_EQ(DetailObjectSystem().DetailModels().size(), 1u);
	EXPECT_TRUE(Objects().empty());
}

TEST_F(DetailObjectTest, FramePassFadesObjectsByDistanceAndMarksTheirLeaves)
{
	// The objects stand in front of the view at the default fade: before the band, inside it,
	// exactly at its end, and far beyond it.
	StartLevel({SpriteAt(VIEW_ORIGIN + Vector(0, 500, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 1000, 0), 0),
				SpriteAt(VIEW_ORIGIN + Vector(0, 1200, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 3000, 0), 0)});
	DetailObjectSystem().BuildDetailObjectRenderLists();

	EXPECT_EQ(Objects()[0].GetAlpha(), 255);
	// With a distance of 1200 and a band of 400, (1,440,000 - 1,000,000) x 255 / 800,000 = 140.25,
	// cut to 140.
	EXPECT_EQ(Objects()[1].GetAlpha(), 140);
	EXPECT_EQ(Objects()[2].GetAlpha(), 0);
	EXPECT_EQ(Objects()[3].GetAlpha(), 0);
	// The mark carries the view value of the pass, and asking with that same value finds it.
	EXPECT_TRUE(ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(0, g_pViewRender->GetViewValue()));

	// A band as wide as the distance: everything nearer is opaque.
	cl_detailfade.SetValue(1200.0f);
	// The alphas are computed in the frame pass, so the changed variable shows only after another
	// one. The object at exactly 1200 stays at 0, as the maximum distance still applies without a
	// band.
	DetailObjectSystem().BuildDetailObjectRenderLists();
	EXPECT_EQ(Objects()[1].GetAlpha(), 255);
	EXPECT_EQ(Objects()[2].GetAlpha(), 0);
}

TEST_F(DetailObjectTest, FacingObjectsTurnToTheView)
{
	// The object is 100 units ahead of the view and 100 above it, so a full turn towards the view
	// needs pitch as well as yaw.
	LumpRecord_t facing = SpriteAt(VIEW_ORIGIN + Vector(0, 100, 100), 0);
	facing.m_nOrientation = 1;
	LumpRecord_t upright = facing;
	upright.m_nOrientation = 2;
	LumpRecord_t fixed = facing;
	fixed.m_nOrientation = 0;
	fixed.m_vecAngles = Vector(0, 45, 0);
	StartLevel({facing, upright, fixed});
	DetailObjectSystem().BuildDetailObjectRenderLists();

	// From the objects the view lies along -y and, for the first, 45 degrees down.
	EXPECT_NEAR(Objects()[0].Angles().y, 270.0f, 0.5f);
	EXPECT_NEAR(Objects()[0].Angles().x, 45.0f, 0.5f);
	// Orientation 2 turns about the vertical axis only: the yaw is the same as above and the pitch
	// stays 0.
	EXPECT_NEAR(Objects()[1].Angles().y, 270.0f, 0.5f);
	EXPECT_NEAR(Objects()[1].Angles().x, 0.0f, 0.5f);
	// Orientation 0 keeps the angles of its record through the frame pass.
	EXPECT_EQ(Objects()[2].Angles(), QAngle(0, 45, 0));
}

TEST_F(DetailObjectTest, ControllerLowersTheFadeForItsLevelAlone)
{
	m_Engine.m_EntityText = "{\n\"classname\" \"worldspawn\"\n}\n"
							"{\n\"classname\" \"env_detail_controller\"\n\"fademindist\" \"600\"\n"
							"\"fademaxdist\" \"800\"\n}\n";
	StartLevel({SpriteAt(VIEW_ORIGIN + Vector(0, 500, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 1000, 0), 0)});
	EXPECT_FLOAT_EQ(cl_detaildist.GetFloat(), 800.0f);
	// The smaller of the default band and the controller's start.
	EXPECT_FLOAT_EQ(cl_detailfade.GetFloat(), 400.0f);
	DetailObjectSystem().BuildDetailObjectRenderLists();
	// Band 400 .. 800: (640,000 - 250,000) x 255 / (640,000 - 160,000).
	EXPECT_EQ(Objects()[0].GetAlpha(), 207);
	EXPECT_EQ(Objects()[1].GetAlpha(), 0);

	m_Engine.m_EntityText = "{\n\"classname\" \"worldspawn\"\n}\n";
	// The level shutdown at the start of StartLevel puts both variables back, and the new entity
	// text has no controller to lower them again.
	StartLevel({SpriteAt(VIEW_ORIGIN + Vector(0, 500, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 1000, 0), 0)});
	EXPECT_FLOAT_EQ(cl_detaildist.GetFloat(), 1200.0f);
	EXPECT_FLOAT_EQ(cl_detailfade.GetFloat(), 400.0f);
	DetailObjectSystem().BuildDetailObjectRenderLists();
	// Under the controller this object at 1000 units was past the maximum of 800; at the default
	// distance it is inside the band again.
	EXPECT_EQ(Objects()[1].GetAlpha(), 140);
}

TEST_F(DetailObjectTest, RenderListsTakeTheDetailModelsOfMarkedLeaves)
{
	// Three cans give alphas of 255, 140 and 0, and the sprite would be visible at 600 units, so
	// it is missing from the lists for its kind and not for its distance.
	StartLevel({CanAt(VIEW_ORIGIN + Vector(0, 500, 0), 0), CanAt(VIEW_ORIGIN + Vector(0, 1000, 0), 0),
				CanAt(VIEW_ORIGIN + Vector(0, 1300, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 600, 0), 0)});
	// This pass has to come before the list is built: it sets the alphas and marks the leaf that
	// BuildRenderablesList looks for.
	DetailObjectSystem().BuildDetailObjectRenderLists();
	auto pList = std::make_unique<CRenderList>();
	RenderListSetup_t setup;
	setup.m_pRenderList = pList.get();
	setup.m_nRenderFrameNumber = 1;
	// Has to equal the value the frame pass marked the leaves with; the loop below shows that a
	// different one yields no detail models.
	setup.m_nDetailBuildFrame = g_pViewRender->GetViewValue();
	setup.m_bDrawDetailObjects = true;
	ClientLeafSystem().BuildRenderablesList(0, 0, setup);

	// The opaque can, and the fading one among the translucent; the faded-out
	// one and the sprite are not listed.
	ASSERT_EQ(pList->m_nGroupCounts[RENDER_GROUP_OPAQUE_ENTITY], 1);
	EXPECT_EQ(pList->m_Groups[RENDER_GROUP_OPAQUE_ENTITY][0].m_pRenderable, DetailObjectSystem().GetDetailModel(0));
	// The list entry carries the shared detail object handle, so the object is identified by its
	// renderable pointer and not by the handle.
	EXPECT_EQ(pList->m_Groups[RENDER_GROUP_OPAQUE_ENTITY][0].m_hRenderHandle, DETAIL_OBJECT_RENDER_HANDLE);
	ASSERT_EQ(pList->m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY], 1);
	EXPECT_EQ(pList->m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY][0].m_pRenderable,
			  DetailObjectSystem().GetDetailModel(1));

	// Without the mark of this world list, or with detail drawing off, none.
	for (const bool bOther : {true, false})
	{
		// Empties the lists of the build before, so the zero counts below speak for this build
		// alone.
		pList->Clear();
		RenderListSetup_t other = setup;
		if (bOther)
			other.m_nDetailBuildFrame += 1;
		else
			other.m_bDrawDetailObjects = false;
		ClientLeafSystem().BuildRenderablesList(0, 0, other);
		EXPECT_EQ(pList->m_nGroupCounts[RENDER_GROUP_OPAQUE_ENTITY], 0);
		EXPECT_EQ(pList->m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY], 0);
	}
}
} // namespace detailobjecttest
