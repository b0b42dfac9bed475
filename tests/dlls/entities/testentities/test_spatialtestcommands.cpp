// The spatial query test commands over a level of the host's: the kd-tree
// timing runs by mode, the shell of points kept from the first run, and the
// partition's debug views with the areas they outline.
#include "testcommandfixture.h"

#include "ostrum0/vprof.h"

#include <string>
#include <vector>

namespace
{
// Every test's first run stands the player here, so whichever test builds the
// shell of points builds the same one.
const Vector PLAYER_ORIGIN(0, 0, 8);

// The figure of the single "Count = " line.
int CountFigure(const std::string &text)
{
	// The 8 is the length of "Count = ", and stoi stops at the first character after the digits,
	// so "Count = 12\n" gives 12. The -1 for a missing line cannot be mistaken for a real count,
	// which is zero or more.
	size_t at = text.find("Count = ");
	return at == std::string::npos ? -1 : std::stoi(text.substr(at + 8));
}

// Compares the text of the names, not their addresses, and returns the first match, or null when
// no scope of that name was recorded. The pointer leads into the profile, so read it before
// another command runs.
const CVProfile::Node *ProfiledNode(const char *pszName)
{
	for (const CVProfile::Node &node : g_VProfCurrentProfile.GetNodes())
		if (std::string(node.m_pszName) == pszName)
			return &node;
	return nullptr;
}

// The comma closes the number: without it, looking for entity 1 would also find entity 12.
std::string Listed(const CBaseEntity *pEntity)
{
	return ": entity " + std::to_string(pEntity->entindex()) + ",";
}

class SpatialTestCommandsTest : public TestCommandTest
{
protected:
	// Other overlay kinds are left out, so text or boxes drawn by the same command do not upset
	// the count of lines.
	std::vector<DebugOverlay_t> Lines() const
	{
		std::vector<DebugOverlay_t> lines;
		for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
			if (overlay.m_nKind == OVERLAY_LINE)
				lines.push_back(overlay);
		return lines;
	}
	void ExpectRedOutline(size_t lines, float flSeconds)
	{
		std::vector<DebugOverlay_t> drawn = Lines();
		// A wrong count ends only this helper; the calling test goes on.
		ASSERT_EQ(drawn.size(), lines);
		for (const DebugOverlay_t &line : drawn)
		{
			EXPECT_EQ(line.m_Color[0], 255);
			EXPECT_EQ(line.m_Color[1], 0);
			EXPECT_EQ(line.m_Color[2], 0);
			EXPECT_TRUE(line.m_bNoDepthTest);
			EXPECT_EQ(line.m_flTimeLeft, flSeconds);
		}
	}
};
} // namespace

TEST_F(SpatialTestCommandsTest, KdTreeTestNeedsTheLocalPlayer)
{
	EXPECT_EQ(Run("kdtree_test"), "Testing kd-tree entity queries.");
	EXPECT_EQ(Run("kdtree_test 2"), "Testing kd-tree entity queries.");
	// There is no player here either, yet the usage appears, so the mode is parsed before the
	// player is looked for.
	EXPECT_EQ(Run("kdtree_test two"),
			  "kdtree_test [mode]: 0 line traces, 1 hull traces, 2 box queries, 3 sphere queries\n");
}

TEST_F(SpatialTestCommandsTest, KdTreeTestTimesEachModeAndCountsOnlyQueries)
{
	AddLocalPlayer(PLAYER_ORIGIN);
	Solid(Vector(100, 0, 0));
	struct Case
	{
		const char *m_pszLine;
		int m_nCountLines;
	};
	// An unknown mode times an empty scope.
	const Case cases[] = {
		{"kdtree_test", 0},	  {"kdtree_test 0", 0}, {"kdtree_test 1", 0},
		{"kdtree_test 2", 1}, {"kdtree_test 3", 1}, {"kdtree_test 9", 0},
	};
	for (const Case &c : cases)
	{
		const std::string printed = Run(c.m_pszLine);
		// rfind with position 0 can match only at the very start, so a result of 0 means the text
		// begins with the heading.
		EXPECT_EQ(printed.rfind("Testing kd-tree entity queries.", 0), 0u) << c.m_pszLine;
		EXPECT_EQ(testsupport::CountOf(printed, "Count = "), c.m_nCountLines) << c.m_pszLine;
		EXPECT_NE(printed.find("TraceTotal"), std::string::npos) << printed;
		const CVProfile::Node *pNode = ProfiledNode("TraceTotal");
		ASSERT_NE(pNode, nullptr) << c.m_pszLine;
		// One call after each of the six runs shows that every run starts from a cleared profile;
		// otherwise the figure would grow from case to case.
		EXPECT_EQ(pNode->m_nCalls, 1u) << c.m_pszLine;
		EXPECT_STREQ(pNode->m_pszBudgetGroup, "Unaccounted");
		EXPECT_FALSE(g_VProfCurrentProfile.IsEnabled()) << c.m_pszLine;
	}
}

TEST_F(SpatialTestCommandsTest, KdTreeTestKeepsThePointsOfItsFirstRun)
{
	CUtilTestPlayer *pPlayer = AddLocalPlayer(PLAYER_ORIGIN);
	// The count before the solid exists is the baseline, as the boxes may already reach other
	// entities such as the player.
	const int without = CountFigure(Run("kdtree_test 2"));
	// The boxes from the player to the points that lie far enough toward -x reach it.
	Solid(Vector(-700, 0, 0));
	const int with = CountFigure(Run("kdtree_test 2"));
	EXPECT_GT(with, without);

	// From far along +x, points around the new place would never reach back to
	// the solid; the kept points do, exactly as often.
	pPlayer->SetAbsOrigin(Vector(5000, 0, 8));
	// Only the player's x has changed. A box from x 5000 to a kept point covers the solid near x
	// -700 under the same condition as a box from x 0 did, so the counts have to be equal.
	EXPECT_EQ(CountFigure(Run("kdtree_test 2")), with);
}

TEST_F(SpatialTestCommandsTest, TreeAndPlayerViewsListThePartition)
{
	CBaseEntity *pNear = Solid(Vector(0, 0, 0));
	std::string printed = Run("voxeltree_view");
	EXPECT_EQ(printed.rfind("VoxelTreeView\nSpatialPartition: all elements (", 0), 0u) << printed;
	EXPECT_NE(printed.find("shown for 10 s"), std::string::npos) << printed;
	EXPECT_NE(printed.find(Listed(pNear)), std::string::npos) << printed;

	// Without a player there is no column to list, so the heading stands alone.
	EXPECT_EQ(Run("voxeltree_playerview"), "VoxelTreePlayerView\n");
	AddLocalPlayer(PLAYER_ORIGIN);
	printed = Run("voxeltree_playerview");
	EXPECT_EQ(printed.rfind("VoxelTreePlayerView\nSpatialPartition: elements in the grid columns around the player (", 0),
			  0u)
		<< printed;
	EXPECT_NE(printed.find("shown for 3 s"), std::string::npos) << printed;
	EXPECT_NE(printed.find(Listed(pNear)), std::string::npos) << printed;
}

TEST_F(SpatialTestCommandsTest, BoxViewOutlinesTheBoxAndListsWhatIsInside)
{
	AddLocalPlayer(PLAYER_ORIGIN);
	CBaseEntity *pInside = Solid(Vector(100, 0, 0));
	CBaseEntity *pOutside = Solid(Vector(300, 0, 0));
	// The box runs from x 50 to 150: the solid at 100 is inside, while the one at 300 and the
	// player at 0 are not, which gives the count of 1.
	const std::string printed = Run("voxeltree_box 50 -50 -50 150 50 50");
	EXPECT_EQ(printed.rfind("VoxelTreeBox - (50.000000 -50.000000 -50.000000) to (150.000000 50.000000 50.000000)\n"
							"SpatialPartition: elements in the box (1, shown for 10 s)\n",
							0),
			  0u)
		<< printed;
	EXPECT_NE(printed.find(Listed(pInside)), std::string::npos) << printed;
	EXPECT_EQ(printed.find(Listed(pOutside)), std::string::npos) << printed;
	// A box has 12 edges, and the lines stay as long as the printed text says.
	ExpectRedOutline(12, 10.0f);
}

TEST_F(SpatialTestCommandsTest, SphereViewTakesTheRadiusFromItsOwnArgument)
{
	AddLocalPlayer(PLAYER_ORIGIN);
	CBaseEntity *pTarget = Solid(Vector(100, 0, 0));
	// The third number and the radius differ on purpose of the check: a sphere of radius 100
	// around z 100 would touch the solid at z 0, while radius 30 reaches down only to z 70.
	std::string printed = Run("voxeltree_sphere 100 0 100 30");
	EXPECT_EQ(printed, "VoxelTreeSphere - (100.000000 0.000000 100.000000), 30.000000\n"
					   "SpatialPartition: elements in the sphere (0, shown for 3 s)\n");
	ExpectRedOutline(12, 3.0f);
	// The outline is the box around the sphere, so its first corner is the centre less the radius
	// on each axis: 100 - 30, 0 - 30, 100 - 30.
	EXPECT_EQ(Lines()[0].m_vecPoints[0], Vector(70, -30, 70));

	// The centre is now 40 above the solid's origin, still farther than the radius. The solid is
	// found by its extent, which must reach up to z 10.
	printed = Run("voxeltree_sphere 100 0 40 30");
	EXPECT_NE(printed.find("elements in the sphere (1, shown for 3 s)"), std::string::npos) << printed;
	EXPECT_NE(printed.find(Listed(pTarget)), std::string::npos) << printed;
}

TEST_F(SpatialTestCommandsTest, BoxAndSphereViewsNeedEveryNumber)
{
	const char *const boxUsage = "Usage: voxeltree_box <x1> <y1> <z1> <x2> <y2> <z2>\n";
	const char *const sphereUsage = "Usage: voxeltree_sphere <x> <y> <z> <radius>\n";
	struct Case
	{
		const char *m_pszLine;
		const char *m_pszPrinted;
	};
	// Covers missing numbers, words, and "nan" and "inf", which the C library's float parsing
	// would accept as numbers. A negative radius is refused too, although negative box coordinates
	// are valid.
	const Case cases[] = {
		{"voxeltree_box", boxUsage},
		{"voxeltree_box 1 2 3 4 5", boxUsage},
		{"voxeltree_box 1 2 3 4 5 six", boxUsage},
		{"voxeltree_box 1 2 3 4 5 nan", boxUsage},
		{"voxeltree_sphere", sphereUsage},
		{"voxeltree_sphere 1 2 3", sphereUsage},
		{"voxeltree_sphere 1 2 3 r", sphereUsage},
		{"voxeltree_sphere 1 2 3 -4", sphereUsage},
		{"voxeltree_sphere 1 2 3 inf", sphereUsage},
	};
	AddLocalPlayer(PLAYER_ORIGIN);
	for (const Case &c : cases)
		EXPECT_EQ(Run(c.m_pszLine), c.m_pszPrinted) << c.m_pszLine;
	// Looked at after all the cases, so a single refused line that still drew something would show
	// here.
	EXPECT_TRUE(Lines().empty());
}
