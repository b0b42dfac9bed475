// The lines draw_list prints: a frame's header, each view with its id,
// target, viewport, origin, angles, field of view, z range and clears, each
// item with what it was drawn with; a filter keeps the items whose kind,
// scope or material holds it.
#include "engine/render/drawlistprinter.h"

#include <gtest/gtest.h>

namespace drawlistprintertest
{
// Builds the frame the tests start from. Only fields the expected lines need are set, so the rest
// of those lines rests on the defaults of DrawFrame_t, DrawView_t and DrawItem_t. It returns by
// value, so a test may replace a view's items without touching another test's frame.
DrawFrame_t ListedFrame()
{
	DrawFrame_t frame;
	frame.m_nFrame = 12;
	frame.m_nTick = 3;
	frame.m_nScreenWidth = 640;
	frame.m_nScreenHeight = 480;
	frame.m_nDropped = 1;
	DrawView_t view;
	view.m_nId = 0;
	view.m_nWidth = 640;
	view.m_nHeight = 480;
	view.m_flOrigin[2] = 64.0f;
	view.m_flAngles[1] = 90.0f;
	view.m_flFov = 75.0f;
	view.m_flFarZ = 4096.0f;
	view.m_nClearFlags = DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH;
	view.m_flClearColour[2] = 0.5f;
	DrawItem_t floor;
	floor.m_eKind = DRAW_ITEM_WORLD_FACE;
	floor.m_strScope = "CViewRender::Render";
	floor.m_strMaterial = "dev/floor";
	floor.m_nLeaf = 4;
	floor.m_Vertices.resize(3);
	// The box is set by hand, apart from the three default vertices, so the listing has to show
	// these fields for the bounds to match.
	floor.m_flMins[0] = -64.0f;
	floor.m_flMaxs[0] = 64.0f;
	floor.m_flMaxs[1] = 32.5f;
	DrawItem_t spark;
	spark.m_eKind = DRAW_ITEM_MESH;
	spark.m_strScope = "CParticleMgr::DrawBeforeViewModelEffects";
	spark.m_strMaterial = "effects/spark";
	spark.m_Shading.m_eBlend = RENDER_BLEND_ADDITIVE;
	spark.m_flBlend = 0.25f;
	spark.m_nEntity = 7;
	view.m_Items = {floor, spark};
	DrawView_t hud;
	hud.m_nId = 1;
	hud.m_b2D = true;
	hud.m_nWidth = 640;
	hud.m_nHeight = 480;
	DrawItem_t text;
	text.m_eKind = DRAW_ITEM_TEXT_2D;
	// Holds a quote, a backslash and a line break, each of which would spoil a quoted one-line
	// listing if printed raw.
	text.m_strText = "say \"hi\"\\\nnext";
	hud.m_Items = {text};
	frame.m_Views = {view, hud};
	return frame;
}

TEST(DrawListPrinterTest, ListsViewsThenTheirItemsInOrder)
{
	const std::vector<std::string> lines = DrawListLines(ListedFrame(), "");
	// One header, two views and three items make six lines; the assert stops the test before the
	// indexing below could run past the end.
	ASSERT_EQ(lines.size(), 6u);
	EXPECT_EQ(lines[0], "draw_list: frame 12, tick 3, screen 640 x 480, 2 views, 3 items, 1 dropped");
	// ListedFrame sets neither the near z of 7 nor the clear alpha of 1: both are view defaults,
	// so changing those defaults breaks this line.
	EXPECT_EQ(lines[1], "view 0: 3-D target \"\" viewport 0 0 640 480 origin 0 0 64 angles 0 90 0 fov 75 z 7 4096 "
						"clear colour+depth 0 0 0.5 1");
	EXPECT_EQ(lines[2], "  item 0: world_face scope \"CViewRender::Render\" material \"dev/floor\" shader \"\" "
						"program \"\" entity -1 model -1 leaf 4 bones 0 modulation 1 1 1 blend 1 mode opaque "
						"vertices 3 bounds -64 0 0 64 32.5 0 text \"\"");
	EXPECT_NE(lines[3].find("  item 1: mesh "), std::string::npos) << lines[3];
	EXPECT_NE(lines[3].find(" entity 7 "), std::string::npos) << lines[3];
	EXPECT_NE(lines[3].find(" blend 0.25 mode additive "), std::string::npos) << lines[3];
	// Searching backwards from position 0 can only match at the start, so a result of 0 means the
	// line begins with this text.
	EXPECT_EQ(lines[4].rfind("view 1: 2-D target \"\" viewport 0 0 640 480 ", 0), 0u) << lines[4];
	EXPECT_NE(lines[4].find(" clear none "), std::string::npos) << lines[4];
	// Quotes, backslashes and line breaks are escaped: an item stays one line.
	EXPECT_NE(lines[5].find("text \"say \\\"hi\\\"\\\\\\nnext\""), std::string::npos) << lines[5];
}

// A clear item's line goes on with the buffers, the colour and the rectangle
// it clears; one without its values says nothing more.
TEST(DrawListPrinterTest, ClearItemSaysWhatItClears)
{
	DrawFrame_t frame = ListedFrame();
	DrawItem_t clear;
	clear.m_eKind = DRAW_ITEM_CLEAR;
	// The first two values flag the colour and depth buffers, the next four are the colour and the
	// last four the rectangle. Here 0, 1 gives "clear depth".
	clear.m_Values = {0, 1, 0.25f, 0.5f, 0, 1, 16, 32, 64, 128};
	DrawItem_t bare;
	bare.m_eKind = DRAW_ITEM_CLEAR;
	// Replaces the HUD's text; the filter then hides the first view's two items, leaving the
	// header, two views and two items: five lines.
	frame.m_Views[1].m_Items = {clear, bare};
	const std::vector<std::string> lines = DrawListLines(frame, "clear");
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_EQ(lines[3].rfind("  item 0: clear scope ", 0), 0u) << lines[3];
	const std::string tail = " text \"\" clear depth 0.25 0.5 0 1 rect 16 32 64 128";
	// Without this check a line shorter than the tail would wrap the unsigned subtraction below
	// and make substr throw.
	ASSERT_GE(lines[3].size(), tail.size());
	EXPECT_EQ(lines[3].substr(lines[3].size() - tail.size()), tail) << lines[3];
	const std::string bareTail = " bounds 0 0 0 0 0 0 text \"\"";
	ASSERT_GE(lines[4].size(), bareTail.size());
	EXPECT_EQ(lines[4].substr(lines[4].size() - bareTail.size()), bareTail) << lines[4];
}

// A fog item's line goes on with the fog it sets, the material system's or a
// water volume's; one without its values says nothing more.
TEST(DrawListPrinterTest, FogItemSaysTheFogItSets)
{
	struct FogLineCase_t
	{
		const char *m_pszName;
		std::string m_strText;
		// With an empty text the first value picks linear (1) or none (0), then come start, end
		// and colour. The water volume's row has no such switch: its leading 0 is printed as the
		// start, after "linear". The value after the colour is not printed in either layout.
		std::vector<float> m_Values;
		std::string m_strTail;
	};
	const FogLineCase_t cases[] = {
		{"linear", "", {1, 200, 900, 1, 0.5f, 0, 0}, " text \"\" fog linear 200 900 1 0.5 0"},
		{"off", "", {0, 200, 900, 1, 0.5f, 0, 0}, " text \"\" fog none 200 900 1 0.5 0"},
		{"a water volume's", "water height fog", {0, 400, 0.25f, 0.5f, 0.75f, -24},
		 " text \"water height fog\" fog linear 0 400 0.25 0.5 0.75"},
		{"without its values", "", {1, 200}, " bounds 0 0 0 0 0 0 text \"\""},
	};
	for (const FogLineCase_t &fogCase : cases)
	{
		DrawFrame_t frame = ListedFrame();
		DrawItem_t fog;
		fog.m_eKind = DRAW_ITEM_FOG;
		fog.m_strText = fogCase.m_strText;
		fog.m_Values = fogCase.m_Values;
		// The fog is the first view's only item, so its line follows the header and that view's
		// line, at index 2.
		frame.m_Views[0].m_Items = {fog};
		const std::vector<std::string> lines = DrawListLines(frame, "fog");
		ASSERT_GE(lines.size(), 3u) << fogCase.m_pszName;
		ASSERT_GE(lines[2].size(), fogCase.m_strTail.size()) << lines[2];
		EXPECT_EQ(lines[2].substr(lines[2].size() - fogCase.m_strTail.size()), fogCase.m_strTail)
			<< fogCase.m_pszName << ": " << lines[2];
	}
}

// A shadow item's line goes on with where its shadow falls and its creation
// kind, and a silhouette's with its texture rectangle; one without all its
// values says nothing more.
TEST(DrawListPrinterTest, ShadowItemSaysWhereItsShadowFalls)
{
	const struct
	{
		const char *m_pszName;
		// In order: origin (three), direction (three), distance, size (two) and kind, which is
		// printed first although it is stored tenth. Four more values add the rectangle.
		std::vector<float> m_Values;
		std::string m_strTail;
	} cases[] = {
		{"a flashlight", {1, 2, 64, 1, 0, 0, 750, 0, 0, 2},
		 " text \"4\" shadow kind 2 origin 1 2 64 direction 1 0 0 distance 750 size 0 0"},
		{"a shadow", {10, 20, 40, 0.6f, 0, -0.8f, 100, 20, 30, 1},
		 " text \"4\" shadow kind 1 origin 10 20 40 direction 0.6 0 -0.8 distance 100 size 20 30"},
		{"a silhouette", {10, 20, 40, 0.6f, 0, -0.8f, 100, 20, 30, 1, 0.25f, 0.5f, 0.125f, 0.0625f},
		 " text \"4\" shadow kind 1 origin 10 20 40 direction 0.6 0 -0.8 distance 100 size 20 30"
		 " rect 0.25 0.5 0.125 0.0625"},
		{"without all its values", {10, 20, 40}, " text \"4\""},
	};
	for (const auto &shadowCase : cases)
	{
		DrawFrame_t frame = ListedFrame();
		DrawItem_t shadow;
		shadow.m_eKind = DRAW_ITEM_SHADOW;
		shadow.m_strText = "4";
		shadow.m_Values = shadowCase.m_Values;
		frame.m_Views[0].m_Items = {shadow};
		const std::vector<std::string> lines = DrawListLines(frame, "shadow");
		ASSERT_GE(lines.size(), 3u) << shadowCase.m_pszName;
		ASSERT_GE(lines[2].size(), shadowCase.m_strTail.size()) << lines[2];
		EXPECT_EQ(lines[2].substr(lines[2].size() - shadowCase.m_strTail.size()), shadowCase.m_strTail)
			<< shadowCase.m_pszName << ": " << lines[2];
	}
}

struct FilterCase_t
{
	const char *m_pszFilter;
	// The kinds left in listing order; their number is also the match count expected in the
	// header.
	std::vector<std::string> m_Kinds;
};

TEST(DrawListPrinterTest, FilterKeepsItemsByKindScopeOrMaterial)
{
	// "Particle" is found only in the spark's scope and "dev/" only in the floor's material, while
	// "e" occurs in all three kind names.
	const FilterCase_t cases[] = {
		{"world_face", {"world_face"}},           {"Particle", {"mesh"}},  {"dev/", {"world_face"}},
		{"e", {"world_face", "mesh", "text_2d"}}, {"nothing like it", {}},
	};
	for (const FilterCase_t &filterCase : cases)
	{
		const std::vector<std::string> lines = DrawListLines(ListedFrame(), filterCase.m_pszFilter);
		std::vector<std::string> kinds;
		int nViews = 0;
		for (const std::string &line : lines)
		{
			nViews += line.rfind("view ", 0) == 0;
			// Cuts out the kind between ": " and " scope". In "  item 0: world_face scope" these
			// stand at 8 and 20, so ten characters are taken from position 10.
			if (line.rfind("  item ", 0) == 0)
				kinds.push_back(line.substr(line.find(": ") + 2, line.find(" scope") - line.find(": ") - 2));
		}
		EXPECT_EQ(kinds, filterCase.m_Kinds) << filterCase.m_pszFilter;
		// Views are listed even when none of their items match.
		EXPECT_EQ(nViews, 2) << filterCase.m_pszFilter;
		EXPECT_NE(lines[0].find(", " + std::to_string(filterCase.m_Kinds.size()) + " match \"" +
								filterCase.m_pszFilter + "\""),
				  std::string::npos)
			<< lines[0];
	}
}
} // namespace drawlistprintertest
