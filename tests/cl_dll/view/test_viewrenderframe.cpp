// The view renderer's frame, drawn through the host's render view and read
// from its draw lists: the far clip plane from "r_farz", the map's extent or
// the player's fog; fields of view widened for the screen's aspect and for the
// save-game picture; the level overview's box; pitch drift ending exactly on
// the ideal pitch; the covert-transition test over eight frames; the brush
// model switch; "getpos" printing what can be pasted back; extra visibility
// origins past the store's room; and the screen fade drawn over the scene.
#include "cl_dll/simulation/clientsimfixture.h"
#include "platform/engine/level/boxroomlevel.h"
#include "support/convarnamed.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/hud/panels/iloadingdisc.h"
#include "cl_dll/view/vieweffects.h"
#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/screenfade.h"
#include "ostrum1/interface/interface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// A 4:3 picture, the shape at which a field of view is kept as authored; tests that need widening
// set another screen size.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Drives the client's shared view renderer over the box room level with a real material system,
// and reads the result from the draw list recorder instead of from pixels.
class ViewRenderFrameTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		HostLevel().SetLevel(boxroom::BoxRoomLevel());
		m_Materials.SetFileSystem(m_FileSystem.Get());
		// Both pointers are kept to be put back in TearDown. The material system is a member of
		// the fixture, so the global must not point at it once the test object is gone.
		m_pSavedMaterialSystem = g_pMaterialSystem;
		m_pSavedRenderView = g_pRenderView;
		g_pMaterialSystem = &m_Materials;
		g_pRenderView =
			static_cast<IQEngineRenderView *>(CreateInterface(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
		// A fatal failure in SetUp skips the test body, but TearDown still runs and restores the
		// pointers saved above.
		ASSERT_NE(g_pRenderView, nullptr);
		CMatRenderContext::Get().RestoreDevice();
		CMatRenderContext::Get().SetScreenSize(kFrameWidth, kFrameHeight);
		m_EngineClient.m_nScreenWidth = kFrameWidth;
		m_EngineClient.m_nScreenHeight = kFrameHeight;
		// The view renderer and view effects outlive a single test, so both are reset here and
		// again in TearDown; otherwise a fade or a view from one test would show in the next.
		ViewRender().LevelInit();
		ViewEffects().ClearAllEffects();
		CDrawListRecorder::Get().Clear();
	}
	void TearDown() override
	{
		ViewEffects().ClearAllEffects();
		ViewRender().LevelInit();
		CDrawListRecorder::Get().Clear();
		CMatRenderContext::Get().RestoreDevice();
		g_pMaterialSystem = m_pSavedMaterialSystem;
		g_pRenderView = m_pSavedRenderView;
		HostLevel().SetLevel(nullptr);
		ClientSimTest::TearDown();
	}

	// A player standing in the room with its eyes at (x, y, 64), looking along +x.
	C_BasePlayer *Player(float x = 0.0f, float y = 0.0f, int nFov = 75)
	{
		// The local player is made on the first call, and later calls move the same one. A test
		// can thus walk the player by calling this once per frame.
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pPlayer)
			pPlayer = MakeLocalPlayer();
		pPlayer->SetLocalOrigin(Vector(x, y, 0.0f));
		// The eyes are the origin plus this offset, which is why the height of 64 is absent from
		// the origin itself.
		pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		pPlayer->pl.v_angle = QAngle(0.0f, 0.0f, 0.0f);
		pPlayer->m_Local.m_iFOV = nFov;
		return pPlayer;
	}
	// One client frame, recorded; its views.
	std::vector<DrawView_t> Frame(int nWidth = kFrameWidth, int nHeight = kFrameHeight)
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		// The tick rises with each recorded frame, so no two frames of a test share a number. The
		// size given here is that of the frame; the screen size that widens the field of view is
		// set on the engine client.
		recorder.BeginFrame(++m_nTick, nWidth, nHeight);
		// The view is set up first and then drawn by Render; both happen inside the recorded
		// frame.
		ViewRender().OnRenderStart();
		ViewRender().Render(vrect_t{0, 0, nWidth, nHeight});
		recorder.EndFrame();
		const DrawFrame_t *pFrame = recorder.Newest();
		// A copy is returned, so the views stay valid when a later frame is recorded. It is empty
		// when the recorder has no frame.
		return pFrame ? pFrame->m_Views : std::vector<DrawView_t>{};
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterialSystem = nullptr;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
	int m_nTick = 0;
};

TEST_F(ViewRenderFrameTest, TheFarPlaneComesFromRFarzTheMapsExtentOrThePlayersFog)
{
	struct Case_t
	{
		const char *m_pszFarZ;
		float m_flFogFar;
		float m_flExpected;
	} const cases[] = {
		{"0.5", 0.0f, 28377.92f}, // 16384 x sqrt(3)
		{"0.5", 3000.0f, 3000.0f},
		{"2000", 3000.0f, 2000.0f},
		{"2000", 0.0f, 2000.0f},
	};
	C_BasePlayer *pPlayer = Player();
	for (const Case_t &test : cases)
	{
		// Puts the old value back at the end of each pass, so the cases do not lean on one
		// another.
		const CScopedConVar farZ("r_farz", test.m_pszFarZ);
		pPlayer->m_Local.m_fog.farz = test.m_flFogFar;
		ViewRender().SetUpView();
		EXPECT_NEAR(ViewRender().GetViewSetup().zFar, test.m_flExpected, 0.01f)
			<< "r_farz " << test.m_pszFarZ << " fog " << test.m_flFogFar;
		// The view model shares the far plane of the scene but has a nearer near plane, 1 against
		// 7.
		EXPECT_EQ(ViewRender().GetViewSetup().zFarViewmodel, ViewRender().GetViewSetup().zFar);
		EXPECT_EQ(ViewRender().GetViewSetup().zNear, 7.0f);
		EXPECT_EQ(ViewRender().GetViewSetup().zNearViewmodel, 1.0f);
	}
	pPlayer->m_Local.m_fog.farz = 0.0f;
}

TEST_F(ViewRenderFrameTest, WithoutAClientModeTheViewModelsFieldOfViewDoesNotGrowFrameByFrame)
{
	IClientMode *pSavedMode = g_pClientMode;
	g_pClientMode = nullptr;
	// A 16:10 screen widens by a factor of 1.2. At 4:3 the factor is 1, and widening the same
	// value again each frame would not show.
	m_EngineClient.m_nScreenWidth = 1600;
	m_EngineClient.m_nScreenHeight = 1000;
	Frame();
	// The first frame sets the measure. If the widened value were fed back as the next frame's
	// input, the 20 frames that follow would move away from it.
	const float flFirst = ViewRender().GetViewSetup().fovViewmodel;
	for (int i = 0; i < 20; ++i)
		Frame();
	EXPECT_FLOAT_EQ(ViewRender().GetViewSetup().fovViewmodel, flFirst);
	g_pClientMode = pSavedMode;
}

TEST_F(ViewRenderFrameTest, TheFieldOfViewIsWidenedForTheScreensAspect)
{
	struct Case_t
	{
		int m_nWidth;
		int m_nHeight;
		float m_flExpected;
	} const cases[] = {
		{1600, 1000, 85.28f}, // 16:10: 2 atan(tan(37.5) x 1.2)
		{640, 480, 75.0f},	  // 4:3: as authored
	};
	Player(0.0f, 0.0f, 75);
	for (const Case_t &test : cases)
	{
		m_EngineClient.m_nScreenWidth = test.m_nWidth;
		m_EngineClient.m_nScreenHeight = test.m_nHeight;
		// The frame stays 640 by 480 in both cases, so the widening has to come from the engine
		// client's screen size.
		const std::vector<DrawView_t> views = Frame();
		EXPECT_NEAR(ViewRender().GetViewSetup().fov, test.m_flExpected, 0.01f) << test.m_nWidth;
		bool bDrawn = false;
		// The view setup alone would not prove the picture, so one of the recorded 3-D views must
		// carry the same angle.
		for (const DrawView_t &view : views)
			bDrawn = bDrawn || (!view.m_b2D && std::fabs(view.m_flFov - test.m_flExpected) < 0.01f);
		EXPECT_TRUE(bDrawn) << "the scene is drawn with it, " << test.m_nWidth;
	}
}

TEST_F(ViewRenderFrameTest, TheSaveGamePictureIsA180By100ViewWiderStill)
{
	Player(0.0f, 0.0f, 75);
	// No ordinary frame is drawn in this test, so the view is set up by hand before the picture is
	// taken from it.
	ViewRender().SetUpView();
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginFrame(++m_nTick, kFrameWidth, kFrameHeight);
	EXPECT_FALSE(ViewRender().IsRenderingScreenshot());
	ViewRender().WriteSaveGameScreenshot("save/quick.tga");
	// The flag may be up during the call alone; if it stayed up, later frames would pass for
	// screenshots.
	EXPECT_FALSE(ViewRender().IsRenderingScreenshot());
	recorder.EndFrame();
	const DrawFrame_t *pFrame = recorder.Newest();
	ASSERT_NE(pFrame, nullptr);
	int nPictures = 0;
	for (const DrawView_t &view : pFrame->m_Views)
	{
		// The picture's views are told from the others by their size.
		if (view.m_b2D || view.m_nWidth != 180 || view.m_nHeight != 100)
			continue;
		++nPictures;
		// 180 / 100 is 1.8, and 1.8 / (4 / 3) is 1.35. The tangent of 37.5 degrees times 1.35 is
		// 1.0359, or 46.01 degrees to each side.
		EXPECT_NEAR(view.m_flFov, 92.02f, 0.01f);
		EXPECT_EQ(view.m_strTarget, "") << "into the back buffer";
	}
	EXPECT_GE(nPictures, 1);
	EXPECT_STREQ(CMatRenderContext::Get().GetRenderTarget(), "") << "the target is put back";
	int x = 0, y = 0, w = 0, h = 0;
	CMatRenderContext::Get().GetViewport(x, y, w, h);
	EXPECT_NE(w, 180) << "the viewport is put back";
}

TEST_F(ViewRenderFrameTest, TheLevelOverviewIsAnOrthographicBoxOfTheScale)
{
	Player();
	const CScopedConVar overview("cl_leveloverview", "2");
	const std::vector<DrawView_t> views = Frame(1024, 768);
	const ViewSetup &view = ViewRender().GetViewSetup();
	EXPECT_TRUE(view.m_bOrtho);
	// At scale 2 the box is 2048 units high. With a 4:3 frame it is 2730.67 wide, half of which is
	// 1365.33, and the edges are expected at the whole number 1365.
	EXPECT_EQ(view.m_OrthoLeft, -1365.0f);
	EXPECT_EQ(view.m_OrthoRight, 1365.0f);
	EXPECT_EQ(view.m_OrthoTop, -1024.0f);
	EXPECT_EQ(view.m_OrthoBottom, 1024.0f);
	// The player looks level along +x, so these angles come from the overview: a pitch of 90 looks
	// straight down.
	EXPECT_EQ(view.angles, QAngle(90.0f, 90.0f, 0.0f));
	EXPECT_TRUE(view.m_bClearColor);
}

TEST_F(ViewRenderFrameTest, PitchDriftOfThreeDegreesAtFiveHundredEndsExactlyThere)
{
	C_BasePlayer *pPlayer = Player();
	pPlayer->SetGroundEntity(m_Trace.m_pWorld);
	// Without a prediction object the ideal pitch is taken as 0, so the test holds in both setups.
	const float ideal = prediction ? prediction->GetIdealPitch() : 0.0f;
	pPlayer->SetLocalAngles(QAngle(ideal - 3.0f, 0.0f, 0.0f));
	m_Globals.m_flFrameTime = 0.01f;
	CViewRender &render = ViewRender();
	render.StopPitchDrift();
	// The clock moves on between stopping and starting, so the two do not fall on the same moment.
	m_Globals.m_flCurTime += 1.0f;
	render.StartPitchDrift(); // 500 degrees a second: 5 this frame, more than the 3 left
	render.DriftPitch();
	// Compared exactly: a step of 5 degrees applied in full would end 2 past the ideal, so the
	// move has to be cut to the distance left.
	EXPECT_EQ(pPlayer->GetLocalAngles().x, ideal) << "moved by exactly 3";
	render.DriftPitch();
	// A second step finds nothing left to cover and must not swing the pitch to the other side.
	EXPECT_EQ(pPlayer->GetLocalAngles().x, ideal) << "and stays";
}

TEST_F(ViewRenderFrameTest, CovertTransitionsFollowTheAverageMoveOverEightFrames)
{
	ConVar &covert = ConVarNamed("r_DoCovertTransitions");
	struct Case_t
	{
		float m_flStep;
		int m_nExpected;
	} const cases[] = {
		{0.0f, 0},	// standing still
		{10.0f, 1}, // more than 6 units a frame
		{0.0f, 0},
	};
	for (const Case_t &test : cases)
	{
		// Eight frames at one step push out what the step before left. The third case begins with
		// a jump from -30 back to -100 and must still end at 0.
		for (int frame = 0; frame < 8; ++frame)
		{
			// At a step of 10 the player goes from -100 to -30 in seven moves. Even shared over
			// eight frames that is 8.75 units, above the limit of 6.
			Player(test.m_flStep * static_cast<float>(frame) - 100.0f);
			Frame();
		}
		EXPECT_EQ(covert.GetInt(), test.m_nExpected) << "step " << test.m_flStep;
	}
}

TEST_F(ViewRenderFrameTest, TheOverdrawTestLaysTheSmokeFogOverlayFortyTimesAndPutsItsAlphaBack)
{
	Player(0.0f);
	InitSmokeFogOverlay();
	ASSERT_NE(SmokeFogOverlayMaterial(), nullptr);
	// The name is how the overlay's meshes are recognised among the frame's other items.
	const std::string fogMaterial = SmokeFogOverlayMaterial()->GetName();
	ConVar &overdraw = ConVarNamed("cl_overdraw_test");
	for (const int nSetting : {0, 1})
	{
		overdraw.SetValue(nSetting);
		int nLayers = 0;
		for (const DrawView_t &view : Frame())
			for (const DrawItem_t &item : view.m_Items)
				if (item.m_eKind == DRAW_ITEM_MESH && item.m_strMaterial == fogMaterial)
				{
					++nLayers;
					// An alpha of 20 out of 255, allowed to be off by half of one colour step.
					EXPECT_NEAR(item.m_Vertices[0].m_flColour[3], 20.0f / 255.0f, 0.5f / 255.0f);
				}
		// No smoke raised the overlay after the fade; the test lays forty.
		EXPECT_EQ(nLayers, 40 * nSetting) << nSetting;
		// The forty layers raise the overlay's alpha for the test; left raised, it would fog the
		// frames that follow.
		EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f);
	}
	overdraw.SetValue(0);
	TermSmokeFogOverlay();
}

// Stands for the engine's "r_drawbrushmodels" (the core library's list keeps
// variables for the whole run).
ConVar test_view_drawbrushmodels("test_view_drawbrushmodels", "1", FCVAR_NONE);

// The engine's console as far as the renderer looks variables up in it: the
// brush-model switch, when it has one.
class CEngineVarsOf final : public IQEngineCvar
{
public:
	// A null pointer plays an engine that has no such variable. The variable is not owned and must
	// outlive this object.
	explicit CEngineVarsOf(ConVar *pBrushModels) : m_pBrushModels(pBrushModels) {}
	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *pszName) const override
	{
		// Answers to the engine's name whatever the variable itself is called, so the test's own
		// variable can stand in its place.
		return std::string(pszName) == "r_drawbrushmodels" ? m_pBrushModels : nullptr;
	}

private:
	ConVar *m_pBrushModels;
};

TEST_F(ViewRenderFrameTest, BrushModelsAreDrawnUnlessTheVariableSaysNo)
{
	ConVar &brushModels = test_view_drawbrushmodels;
	struct Case_t
	{
		ConVar *m_pVar;
		const char *m_pszValue;
		bool m_bExpected;
	} const cases[] = {
		{nullptr, "0", true}, // no such variable
		{&brushModels, "0", false},
		{&brushModels, "1", true},
		{&brushModels, "2", true},
	};
	IQEngineCvar *pSavedCvar = g_pCVar;
	// Nothing of this test's material system is kept past it.
	g_pMaterialSystem = nullptr;
	for (const Case_t &test : cases)
	{
		// Lives for one pass, so the global has to be put back before the pass ends or it would
		// point at a dead object.
		CEngineVarsOf engineVars(test.m_pVar);
		g_pCVar = &engineVars;
		brushModels.SetValue(test.m_pszValue);
		// Init is run again for each case because it looks the variable up through the pointer set
		// just above.
		ViewRender().Init();
		EXPECT_EQ(ViewRender().ShouldDrawBrushModels(), test.m_bExpected)
			<< (test.m_pVar ? "r_drawbrushmodels " : "without the variable ") << test.m_pszValue;
		g_pCVar = pSavedCvar;
	}
	brushModels.SetValue("1");
	// One more Init with the saved console in place, so the renderer's lookup no longer comes from
	// this test's objects.
	ViewRender().Init();
	g_pMaterialSystem = &m_Materials;
}

TEST_F(ViewRenderFrameTest, GetposPrintsCommandsThatPutTheViewBack)
{
	// These numbers, like the angles below, are exact in binary and short in decimal, so printing
	// with six places and reading back gives the very same floats.
	C_BasePlayer *pPlayer = Player(12.375f, -40.25f);
	pPlayer->pl.v_angle = QAngle(-10.5f, 135.0f, 0.0f);
	ViewRender().SetUpView();
	std::string text;
	{
		// The capture ends with this block, before the second one further down begins, so each
		// holds the output of its own command.
		const testsupport::CSpewCapture capture;
		static_cast<ConCommand *>(ConCommandBase::FindCommand("getpos"))->Dispatch();
		text = capture.TextOf(SPEW_WARNING);
	}
	Vector origin;
	QAngle angles;
	int nEnd = 0;
	// The trailing %n stores how many characters were read and does not add to the count of 6; it
	// is compared with the text's length to show that nothing follows the line.
	ASSERT_EQ(std::sscanf(text.c_str(), "setpos %f %f %f;setang %f %f %f\n%n", &origin.x, &origin.y, &origin.z,
						  &angles.x, &angles.y, &angles.z, &nEnd),
			  6)
		<< text;
	EXPECT_EQ(static_cast<size_t>(nEnd), text.size()) << "one line, nothing after: " << text;
	EXPECT_EQ(origin, MainViewOrigin());
	EXPECT_EQ(angles, MainViewAngles());

	// Pasted back, the same place and angles print the same line.
	pPlayer->SetLocalOrigin(Vector(origin.x, origin.y, origin.z - 64.0f));
	pPlayer->pl.v_angle = angles;
	ViewRender().SetUpView();
	const testsupport::CSpewCapture again;
	static_cast<ConCommand *>(ConCommandBase::FindCommand("getpos"))->Dispatch();
	EXPECT_EQ(again.TextOf(SPEW_WARNING), text);
}

TEST_F(ViewRenderFrameTest, TheScreenFadeIsDrawnOverTheSceneWithItsColour)
{
	Player();
	ScreenFade_t fade{};
	// With no fading time the colour stands at full strength in the first frame, which is the one
	// examined.
	fade.duration = 0;
	fade.holdTime = 512 * 10;
	fade.fadeFlags = 0x8; // stay out
	fade.r = 255;
	fade.a = 128;
	ViewEffects().AddFade(fade);
	const std::vector<DrawView_t> views = Frame();
	// -1 means not found; the assertions after the loop stop the test before the two places are
	// compared.
	int nSceneView = -1;
	int nFadeView = -1;
	for (int i = 0; i < static_cast<int>(views.size()); ++i)
	{
		// Keeps the last 3-D view that goes to the back buffer; views into other targets do not
		// count as the scene.
		if (!views[i].m_b2D && views[i].m_strTarget.empty())
			nSceneView = i;
		for (const DrawItem_t &item : views[i].m_Items)
		{
			if (item.m_strText != "screen fade")
				continue;
			nFadeView = i;
			ASSERT_FALSE(item.m_Vertices.empty());
			// The recorder holds colours from 0 to 1, so red 255 is 1 and alpha 128 is about
			// 0.502.
			EXPECT_FLOAT_EQ(item.m_Vertices[0].m_flColour[0], 1.0f);
			EXPECT_FLOAT_EQ(item.m_Vertices[0].m_flColour[1], 0.0f);
			EXPECT_NEAR(item.m_Vertices[0].m_flColour[3], 128.0f / 255.0f, 1e-4f);
			EXPECT_EQ(item.m_Shading.m_eBlend, RENDER_BLEND_ALPHA) << "blended over, not modulated";
		}
	}
	ASSERT_GE(nSceneView, 0);
	ASSERT_GE(nFadeView, 0) << "the fade is drawn";
	// Views are kept in the order drawn, so a higher place means painted later and therefore on
	// top.
	EXPECT_GT(nFadeView, nSceneView) << "after the scene";
}
// A loading disc that notes what each frame asks of it, and what the frame had drawn by then: the 3-D
// scene, the 2-D paint (the console's notify lines).
class CFrameLoadingDisc final : public ILoadingDisc
{
public:
	void Create(HPanel) override {}
	void Destroy() override {}
	void SetLoadingVisible(bool bVisible) override
	{
		// Looks at the frame still being recorded, so the note tells what had been drawn at the
		// moment of the call and not at the frame's end.
		bool bScene = false;
		bool bPainted = false;
		for (const DrawView_t &view : CDrawListRecorder::Get().FrameSoFar().m_Views)
		{
			bScene = bScene || !view.m_b2D;
			for (const DrawItem_t &item : view.m_Items)
				bPainted = bPainted || item.m_eKind == DRAW_ITEM_TEXT_2D;
		}
		// Gives texts such as "loading on after the scene"; a call made too late would carry the
		// 2-D paint as well and fail the comparison.
		m_Calls.push_back(std::string("loading ") + (bVisible ? "on" : "off") + (bScene ? " after the scene" : "") +
						  (bPainted ? " after the 2-D paint" : ""));
	}
	void SetPausedVisible(bool bVisible) override { m_Calls.push_back(bVisible ? "paused on" : "paused off"); }

	std::vector<std::string> m_Calls;
};

TEST_F(ViewRenderFrameTest, EachFrameSetsTheLoadingAndPausedDiscsAfterTheSceneAndBeforeThe2DPaint)
{
	Player();
	CFrameLoadingDisc disc;
	// The disc is a local object, so the global is put back before the checks on its notes.
	ILoadingDisc *pSaved = g_pLoadingDisc;
	g_pLoadingDisc = &disc;
	// Draws one frame with a notify line and reports whether it was painted. That proves the frame
	// has a 2-D paint, so its absence from the disc's notes is a matter of order.
	const auto paintsNotifyLine = [this] {
		EngineClient().Con_NPrintf(0, "notify");
		for (const DrawView_t &view : Frame())
		{
			for (const DrawItem_t &item : view.m_Items)
			{
				if (item.m_eKind == DRAW_ITEM_TEXT_2D && item.m_strText == "notify")
					return true;
			}
		}
		return false;
	};
	// Takes away lines left waiting from before, so the painted text is this test's own.
	EngineClient().TakeNotifyLines();
	m_EngineClient.m_bDrawingLoadingImage = true;
	m_EngineClient.m_bPaused = true;
	EXPECT_TRUE(paintsNotifyLine()) << "the frame has a 2-D paint";
	m_EngineClient.m_bDrawingLoadingImage = false;
	m_EngineClient.m_bPaused = false;
	EXPECT_TRUE(paintsNotifyLine());
	g_pLoadingDisc = pSaved;
	// The whole list is compared: two calls a frame, loading first. The second frame shows that
	// both discs are also told when they are to be off.
	EXPECT_EQ(disc.m_Calls, (std::vector<std::string>{"loading on after the scene", "paused on",
													  "loading off after the scene", "paused off"}));
}
} // namespace
