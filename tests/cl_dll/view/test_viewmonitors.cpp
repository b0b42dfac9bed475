// The monitors draw every active point camera that is not dormant into the
// camera texture, one view each from the camera's eye with its field of view,
// the last drawn being what the texture holds, and put the render target,
// viewport and matrices back after. A fogged camera sees through its own fog
// and as far as it ends, the local player's fog put back after; without a
// local player such a camera is skipped and not counted. On the low-end path
// the monitors go straight onto the screen at 256 x 192. The views are read
// from the host's draw lists, as the renderer records them.
#include "cl_dll/simulation/clientsimfixture.h"
#include "cl_dll/view/referencefixture.h"
#include "platform/engine/level/boxroomlevel.h"
#include "support/tempgamefilesystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entityclasslist.h"
#include "cl_dll/view/c_pointcamera.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewrender.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineeffects.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/interface/interface.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Runs the monitors against a box room, a material system of its own and the shared draw-list
// recorder. The global interfaces are saved before they are replaced and put back in TearDown,
// since the client code reaches them through those globals.
class ViewMonitorsTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		HostLevel().SetLevel(boxroom::BoxRoomLevel());
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_pSavedMaterialSystem = g_pMaterialSystem;
		m_pSavedRenderView = g_pRenderView;
		m_pSavedHardwareConfig = g_pMaterialSystemHardwareConfig;
		g_pMaterialSystem = &m_Materials;
		g_pRenderView =
			static_cast<IQEngineRenderView *>(CreateInterface(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pRenderView, nullptr);
		// Asked from m_Materials itself, so that the hardware settings belong to the same material
		// system the views are drawn with.
		g_pMaterialSystemHardwareConfig = static_cast<IMaterialSystemHardwareConfig *>(
			m_Materials.QueryInterface(MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION));
		// No handle kept from another test's material system.
		CMatRenderContext::Get().RestoreDevice();
		m_MainView.width = kScreenWidth;
		m_MainView.height = kScreenHeight;
		// No test camera stands here, so a view drawn from the main eye by mistake would show in
		// the origins. The far distance of 5000 likewise differs from the 900 of a fogged camera.
		m_MainView.origin = Vector(-200.0f, 0.0f, 64.0f);
		m_MainView.zFar = 5000.0f;
		CDrawListRecorder::Get().Clear();
		CDrawListRecorder::Get().BeginFrame(1, kScreenWidth, kScreenHeight);
	}
	void TearDown() override
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
		for (C_PointCamera *pCamera : m_Cameras)
			pCamera->Release();
		// Done while m_Materials still exists, so the shared context keeps no handle into it once
		// the fixture is gone.
		CMatRenderContext::Get().RestoreDevice();
		g_pMaterialSystem = m_pSavedMaterialSystem;
		g_pRenderView = m_pSavedRenderView;
		g_pMaterialSystemHardwareConfig = m_pSavedHardwareConfig;
		EngineEffects().ClearDynamicLights();
		HostLevel().SetLevel(nullptr);
		ClientSimTest::TearDown();
	}

	// An active camera in the room looking along +x, not dormant.
	C_PointCamera *Camera(int index, const Vector &origin, float flFov)
	{
		auto *pCamera = Networked<C_PointCamera>(index);
		pCamera->SetLocalOrigin(origin);
		pCamera->SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
		pCamera->m_FOV = flFov;
		pCamera->m_bActive = true;
		pCamera->SetDormant(false);
		// Remembered for TearDown, which releases them, and for tests that switch earlier cameras
		// off.
		m_Cameras.push_back(pCamera);
		return pCamera;
	}
	void FogCamera(C_PointCamera &camera)
	{
		camera.m_bFogEnable = true;
		camera.m_FogColor.SetColor(255, 128, 0, 255);
		camera.m_flFogStart = 100.0f;
		camera.m_flFogEnd = 900.0f;
	}

	// Ends the open frame and gives its 3-D views, opening the next frame.
	static std::vector<DrawView_t> FrameViews()
	{
		// Each call uses up the open frame, so a second call sees only what was drawn since. A
		// test that needs several targets from one frame takes the views once and filters them
		// with Into. The views are copied out before the next frame begins.
		CDrawListRecorder::Get().EndFrame();
		std::vector<DrawView_t> views;
		if (const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest())
		{
			for (const DrawView_t &view : pFrame->m_Views)
			{
				if (!view.m_b2D)
					views.push_back(view);
			}
		}
		CDrawListRecorder::Get().BeginFrame(2, kScreenWidth, kScreenHeight);
		return views;
	}
	static std::vector<DrawView_t> Into(const std::vector<DrawView_t> &views, const std::string &target)
	{
		std::vector<DrawView_t> into;
		for (const DrawView_t &view : views)
		{
			if (view.m_strTarget == target)
				into.push_back(view);
		}
		return into;
	}
	static std::vector<DrawView_t> ViewsInto(const std::string &target) { return Into(FrameViews(), target); }
	// The origins of the views, one per distinct eye in the order first seen.
	static std::vector<Vector> EyesOf(const std::vector<DrawView_t> &views)
	{
		// Only neighbours are compared, because one camera may record several views in a row. Eyes
		// A, A, B give A, B, but A, B, A stays as it is, so cameras drawn interleaved would be
		// noticed.
		std::vector<Vector> eyes;
		for (const DrawView_t &view : views)
		{
			const Vector eye(view.m_flOrigin[0], view.m_flOrigin[1], view.m_flOrigin[2]);
			if (eyes.empty() || eyes.back() != eye)
				eyes.push_back(eye);
		}
		return eyes;
	}

	// Declared before m_Materials, which is handed this file system, so that it is destroyed after
	// it.
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	ViewSetup m_MainView;
	std::vector<C_PointCamera *> m_Cameras;
	IQMaterialSystem *m_pSavedMaterialSystem = nullptr;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
	IMaterialSystemHardwareConfig *m_pSavedHardwareConfig = nullptr;
};
} // namespace

TEST_F(ViewMonitorsTest, TwoActiveCamerasAreBothDrawnIntoTheCameraTextureNewestLast)
{
	IQTexture *pCameraTexture = GetCameraTexture();
	ASSERT_NE(pCameraTexture, nullptr);
	Camera(20, Vector(-100.0f, -100.0f, 100.0f), 60.0f);
	Camera(21, Vector(100.0f, 50.0f, 80.0f), 75.0f);
	// CamerasRendered is a running total that earlier tests may have raised, so the tests compare
	// differences.
	const int nBefore = ViewRender().CamerasRendered();

	ViewRender().DrawMonitors(m_MainView);

	EXPECT_EQ(ViewRender().CamerasRendered() - nBefore, 2);
	const std::vector<DrawView_t> views = ViewsInto("_rt_Camera");
	ASSERT_FALSE(views.empty());
	// The list runs newest first: the second camera draws first, the first
	// camera last, and its picture is what the texture holds.
	EXPECT_EQ(EyesOf(views), (std::vector<Vector>{Vector(100.0f, 50.0f, 80.0f), Vector(-100.0f, -100.0f, 100.0f)}));
	EXPECT_FLOAT_EQ(views.front().m_flFov, 75.0f);
	EXPECT_FLOAT_EQ(views.back().m_flFov, 60.0f);
	for (const DrawView_t &view : views)
	{
		// Each view covers the whole texture and clears colour and depth, so nothing of the camera
		// drawn before shows through.
		EXPECT_EQ(view.m_nX, 0);
		EXPECT_EQ(view.m_nY, 0);
		EXPECT_EQ(view.m_nWidth, pCameraTexture->GetActualWidth());
		EXPECT_EQ(view.m_nHeight, pCameraTexture->GetActualHeight());
		EXPECT_TRUE(view.m_nClearFlags & DRAW_CLEAR_COLOUR);
		EXPECT_TRUE(view.m_nClearFlags & DRAW_CLEAR_DEPTH);
	}
}

TEST_F(ViewMonitorsTest, TheTargetViewportAndMatricesAreAsTheyWereAfterTheMonitors)
{
	Camera(20, Vector(0.0f, 0.0f, 100.0f), 90.0f);
	IQMatRenderContext *pContext = m_Materials.GetRenderContext();
	// An offset, smaller rectangle that differs from both the screen and the camera texture, so
	// the check cannot pass on a viewport that was merely reset.
	pContext->SetViewport(10, 20, 300, 200);
	Matrix4x4 projection, view;
	pContext->GetMatrix(MATRIX_STACK_PROJECTION, projection);
	pContext->GetMatrix(MATRIX_STACK_VIEW, view);

	ViewRender().DrawMonitors(m_MainView);

	EXPECT_EQ(std::string(pContext->GetRenderTarget()), "");
	int x = 0, y = 0, nWidth = 0, nHeight = 0;
	pContext->GetViewport(x, y, nWidth, nHeight);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 20);
	EXPECT_EQ(nWidth, 300);
	EXPECT_EQ(nHeight, 200);
	Matrix4x4 projectionAfter, viewAfter;
	pContext->GetMatrix(MATRIX_STACK_PROJECTION, projectionAfter);
	pContext->GetMatrix(MATRIX_STACK_VIEW, viewAfter);
	EXPECT_EQ(0, std::memcmp(&projection, &projectionAfter, sizeof(Matrix4x4)));
	EXPECT_EQ(0, std::memcmp(&view, &viewAfter, sizeof(Matrix4x4)));
}

TEST_F(ViewMonitorsTest, OnlyActiveCamerasThatAreNotDormantAreDrawn)
{
	const struct
	{
		const char *m_pszName;
		bool m_bActive;
		bool m_bDormant;
		int m_nDrawn;
	} cases[] = {
		{"active", true, false, 1},
		{"inactive", false, false, 0},
		{"dormant", true, true, 0},
		{"inactive and dormant", false, true, 0},
	};
	int index = 20;
	for (const auto &test : cases)
	{
		SCOPED_TRACE(test.m_pszName);
		// Cameras of earlier rows stay in the list until TearDown. Without this the active camera
		// of the first row would be drawn again in each later row and spoil its count.
		for (C_PointCamera *pCamera : m_Cameras)
			pCamera->m_bActive = false;
		C_PointCamera *pCamera = Camera(index++, Vector(0.0f, 0.0f, 100.0f), 90.0f);
		pCamera->m_bActive = test.m_bActive;
		pCamera->SetDormant(test.m_bDormant);
		const int nBefore = ViewRender().CamerasRendered();
		ViewRender().DrawMonitors(m_MainView);
		EXPECT_EQ(ViewRender().CamerasRendered() - nBefore, test.m_nDrawn);
		// Also closes the frame, so the next row starts without this row's views.
		EXPECT_EQ(ViewsInto("_rt_Camera").empty(), test.m_nDrawn == 0);
	}
}

TEST_F(ViewMonitorsTest, AFoggedCameraSeesThroughItsOwnFogAndThePlayersFogComesBack)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	// Values unlike the camera's, with the fog off, so that anything of the camera's fog left
	// behind in the player's record shows in the checks at the end.
	fogparams_t &fog = pPlayer->m_Local.m_fog;
	fog.enable = false;
	fog.start = 10.0f;
	fog.end = 20.0f;
	fog.farz = 30.0f;
	fog.colorPrimary.SetColor(1, 2, 3, 4);
	FogCamera(*Camera(20, Vector(0.0f, 0.0f, 100.0f), 90.0f));

	ViewRender().DrawMonitors(m_MainView);

	const std::vector<DrawView_t> views = ViewsInto("_rt_Camera");
	ASSERT_FALSE(views.empty());
	for (const DrawView_t &view : views)
		EXPECT_FLOAT_EQ(view.m_flFarZ, 900.0f) << "the camera sees as far as its fog ends";
	// The checks below sit behind a condition, so a view without any linear fog would pass them
	// unseen. This flag makes that a failure.
	bool bFogged = false;
	for (const DrawView_t &view : views)
	{
		for (const DrawItem_t &item : view.m_Items)
		{
			// Mode, start, end, red, green, blue, height.
			const std::vector<float> &fogValues = item.m_Values;
			if (item.m_eKind == DRAW_ITEM_FOG && fogValues.size() >= 6 && fogValues[0] == static_cast<float>(FOG_MODE_LINEAR))
			{
				bFogged = true;
				EXPECT_FLOAT_EQ(fogValues[1], 100.0f);
				EXPECT_FLOAT_EQ(fogValues[2], 900.0f);
				EXPECT_NEAR(fogValues[3], 1.0f, 1e-3f);
				EXPECT_NEAR(fogValues[4], 128.0f / 255.0f, 1e-3f);
				EXPECT_NEAR(fogValues[5], 0.0f, 1e-3f);
			}
		}
	}
	EXPECT_TRUE(bFogged) << "the camera's fog reaches its view";
	EXPECT_FALSE(fog.enable);
	EXPECT_EQ(fog.start, 10.0f);
	EXPECT_EQ(fog.end, 20.0f);
	EXPECT_EQ(fog.farz, 30.0f);
	EXPECT_EQ(fog.colorPrimary.r(), 1);
	EXPECT_EQ(fog.colorPrimary.b(), 3);
	EXPECT_EQ(fog.colorPrimary.a(), 4);
	// The player is not in m_Cameras, so TearDown would not release it. The fog reference must not
	// be used after this.
	pPlayer->Release();
}

TEST_F(ViewMonitorsTest, AFoggedCameraWithoutALocalPlayerIsSkippedAndNotCounted)
{
	FogCamera(*Camera(20, Vector(0.0f, 0.0f, 100.0f), 90.0f));
	Camera(21, Vector(50.0f, 0.0f, 100.0f), 90.0f);
	const int nBefore = ViewRender().CamerasRendered();

	ViewRender().DrawMonitors(m_MainView);

	EXPECT_EQ(ViewRender().CamerasRendered() - nBefore, 1);
	EXPECT_EQ(EyesOf(ViewsInto("_rt_Camera")), (std::vector<Vector>{Vector(50.0f, 0.0f, 100.0f)}));
	// The same fogged camera asked for directly: the refusal comes from DrawOneMonitor itself, and
	// the count stays at the one camera already drawn.
	EXPECT_FALSE(ViewRender().DrawOneMonitor(0, m_Cameras[0], m_MainView, nullptr, 0, 0, 64, 64, true));
	EXPECT_EQ(ViewRender().CamerasRendered() - nBefore, 1);
}

TEST_F(ViewMonitorsTest, WithoutCamerasNothingIsDrawnAndTheTextureIsNotSought)
{
	// Wraps the test's material system and counts texture searches. With no camera in the list the
	// monitors must return before looking for their texture; with one camera they look for it
	// once.
	CCountingMaterialSystem counting(m_Materials);
	g_pMaterialSystem = &counting;
	ViewRender().DrawMonitors(m_MainView);
	EXPECT_EQ(counting.m_nTextureSearches, 0);
	EXPECT_TRUE(FrameViews().empty());

	Camera(20, Vector(0.0f, 0.0f, 100.0f), 90.0f);
	ViewRender().DrawMonitors(m_MainView);
	EXPECT_EQ(counting.m_nTextureSearches, 1);
	EXPECT_FALSE(ViewsInto("_rt_Camera").empty());
	// The wrapper is a local, so the global must stop pointing at it before the test ends and
	// TearDown runs.
	g_pMaterialSystem = &m_Materials;
}

TEST_F(ViewMonitorsTest, LowEndMonitorsGoOntoTheScreenAtTheirOwnSize)
{
	Camera(20, Vector(-100.0f, 0.0f, 100.0f), 60.0f);
	Camera(21, Vector(100.0f, 0.0f, 100.0f), 60.0f);
	m_MainView.y = 16;
	const int nBefore = ViewRender().CamerasRendered();

	ViewRender().DrawLowEndMonitors(m_MainView);

	EXPECT_EQ(ViewRender().CamerasRendered() - nBefore, 2);
	// Taken once, because the frame is checked for two targets and a second FrameViews call would
	// start from an empty one.
	const std::vector<DrawView_t> frame = FrameViews();
	EXPECT_TRUE(Into(frame, "_rt_Camera").empty());
	const std::vector<DrawView_t> views = Into(frame, "");
	EXPECT_EQ(EyesOf(views), (std::vector<Vector>{Vector(100.0f, 0.0f, 100.0f), Vector(-100.0f, 0.0f, 100.0f)}));
	// Each monitor's left edge, with repeated views of one camera counted once. On a screen 640
	// wide with a main view as wide, the first is at 640 - 640 = 0 and the second at 640 - 2 * 640
	// = -640. The height on screen follows the main view's y of 16.
	std::vector<int> xs;
	for (const DrawView_t &view : views)
	{
		EXPECT_EQ(view.m_nWidth, 256);
		EXPECT_EQ(view.m_nHeight, 192);
		EXPECT_EQ(view.m_nY, 16);
		if (xs.empty() || xs.back() != view.m_nX)
			xs.push_back(view.m_nX);
	}
	// The n-th monitor at the screen's width less n main views' widths.
	EXPECT_EQ(xs, (std::vector<int>{0, -kScreenWidth}));
}

TEST(PointCameraListTest, CamerasJoinTheListNewestFirstLeaveItWhenGoneAndTheLevelsEndEmptiesIt)
{
	auto *pFirst = new C_PointCamera;
	auto *pSecond = new C_PointCamera;
	// A camera puts itself at the head of the list when constructed and takes itself out when
	// destroyed, so no spawn or network update is needed here.
	EXPECT_EQ(GetPointCameraList(), pSecond);
	EXPECT_EQ(pSecond->m_pNext, pFirst);
	EXPECT_FALSE(pFirst->IsActive()) << "a new camera is inactive";
	EXPECT_FALSE(pFirst->IsFogEnabled());
	delete pSecond;
	EXPECT_EQ(GetPointCameraList(), pFirst);
	// The list is emptied while pFirst is still alive. Deleting it afterwards therefore has to
	// cope with a camera that is no longer in the list, and must leave the list empty.
	C_BaseEntityClassList::LevelShutdownAll();
	EXPECT_EQ(GetPointCameraList(), nullptr);
	delete pFirst;
	EXPECT_EQ(GetPointCameraList(), nullptr);
}
