// The screen-space passes after the main view, drawn through the host's
// material system and render view and read from its draw lists: "shader_set"
// and its messages; effect stage 0 following the local player's effect
// (sharpen or the radial blur, and the variables set on them); bloom's bright
// pass, eight ping-pong iterations and tone map, ended by a missing variable;
// the Sobel-and-blend pass while the player is dead, its blend rising with
// time and reset on respawn, and winning over bloom; the screen overlay.
#include "cl_dll/view/viewmaterialframefixture.h"
#include "platform/engine/level/boxroomlevel.h"
#include "support/convarnamed.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewscreeneffects.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/interface/interface.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace viewpostprocesstest
{
using namespace clientsimtest;

using viewframetest::kFrameHeight;
using viewframetest::kFrameWidth;

// One frame copy or screen pass of a frame: "copy TARGET <- VIEW TARGET" or
// "pass MATERIAL -> VIEW TARGET".
std::vector<std::string> PassStepsOf(const DrawFrame_t &frame)
{
	// Items of other kinds are skipped, so an empty list means no copy or pass was recorded, not
	// that nothing was drawn.
	std::vector<std::string> steps;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
		{
			// The screen's target name is empty, so the quotes make it show as "" in a step
			// instead of vanishing.
			const std::string into = "\"" + view.m_strTarget + "\"";
			// For a copy, the item's text names the texture written and the view's target is the
			// source. A copy with no text is listed as _rt_FullFrameFB.
			if (item.m_eKind == DRAW_ITEM_FRAME_COPY)
				steps.push_back("copy " + (item.m_strText.empty() ? std::string("_rt_FullFrameFB") : item.m_strText) +
								" <- " + into);
			else if (item.m_eKind == DRAW_ITEM_SCREEN_PASS)
				steps.push_back("pass " + item.m_strMaterial + " -> " + into);
		}
	return steps;
}

// Puts each step on a line of its own, ending in a newline. No steps give an empty string, so a
// whole frame can be compared with one EXPECT_EQ, and a frame without passes with "".
std::string Joined(const std::vector<std::string> &lines)
{
	std::string text;
	for (const std::string &line : lines)
		text += line + "\n";
	return text;
}

// The material files of the passes: the plain unlit shader with the variables
// each pass asks for.
struct PassMaterial_t
{
	// Written in lower case here, while the tests and the recorded steps also use capitals, as in
	// Effects/Tank_Glass001. The two spellings may differ only in case.
	const char *m_pszFile;
	// Just the variables, without a shader name or braces.
	const char *m_pszBody;
};

// The zeros, "[0 0]" and "x" are only there to declare a variable. The passes overwrite them, and
// the tests read the new values back through Var(). Dropping a declaration can stop a whole
// effect, as BloomWithoutOneOfItsVariablesDrawsNothing shows for bloom.
const PassMaterial_t kPassMaterials[] = {
	{"effects/vantira_sharpen", "\"$sharpfactor\" \"0\" \"$pixelsize\" \"[0 0]\" \"$offset\" \"[0 0]\""},
	{"effects/vantira_radialblur", "\"$basetexture\" \"_rt_FullFrameFB\""},
	{"effects/vantira_radialblur2",
	 "\"$blurbias\" \"0\" \"$bluratten\" \"0\" \"$blurscale\" \"0\" \"$blursamples\" \"0\""},
	{"effects/vantira_brightpass", "\"$basetexture\" \"_rt_FullFrameFB\""},
	{"effects/vantira_bloom", "\"$bloomiter\" \"0\" \"$bloompixelsize\" \"[0 0]\""},
	{"effects/vantira_tonemap", "\"$tonetexture\" \"x\" \"$tonelerp\" \"0\" \"$toneexp\" \"0\""},
	{"effects/vantira_sobel", "\"$pixelsize\" \"[0 0]\""},
	{"effects/vantira_blend3", "\"$tonetexture\" \"x\" \"$othertexture\" \"x\" \"$tonelerp\" \"0\" \"$toneexp\" \"0\""},
	{"effects/tank_glass001", "\"$basetexture\" \"_rt_FullFrameFB1\""},
	{"effects/overlay_frame", "\"$basetexture\" \"_rt_FullFrameFB\""},
	{"effects/overlay_plain", "\"$color\" \"[1 0 0]\""},
	// The screen fade's, which the view renderer holds.
	{"debug/debugtranslucentsinglecolor", ""},
	{"engine/modulatesinglecolor", ""},
};

// Turns a client frame into a list of step strings and gives access to the variables the passes
// left on their materials. Effect stage 1 is held outside the fixture and would carry over from
// one test to the next, so it is switched off on both sides of each test.
class ViewPostProcessTest : public viewframetest::ViewMaterialFrameTest
{
protected:
	void SetUp() override
	{
		ViewMaterialFrameTest::SetUp();
		SetScreenEffectStage(1, SCREEN_EFFECT_OFF);
	}
	void TearDown() override
	{
		// Done while the base fixture is still set up, in the reverse of the order in SetUp().
		SetScreenEffectStage(1, SCREEN_EFFECT_OFF);
		ViewMaterialFrameTest::TearDown();
	}
	void WriteMaterials() override
	{
		for (const PassMaterial_t &material : kPassMaterials)
			WriteMaterial(material.m_pszFile, material.m_pszBody);
	}
	// One client frame, recorded; its frame copies and screen passes in order.
	std::vector<std::string> Frame()
	{
		// A null frame gives an empty list, the same result as a frame without copies or passes.
		const DrawFrame_t *pFrame = RecordFrame();
		return pFrame ? PassStepsOf(*pFrame) : std::vector<std::string>{};
	}
	// What "shader_set" printed with the two arguments.
	std::string ShaderSet(const char *pszStage, const char *pszIndex)
	{
		// The command takes its arguments from the engine client, not from Dispatch(), so they
		// must be in place before the call. They are cleared afterwards so that no later command
		// sees them.
		m_EngineClient.m_Args = {"shader_set", pszStage, pszIndex};
		// Must exist before the command runs, or its message is missed.
		const testsupport::CSpewCapture capture;
		static_cast<ConCommand *>(ConCommandBase::FindCommand("shader_set"))->Dispatch();
		m_EngineClient.m_Args.clear();
		return capture.TextOf(SPEW_MESSAGE);
	}
	// Looks in m_Materials, the system the frames normally draw with, so the variable holds what
	// the last pass to set it left there. Both names must exist, since neither lookup is checked
	// here.
	IQMaterialVar *Var(const char *pszMaterial, const char *pszVar)
	{
		return m_Materials.FindMaterial(pszMaterial, "ClientEffect textures", false)->FindVar(pszVar, nullptr, false);
	}
};

// The rows run in order on one stage, so a refused row expects the index left by the row before
// it: 4 stays through four refusals. Indices run from -1, which means off, to 11, so -2 and 12 are
// the nearest refused ones. "one" reads as 0 and gets stage 0's answer, and the eleven-digit
// numbers do not fit a 32-bit int and must be refused, not wrapped into range.
TEST_F(ViewPostProcessTest, ShaderSetSetsStageOneOrSaysWhyNot)
{
	struct Case_t
	{
		const char *m_pszStage;
		const char *m_pszIndex;
		const char *m_pszMessage;
		int m_nStageAfter;
	} const cases[] = {
		{"1", "4", "Setting stage 1 to Effects/vantira_radialblur", 4},
		{"2", "3", "Invalid shader parameters", 4},
		{"1", "12", "Invalid shader parameters", 4},
		{"1", "-2", "Invalid shader parameters", 4},
		{"0", "3", "Stage 0 is currently reserved for tamsel's concentration effect", 4},
		{"1", "-1", "Disabling shader stage 1", SCREEN_EFFECT_OFF},
		{"1", "11", "Setting stage 1 to Models/props_lab/Tank_Glass001", 11},
		{"one", "4", "Stage 0 is currently reserved for tamsel's concentration effect", 11},
		{"1", "99999999999", "Invalid shader parameters", 11},
		{"1", "-99999999999", "Invalid shader parameters", 11},
	};
	for (const Case_t &test : cases)
	{
		// Compared whole: unlike the lines of "shader_list", these messages end without a newline.
		EXPECT_EQ(ShaderSet(test.m_pszStage, test.m_pszIndex), test.m_pszMessage)
			<< test.m_pszStage << " " << test.m_pszIndex;
		EXPECT_EQ(ScreenEffectStage(1), test.m_nStageAfter) << test.m_pszStage << " " << test.m_pszIndex;
	}
}

TEST_F(ViewPostProcessTest, StageOneIsDrawnEveryFrameAfterBloomOverACopyOfTheFrame)
{
	Player();
	const CScopedConVar bloom("mat_bloom", "1");
	ShaderSet("1", "4");
	// The second frame shows that the stage stays set without another "shader_set".
	for (int frame = 0; frame < 2; ++frame)
	{
		const std::vector<std::string> steps = Frame();
		// Stops the test here on a short list, since last - 2 is unsigned and would wrap round.
		ASSERT_GE(steps.size(), 3u) << Joined(steps);
		const size_t last = steps.size() - 1;
		EXPECT_EQ(steps[last], "pass Effects/vantira_radialblur -> \"\"") << Joined(steps);
		EXPECT_EQ(steps[last - 1], "copy _rt_FullFrameFB <- \"\"") << Joined(steps);
		EXPECT_EQ(steps[last - 2], "pass Effects/vantira_tonemap -> \"\"") << "after bloom\n" << Joined(steps);
	}
	ShaderSet("1", "-1");
	// Bloom is still on and adds steps of its own, so the check is for the blur's name and not for
	// an empty frame.
	for (const std::string &step : Frame())
		EXPECT_EQ(step.find("radialblur"), std::string::npos) << step;
}

TEST_F(ViewPostProcessTest, BloomIsABrightPassEightPingPongIterationsAndAToneMap)
{
	Player();
	const CScopedConVar bloom("mat_bloom", "1");
	const std::vector<std::string> steps = Frame();
	std::vector<std::string> expected = {
		"copy _rt_FullFrameFB <- \"\"",
		"pass Effects/vantira_brightpass -> \"_rt_QuarterFrame0\"",
		"copy _rt_QuarterFrame0 <- \"_rt_QuarterFrame0\"",
	};
	// The bright pass has filled _rt_QuarterFrame0, so iteration 0 draws into _rt_QuarterFrame1
	// and the two alternate from there. Iteration 7 is odd and leaves the result in
	// _rt_QuarterFrame0. Each pass is followed by a copy of its target to the texture of the same
	// name.
	for (int i = 0; i < 8; ++i)
	{
		const std::string target = i % 2 == 0 ? "_rt_QuarterFrame1" : "_rt_QuarterFrame0";
		expected.push_back("pass Effects/vantira_bloom -> \"" + target + "\"");
		expected.push_back("copy " + target + " <- \"" + target + "\"");
	}
	expected.push_back("pass Effects/vantira_tonemap -> \"\"");
	EXPECT_EQ(Joined(steps), Joined(expected));
	// The iterations count from 0, so the last of the eight leaves 7.
	EXPECT_EQ(Var("Effects/vantira_bloom", "$bloomIter")->GetIntValue(), 7);
	const float *pPixel = Var("Effects/vantira_bloom", "$bloomPixelSize")->GetVecValue();
	// One pixel of the full frame, although the iterations draw into the quarter-frame targets.
	EXPECT_FLOAT_EQ(pPixel[0], 1.0f / kFrameWidth);
	EXPECT_FLOAT_EQ(pPixel[1], 1.0f / kFrameHeight);
	IQTexture *pTone = Var("Effects/vantira_tonemap", "$toneTexture")->GetTextureValue();
	ASSERT_NE(pTone, nullptr);
	EXPECT_STREQ(pTone->GetName(), "_rt_FullFrameFB");
	EXPECT_FLOAT_EQ(Var("Effects/vantira_tonemap", "$tonelerp")->GetFloatValue(), 0.5f);
	EXPECT_FLOAT_EQ(Var("Effects/vantira_tonemap", "$toneexp")->GetFloatValue(), 1.5f);
	EXPECT_STREQ(CMatRenderContext::Get().GetRenderTarget(), "") << "the screen is drawn into again";
	int x = 0, y = 0, w = 0, h = 0;
	CMatRenderContext::Get().GetViewport(x, y, w, h);
	EXPECT_EQ(w, kFrameWidth) << "the viewport is put back";

	const CScopedConVar off("mat_bloom", "0");
	EXPECT_EQ(Joined(Frame()), "");
}

// The first row leaves out $bloomiter and the second $toneexp. Even the opening frame copy must be
// missing, so bloom has to check the variables of all its materials before its first step; a check
// made at the tone map would leave the earlier passes in the list.
TEST_F(ViewPostProcessTest, BloomWithoutOneOfItsVariablesDrawsNothing)
{
	Player();
	const CScopedConVar bloom("mat_bloom", "1");
	const PassMaterial_t cases[] = {
		{"effects/vantira_bloom", "\"$bloompixelsize\" \"[0 0]\""},
		{"effects/vantira_tonemap", "\"$tonetexture\" \"x\" \"$tonelerp\" \"0\""},
	};
	for (const PassMaterial_t &test : cases)
	{
		// A new system has loaded no materials yet, so it reads the file written for this case.
		CMaterialSystem materials;
		WriteMaterial(test.m_pszFile, test.m_pszBody);
		materials.SetFileSystem(m_FileSystem.Get());
		g_pMaterialSystem = &materials;
		EXPECT_EQ(Joined(Frame()), "") << test.m_pszFile << ": " << test.m_pszBody;
		// Must come before the end of the loop body, where the local system is destroyed and the
		// global pointer would dangle.
		g_pMaterialSystem = &m_Materials;
		// Restores the full files, so that the next case lacks only its own variable.
		for (const PassMaterial_t &material : kPassMaterials)
			WriteMaterial(material.m_pszFile, material.m_pszBody);
	}
}

// Bloom is off, so the steps left are stage 0's. With an effect of 50, tk_concentration_effect
// chooses between sharpen and the radial blur; with an effect of 0 the stage goes off whatever
// that variable says.
TEST_F(ViewPostProcessTest, StageZeroFollowsThePlayersEffect)
{
	C_BasePlayer *pPlayer = Player();
	const CScopedConVar bloom("mat_bloom", "0");
	struct Case_t
	{
		float m_flEffect;
		const char *m_pszConcentration;
		const char *m_pszDrawn;
	} const cases[] = {
		{50.0f, "1", "pass Effects/vantira_sharpen -> \"\""},
		{50.0f, "0", "pass Effects/vantira_radialblur2 -> \"\""},
		{0.0f, "1", nullptr},
	};
	// The last row draws nothing, so the values set by the first two are still on their materials
	// when they are checked after the loop.
	for (const Case_t &test : cases)
	{
		const CScopedConVar concentration("tk_concentration_effect", test.m_pszConcentration);
		pPlayer->m_flEffectPct = test.m_flEffect;
		const std::vector<std::string> steps = Frame();
		if (!test.m_pszDrawn)
		{
			EXPECT_EQ(Joined(steps), "");
			EXPECT_EQ(ScreenEffectStage(0), SCREEN_EFFECT_OFF);
			continue;
		}
		ASSERT_EQ(steps.size(), 2u) << Joined(steps);
		EXPECT_EQ(steps[0], "copy _rt_FullFrameFB <- \"\"");
		EXPECT_EQ(steps[1], test.m_pszDrawn);
	}
	// Effect 50: half the sharpen factor 5, or half the way from 0 to 0.1.
	EXPECT_FLOAT_EQ(Var("Effects/vantira_sharpen", "$sharpFactor")->GetFloatValue(), 2.5f);
	const float *pPixel = Var("Effects/vantira_sharpen", "$pixelSize")->GetVecValue();
	EXPECT_FLOAT_EQ(pPixel[0], 1.0f / kFrameWidth);
	EXPECT_FLOAT_EQ(pPixel[1], 1.0f / kFrameHeight);
	EXPECT_FLOAT_EQ(Var("Effects/vantira_sharpen", "$offset")->GetVecValue()[1], 1.0f / kFrameHeight);
	EXPECT_FLOAT_EQ(Var("Effects/vantira_radialblur2", "$blurScale")->GetFloatValue(), 0.05f);
	EXPECT_FLOAT_EQ(Var("Effects/vantira_radialblur2", "$blurAtten")->GetFloatValue(), 100.0f);
	EXPECT_FLOAT_EQ(Var("Effects/vantira_radialblur2", "$blurSamples")->GetFloatValue(), 8.0f);
	pPlayer->m_flEffectPct = 0.0f;
}

// The blend's state is kept in the console variables sobel_lerp and blendexp. Both move by 0.2 a
// second, or 0.002 a frame at this frame time: blendexp falls from 1 to 0.5 in 250 frames, and
// sobel_lerp climbs from 0 to 1 in 500.
TEST_F(ViewPostProcessTest, WhileDeadTheSobelBlendRisesWithTimeAndRespawnResetsIt)
{
	C_BasePlayer *pPlayer = Player();
	const CScopedConVar bloom("mat_bloom", "0");
	ConVar &lerp = ConVarNamed("sobel_lerp");
	ConVar &exponent = ConVarNamed("blendexp");
	m_Globals.m_flFrameTime = 0.01f; // 100 frames a second
	// A frame alive first starts the blend from its rest, whatever ran before.
	pPlayer->pl.deadflag = false;
	Frame();
	// Compared exactly, as the reset must put the resting values back at once and not step towards
	// them. The near comparisons further down allow for the rounding of hundreds of added steps.
	ASSERT_EQ(lerp.GetFloat(), 0.0f);
	ASSERT_EQ(exponent.GetFloat(), 1.0f);
	pPlayer->pl.deadflag = true;
	for (int frame = 1; frame <= 500; ++frame)
	{
		Frame();
		if (frame == 250)
		{
			EXPECT_NEAR(exponent.GetFloat(), 0.5f, 1e-4f) << "2.5 s in";
		}
	}
	EXPECT_NEAR(lerp.GetFloat(), 1.0f, 1e-4f) << "5 s in";
	EXPECT_EQ(ConVarNamed("test1").GetInt(), 1);
	// The material is given the same value that the console variable holds after the frame.
	EXPECT_FLOAT_EQ(Var("Effects/vantira_blend3", "$tonelerp")->GetFloatValue(), lerp.GetFloat());
	Frame();
	EXPECT_LE(lerp.GetFloat(), 1.0f + 0.002f) << "at most one step past its cap";
	EXPECT_GE(exponent.GetFloat(), 0.5f - 0.002f) << "at most one step past its cap";

	pPlayer->pl.deadflag = false;
	// Clearing the flag changes nothing by itself; the reset comes with the next frame drawn
	// alive.
	Frame();
	EXPECT_EQ(lerp.GetFloat(), 0.0f);
	EXPECT_EQ(exponent.GetFloat(), 1.0f);
	EXPECT_EQ(ConVarNamed("test1").GetInt(), 0);
}

TEST_F(ViewPostProcessTest, WhileDeadTheSobelBlendRunsInsteadOfBloom)
{
	C_BasePlayer *pPlayer = Player();
	const CScopedConVar bloom("mat_bloom", "1");
	pPlayer->pl.deadflag = true;
	// The passes form a chain: Sobel draws into _rt_FullFrameFB1, which Tank_Glass001 samples as
	// its base texture while drawing into _rt_FullFrameFB2. The blend then mixes that with the
	// untouched copy in _rt_FullFrameFB and draws to the screen. Bloom is switched on, yet none of
	// its steps may appear.
	const std::vector<std::string> expected = {
		"copy _rt_FullFrameFB <- \"\"",
		"pass Effects/vantira_sobel -> \"_rt_FullFrameFB1\"",
		"copy _rt_FullFrameFB1 <- \"_rt_FullFrameFB1\"",
		"pass Effects/Tank_Glass001 -> \"_rt_FullFrameFB2\"",
		"copy _rt_FullFrameFB2 <- \"_rt_FullFrameFB2\"",
		"pass Effects/vantira_blend3 -> \"\"",
	};
	EXPECT_EQ(Joined(Frame()), Joined(expected));
	EXPECT_STREQ(Var("Effects/vantira_blend3", "$toneTexture")->GetTextureValue()->GetName(), "_rt_FullFrameFB");
	EXPECT_STREQ(Var("Effects/vantira_blend3", "$otherTexture")->GetTextureValue()->GetName(), "_rt_FullFrameFB2");
	EXPECT_FLOAT_EQ(Var("Effects/vantira_sobel", "$pixelsize")->GetVecValue()[0], 1.0f / kFrameWidth);
	pPlayer->pl.deadflag = false;
}

// Called with a name, the command sets the overlay; called without one, it prints the current
// overlay. "OFF" shows that the word is matched in any case. The unknown material comes right
// after a valid one, so it must clear that overlay and not leave it standing.
TEST_F(ViewPostProcessTest, TheScreenOverlayIsSetByNameAndDrawnOverTheFrame)
{
	Player();
	const CScopedConVar bloom("mat_bloom", "0");
	ConCommand &overlay = *static_cast<ConCommand *>(ConCommandBase::FindCommand("r_screenoverlay"));
	struct Case_t
	{
		const char *m_pszArgument;
		const char *m_pszShown;
		const char *m_pszSteps;
	} const cases[] = {
		{"Effects/overlay_frame", "Effects/overlay_frame",
		 "copy _rt_FullFrameFB <- \"\"\npass Effects/overlay_frame -> \"\"\n"},
		{"OFF", "off", ""},
		{"effects/overlay_plain", "effects/overlay_plain", ""},
		{"effects/nothing_here", "off", ""},
	};
	for (const Case_t &test : cases)
	{
		m_EngineClient.m_Args = {"r_screenoverlay", test.m_pszArgument};
		overlay.Dispatch();
		m_EngineClient.m_Args = {"r_screenoverlay"};
		// Starts after the overlay has been set, so only the report of the second call is caught.
		const testsupport::CSpewCapture capture;
		overlay.Dispatch();
		EXPECT_EQ(capture.TextOf(SPEW_WARNING), std::string("r_screenoverlay: ") + test.m_pszShown + "\n");
		EXPECT_EQ(Joined(Frame()), test.m_pszSteps) << test.m_pszArgument;
	}
	// The table expects no steps for this overlay, which alone would not tell it from one that is
	// never drawn. Its items are therefore counted in the recorded frame itself.
	m_EngineClient.m_Args = {"r_screenoverlay", "effects/overlay_plain"};
	overlay.Dispatch();
	// A material that samples no frame copy is laid over the screen as a fade.
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	Frame();
	int nOverlays = 0;
	for (const DrawView_t &view : recorder.Newest()->m_Views)
		for (const DrawItem_t &item : view.m_Items)
			nOverlays += item.m_strMaterial == "effects/overlay_plain" ? 1 : 0;
	// Counted over all views, so an overlay laid down once per view would fail too.
	EXPECT_EQ(nOverlays, 1);
	m_EngineClient.m_Args.clear();
	// The view renderer holds the overlay and outlives the test, so it is taken off here.
	ViewRender().SetScreenOverlayMaterial(nullptr);
}

// Twelve lines, numbered 0 to 11, the same range of indices that "shader_set" accepts.
TEST_F(ViewPostProcessTest, ShaderListPrintsTheTwelveNamedMaterials)
{
	const testsupport::CSpewCapture capture;
	static_cast<ConCommand *>(ConCommandBase::FindCommand("shader_list"))->Dispatch();
	const std::string text = capture.TextOf(SPEW_MESSAGE);
	EXPECT_EQ(testsupport::CountOf(text, "\n"), 12) << text;
	EXPECT_NE(text.find("0 - Effects/vantira_sobel\n"), std::string::npos) << text;
	EXPECT_NE(text.find("5 - Effects/demo_postprocess\n"), std::string::npos) << text;
	EXPECT_NE(text.find("11 - Models/props_lab/Tank_Glass001\n"), std::string::npos) << text;
}
} // namespace viewpostprocesstest
