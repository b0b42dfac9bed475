// The world sample's glass pane and conveyor through the host. The pane, shot
// twice a panel either side of its middle, is drawn by the client in the
// engine's place: intact panels as strips of the solid piece texture, and
// edge pieces of the cracked texture on the broken panels only, around a hole
// on each side. The belt's texture offset in the last frame is its speed's
// scroll at that frame's time.
#include "worlddemorun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace worlddemopane
{
// The pane: 4 x 4 panels of 12 in the plane x = 192, y from -24 to 24, z from 48 to 96.
constexpr float PANE_X = 192.0f;
constexpr float PANE_LEFT = -24.0f;
constexpr float PANE_BOTTOM = 48.0f;
constexpr float PANEL_SIZE = 12.0f;
constexpr int PANELS = 4;
constexpr float BELT_SPEED = 100.0f;
constexpr float TICK_INTERVAL = 0.015f;

struct PaneQuad
{
	bool m_bPiece = false;
	float m_flMins[3] = {};
	float m_flMaxs[3] = {};
};

// The entity index of the level entity of that name in the "entities" listing.
int EntityIndexNamed(const std::string &out, const std::string &name)
{
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream fields(line);
		int nIndex = -1, nSerial = -1;
		std::string strClass, strName;
		if (fields >> nIndex >> nSerial >> strClass >> strName && strName == name)
			return nIndex;
	}
	return -1;
}

// The quads of the last listing of what the client drew of the entity's surface.
std::vector<PaneQuad> LastClientDrawing(const std::string &out, int nEntity, int &nListings)
{
	const std::string prefix = "brush_surface: entity " + std::to_string(nEntity) + " surface ";
	std::string last;
	nListings = 0;
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind(prefix, 0) == 0)
		{
			last = line;
			++nListings;
		}
	}
	std::vector<PaneQuad> quads;
	for (size_t at = last.find(" texture \""); at != std::string::npos; at = last.find(" texture \"", at + 1))
	{
		const size_t nameEnd = last.find('"', at + 10);
		if (nameEnd == std::string::npos)
			break;
		PaneQuad quad;
		quad.m_bPiece = last.compare(at + 10, nameEnd - at - 10, "materials/glass/window_cracked.png") == 0;
		if (std::sscanf(last.c_str() + nameEnd + 1, " (%f %f %f %f %f %f)", &quad.m_flMins[0], &quad.m_flMins[1],
						&quad.m_flMins[2], &quad.m_flMaxs[0], &quad.m_flMaxs[1], &quad.m_flMaxs[2]) == 6)
			quads.push_back(quad);
	}
	return quads;
}

int PanelOf(float flCoord, float flStart)
{
	return static_cast<int>(std::floor((flCoord - flStart) / PANEL_SIZE + 0.5f));
}

// The texture offset along s the draw list's belt item names, and the tick of the frame.
bool BeltOffset(const std::string &out, float &s, float &t, int &nTick)
{
	std::istringstream lines(out);
	std::string line;
	bool bFound = false;
	while (std::getline(lines, line))
	{
		int nFrame = 0;
		if (std::sscanf(line.c_str(), "draw_list: frame %d, tick %d", &nFrame, &nTick) == 2)
			bFound = false;
		if (line.find("material \"conveyor/belt\"") == std::string::npos)
			continue;
		const size_t at = line.find("text \"");
		bFound = at != std::string::npos &&
				 std::sscanf(line.c_str() + at, "text \"texture offset %f %f\"", &s, &t) == 2;
	}
	return bFound;
}
} // namespace worlddemopane

TEST(WorldDemoPaneTest, PiecesFrameBothHolesAndOnlyThem)
{
	using namespace worlddemopane;
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	EXPECT_EQ(run.m_strAll.find("no client class for server class CBreakableSurface"), std::string::npos);
	EXPECT_EQ(run.m_strAll.find("net: CBreakableSurface:"), std::string::npos) << run.m_strAll;
	const int nPane = EntityIndexNamed(run.m_Result.m_Output, "pane");
	ASSERT_GT(nPane, 0) << run.m_Result.m_Output;
	int nListings = 0;
	const std::vector<PaneQuad> quads = LastClientDrawing(run.m_Result.m_Output, nPane, nListings);
	ASSERT_FALSE(quads.empty()) << "the broken pane is drawn by the client\n" << run.m_Result.m_Output;
	EXPECT_GE(nListings, 2) << "the second shot changes what is drawn";

	std::set<std::pair<int, int>> intact;
	std::set<std::pair<int, int>> pieced;
	for (const PaneQuad &quad : quads)
	{
		EXPECT_NEAR(quad.m_flMins[0], PANE_X, 0.01f);
		EXPECT_NEAR(quad.m_flMaxs[0], PANE_X, 0.01f);
		const int nColumn = PanelOf(quad.m_flMins[1], PANE_LEFT);
		const int nFirstRow = PanelOf(quad.m_flMins[2], PANE_BOTTOM);
		const int nEndRow = PanelOf(quad.m_flMaxs[2], PANE_BOTTOM);
		EXPECT_EQ(PanelOf(quad.m_flMaxs[1], PANE_LEFT), nColumn + 1) << "one column wide";
		ASSERT_GE(nColumn, 0);
		ASSERT_LE(nEndRow, PANELS);
		if (quad.m_bPiece)
		{
			EXPECT_EQ(nEndRow, nFirstRow + 1) << "a piece covers one panel";
			pieced.insert({nColumn, nFirstRow});
			continue;
		}
		for (int nRow = nFirstRow; nRow < nEndRow; ++nRow)
			EXPECT_TRUE(intact.insert({nColumn, nRow}).second) << "strips do not overlap";
	}
	std::set<std::pair<int, int>> holes;
	for (int nColumn = 0; nColumn < PANELS; ++nColumn)
		for (int nRow = 0; nRow < PANELS; ++nRow)
			if (!intact.count({nColumn, nRow}))
				holes.insert({nColumn, nRow});
	EXPECT_EQ(pieced, holes) << "every broken panel shows pieces, and no intact one";
	bool bLeftHole = false, bRightHole = false;
	for (const auto &[nColumn, nRow] : holes)
	{
		bLeftHole = bLeftHole || nColumn < PANELS / 2;
		bRightHole = bRightHole || nColumn >= PANELS / 2;
	}
	EXPECT_TRUE(bLeftHole && bRightHole) << "a hole each side of the middle";
	EXPECT_LT(holes.size(), static_cast<size_t>(PANELS * PANELS / 2)) << "two holes, not a shattered pane";
}

TEST(WorldDemoPaneTest, TheBeltScrollsByItsSpeed)
{
	using namespace worlddemopane;
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	float s = -1.0f, t = -1.0f;
	int nTick = 0;
	ASSERT_TRUE(BeltOffset(run.m_Result.m_Output, s, t, nTick)) << "the belt in the last frame\n"
																 << run.m_Result.m_Output;
	// Forward belts move toward negative s, 128 units a second one repeat.
	const double flScrolled = -BELT_SPEED / 128.0 * nTick * TICK_INTERVAL;
	const double flExpected = flScrolled - std::floor(flScrolled);
	double flApart = std::fabs(s - flExpected);
	flApart = std::min(flApart, 1.0 - flApart);
	EXPECT_LT(flApart, 0.03) << "at tick " << nTick << ": " << s << ", not " << flExpected;
	EXPECT_GE(s, 0.0f);
	EXPECT_LT(s, 1.0f);
	EXPECT_EQ(t, 0.0f);
}
