// The close captions' cost on one frame: 50 captions with markup (colours,
// italics, bold, a player colour) made from their texts, laid out into styled
// runs and drawn over their box by the caption element, through the host's UI
// surface into the draw list, on a 1024 x 768 screen; beside the same surface
// calls (the box and the plain runs of text), recorded from the element's
// frame and made again from a list. The aim is at most twice the replay.
// BM_CaptionReplay prints the calls it replays; BM_CaptionFrame its time over
// the replay's (x_replay) when the replay ran first. Both print frames a second.
//
// Both refuse to run when the file system module, the UI system, the
// benchmark's scheme or its DejaVu faces are missing, or when the element's
// recorded frame does not draw every run of all 50 captions.
#include "benchguibinding.h"
#include "benchreplayframes.h"
#include "benchsurfacesteps.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/closecaptioncvars.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcvars.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace benchcaptions
{
using benchsurfacesteps::CStepRecordingSurface;
using benchsurfacesteps::ReplaySurfaceSteps;
using benchsurfacesteps::SurfaceStep_t;

constexpr int SCREEN_WIDE = 1024;
constexpr int SCREEN_TALL = 768;
constexpr int CAPTIONS = 50;
constexpr const char *SCHEME_FILE = "resource/CaptionBenchScheme.res";
// Fonts small enough that 50 one-line captions fit above the box's margins.
constexpr const char *SCHEME_TEXT = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "Black" }
	"Fonts"
	{
		"Default"			{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "500" "antialias" "1" } }
		"CloseCaption_Normal"		{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "500" "antialias" "1" } }
		"CloseCaption_Italic"		{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "500" "italic" "1" } }
		"CloseCaption_Bold"		{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "700" "antialias" "1" } }
		"CloseCaption_BoldItalic"	{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "700" "italic" "1" } }
	}
}
)";

// Caption i: a coloured speaker, an italic word, a bold phrase and a player colour.
std::wstring CaptionText(int i)
{
	return L"<clr:255,220,120>Speaker " + std::to_wstring(i) +
		   L":<clr> <I>softly<I> the <B>ships are leaving the harbour<B> now, "
		   L"<playerclr:200,200,255:255,200,200>all of them<playerclr> before the storm.";
}

class CCaptionBench
{
public:
	CCaptionBench() : m_Surface(GuiSurface()), m_Schemes(&m_Surface, &GuiPanels())
	{
		m_strProblem = Load();
	}
	~CCaptionBench()
	{
		m_pCaption.reset();
		closecaption.SetValue(0);
		g_pFrameState = m_pSavedFrameState;
		g_pFileSystem = m_pSavedFiles;
	}
	CCaptionBench(const CCaptionBench &) = delete;
	CCaptionBench &operator=(const CCaptionBench &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	const std::vector<SurfaceStep_t> &Steps() const { return m_Steps; }

	// The element's frame: the captions made again from their texts, laid out and drawn.
	const DrawFrame_t &RecordCaptionFrame()
	{
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL, [this] { MakeAndPaint(); });
	}
	// The element's recorded surface calls made again from the list.
	const DrawFrame_t &RecordReplayFrame()
	{
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL,
													[this] { ReplaySurfaceSteps(m_Steps, GuiSurface()); });
	}

private:
	void MakeAndPaint()
	{
		m_pCaption->Reset();
		for (int i = 0; i < CAPTIONS; ++i)
			m_pCaption->ProcessCaption(m_Texts[i].c_str(), 5.0f, "bench", i % 2 == 0);
		m_pCaption->Paint();
	}

	std::string Load()
	{
		benchreplayframes::CBenchReplayGameDir *pFiles = m_Files.get();
		if (!pFiles->FileSystem())
			return pFiles->Problem();
		EngineClient().SetScreenSize(SCREEN_WIDE, SCREEN_TALL);
		HScheme scheme = 0;
		std::string problem = m_Binding.Bind(m_Surface, m_Schemes, *pFiles->FileSystem(), SCHEME_FILE, scheme);
		if (!problem.empty())
			return problem;
		g_pFileSystem = pFiles->FileSystem();
		g_pFrameState = &m_FrameState;
		closecaption.SetValue(1);
		cc_predisplay_time.SetValue("0");

		IQGuiScheme *pScheme = qgui::scheme()->GetIScheme(scheme);
		const HFont hFont = pScheme ? pScheme->GetFont("CloseCaption_Normal", false) : 0;
		if (!hFont || m_Surface.GetFontTall(hFont) <= 0 || m_Surface.GetCharacterWidth(hFont, 'S') <= 0)
			return "the scheme's caption font is missing or measures nothing";

		m_pCaption = std::make_unique<CHudCloseCaption>("CHudCloseCaption");
		m_pCaption->SetParentHandle(m_Surface.GetRootPanel());
		m_pCaption->SetScheme(scheme);
		m_pCaption->SetBounds(0, 0, SCREEN_WIDE, SCREEN_TALL);
		m_pCaption->ApplySchemeSettingsIfNeeded();
		m_pCaption->LevelInit();
		// Fully shown from their first frame: no hidden time, no fade-in.
		KeyValues *pTimes = new KeyValues("CaptionTimes");
		pTimes->SetFloat("ItemHiddenTime", 0.0f);
		pTimes->SetFloat("ItemFadeInTime", 0.0f);
		m_pCaption->SetPanelAnimationData(pTimes);
		pTimes->Destroy();
		for (int i = 0; i < CAPTIONS; ++i)
			m_Texts.push_back(CaptionText(i));

		// The box grows to its height over "GrowTime"; the frames then keep the clock.
		m_FrameState.m_flCurTime = 10.0f;
		RecordCaptionFrame();
		m_FrameState.m_flCurTime += 1.0f;
		RecordCaptionFrame();
		m_Surface.RecordInto(&m_Steps);
		RecordCaptionFrame();
		m_Surface.RecordInto(nullptr);

		int nRuns = 0;
		for (int i = 0; i < m_pCaption->GetNumItems(); ++i)
		{
			const CCaptionItem *pItem = m_pCaption->GetItem(i);
			if (!pItem->IsSizeComputed() || pItem->GetTimeToLive() <= 0.0f)
				return "caption " + std::to_string(i) + " was not laid out or no longer fitted (" +
					   std::to_string(pItem->GetTotalHeight()) + " pixels tall, waits " +
					   std::to_string(pItem->GetPreDisplayTime()) + " s)";
			nRuns += pItem->GetNumWorkUnits();
		}
		int nPrinted = 0;
		for (const SurfaceStep_t &step : m_Steps)
			nPrinted += step.m_eStep == benchsurfacesteps::SURFACE_STEP_PRINT_TEXT ? 1 : 0;
		if (m_pCaption->GetNumItems() != CAPTIONS || nRuns < CAPTIONS * 4 || nPrinted != nRuns)
			return "the frame drew " + std::to_string(nPrinted) + " runs of " + std::to_string(nRuns) + " in " +
				   std::to_string(m_pCaption->GetNumItems()) + " captions";
		return "";
	}

	std::unique_ptr<benchreplayframes::CBenchReplayGameDir> m_Files =
		std::make_unique<benchreplayframes::CBenchReplayGameDir>("bench_captions", SCHEME_FILE, SCHEME_TEXT);
	CStepRecordingSurface m_Surface;
	CSchemeManager m_Schemes;
	benchguibinding::CBenchGuiBinding m_Binding;
	CSharedFrameState m_FrameState;
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQFileSystem *m_pSavedFiles = g_pFileSystem;
	std::unique_ptr<CHudCloseCaption> m_pCaption;
	std::vector<std::wstring> m_Texts;
	std::vector<SurfaceStep_t> m_Steps;
	std::string m_strProblem;
};

CCaptionBench &TheBench()
{
	static CCaptionBench s_Bench;
	return s_Bench;
}

double g_flReplaySecondsPerFrame = 0.0;

void BM_CaptionReplay(benchmark::State &state)
{
	CCaptionBench *pBench = benchreplayframes::ReadyOrSkipped(state, TheBench());
	if (!pBench)
		return;
	benchreplayframes::RunReplayFrames(
		state, [pBench]() -> const DrawFrame_t & { return pBench->RecordReplayFrame(); }, false,
		pBench->Steps().size(), g_flReplaySecondsPerFrame);
}

void BM_CaptionFrame(benchmark::State &state)
{
	CCaptionBench *pBench = benchreplayframes::ReadyOrSkipped(state, TheBench());
	if (!pBench)
		return;
	benchreplayframes::RunFramesBesideReplay(
		state, [pBench]() -> const DrawFrame_t & { return pBench->RecordCaptionFrame(); }, false, g_flReplaySecondsPerFrame);
}
} // namespace benchcaptions

BENCHMARK(benchcaptions::BM_CaptionReplay)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(benchcaptions::BM_CaptionFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
