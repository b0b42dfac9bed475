// The client's small world mirrors: each class pairs with its server class by
// its table; the occluder switches the engine's occluder, the monitor is
// always drawn, the handle test prints what its handle resolves to, the
// distance-culled brush vanishes beyond its band and changes inside it only
// unseen, the area-portal window fades by distance, the NPC is an NPC and the
// detail controller is made by its map name.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientworld/c_ai_basenpc.h"
#include "cl_dll/clientworld/c_envdetailcontroller.h"
#include "cl_dll/clientworld/c_func_lod.h"
#include "cl_dll/clientworld/c_funcareaportalwindow.h"
#include "cl_dll/clientworld/c_funcmonitor.h"
#include "cl_dll/clientworld/c_funcoccluder.h"
#include "cl_dll/clientworld/c_handletest.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/stubviewrender.h"
#include "cl_dll/view/viewrenderconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/contents.h"
#include "interfaces/recvtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "support/convarnamed.h"
#include "support/fakeengineclient.h"
#include "support/nullrenderview.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace worldmirrorstest
{
// The brush draws the window asks for, with the blend set at each.
class CBrushDrawRecorder final : public CNullRenderView
{
public:
	struct Draw
	{
		int m_nModel;
		float m_flBlend;
		int m_nFlags;
	};
	// The renderer takes the blend as state set ahead of a draw, not as an argument. Keeping the
	// last value lets each recorded draw carry the blend that was in force.
	void SetBlend(float flBlend) override { m_flBlend = flBlend; }
	float GetBlend() override { return m_flBlend; }
	void DrawBrushModel(int, int nModelIndex, const Vector &, const QAngle &, int nFlags) override
	{
		m_Draws.push_back({nModelIndex, m_flBlend, nFlags});
	}
	// No test expects -1, so a draw made before any SetBlend would stand out.
	float m_flBlend = -1.0f;
	std::vector<Draw> m_Draws;
};

class WorldMirrorsTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// Every test starts from the same main view at the world origin. Those that depend on the
		// view's position set their own.
		SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), VIEW_ID_MAIN);
	}
	// The entities go while the fakes they may call still stand; then every
	// service and the current view are put back as they were.
	void TearDown() override
	{
		BaseEntityTest::TearDown();
		g_pEngineClient = m_pSavedEngineClient;
		g_pRenderView = m_pSavedRenderView;
		g_pViewRender = m_pSavedViewRender;
		SetCurrentView(m_vecSavedViewOrigin, m_angSavedViewAngles, m_nSavedViewId);
	}

	// These saved values are taken when the fixture is constructed, before SetUp changes the
	// current view and before a test installs its fakes. Moving them into SetUp after that change
	// would save the wrong view.
	IQEngineClient *m_pSavedEngineClient = g_pEngineClient;
	IQEngineRenderView *m_pSavedRenderView = g_pRenderView;
	IViewRender *m_pSavedViewRender = g_pViewRender;
	Vector m_vecSavedViewOrigin = CurrentViewOrigin();
	QAngle m_angSavedViewAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
	// The level-of-detail settings at their defaults, their old texts back after.
	CScopedConVar m_CovertTransitions{"r_DoCovertTransitions", "0"};
	CScopedConVar m_TransitionDist{"lod_TransitionDist", "800"};
	CScopedConVar m_LodEnable{"lod_Enable", "1"};
	// The fakes the tests install, alive until the entities are gone.
	testsupport::CFakeEngineClient m_Engine;
	CStubViewRender m_FrustumView;
	CBrushDrawRecorder m_BrushDraws;
};
} // namespace worldmirrorstest

using worldmirrorstest::WorldMirrorsTest;

TEST_F(WorldMirrorsTest, EachClassReceivesItsServersTable)
{
	struct Case
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		std::vector<const char *> m_Props;
	};
	// The properties are listed in table order. All but the detail controller's table begin with
	// "baseclass", the entry that brings in the parent's table; the detail controller receives
	// only its two distances.
	const Case cases[] = {
		{"CAI_BaseNPC",
		 "DT_AI_BaseNPC",
		 {"baseclass", "m_lifeState", "m_bPerformAvoidance", "m_bIsMoving", "m_bFadeCorpse", "m_iDeathPose",
		  "m_iDeathFrame"}},
		{"CFuncAreaPortalWindow",
		 "DT_FuncAreaPortalWindow",
		 {"baseclass", "m_flFadeStartDist", "m_flFadeDist", "m_flTranslucencyLimit", "m_iBackgroundModelIndex"}},
		{"CFunc_LOD", "DT_Func_LOD", {"baseclass", "m_fDisappearDist"}},
		{"CFuncMonitor", "DT_FuncMonitor", {"baseclass"}},
		{"CFuncOccluder", "DT_FuncOccluder", {"baseclass", "m_bActive", "m_nOccluderIndex"}},
		{"CHandleTest", "DT_HandleTest", {"baseclass", "m_Handle", "m_bSendHandle"}},
		{"CEnvDetailController", "DT_DetailController", {"m_flFadeStartDist", "m_flFadeEndDist"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszNetworkName);
		const ClientClassRegistration *pClass = FindClientClass(c.m_pszNetworkName);
		// The asserts stop the test before a missing class or table is dereferenced, and the count
		// is asserted so that the loop stays inside both lists.
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, c.m_pszTable);
		ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(c.m_Props.size()));
		for (size_t i = 0; i < c.m_Props.size(); ++i)
			EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, c.m_Props[i]);
	}
	// The class map is used in both directions: the map name gives the size of the class to
	// create, and the server's class name leads back to the map name.
	EXPECT_EQ(GetClassMap().GetClassSize("env_detail_controller"), static_cast<int>(sizeof(C_EnvDetailController)));
	EXPECT_STREQ(GetClassMap().Lookup("CEnvDetailController"), "env_detail_controller");
}

TEST_F(WorldMirrorsTest, TheOccluderSwitchesTheEnginesOccluderOnEveryUpdateAndDrawsNothing)
{
	g_pEngineClient = &m_Engine;
	auto *pOccluder = Networked<C_FuncOccluder>(4);
	pOccluder->m_nOccluderIndex = 3;
	pOccluder->m_bActive = true;
	// Both kinds of update, creation and later change, must pass the state on. The recorded pairs
	// of index and state are compared in order, so a missed or repeated switch fails.
	pOccluder->OnDataChanged(DATA_UPDATE_CREATED);
	pOccluder->m_bActive = false;
	pOccluder->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	const std::vector<std::pair<int, bool>> expected = {{3, true}, {3, false}};
	EXPECT_EQ(m_Engine.m_OccluderSwitches, expected);
	EXPECT_FALSE(pOccluder->ShouldDraw());
	EXPECT_EQ(pOccluder->DrawModel(0), 0);
	EXPECT_STREQ(pOccluder->GetClientClassName(), "C_FuncOccluder");

	auto *pMonitor = Networked<C_FuncMonitor>(5);
	// The effects bit is set so that the monitor's answer is shown not to depend on it.
	pMonitor->AddEffects(0x20);
	EXPECT_TRUE(pMonitor->ShouldDraw()) << "even hidden";
}

TEST_F(WorldMirrorsTest, TheHandleTestPrintsWhatItsHandleResolvesTo)
{
	auto *pTest = Networked<C_HandleTest>(6);
	// The target is entity 7 with serial 3. A handle resolves only when both match, so (7, 2)
	// names the right slot but an earlier serial and gives null.
	auto *pTarget = Networked<C_BaseEntity>(7, 3);
	struct Case
	{
		const char *m_pszWhat;
		CEntityHandleBase m_hHandle;
		bool m_bSend;
		C_BaseEntity *m_pResolved;
	};
	const Case cases[] = {
		{"handle -1", CEntityHandleBase(), false, nullptr},
		{"a live entity", pTarget->GetRefEHandle(), true, pTarget},
		{"a stale serial", CEntityHandleBase(7, 2), true, nullptr},
	};
	EXPECT_FALSE(pTest->m_Handle.IsValid()) << "-1 at construction";
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		pTest->m_Handle = c.m_hHandle;
		pTest->m_bSendHandle = c.m_bSend;
		// A new capture for each case holds only the text printed by that one update.
		testsupport::CSpewCapture spew;
		pTest->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		char expected[128];
		// The expected text goes through the same "%p" as the printed one, because the C library
		// decides how a pointer, and a null one above all, is written.
		std::snprintf(expected, sizeof(expected), "m_bSendHandle: %d, m_Handle.Get: 0x%p\n", c.m_bSend ? 1 : 0,
					  static_cast<void *>(c.m_pResolved));
		EXPECT_EQ(spew.Text(), expected);
	}
}

TEST_F(WorldMirrorsTest, TheLodBrushVanishesBeyondItsBandAndChangesInsideItOnlyUnseen)
{
	// With the view looking along x, a brush at 550 is in sight and one at -550 is behind the
	// viewer, at the same distance. That is how the steps tell seen from unseen.
	m_FrustumView.LookAlongX();
	g_pViewRender = &m_FrustumView;
	// The band then runs from 500, the disappear distance, to 600. The fixture's scoped variable
	// puts the old text back afterwards.
	lod_TransitionDist.SetValue(100);
	auto *pBrush = Networked<C_Func_LOD>(8);
	pBrush->m_fDisappearDist = 500.0f;
	EXPECT_FALSE(pBrush->m_bLastDrawn);
	// The range remembers the side the brush was last on: 1 beyond the band, 0 inside the
	// disappear distance. The band itself leaves it unchanged, and a new brush counts as coming
	// from beyond.
	EXPECT_EQ(pBrush->m_iLastRange, 1);
	// Set where the brush stands (its centre, with a render box of nothing).
	auto placeAt = [&](float x) { pBrush->SetAbsOrigin(Vector(x, 0, 0)); };

	struct Step
	{
		const char *m_pszWhat;
		float m_flX;
		int m_nCovert;
		bool m_bDrawn;
		int m_nRange;
	};
	// The steps are one continuous history: each starts from the drawn state and range left by the
	// one before, so they cannot be reordered. Inside the band the brush aims for the opposite of
	// the side it came from: hidden when coming from inside, drawn when coming from beyond. With
	// covert changes off it switches there only while unseen; with them on it switches at once.
	const Step steps[] = {
		{"starting beyond the band: hidden at once", 700.0f, 0, false, 1},
		{"into the band from beyond, seen: stays hidden", 550.0f, 0, false, 1},
		{"inside the disappear distance: drawn", 400.0f, 0, true, 0},
		{"into the band from inside, seen: stays drawn", 550.0f, 0, true, 0},
		{"into the band from inside, unseen: hidden", -550.0f, 0, false, 0},
		{"back inside: drawn", 100.0f, 0, true, 0},
		{"into the band with covert changes on: hidden at once", 550.0f, 1, false, 0},
		{"beyond: hidden", 650.0f, 1, false, 1},
		{"into the band from beyond, covert: drawn", 550.0f, 1, true, 1},
	};
	for (const Step &step : steps)
	{
		SCOPED_TRACE(step.m_pszWhat);
		placeAt(step.m_flX);
		r_DoCovertTransitions.SetValue(step.m_nCovert);
		EXPECT_EQ(pBrush->LODTest(), step.m_bDrawn);
		EXPECT_EQ(pBrush->m_bLastDrawn, step.m_bDrawn);
		EXPECT_EQ(pBrush->m_iLastRange, step.m_nRange);
	}
	lod_Enable.SetValue(0);
	// 5000 is far beyond the band's end at 600, where the brush would otherwise be hidden.
	placeAt(5000.0f);
	EXPECT_TRUE(pBrush->LODTest()) << "lod_Enable 0 draws everything";
}

TEST_F(WorldMirrorsTest, TheWindowFadesFromItsLimitToOpaqueAndDrawsItsBackgroundOpaque)
{
	worldmirrorstest::CBrushDrawRecorder &renderView = m_BrushDraws;
	g_pRenderView = &renderView;
	auto *pWindow = Networked<C_FuncAreaPortalWindow>(9);
	pWindow->m_flFadeStartDist = 100.0f;
	pWindow->m_flFadeDist = 300.0f;
	pWindow->m_flTranslucencyLimit = 0.2f;
	// The box reaches 1 unit to each side of the origin along x, and the distance is measured to
	// its face. This is why the view positions below end in 1: -201 is 200 units away.
	pWindow->CollisionProp()->SetCollisionBounds(Vector(-1, -50, -50), Vector(1, 50, 50));
	struct Case
	{
		float m_flViewX;
		float m_flAlpha;
	};
	// At 200 units the fade is (200 - 100) / (300 - 100) = 0.5 of the way from the limit of 0.2 to
	// 1, so 0.2 + 0.5 * 0.8 = 0.6. Outside the fade distances the value stays at its nearer end.
	const Case cases[] = {
		{-51.0f, 0.2f}, // nearer than the fade start: the limit
		{-101.0f, 0.2f},
		{-201.0f, 0.6f},
		{-301.0f, 1.0f},
		{-1001.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		SetCurrentView(Vector(c.m_flViewX, 0, 0), QAngle(0, 0, 0), VIEW_ID_MAIN);
		EXPECT_FLOAT_EQ(pWindow->ComputeTranslucency(), c.m_flAlpha) << c.m_flViewX;
	}
	EXPECT_TRUE(pWindow->IsTransparent());
	EXPECT_FALSE(pWindow->ShouldReceiveProjectedTextures(0));
	// The entity's own blend stays at full. The fade by distance is applied as the render view's
	// blend while drawing, as the recorded draws show.
	pWindow->ComputeFxBlend();
	EXPECT_EQ(pWindow->GetFxBlend(), 255);

	// Not drawn before it is ready, nor without a brush model.
	pWindow->SetModelIndex(baseentitytest::kWorldModel);
	pWindow->m_iBackgroundModelIndex = baseentitytest::kWorldModel;
	// Only one condition fails at a time: first a brush model that is not ready, then a ready
	// window with a studio model. Both give 0 and record no draw.
	pWindow->m_bDrawReady = false;
	EXPECT_EQ(pWindow->DrawModel(0), 0);
	pWindow->m_bDrawReady = true;
	pWindow->SetModelIndex(baseentitytest::kStudioModel);
	EXPECT_EQ(pWindow->DrawModel(0), 0);
	EXPECT_TRUE(renderView.m_Draws.empty());
	pWindow->SetModelIndex(baseentitytest::kWorldModel);
	SetCurrentView(Vector(-201.0f, 0, 0), QAngle(0, 0, 0), VIEW_ID_MAIN);
	// The window sits at its 0.6 distance. Of the two flag bits passed in, only the high one
	// reaches the brush draws; the low one is dropped.
	EXPECT_EQ(pWindow->DrawModel(static_cast<int>(0x80000001u)), 1);
	ASSERT_EQ(renderView.m_Draws.size(), 2u);
	// The window itself is drawn first with the faded blend, then the background with a blend of
	// 1. Both use the same model index here, so the blend is what tells them apart.
	EXPECT_FLOAT_EQ(renderView.m_Draws[0].m_flBlend, 0.6f);
	EXPECT_EQ(renderView.m_Draws[0].m_nFlags, static_cast<int>(0x80000000u));
	EXPECT_FLOAT_EQ(renderView.m_Draws[1].m_flBlend, 1.0f);
	EXPECT_EQ(renderView.m_Draws[1].m_nFlags, static_cast<int>(0x80000000u));
	// A background that is no brush model is left out.
	pWindow->m_iBackgroundModelIndex = baseentitytest::kSpriteModel;
	// Clearing the record makes the count below cover this one draw. The window alone is still
	// drawn, and the call still reports success.
	renderView.m_Draws.clear();
	EXPECT_EQ(pWindow->DrawModel(0), 1);
	EXPECT_EQ(renderView.m_Draws.size(), 1u);
}

TEST_F(WorldMirrorsTest, TheNpcIsAnNpcWhoseRagdollLeavesOutTheMonsterClips)
{
	auto *pNpc = Networked<C_AI_BaseNPC>(10);
	EXPECT_TRUE(pNpc->IsNPC());
	// The pointer must be the object itself, so that code holding a base entity can reach the NPC
	// without a cast of its own.
	EXPECT_EQ(pNpc->MyNPCPointer(), pNpc);
	// The mask is compared as a plain number, so a change in the constants that make it up shows
	// here.
	EXPECT_EQ(pNpc->PhysicsSolidMaskForEntity(), 0x0202400Bu);
	EXPECT_FALSE(pNpc->ShouldFadeCorpse());
	// The answer follows this received field directly: false on a new NPC, true as soon as the
	// field is set.
	pNpc->m_bFadeCorpse = true;
	EXPECT_TRUE(pNpc->ShouldFadeCorpse());
	EXPECT_STREQ(pNpc->GetClientClassName(), "C_AI_BaseNPC");
}
