// The view renderer's part in the local player's view: each frame's view is
// taken from the local player and handed to the engine, which draws the world
// from its eye before the renderables draw themselves; "mat_stub" puts the
// stub material system in for that part of the frame; and the pitch drift
// brings the player's pitch back to the ideal one, faster and faster.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/view/materialstubscope.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystemstub.h"

#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// The frame's calls in order, the render view's and the renderables'.
using CallLog_t = std::vector<std::string>;

// Keeps the views it is given and logs its calls.
class CViewKeepingRenderView final : public IQEngineRenderView
{
public:
	void SetBlend(float) override {}
	float GetBlend() override { return 1.0f; }
	void SetColorModulation(const float *) override {}
	void GetColorModulation(float *pflColor) override { pflColor[0] = pflColor[1] = pflColor[2] = 1.0f; }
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
	void DrawBrushModel(int, int, const Vector &, const QAngle &, int) override {}
	void SetupView3D(const ViewSetup &, int, ViewFrustum_t &) override {}
	void SetupView2D(const ViewSetup &, int) override {}
	void PushView3D(const ViewSetup &, int, const char *) override {}
	void PushView2D(const ViewSetup &, int, const char *) override {}
	void PopView() override {}
	void BeginScene() override {}
	void EndScene() override {}
	void DrawSceneLights() override {}
	void ComputeVisibility(bool, int, const Vector *) override {}
	bool AreAnyLeavesVisible(const int *, int) override { return true; }
	void GetAreaBits(unsigned char *, int) override {}
	void SetAreaBits(const unsigned char *, int) override {}
	bool IsSkyVisibleFrom(const Vector &) override { return true; }
	IQWorldList *CreateWorldList() override { return nullptr; }
	void DestroyWorldList(IQWorldList *) override {}
	void BuildWorldList(IQWorldList *, WorldListLeaves_t &, bool, int) override {}
	void DrawWorldList(IQWorldList *, int, float) override {}
	bool LeafHasTranslucentSurfaces(IQWorldList *, int, int) override { return false; }
	void DrawTranslucentLeafSurfaces(IQWorldList *, int, int) override {}
	void DrawBrushModelShadow(IClientRenderable *) override {}
	void GetWaterViewInfo(const Vector &, WaterViewInfo_t &) override {}
	void SelectFogVolume(int, bool) override {}
	bool DoesBoxTouchWaterVolume(const Vector &, const Vector &, int) override { return false; }
	void DrawScreenFade(IQMaterial *, const unsigned char *, bool) override {}
	void Paint2D() override {}

	std::vector<ViewSetup> m_Views;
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

// A player that is always drawn and logs each draw.
class C_LoggedPlayer : public C_BasePlayer
{
public:
	bool ShouldDraw() override { return true; }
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

class ViewRenderTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		m_pSavedRenderView = g_pRenderView;
		g_pRenderView = &m_RenderView;
	}
	void TearDown() override
	{
		ViewRender().LevelInit();
		g_pRenderView = m_pSavedRenderView;
		ClientSimTest::TearDown();
	}

	CViewKeepingRenderView m_RenderView;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
};

TEST_F(ViewRenderTest, EachFrameHandsTheLocalPlayersViewToTheEngine)
{
	ViewRender().Render(vrect_t{0, 0, 640, 480});
	EXPECT_TRUE(m_RenderView.m_Views.empty()) << "no local player, no view";

	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->pl.v_angle = QAngle(5.0f, 90.0f, 0.0f);
	pPlayer->m_Local.m_iFOV = 60;
	ViewRender().Render(vrect_t{0, 0, 640, 480});
	ASSERT_EQ(m_RenderView.m_Views.size(), 1u);
	const ViewSetup &view = m_RenderView.m_Views.back();
	EXPECT_EQ(view.origin, Vector(10.0f, 20.0f, 94.0f));
	EXPECT_EQ(view.angles, QAngle(5.0f, 90.0f, 0.0f));
	EXPECT_EQ(view.fov, 60.0f);
	EXPECT_EQ(view.width, 640);
}

TEST_F(ViewRenderTest, TheWorldIsDrawnFromTheViewsEyeBeforeTheRenderables)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->SetLocalOrigin(Vector(-40.0f, 8.0f, 1.0f));
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->pl.v_angle = QAngle(-10.0f, 45.0f, 0.0f);
	auto *pProp = Networked<C_LoggedDraw>(5);
	pProp->m_pLog = &m_RenderView.m_Log;
	const ClientRenderHandle_t handle = ClientLeafSystem().AddRenderable(pProp, RENDER_GROUP_OPAQUE_ENTITY);

	ViewRender().Render(vrect_t{0, 0, 640, 480});
	ClientLeafSystem().RemoveRenderable(handle);
	pProp->Release();
	EXPECT_EQ(m_RenderView.m_Log, (CallLog_t{"SetMainView", "DrawWorld", "DrawModel"}));
	ASSERT_EQ(m_RenderView.m_WorldOrigins.size(), 1u);
	EXPECT_EQ(m_RenderView.m_WorldOrigins[0], Vector(-40.0f, 8.0f, 65.0f));
	EXPECT_EQ(m_RenderView.m_WorldAngles[0], QAngle(-10.0f, 45.0f, 0.0f));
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

	ViewRender().Render(vrect_t{0, 0, 640, 480});
	ClientLeafSystem().RemoveRenderable(localHandle);
	ClientLeafSystem().RemoveRenderable(otherHandle);
	pOther->Release();
	EXPECT_EQ(m_RenderView.m_Log, (CallLog_t{"SetMainView", "DrawWorld", "player DrawModel"}));
}

TEST_F(ViewRenderTest, MatStubPutsTheStubInForTheThreeDPartOfTheFrameAndLeavesTheWorldOut)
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
		{"0", {"SetMainView", "DrawWorld", "DrawModel"}, &real, {}},
		{"1", {"SetMainView", "DrawModel"}, &stub, {&real, nullptr}},
		{"0", {"SetMainView", "DrawWorld", "DrawModel"}, &real, {&real, nullptr}},
	};
	for (const auto &test : cases)
	{
		mat_stub.SetValue(test.m_pszValue);
		m_RenderView.m_Log.clear();
		ViewRender().Render(vrect_t{0, 0, 640, 480});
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
