// One scene's passes: the engine's world drawing flags of the draw flags, a
// pass drawing only its side of the water (a water-only pass drawing the
// water surfaces and nothing of the leaves), the 3-D sky box drawn from the
// sky camera's point, "r_skybox" taking the 2-D sky out of every pass, an
// intro's camera and player views in the main view, the local player's body
// left out of the views from its eyes, and a world point on the eye plane
// reported behind the viewer.
#include "viewscenefixture.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/game/c_scriptintro.h"
#include "cl_dll/leafsystem/leafsystemfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqmaterialsystem.h"

#include <memory>

namespace viewscenetest
{
namespace
{
// One row of input flags with both expected results. In the table below the two results differ in
// just two bits: 0x10 for the sky and bit 31 reach the opaque world and are dropped for the
// translucent one.
struct DrawFlagsCase
{
	int m_nDrawFlags;
	int m_nWorldFlags;
	int m_nTranslucentWorldFlags;
};

TEST(ViewDrawFlagsTest, TheDrawFlagsGiveTheEnginesWorldFlags)
{
	// Cast to int first, because an unsigned value above the int range inside the braces of the
	// table would be a narrowing error.
	const int BIT31 = static_cast<int>(0x80000000u);
	// The sides overlap in one bit: above water is 0x1 | 0x4 and under water 0x2 | 0x4, so both
	// with water (0x8) make 0xf, and the sky box adds 0x10 for 0x1f. The last row holds flags that
	// steer the pass itself and must leave the world flags at 0.
	const DrawFlagsCase cases[] = {
		{0, 0, 0},
		{VDF_ABOVEWATER, 0x5, 0x5},
		{VDF_UNDERWATER, 0x6, 0x6},
		{VDF_WATER, 0x8, 0x8},
		{VDF_SKYBOX | VDF_WATER | VDF_ABOVEWATER | VDF_UNDERWATER, 0x1f, 0xf},
		{VDF_CLIP_SKYBOX, 0x20, 0x20},
		{VDF_WORLD_BIT31 | VDF_ABOVEWATER, BIT31 | 0x5, 0x5},
		{VDF_REFRACTION | VDF_CLIP_Z | VDF_CLEAR_DEPTH | VDF_ENTITIES | VDF_BUILD_WORLD_LISTS, 0, 0},
	};
	for (const DrawFlagsCase &c : cases)
	{
		EXPECT_EQ(WorldDrawFlagsOf(c.m_nDrawFlags), c.m_nWorldFlags) << std::hex << c.m_nDrawFlags;
		EXPECT_EQ(TranslucentWorldDrawFlagsOf(c.m_nDrawFlags), c.m_nTranslucentWorldFlags)
			<< std::hex << c.m_nDrawFlags;
	}
}

// A level of strip leaves (leaf n over x from 100 n) with the scene's render
// view in; the renderables it makes are taken out again at the end.
class SceneLeafTest : public leafsystemtest::LeafSystemTest
{
protected:
	// The leaf system was handed raw pointers, so each renderable is taken out while it still
	// exists to give its handle; the vector frees them later, when the fixture is destroyed.
	void TearDown() override
	{
		for (const auto &pRenderable : m_SceneRenderables)
			ClientLeafSystem().RemoveRenderable(pRenderable->RenderHandle());
		leafsystemtest::LeafSystemTest::TearDown();
	}

	// The vector owns the renderable through a unique_ptr, so the returned reference stays good
	// when later adds make the vector grow. PreRender runs after each add, so a test can draw
	// without calling it.
	CSceneRenderable &Add(const char *pszName, const Vector &origin, int renderGroup, int nBlend = 255)
	{
		m_SceneRenderables.push_back(std::make_unique<CSceneRenderable>(pszName, origin, nBlend, m_RenderView));
		ClientLeafSystem().AddRenderable(m_SceneRenderables.back().get(), renderGroup);
		ClientLeafSystem().PreRender();
		return *m_SceneRenderables.back();
	}
	// The eye west of the level looking east along the strips.
	ViewSetup EastwardView()
	{
		ViewSetup view;
		view.origin = Vector(-100.0f, 0.0f, 0.0f);
		// Setting the renderer's current view is a side effect callers rely on: it has to happen
		// before a pass is drawn, also when the result is passed straight into the draw call.
		ViewRender().SetupCurrentView(view.origin, view.angles, VIEW_ID_MAIN);
		return view;
	}

	CSceneRenderView m_RenderView;
	// Declared after m_RenderView so that it is destroyed before the view it refers to.
	// m_SceneRenderables comes after both for the same reason, since each renderable is given the
	// view.
	CSceneRenderViewScope m_RenderViewScope{m_RenderView};
	std::vector<std::unique_ptr<CSceneRenderable>> m_SceneRenderables;
};

// The log is compared whole, so a case fixes the order of the draws as well as which ones happen.
struct SectionCase
{
	int m_nFlags;
	SceneLog_t m_Log;
};

TEST_F(SceneLeafTest, APassDrawsOnlyTheLeavesOnItsSideOfTheWater)
{
	// Leaves 1 and 3 are under water; every leaf has translucent surfaces and
	// a translucent renderable, leaf 1 also an opaque one.
	m_RenderView.m_Leaves = {0, 1, 2, 3};
	// Runs parallel to m_Leaves: -1 marks a dry leaf, and 7 is simply an id other than -1.
	m_RenderView.m_WaterIds = {-1, 7, -1, 7};
	m_RenderView.m_TranslucentIndices = {0, 1, 2, 3};
	// With strips 100 wide, x 50 falls in leaf 0, 150 in leaf 1, 250 in leaf 2 and 350 in leaf 3.
	Add("t0", Vector(50, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 200);
	Add("t1", Vector(150, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 200);
	Add("t2", Vector(250, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 200);
	Add("t3", Vector(350, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 200);
	Add("o1", Vector(150, 0, 0), RENDER_GROUP_OPAQUE_ENTITY);
	const int BUILD = VDF_BUILD_WORLD_LISTS | VDF_ENTITIES;
	// In the under-water row leaves 0 and 2 are skipped, the opaque o1 comes first, then leaf 3
	// before leaf 1, each with its surfaces ahead of its renderable. The last row leaves out
	// VDF_ENTITIES, so the surfaces remain and no renderable is drawn.
	const SectionCase cases[] = {
		{VDF_WATER | BUILD, {"world 0x8"}},
		{VDF_UNDERWATER | BUILD, {"world 0x6", "draw o1", "surfaces 3", "draw t3", "surfaces 1", "draw t1"}},
		{VDF_ABOVEWATER | BUILD, {"world 0x5", "surfaces 2", "draw t2", "surfaces 0", "draw t0"}},
		{VDF_UNDERWATER | VDF_ABOVEWATER | VDF_WATER | BUILD,
		 {"world 0xf", "draw o1", "surfaces 3", "draw t3", "surfaces 2", "draw t2", "surfaces 1", "draw t1",
		  "surfaces 0", "draw t0"}},
		{VDF_UNDERWATER | VDF_BUILD_WORLD_LISTS, {"world 0x6", "surfaces 3", "surfaces 1"}},
	};
	for (const SectionCase &c : cases)
	{
		// The render view is shared by the cases, so the log must start empty for each.
		m_RenderView.m_Log.clear();
		const ViewSetup view = EastwardView();
		ClientWorldListInfo_t info;
		ViewRender().DrawSceneSection(view, info, ViewRender().SceneRenderList(), 0.0f, c.m_nFlags, VIEW_ID_MAIN,
									  0.0f, -1);
		EXPECT_EQ(m_RenderView.m_Log, c.m_Log) << std::hex << c.m_nFlags;
	}
}

TEST_F(SceneLeafTest, TranslucentRenderablesAndWorldSurfacesInterleaveFromTheFarLeaf)
{
	m_RenderView.m_Leaves = {0, 1, 2};
	m_RenderView.m_WaterIds = {-1, -1, -1};
	// Leaf 1 is missing here, so no "surfaces 1" may appear in the log.
	m_RenderView.m_TranslucentIndices = {0, 2};
	Add("near", Vector(50, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY);
	// This and "middle" share leaf 2. From the eye at x -100 their depths are 370 and 330, so
	// "far" must be drawn first.
	Add("far", Vector(270, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY);
	Add("middle", Vector(230, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY);
	Add("wall", Vector(150, 0, 0), RENDER_GROUP_OPAQUE_ENTITY);

	ViewRender().DrawWorldAndEntities(true, EastwardView());
	EXPECT_EQ(m_RenderView.m_Log, (SceneLog_t{"world 0x1f", "draw wall", "surfaces 2", "draw far", "draw middle",
											  "surfaces 0", "draw near"}));
	EXPECT_EQ(m_RenderView.m_flBlend, 1.0f);
}

// A material system of no materials drawing through the engine's render
// context.
class CSceneMaterialSystem final : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return nullptr; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }
	// The one call that does not answer null: draws find no material, yet still have the engine's
	// context to work on.
	IQMatRenderContext *GetRenderContext() override { return &CMatRenderContext::Get(); }
};

// A player counting its draws.
class C_DrawCountingPlayer : public C_BasePlayer
{
public:
	// Counts the call whatever its flags and skips the base class, so the player needs no model.
	int DrawModel(int) override
	{
		++m_nDraws;
		return 1;
	}

	int m_nDraws = 0;
};

// The local player with a sky camera of scale 16 at (0, 0, -1000) in area 3,
// and the scene's render view and material system in.
class ScenePlayerTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		// Taking the engine client's local player index is what makes this entity the local
		// player; the body test puts its other player at the next index.
		m_pPlayer = Networked<C_DrawCountingPlayer>(m_EngineClient.m_nLocalPlayer);
		m_pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		sky3dparams_t &sky = m_pPlayer->m_Local.m_skybox3d;
		sky.scale = 16;
		sky.origin = Vector(0.0f, 0.0f, -1000.0f);
		sky.area = 3;
		// Kept for TearDown, which must put it back before m_Materials dies with the fixture, or
		// the global would dangle.
		m_pSavedMaterialSystem = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
		CDrawListRecorder::Get().Clear();
		CDrawListRecorder::Get().BeginFrame(1, 640, 480);
	}
	void TearDown() override
	{
		// Closes the frame opened in SetUp before clearing, so the next test finds the shared
		// recorder empty and with no frame open.
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
		g_pMaterialSystem = m_pSavedMaterialSystem;
		ClientSimTest::TearDown();
	}

	static ViewSetup ViewAt(const Vector &origin)
	{
		ViewSetup view;
		view.origin = origin;
		view.originUnreflected = origin;
		return view;
	}

	C_DrawCountingPlayer *m_pPlayer = nullptr;
	CSceneMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterialSystem = nullptr;
	CSceneRenderView m_RenderView;
	CSceneRenderViewScope m_RenderViewScope{m_RenderView};
};

TEST_F(ScenePlayerTest, TheSkyBoxIsDrawnFromTheSkyCamerasPoint)
{
	ASSERT_TRUE(ViewRender().Draw3dSkyboxworld(ViewAt(Vector(1600.0f, 0.0f, 160.0f))));
	ASSERT_EQ(m_RenderView.m_Views.size(), 1u);
	const ViewSetup &skyView = m_RenderView.m_Views[0];
	// The eye is divided by the scale and added to the sky camera's point: 1600 / 16 = 100, and
	// 160 / 16 - 1000 = -990.
	EXPECT_EQ(skyView.origin, Vector(100.0f, 0.0f, -990.0f));
	EXPECT_EQ(skyView.originUnreflected, Vector(100.0f, 0.0f, -990.0f));
	EXPECT_FLOAT_EQ(skyView.zNear, 0.5f);
	EXPECT_FLOAT_EQ(skyView.zFar, 18000.0f);
	EXPECT_TRUE(skyView.m_bClearDepth);
	EXPECT_EQ(m_RenderView.m_ViewClearFlags[0] & VIEW_CLEAR_DEPTH, VIEW_CLEAR_DEPTH);
	// Visibility is taken from the sky camera's own point, not from the scaled eye checked above.
	EXPECT_EQ(m_RenderView.m_VisOrigins, (std::vector<Vector>{Vector(0.0f, 0.0f, -1000.0f)}));
	// Only the sky camera's area for the pass, then the areas as they were.
	ASSERT_EQ(m_RenderView.m_AreaBitsSet.size(), 2u);
	std::vector<unsigned char> skyArea(32, 0);
	// One bit an area, eight to a byte: area 3 is bit 3 of byte 0, which is 0x08. The 32 bytes
	// cover areas 0 to 255.
	skyArea[0] = 0x08;
	EXPECT_EQ(m_RenderView.m_AreaBitsSet[0], skyArea);
	EXPECT_EQ(m_RenderView.m_AreaBitsSet[1], std::vector<unsigned char>(32, 0xFF));
	EXPECT_EQ(m_RenderView.m_WorldFlags, (std::vector<int>{0x1f}));
}

TEST_F(ScenePlayerTest, NoSkyBoxWithoutItsCameraItsSkyOrR3dsky)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nArea;
		bool m_bSkyVisible;
		const char *m_psz3dsky;
	};
	// Each row breaks one condition and keeps the other two met, so a failure names its cause.
	// Area 255 stands for having no sky camera.
	const Case cases[] = {
		{"no sky camera", 255, true, "1"},
		{"no sky seen", 3, false, "1"},
		{"r_3dsky 0", 3, true, "0"},
	};
	for (const Case &c : cases)
	{
		m_pPlayer->m_Local.m_skybox3d.area = c.m_nArea;
		m_RenderView.m_bSkyVisible = c.m_bSkyVisible;
		CSceneConVarScope sky3d(r_3dsky, c.m_psz3dsky);
		EXPECT_FALSE(ViewRender().Draw3dSkyboxworld(ViewAt(Vector(1600.0f, 0.0f, 160.0f)))) << c.m_pszWhat;
		EXPECT_TRUE(m_RenderView.m_Views.empty()) << c.m_pszWhat;
		EXPECT_TRUE(m_RenderView.m_WorldFlags.empty()) << c.m_pszWhat;
	}
}

TEST_F(ScenePlayerTest, RSkybox0TakesTheTwoDSkyOutOfTheSkyBoxAndTheMainPass)
{
	m_RenderView.m_Leaves = {0};
	m_RenderView.m_WaterIds = {-1};
	const ViewSetup view = ViewAt(Vector(1600.0f, 0.0f, 160.0f));
	for (const char *pszSkybox : {"1", "0"})
	{
		CSceneConVarScope skybox(r_skybox, pszSkybox);
		m_RenderView.m_WorldFlags.clear();
		// The 3-D sky box must still be drawn with "r_skybox" at 0; it is the sky flag inside its
		// pass that goes away.
		ASSERT_TRUE(ViewRender().Draw3dSkyboxworld(view));
		ViewRender().ViewDrawScene(true, view, VIEW_ID_MAIN, 0);
		ViewRender().DrawWorldAndEntities(true, view);
		// Without this count the loop below would pass on an empty list.
		ASSERT_GE(m_RenderView.m_WorldFlags.size(), 3u) << "the sky box, the main scene and the world and entities";
		for (const int nFlags : m_RenderView.m_WorldFlags)
			EXPECT_EQ((nFlags & WORLD_DRAW_SKY) != 0, *pszSkybox == '1') << "r_skybox " << pszSkybox;
	}
}

TEST_F(ScenePlayerTest, AnIntroDrawsItsCameraViewThenThePlayersViewInTheMainViewOnly)
{
	m_RenderView.m_Leaves = {0};
	m_RenderView.m_WaterIds = {-1};
	// Switches the 3-D sky box off, so its view does not add to the two intro views counted below.
	m_pPlayer->m_Local.m_skybox3d.area = 255;
	// 800 by 480 is wider than 4:3, so the camera's field of view has to widen; at 4:3 the factor
	// would be 1 and the test would show nothing.
	m_EngineClient.m_nScreenWidth = 800;
	m_EngineClient.m_nScreenHeight = 480;
	IntroRecord_t intro;
	intro.m_bDrawCameraView = true;
	intro.m_bDrawPlayerView = true;
	intro.m_vecCameraOrigin = Vector(10.0f, 20.0f, 30.0f);
	intro.m_angCameraAngles = QAngle(0.0f, 90.0f, 0.0f);
	intro.m_flCameraFov = 90.0f;
	intro.m_BlendPasses = {{1, 0.5f}};
	C_ScriptIntro::PublishIntro(&intro);
	const ViewSetup view = ViewAt(Vector(1.0f, 2.0f, 3.0f));
	ViewRender().RenderView(view, false);
	// Copied, because the list is cleared before the monitor's scene is drawn.
	const std::vector<ViewSetup> introViews = m_RenderView.m_Views;
	const size_t nIntroWorldDraws = m_RenderView.m_WorldFlags.size();
	m_RenderView.m_Views.clear();
	ViewRender().ViewDrawScene(true, view, VIEW_ID_MONITOR, 0);
	const std::vector<ViewSetup> monitorViews = m_RenderView.m_Views;
	// Withdrawn before the assertions: a failed ASSERT returns at once and would leave a pointer
	// to the local intro published.
	C_ScriptIntro::PublishIntro(nullptr);

	ASSERT_EQ(introViews.size(), 2u);
	EXPECT_EQ(introViews[0].origin, Vector(10.0f, 20.0f, 30.0f));
	EXPECT_EQ(introViews[0].angles, QAngle(0.0f, 90.0f, 0.0f));
	// 2 atan(tan 45 * 800 / 480 * 0.75) = 2 atan(1.25).
	EXPECT_NEAR(introViews[0].fov, 102.68f, 0.01f);
	EXPECT_EQ(introViews[1].origin, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(introViews[1].fov, view.fov);
	EXPECT_TRUE(introViews[1].m_bClearColor && introViews[1].m_bClearDepth);
	EXPECT_EQ(nIntroWorldDraws, 2u);
	ASSERT_FALSE(monitorViews.empty());
	EXPECT_EQ(monitorViews[0].origin, Vector(1.0f, 2.0f, 3.0f)) << "a monitor's scene is no intro";
}

TEST_F(ScenePlayerTest, TheLocalPlayersBodyIsLeftOutOfTheViewsFromItsEyes)
{
	auto *pOther = Networked<C_DrawCountingPlayer>(m_EngineClient.m_nLocalPlayer + 1);
	auto pList = std::make_unique<CRenderList>();
	pList->m_Groups[RENDER_GROUP_OPAQUE_ENTITY][0] = RenderListEntry_t{m_pPlayer, 0, 0, 0};
	pList->m_Groups[RENDER_GROUP_OPAQUE_ENTITY][1] = RenderListEntry_t{pOther, 0, 0, 0};
	// The lists are filled by hand, so the count has to match the two entries above.
	pList->m_nGroupCounts[RENDER_GROUP_OPAQUE_ENTITY] = 2;
	const Vector eye(10.0f, 0.0f, 64.0f);
	// The current view set next has the same eye as this main view, which is the case where the
	// player's body is skipped.
	SetMainView(eye, QAngle(0.0f, 0.0f, 0.0f));
	ViewRender().SetupCurrentView(eye, QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
	ViewRender().DrawOpaqueRenderables(*pList);
	EXPECT_EQ(m_pPlayer->m_nDraws, 0);
	EXPECT_EQ(pOther->m_nDraws, 1);
	// A camera elsewhere sees the player.
	ViewRender().SetupCurrentView(Vector(300.0f, 0.0f, 64.0f), QAngle(0.0f, 180.0f, 0.0f), VIEW_ID_MONITOR);
	ViewRender().DrawOpaqueRenderables(*pList);
	// The counts run on from the first draw: the player goes from 0 to 1, the other from 1 to 2.
	EXPECT_EQ(m_pPlayer->m_nDraws, 1);
	EXPECT_EQ(pOther->m_nDraws, 2);
	pOther->Release();
}

TEST(ViewSceneScreenTest, APointOnTheEyePlaneIsBehindTheViewer)
{
	// The projection below is a static call with no view passed in, so the main view must be set
	// first.
	SetMainView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	Vector screen;
	// False means in front of the viewer; a point straight ahead lands in the centre, at 0, 0.
	EXPECT_FALSE(CViewRender::WorldToNormalizedScreen(Vector(100.0f, 0.0f, 0.0f), screen));
	EXPECT_NEAR(screen.x, 0.0f, 1e-5f);
	EXPECT_NEAR(screen.y, 0.0f, 1e-5f);
	// Half a unit to the side with no depth: w is 0 here, so a plain division would fail.
	EXPECT_TRUE(CViewRender::WorldToNormalizedScreen(Vector(0.0f, -0.5f, 0.0f), screen));
	EXPECT_GT(std::fabs(screen.x), 1000.0f) << "scaled up, not divided by w";
	EXPECT_EQ(screen.z, 0.0f);
	EXPECT_TRUE(CViewRender::WorldToNormalizedScreen(Vector(-10.0f, 0.0f, 0.0f), screen));
}
} // namespace
} // namespace viewscenetest
