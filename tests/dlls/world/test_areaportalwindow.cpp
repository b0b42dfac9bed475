// Area portals seen by viewers behind them, and the window that closes beyond
// its fade distance: a viewer up to 80 units behind a portal's plane still
// sees through; a window closes for a viewer more than its fade distance and
// 10 units from its box (the distance scaled by the view's factor), takes its
// background brush's model index and hides it, and borrows its target's brush.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/world/areaportal.h"
#include "dlls/world/areaportalwindow.h"
#include "engine/services/engineserver.h"

#include <gtest/gtest.h>

namespace
{
// The engine with one plane for every portal: x = 0, facing +x.
class CPlaneEngineServer : public CEngineServer
{
public:
	bool GetAreaPortalPlane(const Vector &, int, Vector &vecNormal, float &flDistance) override
	{
		vecNormal = Vector(1.0f, 0.0f, 0.0f);
		flDistance = 0.0f;
		return true;
	}
};

class AreaPortalViewerTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		m_pSavedEngine = g_pEngineServer;
	}
	void TearDown() override
	{
		g_pEngineServer = m_pSavedEngine;
		WorldTest::TearDown();
	}
	CFuncAreaPortalWindow *Window(Keys extra = {})
	{
		return Spawn<CFuncAreaPortalWindow>("func_areaportalwindow",
											{{"model", "*1"}, {"portalnumber", "3"}, {"FadeDist", "512"}}, extra);
	}

	IQEngineServer *m_pSavedEngine = nullptr;
};
} // namespace

TEST_F(AreaPortalViewerTest, AViewerUpTo80UnitsBehindThePlaneStillSeesThrough)
{
	auto *pDoorway = Spawn<CAreaPortal>("func_areaportal", {{"portalnumber", "2"}});
	CFuncAreaPortalWindow *pWindow = Window({{"FadeDist", "100000"}});
	CPlaneEngineServer planes;
	g_pEngineServer = &planes;
	const struct
	{
		float m_flX;
		bool m_bSees;
	} cases[] = {{100.0f, true}, {-79.0f, true}, {-81.0f, false}, {-500.0f, false}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_flX);
		const Vector viewer(c.m_flX, 0.0f, 0.0f);
		EXPECT_EQ(pDoorway->UpdatePortalForViewer(viewer, 1.0f), c.m_bSees);
		EXPECT_EQ(planes.AreaPortalState(2), c.m_bSees ? 1 : 0);
		EXPECT_EQ(pWindow->UpdatePortalForViewer(viewer, 1.0f), c.m_bSees);
		EXPECT_EQ(planes.AreaPortalState(3), c.m_bSees ? 1 : 0);
	}
	pDoorway->AcceptInput("Close", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pDoorway->UpdatePortalForViewer(Vector(100.0f, 0.0f, 0.0f), 1.0f)) << "in front, its own state";
	EXPECT_EQ(planes.AreaPortalState(2), 0);
}

TEST_F(AreaPortalViewerTest, AWindowClosesBeyondItsFadeDistanceAndTen)
{
	CFuncAreaPortalWindow *pWindow = Window();
	EXPECT_EQ(EngineServer().AreaPortalState(3), 1) << "open when spawned";
	// The slab's box reaches x = 32; the engine has no plane for it here.
	const struct
	{
		float m_flDistance;
		float m_flFactor;
		bool m_bOpen;
	} cases[] = {{0.0f, 1.0f, true},	{512.0f, 1.0f, true}, {521.0f, 1.0f, true},
				 {523.0f, 1.0f, false}, {262.0f, 2.0f, false}, {260.0f, 2.0f, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flDistance << " units, factor " << c.m_flFactor);
		const Vector viewer(32.0f + c.m_flDistance, 0.0f, 0.0f);
		EXPECT_EQ(pWindow->UpdatePortalForViewer(viewer, c.m_flFactor), c.m_bOpen);
		EXPECT_EQ(EngineServer().AreaPortalState(3), c.m_bOpen ? 1 : 0);
	}
	EXPECT_NEAR(pWindow->DistanceTo(Vector(35.0f, 36.0f, 4.0f)), 5.0f, 1e-4f) << "beside a corner of the box";
}

TEST_F(AreaPortalViewerTest, AWindowTakesItsBackgroundAndItsTargetsBrushAndHidesThem)
{
	CBaseEntity *pBackground = Spawn<CBaseEntity>("func_wall", {{"targetname", "backdrop"}, {"model", "*2"}});
	CBaseEntity *pFrame =
		Spawn<CBaseEntity>("func_wall", {{"targetname", "frame"}, {"model", "*1"}, {"origin", "40 0 0"}});
	ASSERT_NE(pBackground, nullptr);
	ASSERT_NE(pFrame, nullptr);
	CFuncAreaPortalWindow *pWindow = Spawn<CFuncAreaPortalWindow>(
		"func_areaportalwindow", {{"portalnumber", "4"}, {"BackgroundBModel", "backdrop"}, {"target", "frame"}});
	pWindow->Activate();
	EXPECT_EQ(pWindow->m_iBackgroundModelIndex, pBackground->GetModelIndex());
	EXPECT_TRUE(pBackground->IsEffectActive(EF_HIDDEN));
	EXPECT_STREQ(STRING(pWindow->GetModelName()), "*1");
	EXPECT_EQ(pWindow->GetAbsOrigin(), Vector(40, 0, 0));
	EXPECT_TRUE(pFrame->IsEffectActive(EF_HIDDEN));
}

TEST_F(AreaPortalViewerTest, AnUnnumberedWindowNeverTouchesTheEngine)
{
	CFuncAreaPortalWindow *pWindow = Window({{"portalnumber", "-1"}});
	EXPECT_FALSE(pWindow->UpdatePortalForViewer(Vector(0, 0, 0), 1.0f));
	EXPECT_EQ(EngineServer().AreaPortalState(-1), -1);
}
