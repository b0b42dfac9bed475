// The map overview's cost on one frame: the arena's overview (its picture and
// file from a copy of the sample game's directory) on a 768 x 768 panel of a
// 1024 x 768 screen at full zoom, with 32 players of two teams spread over the
// room, each with a full track of 30 points (29 segments), a health bar and a
// name, drawn through the host's UI surface into the draw list; beside the
// same surface calls (the map, the icons, the lines, the bars and the names),
// recorded from the overview's frame and made again from a list. The aim is
// at most 1.5 times the replay. BM_OverviewReplay prints the calls it
// replays; BM_OverviewFrame its time over the replay's (x_replay) when the
// replay ran first. Both print frames a second.
//
// Both refuse to run when the file system module, the UI system, the
// benchmark's scheme or its DejaVu faces are missing, when the arena's
// overview or its picture do not load, or when the recorded frame does not
// draw the map, 32 icons, 32 x 29 track segments and 32 names.
#include "benchguibinding.h"
#include "benchreplayframes.h"
#include "benchsurfacesteps.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/overview/mapoverview.h"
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

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace benchoverview
{
using benchsurfacesteps::CStepRecordingSurface;
using benchsurfacesteps::ReplaySurfaceSteps;
using benchsurfacesteps::SurfaceStep_t;

constexpr int SCREEN_WIDE = 1024;
constexpr int SCREEN_TALL = 768;
constexpr int PANEL_SIDE = 768;
constexpr int PLAYERS = CMapOverview::MAX_PLAYERS;
constexpr int TRACK_SEGMENTS = CMapOverview::MAX_TRACK_POINTS - 1;
constexpr const char *SCHEME_FILE = "resource/OverviewBenchScheme.res";
constexpr const char *SCHEME_TEXT = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "Black" }
	"Fonts"
	{
		"Default"	{ "1" { "name" "DejaVu Sans" "tall" "12" "weight" "500" "antialias" "1" } }
		"DefaultSmall"	{ "1" { "name" "DejaVu Sans" "tall" "10" "weight" "500" "antialias" "1" } }
	}
}
)";

// Player i's place after nStep seconds: on a circle of its own about a point of an 8 x 4 grid over the room.
Vector PlayerPosition(int i, int nStep)
{
	const float flCentreX = -420.0f + 120.0f * static_cast<float>(i % 8);
	const float flCentreY = -360.0f + 240.0f * static_cast<float>(i / 8);
	const float flAngle = 0.3f * static_cast<float>(nStep + i);
	return Vector(flCentreX + 48.0f * std::cos(flAngle), flCentreY + 48.0f * std::sin(flAngle), 64.0f);
}

KeyValues *Event(const char *pszName, int nUserId)
{
	KeyValues *pEvent = new KeyValues(pszName);
	pEvent->SetInt("userid", nUserId);
	return pEvent;
}

class COverviewBench
{
public:
	COverviewBench() : m_Surface(GuiSurface()), m_Schemes(&m_Surface, &GuiPanels()) { m_strProblem = Load(); }
	~COverviewBench()
	{
		m_pOverview.reset();
		g_pFrameState = m_pSavedFrameState;
		g_pFileSystem = m_pSavedFiles;
	}
	COverviewBench(const COverviewBench &) = delete;
	COverviewBench &operator=(const COverviewBench &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	const std::vector<SurfaceStep_t> &Steps() const { return m_Steps; }

	const DrawFrame_t &RecordOverviewFrame()
	{
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL, [this] { m_pOverview->Paint(); });
	}
	const DrawFrame_t &RecordReplayFrame()
	{
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL,
													[this] { ReplaySurfaceSteps(m_Steps, GuiSurface()); });
	}

private:
	// The players join, take their teams and are hurt a little; then 30 seconds of walking fill their tracks.
	void AddPlayers()
	{
		for (int i = 0; i < PLAYERS; ++i)
		{
			const int nUserId = 100 + i;
			KeyValues *pConnect = Event("player_connect", nUserId);
			pConnect->SetInt("index", i);
			pConnect->SetString("name", ("Player " + std::to_string(i)).c_str());
			KeyValues *pTeam = Event("player_team", nUserId);
			pTeam->SetInt("team", 2 + i % 2);
			KeyValues *pHurt = Event("player_hurt", nUserId);
			pHurt->SetInt("health", 40 + i);
			for (KeyValues *pEvent : {pConnect, pTeam, pHurt})
			{
				m_pOverview->FireGameEvent(pEvent);
				pEvent->Destroy();
			}
		}
		for (int nStep = 0; nStep <= CMapOverview::MAX_TRACK_POINTS; ++nStep)
		{
			for (int i = 0; i < PLAYERS; ++i)
				m_pOverview->SetPlayerPositions(i, PlayerPosition(i, nStep), QAngle(0.0f, 12.0f * i, 0.0f));
			m_FrameState.m_flCurTime = 10.0f + static_cast<float>(nStep);
			m_pOverview->SetTime(m_FrameState.m_flCurTime);
			RecordOverviewFrame();
		}
	}

	std::string CheckRecordedFrame() const
	{
		int nPolygons = 0;
		int nLines = 0;
		int nTexts = 0;
		for (const SurfaceStep_t &step : m_Steps)
		{
			nPolygons += step.m_eStep == benchsurfacesteps::SURFACE_STEP_TEXTURED_POLYGON ? 1 : 0;
			nLines += step.m_eStep == benchsurfacesteps::SURFACE_STEP_LINE ? 1 : 0;
			nTexts += step.m_eStep == benchsurfacesteps::SURFACE_STEP_PRINT_TEXT ? 1 : 0;
		}
		// The map and an icon each; two texts (shadow and name) a player.
		if (nPolygons != 1 + PLAYERS || nLines != PLAYERS * TRACK_SEGMENTS || nTexts != 2 * PLAYERS)
			return "the frame drew " + std::to_string(nPolygons) + " polygons, " + std::to_string(nLines) +
				   " lines and " + std::to_string(nTexts) + " texts";
		return "";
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
		IQGuiScheme *pScheme = qgui::scheme()->GetIScheme(scheme);
		const HFont hFont = pScheme ? pScheme->GetFont("DefaultSmall", false) : 0;
		if (!hFont || m_Surface.GetFontTall(hFont) <= 0)
			return "the scheme's \"DefaultSmall\" font is missing or measures nothing";

		m_pOverview = std::make_unique<CMapOverview>(nullptr);
		m_pOverview->SetParentHandle(m_Surface.GetRootPanel());
		m_pOverview->SetScheme(scheme);
		m_pOverview->SetBounds(0, 0, PANEL_SIDE, PANEL_SIDE);
		m_pOverview->ApplySchemeSettingsIfNeeded();
		m_pOverview->OnNewLevel("arena");
		const HTextureId hMap = m_pOverview->GetMapTexture();
		int nMapWide = 0;
		int nMapTall = 0;
		m_Surface.GetTextureSize(hMap, nMapWide, nMapTall);
		if (hMap == NO_TEXTURE_ID || nMapWide <= 1 || nMapTall <= 1)
			return "the arena's overview (resource/overviews/arena.txt) or its picture did not load";
		m_pOverview->SetZoom(CMapOverview::FULL_ZOOM);

		AddPlayers();
		m_Surface.RecordInto(&m_Steps);
		RecordOverviewFrame();
		m_Surface.RecordInto(nullptr);
		return CheckRecordedFrame();
	}

	std::unique_ptr<benchreplayframes::CBenchReplayGameDir> m_Files =
		std::make_unique<benchreplayframes::CBenchReplayGameDir>("bench_overview", SCHEME_FILE, SCHEME_TEXT);
	CStepRecordingSurface m_Surface;
	CSchemeManager m_Schemes;
	benchguibinding::CBenchGuiBinding m_Binding;
	CSharedFrameState m_FrameState;
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQFileSystem *m_pSavedFiles = g_pFileSystem;
	std::unique_ptr<CMapOverview> m_pOverview;
	std::vector<SurfaceStep_t> m_Steps;
	std::string m_strProblem;
};

COverviewBench &TheBench()
{
	static COverviewBench s_Bench;
	return s_Bench;
}

double g_flReplaySecondsPerFrame = 0.0;

void BM_OverviewReplay(benchmark::State &state)
{
	COverviewBench *pBench = benchreplayframes::ReadyOrSkipped(state, TheBench());
	if (!pBench)
		return;
	benchreplayframes::RunReplayFrames(
		state, [pBench]() -> const DrawFrame_t & { return pBench->RecordReplayFrame(); }, false,
		pBench->Steps().size(), g_flReplaySecondsPerFrame);
}

void BM_OverviewFrame(benchmark::State &state)
{
	COverviewBench *pBench = benchreplayframes::ReadyOrSkipped(state, TheBench());
	if (!pBench)
		return;
	benchreplayframes::RunFramesBesideReplay(
		state, [pBench]() -> const DrawFrame_t & { return pBench->RecordOverviewFrame(); }, false, g_flReplaySecondsPerFrame);
}
} // namespace benchoverview

BENCHMARK(benchoverview::BM_OverviewReplay)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(benchoverview::BM_OverviewFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
