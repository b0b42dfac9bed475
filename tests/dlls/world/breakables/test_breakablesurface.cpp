// Breakable glass and tiles: the panel grid laid over the drawn quad, blasts,
// bullets, touching bodies and the "Shatter" input, the panels' network bits,
// sagging, rejected surfaces, and the falling pane.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/tempentcapture.h"
#include "dlls/world/breakables/breakablesurface.h"
#include "dlls/world/breakables/windowpane.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// Window() spawns the pane, Blast() hits it from behind, and the two counters read the outcome
// from both ends: the shatter messages sent and the panels marked broken.
class BreakableSurfaceTest : public WorldTest
{
protected:
	// A window across the y axis, facing +x, width wide and height high.
	CBreakableSurface *Window(float width, float height, Keys extra = {})
	{
		// The corners are centred on the origin at x = 0, so a 64 x 48 window runs from -32 to 32
		// in y and from -24 to 24 in z. The key list is given pointers into these strings, which
		// must outlive the spawn.
		const std::string left = std::to_string(-width / 2.0f);
		const std::string right = std::to_string(width / 2.0f);
		const std::string low = std::to_string(-height / 2.0f);
		const std::string high = std::to_string(height / 2.0f);
		m_Corners[0] = "0 " + left + " " + low;
		m_Corners[1] = "0 " + right + " " + low;
		m_Corners[2] = "0 " + left + " " + high;
		m_Corners[3] = "0 " + right + " " + high;
		return Spawn<CBreakableSurface>("func_breakable_surf",
										{{"model", "*1"},
										 {"material", "0"},
										 {"health", "1"},
										 {"lowerleft", m_Corners[0].c_str()},
										 {"lowerright", m_Corners[1].c_str()},
										 {"upperleft", m_Corners[2].c_str()},
										 {"upperright", m_Corners[3].c_str()}},
										extra);
	}
	static int Shatters(const CTempEntCapture &capture)
	{
		int count = 0;
		for (const TempEntRecord_t &record : capture.Records())
			count += record.m_Table == "DT_TEShatterSurface" ? 1 : 0;
		return count;
	}
	// Asks the panels one by one and does not rely on m_nNumBrokenPanes, which a test here
	// overwrites.
	static int BrokenPanels(const CBreakableSurface &surface)
	{
		int count = 0;
		for (int w = 0; w < surface.m_nNumWide; ++w)
		{
			for (int h = 0; h < surface.m_nNumHigh; ++h)
				count += surface.IsPanelBroken(w, h) ? 1 : 0;
		}
		return count;
	}
	static void Blast(CBreakableSurface *pSurface)
	{
		traceresult_t trace{};
		trace.m_vecStartPos = Vector(-32.0f, 0.0f, 0.0f);
		trace.m_vecEndPos = Vector(0.0f, 0.0f, 0.0f);
		pSurface->TraceAttack(CTakeDamageInfo(pSurface, pSurface, 50.0f, DMG_BLAST), Vector(1.0f, 0.0f, 0.0f),
							  &trace);
	}

	std::string m_Corners[4];
};
} // namespace

TEST_F(BreakableSurfaceTest, TheFirstBreakLaysAGridOfTwelveUnitPanels)
{
	struct Case
	{
		float width;
		float height;
		int wide;
		int high;
		float panelWidth;
		float panelHeight;
	};
	// The count is the side divided by 12, cut to a whole number and held between 1 and 16; the
	// panels then share the side equally. 64 / 12 gives 5 panels of 12.8, while 240 / 12 gives 20,
	// held to 16 panels of 15.
	constexpr Case cases[] = {
		{64.0f, 48.0f, 5, 4, 12.8f, 12.0f},
		{240.0f, 24.0f, 16, 2, 15.0f, 12.0f},
		{12.0f, 400.0f, 1, 16, 12.0f, 25.0f},
		// A side shorter than one panel still gets one.
		{6.0f, 48.0f, 1, 4, 6.0f, 12.0f},
	};
	for (const Case &c : cases)
	{
		CBreakableSurface *pWindow = Window(c.width, c.height);
		ASSERT_NE(pWindow, nullptr);
		EXPECT_FALSE(pWindow->m_bIsBroken);
		// The grid is not laid until the first break, so its sizes are checked after this input.
		// The third number is the radius.
		Fire(pWindow, "Shatter", "0.5 0.5 0");
		ASSERT_TRUE(pWindow->m_bIsBroken);
		EXPECT_EQ(pWindow->m_nNumWide, c.wide) << c.width << " x " << c.height;
		EXPECT_EQ(pWindow->m_nNumHigh, c.high) << c.width << " x " << c.height;
		EXPECT_FLOAT_EQ(pWindow->m_flPanelWidth, c.panelWidth);
		EXPECT_FLOAT_EQ(pWindow->m_flPanelHeight, c.panelHeight);
		EXPECT_LE(BrokenPanels(*pWindow), 1) << "a shatter of radius 0 breaks at most the panel it names";
		EXPECT_TRUE(pWindow->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	}
}

TEST_F(BreakableSurfaceTest, ARestoredGridIsCutToSixteenPanelsASide)
{
	CBreakableSurface *pWindow = Window(64.0f, 48.0f);
	// Counts outside the range are pulled to its nearer end: 100 becomes 16 and -3 becomes 0.
	pWindow->m_nNumWide = 100;
	pWindow->m_nNumHigh = -3;
	pWindow->OnRestore();
	EXPECT_EQ(pWindow->m_nNumWide, CBreakableSurface::MAX_NUM_PANELS);
	EXPECT_EQ(pWindow->m_nNumHigh, 0);
}

// A damaged save may hold any broken count; a blast then takes the window as
// the grid and its panels say, one shatter while less than a tenth is broken.
TEST_F(BreakableSurfaceTest, ARestoredBrokenCountIsHeldWithinTheGrid)
{
	struct Case
	{
		int saved;
		int restored;
		int shatters;
	};
	// The 5 x 4 grid has 20 panels. A count of 1 is below a tenth, so one shatter covers the
	// window; 2 is exactly a tenth, so the five columns send one each. INT_MAX is held to 20,
	// which counts as wholly broken and sends nothing.
	const Case cases[] = {
		{-300000000, 0, 1}, {INT_MIN, 0, 1}, {-1, 0, 1}, {1, 1, 1}, {2, 2, 5}, {INT_MAX, 20, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		CBreakableSurface *pWindow = Window(64.0f, 48.0f);
		ASSERT_NE(pWindow, nullptr);
		pWindow->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
		pWindow->m_nNumBrokenPanes = c.saved;
		pWindow->OnRestore();
		EXPECT_EQ(pWindow->m_nNumBrokenPanes, c.restored);
		CTempEntCapture capture;
		Blast(pWindow);
		EXPECT_EQ(Shatters(capture), c.shatters);
	}
}

TEST_F(BreakableSurfaceTest, TheGridStartsAtTheLowerCornerOnTheRight)
{
	CBreakableSurface *pWindow = Window(64.0f, 48.0f);
	ASSERT_NE(pWindow, nullptr);
	pWindow->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
	float u;
	float v;
	// One unit up keeps the point clear of the lower edge of row 3, where rounding could cut v
	// down to 2. At the centre u is 32 / 12.8 = 2.5 and v is 24 / 12 = 2.
	pWindow->PanelCoordinates(pWindow->PanelPosition(2, 3) + Vector(0.0f, 0.0f, 1.0f), u, v);
	EXPECT_EQ(static_cast<int>(u), 2);
	EXPECT_EQ(static_cast<int>(v), 3);
	pWindow->PanelCoordinates(Vector(0.0f, 0.0f, 0.0f), u, v);
	EXPECT_NEAR(u, 2.5f, 1e-3f);
	EXPECT_NEAR(v, 2.0f, 1e-3f);
}

TEST_F(BreakableSurfaceTest, ABlastSendsOneShatterForAWholeWindowOrOnePerIntactColumnRun)
{
	{
		CTempEntCapture capture;
		CBreakableSurface *pWindow = Window(64.0f, 48.0f);
		ASSERT_NE(pWindow, nullptr);
		Blast(pWindow);
		EXPECT_EQ(Shatters(capture), 1) << "below a tenth broken";
		EXPECT_EQ(BrokenPanels(*pWindow), 20);
	}
	{
		CBreakableSurface *pWindow = Window(64.0f, 48.0f);
		ASSERT_NE(pWindow, nullptr);
		// The grid is laid first, as BreakPane works on its panels. Two of 20 broken is no longer
		// below a tenth, so the blast goes column by column.
		pWindow->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
		pWindow->BreakPane(0, 1);
		pWindow->BreakPane(3, 0);
		CTempEntCapture capture;
		Blast(pWindow);
		// Column 0 has two runs, column 3 one of three, the others one each.
		EXPECT_EQ(Shatters(capture), 6);
		EXPECT_EQ(BrokenPanels(*pWindow), 20);
	}
}

TEST_F(BreakableSurfaceTest, TheFirstBulletConvertsTheWindowAndShattersThePanelAndItsNeighbourNearAnEdge)
{
	CBreakableSurface *pWindow = Window(64.0f, 48.0f);
	ASSERT_NE(pWindow, nullptr);
	// Into the outer fifth of panel (2, 0) (u 2.9, v 0.5), on the side of panel (3, 0).
	const Vector point(0.0f, -32.0f + 2.9f * 12.8f, -24.0f + 6.0f);
	traceresult_t trace{};
	trace.m_vecStartPos = point - Vector(16.0f, 0.0f, 0.0f);
	trace.m_vecEndPos = point;
	// The side the shot met faces back along it.
	trace.m_Plane.m_vecNormal = Vector(-1.0f, 0.0f, 0.0f);
	CTempEntCapture capture;
	// One shot has to lay the grid and break panels in it. u 2.9 is a tenth of a panel from (3, 0)
	// and far from (1, 0), which stays whole.
	pWindow->TraceAttack(CTakeDamageInfo(pWindow, pWindow, 10.0f, DMG_BULLET), Vector(1.0f, 0.0f, 0.0f), &trace);
	ASSERT_TRUE(pWindow->m_bIsBroken);
	float u;
	float v;
	pWindow->PanelCoordinates(point, u, v);
	EXPECT_NEAR(u, 2.9f, 1e-3f);
	EXPECT_NEAR(v, 0.5f, 1e-3f);
	EXPECT_TRUE(pWindow->IsPanelBroken(2, 0));
	EXPECT_TRUE(pWindow->IsPanelBroken(3, 0));
	EXPECT_FALSE(pWindow->IsPanelBroken(1, 0));
	ASSERT_FALSE(capture.Effects().empty());
	EXPECT_EQ(capture.Effects().front().m_strName, "GlassImpact");
	EXPECT_EQ(capture.Effects().front().m_data.m_vOrigin, point);
	EXPECT_EQ(capture.Effects().front().m_data.m_vNormal, Vector(-1.0f, 0.0f, 0.0f)) << "the face the shot met";
}

TEST_F(BreakableSurfaceTest, EachPanelHasItsNetworkBitRowByRow)
{
	CBreakableSurface *pWindow = Window(64.0f, 48.0f);
	ASSERT_NE(pWindow, nullptr);
	pWindow->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
	pWindow->BreakPane(3, 2);
	// A set bit means an intact panel, at index w + h * m_nNumWide, so (3, 2) is bit 13. The
	// support array runs the other way, w * 16 + h with a fixed stride, and holds -1 for a broken
	// panel.
	EXPECT_FALSE(pWindow->m_RawPanelBitVec[3 + 2 * 5]);
	EXPECT_TRUE(pWindow->m_RawPanelBitVec[2 + 3 * 5]);
	EXPECT_FLOAT_EQ(pWindow->m_flSupport[3 * 16 + 2], -1.0f);
	// Taken as plain indexes these would hit real panels: (5, 0) shares its bit index with (0, 1),
	// and (-1, 2) with (4, 1). A place outside the grid reads as broken yet adds nothing to the
	// count.
	pWindow->BreakPane(5, 0);
	pWindow->BreakPane(-1, 2);
	EXPECT_EQ(pWindow->m_nNumBrokenPanes, 1) << "panels outside the grid are ignored";
	EXPECT_TRUE(pWindow->IsPanelBroken(5, 0));
}

TEST_F(BreakableSurfaceTest, APanelHeldAllRoundKeepsItsSupportAndALoosePanelFalls)
{
	for (const char *pszFragility : {"0", "100"})
	{
		CBreakableSurface *pWindow = Window(64.0f, 48.0f, {{"fragility", pszFragility}});
		ASSERT_NE(pWindow, nullptr);
		pWindow->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
		// Read while the neighbours are whole. The loop then breaks the other 19 panels, so
		// nothing holds (2, 1) and the fragility decides: 0 keeps it, 100 drops it with one
		// shatter.
		EXPECT_NEAR(pWindow->NeighbourSupport(2, 1), 6.76f, 1e-4f);
		for (int w = 0; w < 5; ++w)
		{
			for (int h = 0; h < 4; ++h)
			{
				if (w != 2 || h != 1)
					pWindow->BreakPane(w, h);
			}
		}
		CTempEntCapture capture;
		pWindow->BreakThink();
		const bool falls = std::string(pszFragility) == "100";
		EXPECT_EQ(pWindow->IsPanelBroken(2, 1), falls) << "fragility " << pszFragility;
		EXPECT_EQ(Shatters(capture), falls ? 1 : 0) << "fragility " << pszFragility;
	}
}

TEST_F(BreakableSurfaceTest, TilesIgnoreSlowBodiesAndNeverSag)
{
	CBreakableSurface *pTiles = Window(64.0f, 48.0f, {{"surfacetype", "1"}});
	CBaseEntity *pBody = Spawn<CBaseEntity>("info_landmark", {});
	ASSERT_TRUE(pTiles && pBody);
	pBody->SetAbsVelocity(Vector(400.0f, 0.0f, 0.0f));
	pTiles->SurfaceTouch(pBody);
	EXPECT_FALSE(pTiles->m_bIsBroken);

	// With the row at h = 0 gone, the 15 panels above have nothing below them, yet BreakThink
	// leaves the count at 5.
	pTiles->ConvertToPanels(nullptr, Vector(0.0f, 0.0f, 0.0f));
	for (int w = 0; w < 5; ++w)
		pTiles->BreakPane(w, 0);
	pTiles->BreakThink();
	EXPECT_EQ(BrokenPanels(*pTiles), 5);
}

TEST_F(BreakableSurfaceTest, ASurfaceTheBuildToolsFlaggedIsRejected)
{
	for (const char *pszError : {"1", "2"})
	{
		// Spawn still returns the entity, so a rejection shows as a mark for deletion and not as
		// null.
		CBreakableSurface *pWindow = Window(64.0f, 48.0f, {{"error", pszError}});
		ASSERT_NE(pWindow, nullptr);
		EXPECT_TRUE(pWindow->IsMarkedForDeletion()) << "error " << pszError;
	}
	CBreakableSurface *pGood = Window(64.0f, 48.0f);
	ASSERT_NE(pGood, nullptr);
	EXPECT_FALSE(pGood->IsMarkedForDeletion());
}

TEST_F(BreakableSurfaceTest, DamageOnlyConvertsAndNeverHurts)
{
	CBreakableSurface *pWindow = Window(64.0f, 48.0f);
	ASSERT_NE(pWindow, nullptr);
	// A bullet sent straight to OnTakeDamage changes nothing, as its work is done through
	// TraceAttack. A blast lays the grid here but breaks no panel.
	EXPECT_EQ(pWindow->OnTakeDamage(CTakeDamageInfo(pWindow, pWindow, 50.0f, DMG_BULLET)), 0);
	EXPECT_FALSE(pWindow->m_bIsBroken);
	EXPECT_EQ(pWindow->OnTakeDamage(CTakeDamageInfo(pWindow, pWindow, 50.0f, DMG_BLAST)), 0);
	EXPECT_TRUE(pWindow->m_bIsBroken);
	EXPECT_EQ(BrokenPanels(*pWindow), 0);
}

TEST_F(BreakableSurfaceTest, AFallingPaneShattersOnTheFirstThingItMeets)
{
	CWindowPane *pPane = CreateWindowPane(Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 90.0f, 0.0f));
	ASSERT_NE(pPane, nullptr);
	EXPECT_NE(pPane->m_pfnTouch, nullptr);
	EXPECT_GE(pPane->m_nBody, 0);
	EXPECT_LE(pPane->m_nBody, 2);
	CWindowPane *pOther = CreateWindowPane(Vector(0.0f, 0.0f, 32.0f), QAngle(0.0f, 0.0f, 0.0f));
	ASSERT_NE(pOther, nullptr);
	pPane->PaneTouch(pOther);
	EXPECT_FALSE(pPane->IsMarkedForDeletion()) << "panes pass through each other";

	CTempEntCapture capture;
	CBaseEntity *pFloor = Spawn<CBaseEntity>("info_landmark", {});
	ASSERT_NE(pFloor, nullptr);
	// An entity that is no pane is enough to shatter it; the landmark just plays the floor.
	pPane->PaneTouch(pFloor);
	EXPECT_TRUE(pPane->IsMarkedForDeletion());
	EXPECT_EQ(Shatters(capture), 1);
}
