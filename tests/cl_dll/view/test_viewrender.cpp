// The view renderer's part in the local player's view: each frame's view is
// set up from the local player at render start and handed to the engine,
// whose world list is drawn from its eye before the renderables draw
// themselves and the engine's own drawing (the view models) comes after the
// scene; the local player is left out of the view from its own eyes; extra
// visibility origins past the store's room are left out; "mat_stub" puts the
// stub material system in for the 3-D part of the frame; and the pitch drift
// brings the player's pitch back to the ideal one, faster and faster.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/view/materialstubscope.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "support/nullrenderview.h"

#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// The frame's calls in order, the render view's and the renderables'.
using CallLog_t = std::vector<std::string>;

// Keeps the views it is given and logs its calls.
class CViewKeepingRenderView final : public CNullRenderView
{
public:
	void SetMainView(const ViewSetup &view) override
	{
		m_Views.push_back(view);
		m_Log.emplace_back("SetMainView");
	}
	void DrawWorld(const Vector &origin, const QAngle &angles) override
	{
		m_WorldOrigins.push_back(origin);
		m_WorldAngles.push_back(angles);
		m_Log.emplace_back("DrawWorld");
	}
	void SetupView3D(const ViewSetup &view, int, ViewFrustum_t &) override
	{
		m_Views3D.push_back(view);
		m_Log.emplace_back("SetupView3D");
	}
	void ComputeVisibility(bool, int nOrigins, const Vector *pOrigins) override
	{
		m_VisOrigins.emplace_back(pOrigins, pOrigins + nOrigins);
	}
	bool IsSkyVisibleFrom(const Vector &) override { return true; }
	IQWorldList *CreateWorldList() override { return reinterpret_cast<IQWorldList *>(&m_nWorldList); }
	// The level's one leaf is seen.
	void BuildWorldList(IQWorldList *, WorldListLeaves_t &leaves, bool, int) override
	{
		leaves.m_nLeafCount = 1;
		leaves.m_pLeaves = &m_nLeaf;
		leaves.m_pWaterIds = &m_nWaterId;
	}
	void DrawWorldList(IQWorldList *, int, float) override { m_Log.emplace_back("DrawWorldList"); }

	int m_nWorldList = 0;
	int m_nLeaf = 0;
	int m_nWaterId = -1;
	std::vector<ViewSetup> m_Views;
	std::vector<ViewSetup> m_Views3D;
	std::vector<std::vector<Vector>> m_VisOrigins;
	std::vector<Vector> m_WorldOrigins;
	std::vector<QAngle> m_WorldAngles;
	CallLog_t m_Log;
};

// An entity that is always drawn, logs each draw and notes the client's
// material system while it draws.
class C_LoggedDraw : public C_BaseEntity
{
public:
	bool ShouldDraw() override { return true; }
	int DrawModel(int) override
	{
		if (m_pLog)
			m_pLog->emplace_back("DrawModel");
		m_pDrawnWith = g_pMaterialSystem;
		return 1;
	}

	CallLog_t *m_pLog = nullptr;
	IQMaterialSystem *m_pDrawnWith = nullptr;
};

// A player that logs each draw.
class C_LoggedPlayer : public C_BasePlayer
{
public:
	int DrawModel(int) override
	{
		if (m_pLog)
			m_pLog->emplace_back("player DrawModel");
		return 1;
	}

	CallLog_t *m_pLog = nullptr;
};

// A material system that finds nothing.
class CEmptyMaterialSystem : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return nullptr; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
};

// A stub that keeps each real material system it is told of.
class CTellingStub final : public IQMaterialSystemStub
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return nullptr; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void SetRealMaterialSystem(IQMaterialSystem *pMaterialSystem) override { m_Told.push_back(pMaterialSystem); }

	std::vector<IQMaterialSystem *> m_Told;
};

// A level of one leaf holding everything.
class COneLeafQuery final : public IQLevelLeafQuery
{
public:
	int LeafCount() override { return 1; }
	int LeafOfPoint(const Vector &) override { return 0; }
	int ListLeavesInBox(const Vector &, const Vector &, int *pLeaves, int nMax) override { return OneLeaf(pLeaves, nMax); }
	int ListLeavesInSphere(const Vector &, float, int *pLeaves, int nMax) override { return OneLeaf(pLeaves, nMax); }
	int ListLeavesAlongBox(const Vector &, const Vector &, const Vector &, const Vector &, int *pLeaves,
						   int nMax) override
	{
		return OneLeaf(pLeaves, nMax);
	}

private:
	static int OneLeaf(int *pLeaves, int nMax)
	{
		if (nMax < 1)
			return 0;
		pLeaves[0] = 0;
		return 1;
	}
};

class ViewRenderTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		m_pSavedRenderView = g_pRenderView;
		g_pRenderView = &m_RenderView;
		m_EngineClient.m_pLeafQuery = &m_Leaves;
		m_EngineClient.m_AfterScene = [this] { m_RenderView.m_Log.emplace_back("DrawAfterScene"); };
		ClientLeafSystem().LevelInitPreEntity();
	}
	void TearDown() override
	{
		ViewRender().LevelInit();
		g_pRenderView = m_pSavedRenderView;
		ClientSimTest::TearDown();
	}

	// A frame: the view set up at render start, the renderables placed in
	// their leaves, the frame drawn.
	static void RenderFrame()
	{
		ViewRender().OnRenderStart();
		ClientLeafSystem().PreRender();
		ViewRender().Render(vrect_t{0, 0, 640, 480});
	}

	COneLeafQuery m_Leaves;
	CViewKeepingRenderView m_RenderView;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
};

TEST_F(ViewRenderTest, EachFrameHandsTheLocalPlayersViewToTheEngine)
{
	RenderFrame();
	EXPECT_FALSE(ViewRender().HasCurrentView()) << "no local player, no view of its own";

	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->pl.v_angle = QAngle(5.0f, 90.0f, 0.0f);
	pPlayer->m_Local.m_iFOV = 60;
	m_RenderView.m_Views.clear();
	m_RenderView.m_Views3D.clear();
	RenderFrame();
	EXPECT_TRUE(ViewRender().HasCurrentView());
	ASSERT_EQ(m_RenderView.m_Views.size(), 1u) << "the frame's main view, once";
	ASSERT_FALSE(m_RenderView.m_Views3D.empty());
	for (const ViewSetup *pView : {&m_RenderView.m_Views.back(), &m_RenderView.m_Views3D.back()})
	{
		EXPECT_EQ(pView->origin, Vector(10.0f, 20.0f, 94.0f));
		EXPECT_EQ(pView->angles, QAngle(5.0f, 90.0f, 0.0f));
		EXPECT_NEAR(pView->fov, 60.0f, 1e-4f) << "a 4:3 screen keeps it";
		EXPECT_EQ(pView->width, 640);
	}
	EXPECT_EQ(MainViewOrigin(), Vector(10.0f, 20.0f, 94.0f));
}

TEST_F(ViewRenderTest, TheWorldIsDrawnFromTheViewsEyeBeforeTheRenderablesAndTheEngineDrawsLast)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetLocalOrigin(Vector(-40.0f, 8.0f, 1.0f));
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->pl.v_angle = QAngle(-10.0f, 45.0f, 0.0f);
	auto *pProp = Networked<C_LoggedDraw>(5);
	pProp->m_pLog = &m_RenderView.m_Log;
	const ClientRenderHandle_t handle = ClientLeafSystem().AddRenderable(pProp, RENDER_GROUP_OPAQUE_ENTITY);

	RenderFrame();
	ClientLeafSystem().RemoveRenderable(handle);
	pProp->Release();
	EXPECT_EQ(m_RenderView.m_Log,
			  (CallLog_t{"SetMainView", "SetupView3D", "DrawWorldList", "DrawModel", "DrawAfterScene"}));
	ASSERT_EQ(m_RenderView.m_Views3D.size(), 1u);
	EXPECT_EQ(m_RenderView.m_Views3D[0].origin, Vector(-40.0f, 8.0f, 65.0f));
	EXPECT_EQ(m_RenderView.m_Views3D[0].angles, QAngle(-10.0f, 45.0f, 0.0f));
}

TEST_F(ViewRenderTest, TheLocalPlayerIsLeftOutOfTheViewFromItsEyesAndOtherPlayersAreDrawn)
{
	auto *pLocal = Networked<C_LoggedPlayer>(m_EngineClient.m_nLocalPlayer);
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	auto *pOther = Networked<C_LoggedPlayer>(m_EngineClient.m_nLocalPlayer + 1);
	pLocal->m_pLog = &m_RenderView.m_Log;
	pOther->m_pLog = &m_RenderView.m_Log;
	const ClientRenderHandle_t localHandle = ClientLeafSystem().AddRenderable(pLocal, RENDER_GROUP_OPAQUE_ENTITY);
	const ClientRenderHandle_t otherHandle = ClientLeafSystem().AddRenderable(pOther, RENDER_GROUP_OPAQUE_ENTITY);

	RenderFrame();
	ClientLeafSystem().RemoveRenderable(localHandle);
	ClientLeafSystem().RemoveRenderable(otherHandle);
	pOther->Release();
	EXPECT_EQ(m_RenderView.m_Log,
			  (CallLog_t{"SetMainView", "SetupView3D", "DrawWorldList", "player DrawModel", "DrawAfterScene"}));
}

TEST_F(ViewRenderTest, ExtraVisibilityOriginsPastTheStoresRoomAreLeftOut)
{
	MakeLocalPlayer();
	RenderFrame();
	const struct
	{
		int m_nAdded;
		int m_nExpected;
	} cases[] = {{3, 3}, {32, 32}, {40, 32}};
	for (const auto &test : cases)
	{
		m_RenderView.m_VisOrigins.clear();
		ViewRender().OnRenderStart();
		ClientLeafSystem().PreRender();
		// The frame begins by forgetting the last frame's origins; these are
		// added as the frame is drawn, for the scene after them.
		ViewRender().Render(vrect_t{0, 0, 640, 480});
		for (int i = 0; i < test.m_nAdded; ++i)
			ViewRender().AddVisOrigin(Vector(static_cast<float>(i), 0.0f, 0.0f));
		ViewRender().ViewDrawScene(false, ViewRender().GetViewSetup(), 0, 0);
		ASSERT_FALSE(m_RenderView.m_VisOrigins.empty());
		EXPECT_EQ(m_RenderView.m_VisOrigins.back().size(), static_cast<size_t>(test.m_nExpected))
			<< test.m_nAdded << " added";
		EXPECT_EQ(m_RenderView.m_VisOrigins.back().back(), Vector(static_cast<float>(test.m_nExpected - 1), 0.0f, 0.0f))
			<< "the first ones kept";
	}
}

TEST_F(ViewRenderTest, MatStubPutsTheStubInForTheThreeDPartOfTheFrame)
{
	MakeLocalPlayer();
	auto *pProp = Networked<C_LoggedDraw>(5);
	pProp->m_pLog = &m_RenderView.m_Log;
	const ClientRenderHandle_t handle = ClientLeafSystem().AddRenderable(pProp, RENDER_GROUP_OPAQUE_ENTITY);
	CEmptyMaterialSystem real;
	CTellingStub stub;
	IQMaterialSystem *pSavedSystem = g_pMaterialSystem;
	IQMaterialSystemStub *pSavedStub = g_pMaterialSystemStub;
	g_pMaterialSystem = &real;
	g_pMaterialSystemStub = &stub;
	const struct
	{
		const char *m_pszValue;
		CallLog_t m_Calls;
		IQMaterialSystem *m_pDrawnWith;
		std::vector<IQMaterialSystem *> m_Told;
	} cases[] = {
		{"0", {"SetMainView", "SetupView3D", "DrawWorldList", "DrawModel", "DrawAfterScene"}, &real, {}},
		{"1", {"SetMainView", "SetupView3D", "DrawWorldList", "DrawModel", "DrawAfterScene"}, &stub, {&real, nullptr}},
		{"0", {"SetMainView", "SetupView3D", "DrawWorldList", "DrawModel", "DrawAfterScene"}, &real, {&real, nullptr}},
	};
	for (const auto &test : cases)
	{
		mat_stub.SetValue(test.m_pszValue);
		m_RenderView.m_Log.clear();
		RenderFrame();
		EXPECT_EQ(m_RenderView.m_Log, test.m_Calls) << "mat_stub " << test.m_pszValue;
		EXPECT_EQ(pProp->m_pDrawnWith, test.m_pDrawnWith) << "mat_stub " << test.m_pszValue;
		EXPECT_EQ(stub.m_Told, test.m_Told) << "mat_stub " << test.m_pszValue;
		EXPECT_EQ(g_pMaterialSystem, &real) << "the real one is back after the frame";
	}
	mat_stub.SetValue("0");
	ClientLeafSystem().RemoveRenderable(handle);
	pProp->Release();
	g_pMaterialSystem = pSavedSystem;
	g_pMaterialSystemStub = pSavedStub;
}

TEST_F(ViewRenderTest, PitchDriftSpeedsUpTowardTheIdealPitchAndStops)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetGroundEntity(m_Trace.m_pWorld);
	// The ideal pitch is what prediction found last, whichever test that was.
	const float ideal = prediction ? prediction->GetIdealPitch() : 0.0f;
	pPlayer->SetLocalAngles(QAngle(ideal + 30.0f, 0.0f, 0.0f));
	m_Globals.m_flFrameTime = 0.01f;
	CViewRender &render = ViewRender();
	render.StopPitchDrift();
	m_Globals.m_flCurTime += 1.0f;
	render.StartPitchDrift();
	std::vector<float> steps;
	float previous = ideal + 30.0f;
	for (int frame = 0; frame < 40 && previous > ideal; ++frame)
	{
		render.DriftPitch();
		const float pitch = pPlayer->GetLocalAngles().x;
		steps.push_back(previous - pitch);
		previous = pitch;
	}
	ASSERT_GE(steps.size(), 3u);
	EXPECT_FLOAT_EQ(steps[0], 5.0f) << "500 degrees a second at first";
	EXPECT_GT(steps[1], steps[0]);
	EXPECT_FLOAT_EQ(previous, ideal) << "it stops at the ideal pitch";

	pPlayer->SetLocalAngles(QAngle(30.0f, 0.0f, 0.0f));
	render.StopPitchDrift();
	render.DriftPitch();
	EXPECT_FLOAT_EQ(pPlayer->GetLocalAngles().x, 30.0f) << "stopped";
}
} // namespace
