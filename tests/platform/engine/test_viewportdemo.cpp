// The viewport's panels end to end through the host: the arena duel with
// "hud_testviewport 1", so that the level start makes the standard panels.
// Player 1 shoots Bob dead; Bob waits out the forced respawn and stands up
// again at a spawn point. The scoreboard then lists both with the duel's
// frags and deaths, and the map overview, zoomed out to the whole map, shows
// both players' icons where the overview's mapping puts their positions.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"
#include "uitreelisting.h"

#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace viewportdemotest
{
using testdialogrun::RanClean;
using testsupport::ProbePicture_t;
using uitreelisting::IndexOfPanel;
using uitreelisting::ListedPanel_t;
using uitreelisting::ParentOfPanel;

// game/resource/overviews/arena.txt: the map picture's upper-left corner in
// the world and the world units per map unit.
constexpr float OVERVIEW_ORIGIN_X = -576.0f;
constexpr float OVERVIEW_ORIGIN_Y = 576.0f;
constexpr float OVERVIEW_SCALE = 1.125f;
// The overview panel's side in pixels (256 x 256 at the viewport's corner); at
// zoom 1 the panel's height shows the map's 1024 units, centred on the map.
constexpr float OVERVIEW_SIDE = 256.0f;

struct ViewportRun_t : testdialogrun::TestDialogRun_t
{
	ProbePicture_t m_Overview;
	std::string m_strOverviewError;
};

// The pixel of the overview panel where a world position shows at zoom 1.
std::array<int, 2> OverviewPixel(float flWorldX, float flWorldY)
{
	const float flMapX = (flWorldX - OVERVIEW_ORIGIN_X) / OVERVIEW_SCALE;
	const float flMapY = -(flWorldY - OVERVIEW_ORIGIN_Y) / OVERVIEW_SCALE;
	return {static_cast<int>(std::lround((flMapX - 512.0f) / 1024.0f * OVERVIEW_SIDE + OVERVIEW_SIDE / 2)),
			static_cast<int>(std::lround((flMapY - 512.0f) / 1024.0f * OVERVIEW_SIDE + OVERVIEW_SIDE / 2))};
}

// The origin "player_state SLOT" printed last for that slot.
bool PlayerOrigin(const std::string &output, int nSlot, float &flX, float &flY)
{
	const std::regex line("player_state " + std::to_string(nSlot) + ": origin \\((-?[0-9.e+-]+) (-?[0-9.e+-]+) ");
	bool bFound = false;
	for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
	{
		flX = std::stof((*it)[1].str());
		flY = std::stof((*it)[2].str());
		bFound = true;
	}
	return bFound;
}

// The team icons are red arrows ("sprites/player_red").
bool IsIconRed(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 180 && rgba[1] <= 90 && rgba[2] <= 90;
}

int CountPixels(const ProbePicture_t &picture, int x0, int y0, int x1, int y1,
				bool (*pfnTest)(const std::array<int, 4> &))
{
	int nCount = 0;
	for (int y = std::max(y0, 0); y < y1; ++y)
		for (int x = std::max(x0, 0); x < x1; ++x)
			nCount += pfnTest(picture.Rgba(x, y)) ? 1 : 0;
	return nCount;
}

class ViewportDemoTest : public testdialogrun::CTestDialogSuite<ViewportRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		ViewportRun_t &run =
			StartRun({"-maxplayers", "3", "+sv_cheats", "1", "+hud_testviewport", "1", "+map", "arena", "+exec",
					  "arena.cfg", "+fakeclient", "Bob", "+input_play", "arena_bob", "2", "+input_play", "arena", "1",
					  "+input_play", "arena_respawn", "2", "-ticks", "700", "+showpanel", "scores", "+run_ticks", "40",
					  "+screenshot", "viewport_scores", "+hidepanel", "scores", "+showpanel", "overview",
					  "+overview_zoomabs", "1", "+run_ticks", "2", "+ui_tree", "+screenshot", "viewport_overview",
					  "+player_state", "1", "+player_state", "2"},
					 "viewport_scores");
		if (CRenderContext::Get().Available())
			Probe().Picture("viewport_overview", run.m_Overview, run.m_strOverviewError);
	}

	static std::vector<ListedPanel_t> Panels() { return uitreelisting::ListedPanels(Run().m_Result.m_Output); }

	// The list rows of the scoreboard, in listed order.
	static std::vector<ListedPanel_t> ScoreRows(const std::vector<ListedPanel_t> &panels)
	{
		std::vector<ListedPanel_t> rows;
		const int nList = IndexOfPanel(panels, "PlayerList");
		for (size_t i = 0; nList >= 0 && i < panels.size(); ++i)
		{
			if (panels[i].m_strClass == "CItemButton" && ParentOfPanel(panels, static_cast<int>(i)) == nList)
				rows.push_back(panels[i]);
		}
		return rows;
	}
};

TEST_F(ViewportDemoTest, RunsCleanWithTheStandardPanels)
{
	ASSERT_TRUE(RanClean(Run().m_Result));
	EXPECT_EQ(Run().m_strAll.find("Unknown command"), std::string::npos) << Run().m_strAll;
	const std::vector<ListedPanel_t> panels = Panels();
	for (const char *pszName : {"scores", "info", "specgui", "specmenu", "nav_progress", "overview", "team"})
		EXPECT_GE(IndexOfPanel(panels, pszName), 0) << pszName << "\n" << Run().m_Result.m_Output;
}

TEST_F(ViewportDemoTest, TheScoreboardListsBothPlayersWithTheDuelsFragsAndDeaths)
{
	const std::vector<ListedPanel_t> panels = Panels();
	const int nScores = IndexOfPanel(panels, "scores");
	ASSERT_GE(nScores, 0) << Run().m_Result.m_Output;
	EXPECT_EQ(panels[static_cast<size_t>(nScores)].m_strClass, "CClientScoreBoardDialog");
	// Hidden again before the tree was printed.
	EXPECT_FALSE(panels[static_cast<size_t>(nScores)].m_bVisible);
	const std::vector<ListedPanel_t> rows = ScoreRows(panels);
	ASSERT_EQ(rows.size(), 2u) << Run().m_Result.m_Output;
	// Name, frags, deaths, ping: one frag each way, the winner first.
	const std::regex player("Player \\| 1 \\| 0 \\| [0-9]+");
	const std::regex bob("Bob \\| 0 \\| 1 \\| [0-9]+");
	EXPECT_TRUE(std::regex_match(rows[0].m_strText, player)) << rows[0].m_strText;
	EXPECT_TRUE(std::regex_match(rows[1].m_strText, bob)) << rows[1].m_strText;
}

TEST_F(ViewportDemoTest, TheScoreboardsPictureShowsTheRowsText)
{
	if (!CRenderContext::Get().Available() || !Run().m_strPictureError.empty())
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	const std::vector<ListedPanel_t> panels = Panels();
	const int nScores = IndexOfPanel(panels, "scores");
	const int nList = IndexOfPanel(panels, "PlayerList");
	const std::vector<ListedPanel_t> rows = ScoreRows(panels);
	ASSERT_GE(nScores, 0);
	ASSERT_GE(nList, 0);
	ASSERT_EQ(rows.size(), 2u);
	// The board is a pop-up: its bounds are the screen's; the list's and the rows' are their parents'.
	const ListedPanel_t &scores = panels[static_cast<size_t>(nScores)];
	const ListedPanel_t &list = panels[static_cast<size_t>(nList)];
	const int nListX = scores.m_nX + list.m_nX;
	const int nListY = scores.m_nY + list.m_nY;
	for (const ListedPanel_t &row : rows)
	{
		SCOPED_TRACE(row.m_strText);
		const int x = nListX + row.m_nX;
		const int y = nListY + row.m_nY;
		// The name at the row's left and the numbers further right, light on the dark board.
		EXPECT_GE(CountPixels(Run().m_Picture, x, y, x + 150, y + row.m_nTall, testdialogrun::IsLightPixel), 30);
		EXPECT_GE(CountPixels(Run().m_Picture, x + 240, y, x + row.m_nWide, y + row.m_nTall,
							  testdialogrun::IsLightPixel),
				  10);
	}
	// Below the last row the list is empty.
	const ListedPanel_t &last = rows.back();
	const int nBelow = nListY + last.m_nY + last.m_nTall + 4;
	EXPECT_EQ(CountPixels(Run().m_Picture, nListX + 8, nBelow, nListX + list.m_nWide - 8, nListY + list.m_nTall - 8,
						  testdialogrun::IsLightPixel),
			  0);
}

TEST_F(ViewportDemoTest, TheOverviewShowsBothPlayersIconsWhereTheirPositionsMap)
{
	const std::vector<ListedPanel_t> panels = Panels();
	const int nOverview = IndexOfPanel(panels, "overview");
	ASSERT_GE(nOverview, 0) << Run().m_Result.m_Output;
	const ListedPanel_t &overview = panels[static_cast<size_t>(nOverview)];
	EXPECT_EQ(overview.m_strClass, "CMapOverview");
	EXPECT_TRUE(overview.m_bVisible);
	EXPECT_EQ(overview.m_nX, 0);
	EXPECT_EQ(overview.m_nY, 0);
	EXPECT_EQ(overview.m_nWide, static_cast<int>(OVERVIEW_SIDE));
	EXPECT_EQ(overview.m_nTall, static_cast<int>(OVERVIEW_SIDE));

	if (!CRenderContext::Get().Available() || !Run().m_strOverviewError.empty())
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strOverviewError;
	std::vector<std::array<int, 2>> icons;
	for (int nSlot : {1, 2})
	{
		float flX = 0.0f, flY = 0.0f;
		ASSERT_TRUE(PlayerOrigin(Run().m_Result.m_Output, nSlot, flX, flY)) << Run().m_Result.m_Output;
		icons.push_back(OverviewPixel(flX, flY));
	}
	// Two places, well apart: Bob stood up at a spawn point away from the room's centre.
	ASSERT_GE(std::abs(icons[0][0] - icons[1][0]) + std::abs(icons[0][1] - icons[1][1]), 40);
	for (const std::array<int, 2> &icon : icons)
	{
		SCOPED_TRACE(std::to_string(icon[0]) + ", " + std::to_string(icon[1]));
		// The arrow (128 world units a side, 28 pixels here) covers its centre.
		EXPECT_GE(CountPixels(Run().m_Overview, icon[0] - 6, icon[1] - 6, icon[0] + 6, icon[1] + 6, IsIconRed), 40);
	}
	// Nothing red elsewhere on the map: away from both icons, their health bars and names below them.
	int nElsewhere = 0;
	for (int y = 0; y < static_cast<int>(OVERVIEW_SIDE); ++y)
		for (int x = 0; x < static_cast<int>(OVERVIEW_SIDE); ++x)
		{
			bool bNear = false;
			for (const std::array<int, 2> &icon : icons)
				bNear = bNear || (std::abs(x - icon[0]) <= 32 && y - icon[1] >= -24 && y - icon[1] <= 44);
			if (!bNear && IsIconRed(Run().m_Overview.Rgba(x, y)))
				++nElsewhere;
		}
	EXPECT_EQ(nElsewhere, 0);
}
} // namespace viewportdemotest
