// The HUD's cost on one client frame: 16 HUD elements (panels below the game's
// viewport drawing HUD texture icons and an icon progress bar, numbers made of
// glyph records, and lines of text) with the frame-rate readout and the net
// graph on a 1024 x 768 screen, through the host's UI services into the draw
// list; beside the same surface calls (and the net graph's one batch of
// lines), recorded from the HUD's frame and made again from a list into the
// same surface. The aim is at most 1.5 times the replay. BM_HudPaint is the
// UI's frame of the HUD's panels (think, layout, paint; painted 0 recorded
// only, painted 1 drawn and read back too) with x_replay its time over the
// replay's of the same kind; BM_HudClientFrame is the whole client frame as
// the client runs it (the HUD's input step and update, which show the
// viewport by "cl_drawhud", then the UI's frame) with "cl_drawhud" 1 and 0.
// Each prints its frames a second; the replay also how much its picture
// differs from the HUD's (a channel's mean difference, which must stay near 0)
// and the calls it replays.
//
// All refuse to run when the file system module, the UI system, the scheme,
// the DejaVu faces or the HUD textures of the sample game are missing, or an
// element of the HUD's frame draws, inside its bounds, fewer glyphs than it
// writes letters and digits, or the net graph draws no line.
#include "benchguibinding.h"
#include "benchreplayframes.h"
#include "benchsurfacesteps.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudtexturescript.h"
#include "cl_dll/hud/panels/fpspanel.h"
#include "cl_dll/hud/panels/netgraphpanel.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/gui/uisystem.h"
#include "engine/network/hostclientchannel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "engine/services/materialsystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace benchhud
{
using benchreplayframes::RunRecordedFrames;
using benchsurfacesteps::CStepRecordingSurface;
using benchsurfacesteps::ReplaySurfaceSteps;
using benchsurfacesteps::SurfaceStep_t;

constexpr int SCREEN_WIDE = 1024;
constexpr int SCREEN_TALL = 768;
constexpr const char *SCHEME_FILE = "resource/ClientScheme.res";
// The elements stand in four rows of four cells of 240 x 150 pixels from
// (32, 60), clear of the frame-rate readout and the net graph.
constexpr int HUD_ELEMENTS = 16;
constexpr int HUD_COLUMNS = 4;
constexpr int CELL_X = 32, CELL_Y = 60, CELL_WIDE = 240, CELL_TALL = 150;
// What each element writes: a number of five digits, or two lines of text.
constexpr int NUMBER_DIGITS = 5;
constexpr const wchar_t *TEXT_LINES[] = {L"Armour 100  Shields up", L"Ammunition 42 / 120"};
// The sample game's HUD textures the icons are.
constexpr const char *ICON_NAMES[] = {"health_cross", "armour_shield"};
constexpr const char *BAR_FULL = "bar_full";
constexpr const char *BAR_EMPTY = "bar_empty";
// The most the HUD's and the replay's pictures may differ, on average per
// channel of 0 to 255; the same calls should give the same picture.
constexpr double MOST_MEAN_DIFFERENCE = 0.5;
// A client frame's length on the frame state's clock.
constexpr float FRAME_SECONDS = 0.015f;
// The local connection the net graph shows: a second of snapshots of varied
// sizes, one a tick, each answered by a packet of one command.
constexpr int CONNECTION_TICKS = 67;
// Frames run before the recorded one: the scheme applied, the diagnostic
// panels' first ticks (every 250 and 500 ms) past.
constexpr int WARM_UP_FRAMES = 50;

enum EBenchHudKind
{
	BENCH_HUD_ICONS,
	BENCH_HUD_NUMBER,
	BENCH_HUD_TEXT,
};

constexpr const char *BENCH_HUD_ELEMENT_NAMES[HUD_ELEMENTS] = {
	"CBenchHud0",  "CBenchHud1",  "CBenchHud2",  "CBenchHud3",  "CBenchHud4",  "CBenchHud5",
	"CBenchHud6",  "CBenchHud7",  "CBenchHud8",  "CBenchHud9",  "CBenchHud10", "CBenchHud11",
	"CBenchHud12", "CBenchHud13", "CBenchHud14", "CBenchHud15"};

// The HUD textures the elements draw, found once the dictionary holds them.
struct BenchHudIcons_t
{
	CHudTexture *m_pIcons[2] = {nullptr, nullptr};
	CHudTexture *m_pBarFull = nullptr;
	CHudTexture *m_pBarEmpty = nullptr;
	CHudTexture *m_pDigits[10] = {};
};

// One HUD element of the benchmark: a panel of the viewport that always
// shows (the benchmark runs no level, so no player could keep it shown) and
// paints one of three kinds of content.
class CBenchHudElement final : public CHudElement, public qgui::Panel
{
public:
	CBenchHudElement(int nIndex, qgui::Panel *pViewport, HFont hTextFont, const BenchHudIcons_t &icons)
		: CHudElement(BENCH_HUD_ELEMENT_NAMES[nIndex]), qgui::Panel(pViewport, BENCH_HUD_ELEMENT_NAMES[nIndex]),
		  m_eKind(static_cast<EBenchHudKind>(nIndex % 3)), m_nValue(12345 + 1111 * nIndex), m_hTextFont(hTextFont),
		  m_Icons(icons)
	{
		SetBounds(CELL_X + (nIndex % HUD_COLUMNS) * CELL_WIDE, CELL_Y + (nIndex / HUD_COLUMNS) * CELL_TALL,
				  CELL_WIDE - 16, CELL_TALL - 16);
		SetPaintBackgroundEnabled(false);
	}

	bool ShouldDraw() override { return true; }

	// The letters and digits its paint writes (each a glyph of its own).
	int GlyphCount() const
	{
		if (m_eKind == BENCH_HUD_NUMBER)
			return NUMBER_DIGITS;
		int nGlyphs = 0;
		if (m_eKind == BENCH_HUD_TEXT)
			for (const wchar_t *pszLine : TEXT_LINES)
				for (const wchar_t *pch = pszLine; *pch; ++pch)
					nGlyphs += std::iswalnum(static_cast<wint_t>(*pch)) ? 1 : 0;
		return nGlyphs;
	}

	void Paint() override
	{
		const Color colour = gHUD.m_clrNormal;
		switch (m_eKind)
		{
		case BENCH_HUD_ICONS:
			for (int i = 0; i < 2; ++i)
				if (m_Icons.m_pIcons[i])
					m_Icons.m_pIcons[i]->DrawSelf(8 + 40 * i, 8, colour);
			gHUD.DrawIconProgressBar(8, 56, m_Icons.m_pBarFull, m_Icons.m_pBarEmpty, 0.65f, colour, 0);
			gHUD.DrawProgressBar(8, 90, 160, 12, 0.4f, gHUD.m_clrCaution, 0);
			break;
		case BENCH_HUD_NUMBER:
		{
			int nValue = m_nValue;
			for (int nDigit = NUMBER_DIGITS - 1; nDigit >= 0; --nDigit, nValue /= 10)
				if (CHudTexture *pDigit = m_Icons.m_pDigits[nValue % 10])
					pDigit->DrawSelf(8 + nDigit * 28, 16, colour);
			break;
		}
		case BENCH_HUD_TEXT:
		{
			IQGuiSurface *pSurface = qgui::surface();
			pSurface->DrawSetTextFont(m_hTextFont);
			pSurface->DrawSetTextColor(gHUD.m_clrYellowish);
			for (int nLine = 0; nLine < 2; ++nLine)
			{
				pSurface->DrawSetTextPos(8, 8 + 24 * nLine);
				pSurface->DrawPrintText(TEXT_LINES[nLine], static_cast<int>(std::wcslen(TEXT_LINES[nLine])),
										FONT_DRAW_DEFAULT);
			}
			break;
		}
		}
	}

private:
	EBenchHudKind m_eKind;
	int m_nValue;
	HFont m_hTextFont;
	const BenchHudIcons_t &m_Icons;
};

// The console variable of that name the client library defines; null when none.
ConVar *LibraryConVar(const char *pszName)
{
	ConCommandBase *pBase = ConCommandBase::FindCommand(pszName);
	return pBase && !pBase->IsCommand() ? static_cast<ConVar *>(pBase) : nullptr;
}

// The glyph quads of the frame's 2-D text lying wholly in the screen's
// rectangle x, y, wide, tall.
std::size_t GlyphQuadsWithin(const DrawFrame_t &frame, int x, int y, int wide, int tall)
{
	std::size_t nQuads = 0;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
		{
			if (item.m_eKind != DRAW_ITEM_TEXT_2D)
				continue;
			for (std::size_t nFirst = 0; nFirst + 6 <= item.m_Vertices.size(); nFirst += 6)
			{
				bool bInside = true;
				for (std::size_t i = nFirst; i < nFirst + 6 && bInside; ++i)
				{
					const float *pPosition = item.m_Vertices[i].m_flPosition;
					bInside = pPosition[0] >= static_cast<float>(x) && pPosition[0] <= static_cast<float>(x + wide) &&
							  pPosition[1] >= static_cast<float>(y) && pPosition[1] <= static_cast<float>(y + tall);
				}
				nQuads += bInside ? 1 : 0;
			}
		}
	return nQuads;
}

// The client's HUD as the game makes it, on the host's UI services through
// the recording surface: the game's client mode with its viewport below the
// surface's root, the 16 elements in the HUD manager's list, and a tools
// layer holding the frame-rate readout and the net graph. The client's
// engine services it sets are put back when it goes.
class CHudBench
{
public:
	CHudBench() : m_Surface(GuiSurface()), m_Schemes(&m_Surface, &GuiPanels())
	{
		if (!m_Files.FileSystem())
		{
			m_strProblem = m_Files.Problem();
			return;
		}
		EngineClient().SetScreenSize(SCREEN_WIDE, SCREEN_TALL);
		HScheme scheme = 0;
		m_strProblem = m_Binding.Bind(m_Surface, m_Schemes, *m_Files.FileSystem(), SCHEME_FILE, scheme);
		if (!m_strProblem.empty())
			return;
		m_strProblem = StartClient(scheme);
		if (m_strProblem.empty())
			m_strProblem = FrameProblem();
	}
	~CHudBench()
	{
		m_Elements.clear();
		if (m_bPanelsMade)
		{
			g_pNetGraphPanel->Destroy();
			g_pFPSPanel->Destroy();
		}
		m_pTools.reset();
		g_pClientMode = m_pSavedMode;
		m_pMode.reset();
		EngineClient().SetInGame(false, 0);
		HostClientChannel().Reset(FRAME_SECONDS);
		g_pEngineClient = m_pSavedEngine;
		g_pFileSystem = m_pSavedFiles;
		g_pFrameState = m_pSavedFrameState;
		g_pMaterialSystem = m_pSavedMaterials;
	}
	CHudBench(const CHudBench &) = delete;
	CHudBench &operator=(const CHudBench &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	const std::vector<SurfaceStep_t> &Steps() const { return m_Steps; }

	// The UI's frame of the HUD's panels into the draw list.
	const DrawFrame_t &RecordHudFrame()
	{
		AdvanceClock();
		return RecordFrame([] { RunGuiFrame(FRAME_SECONDS); });
	}

	// The whole client frame: the HUD's input step and update (the viewport
	// shown by "cl_drawhud"), then the UI's frame.
	const DrawFrame_t &RecordClientFrame()
	{
		AdvanceClock();
		return RecordFrame([] {
			gHUD.ProcessInput(true);
			gHUD.UpdateHud(true);
			RunGuiFrame(FRAME_SECONDS);
		});
	}

	// The HUD frame's surface calls and the net graph's lines made again from the list.
	const DrawFrame_t &RecordReplayFrame()
	{
		return RecordFrame([this] {
			ReplaySurfaceSteps(m_Steps, GuiSurface());
			DrawNetGraphLines();
		});
	}

	void SetDrawHud(bool bDraw)
	{
		if (m_pDrawHud)
			m_pDrawHud->SetValue(bDraw ? 1 : 0);
	}

private:
	template <class Draw>
	static const DrawFrame_t &RecordFrame(Draw draw)
	{
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL, draw);
	}

	void AdvanceClock()
	{
		m_FrameState.m_flFrameTime = FRAME_SECONDS;
		m_FrameState.m_flRealTime += FRAME_SECONDS;
		m_FrameState.m_flCurTime += FRAME_SECONDS;
		++m_FrameState.m_nFrameCount;
	}

	// The client's services, its mode, its textures, the elements and the
	// two diagnostic panels; "" when all are there.
	std::string StartClient(HScheme scheme)
	{
		g_pEngineClient = &EngineClient();
		g_pFileSystem = m_Files.FileSystem();
		g_pFrameState = &m_FrameState;
		MaterialSystem().SetFileSystem(m_Files.FileSystem());
		g_pMaterialSystem = &MaterialSystem();
		GuiPanels().SetSize(GuiRootPanel(), SCREEN_WIDE, SCREEN_TALL);
		const HPanel hRoot = qgui::surface()->GetRootPanel();

		m_pMode = std::make_unique<ClientModeQDNormal>();
		g_pClientMode = m_pMode.get();
		qgui::Panel *pViewport = m_pMode->GetViewport();
		if (!pViewport)
			return "the client mode made no viewport";
		pViewport->SetParentHandle(hRoot);
		pViewport->SetBounds(0, 0, SCREEN_WIDE, SCREEN_TALL);
		pViewport->SetVisible(true);

		std::string problem = LoadIcons();
		if (!problem.empty())
			return problem;
		IQGuiScheme *pScheme = qgui::scheme()->GetIScheme(scheme);
		const HFont hTextFont = pScheme ? pScheme->GetFont("Default", false) : 0;
		if (!hTextFont)
			return "the scheme " + std::string(SCHEME_FILE) + " has no font \"Default\"";
		for (int i = 0; i < HUD_ELEMENTS; ++i)
		{
			m_Elements.push_back(std::make_unique<CBenchHudElement>(i, pViewport, hTextFont, m_Icons));
			gHUD.AddHudElement(m_Elements.back().get());
		}

		FillConnection();
		m_pTools = std::make_unique<qgui::Panel>(nullptr, "BenchHudTools");
		m_pTools->SetParentHandle(hRoot);
		m_pTools->SetBounds(0, 0, SCREEN_WIDE, SCREEN_TALL);
		m_pTools->SetPaintBackgroundEnabled(false);
		for (const char *pszName : {"cl_showfps", "cl_showpos", "net_graph"})
		{
			ConVar *pVar = LibraryConVar(pszName);
			if (!pVar)
				return "the client library defines no \"" + std::string(pszName) + "\"";
			pVar->SetValue(1);
		}
		m_pDrawHud = LibraryConVar("cl_drawhud");
		if (!m_pDrawHud)
			return "the client library defines no \"cl_drawhud\"";
		g_pFPSPanel->Create(m_pTools->GetPanelHandle());
		g_pNetGraphPanel->Create(m_pTools->GetPanelHandle());
		m_bPanelsMade = true;
		auto *pNetGraph = dynamic_cast<CNetGraphPanelInterface *>(g_pNetGraphPanel);
		m_pNetGraph = pNetGraph ? pNetGraph->GetPanel() : nullptr;
		if (!m_pNetGraph)
			return "the net graph service made no panel";
		return "";
	}

	// The host's figures of the local client's connection, as a second of a level would leave them.
	static void FillConnection()
	{
		CHostClientChannel &channel = HostClientChannel();
		channel.Reset(FRAME_SECONDS);
		for (int nTick = 1; nTick <= CONNECTION_TICKS; ++nTick)
		{
			channel.SnapshotSent(nTick, nTick % 17 == 0);
			if (nTick % 17 == 0)
				continue;
			channel.SnapshotApplied(nTick, 40 + 29 * (nTick % 11));
			channel.AddContent(CHANNEL_CONTENT_USER_MESSAGES, 6 * (nTick % 3));
			channel.CommandsWritten(nTick, nTick, 48 + nTick % 5, true, nTick * FRAME_SECONDS);
		}
		channel.SetLatency(0.05f);
		EngineClient().SetInGame(true, 1);
	}

	// The icons, bars and digits from the sample game's texture scripts, in the HUD's dictionary.
	std::string LoadIcons()
	{
		CHudTextureList list;
		LoadHudTextures(list, "scripts/hud_textures");
		for (std::size_t i = 0; i < list.Count(); ++i)
			gHUD.AddHudTexture(list[i]);
		for (int i = 0; i < 2; ++i)
			m_Icons.m_pIcons[i] = gHUD.GetIcon(ICON_NAMES[i]);
		m_Icons.m_pBarFull = gHUD.GetIcon(BAR_FULL);
		m_Icons.m_pBarEmpty = gHUD.GetIcon(BAR_EMPTY);
		if (!m_Icons.m_pIcons[0] || !m_Icons.m_pIcons[1] || !m_Icons.m_pBarFull || !m_Icons.m_pBarEmpty)
			return "scripts/hud_textures.txt of the sample game lacks one of its icons";
		// The digits: glyphs of the numbers' font, as a numeric display's would be.
		for (int nDigit = 0; nDigit < 10; ++nDigit)
		{
			CHudTexture digit;
			std::snprintf(digit.m_szName, sizeof(digit.m_szName), "bench_hud_digit_%d", nDigit);
			std::snprintf(digit.m_szFile, sizeof(digit.m_szFile), "HudNumbers");
			digit.m_bGlyph = true;
			digit.m_chCharacter = static_cast<signed char>('0' + nDigit);
			m_Icons.m_pDigits[nDigit] = gHUD.AddHudTexture(digit);
			if (!m_Icons.m_pDigits[nDigit] || m_Icons.m_pDigits[nDigit]->Width() <= 0)
				return "the scheme's font \"HudNumbers\" gave the digit " + std::to_string(nDigit) + " no width";
		}
		return "";
	}

	// The net graph's lines of its last paint, drawn in one batch as its paint draws them.
	void DrawNetGraphLines()
	{
		IQMatRenderContext *pContext = MaterialSystem().GetRenderContext();
		IQMaterial *pMaterial = MaterialSystem().FindMaterial("qgui/white", "Other textures");
		const std::vector<CNetGraphPanel::LineSegment_t> &lines = m_pNetGraph->GetLastLines();
		if (!pContext || !pMaterial || lines.empty())
			return;
		pContext->Bind(pMaterial);
		IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial);
		if (!pMesh)
			return;
		CMeshBuilder mesh;
		mesh.Begin(pMesh, MESH_PRIMITIVE_LINES, static_cast<int>(lines.size()));
		for (const CNetGraphPanel::LineSegment_t &line : lines)
		{
			mesh.Position3f(static_cast<float>(line.m_nX0), static_cast<float>(line.m_nY0), 0.0f);
			mesh.Color4ub(line.m_Colour[0], line.m_Colour[1], line.m_Colour[2], line.m_Colour[3]);
			mesh.AdvanceVertex();
			mesh.Position3f(static_cast<float>(line.m_nX1), static_cast<float>(line.m_nY1), 0.0f);
			mesh.Color4ub(line.m_Colour[0], line.m_Colour[1], line.m_Colour[2], line.m_Colour[3]);
			mesh.AdvanceVertex();
		}
		mesh.End();
	}

	// Runs the HUD's first frames, then records the surface calls of one more; ""
	// when that frame draws, inside each element, every glyph the element
	// writes, and net graph lines.
	std::string FrameProblem()
	{
		// The panels decide to show on their ticks (every 250 and 500 ms of the UI's clock).
		for (int nFrame = 0; nFrame < WARM_UP_FRAMES; ++nFrame)
			RecordClientFrame();
		m_Surface.RecordInto(&m_Steps);
		const DrawFrame_t &frame = RecordHudFrame();
		m_Surface.RecordInto(nullptr);
		// Counted inside each element's own bounds, so the readout's and the
		// net graph's text never make up for an element that draws nothing.
		for (const std::unique_ptr<CBenchHudElement> &pElement : m_Elements)
		{
			int x = 0, y = 0, wide = 0, tall = 0;
			pElement->GetBounds(x, y, wide, tall);
			pElement->ParentLocalToScreen(x, y);
			const std::size_t nQuads = GlyphQuadsWithin(frame, x, y, wide, tall);
			const std::size_t nGlyphs = static_cast<std::size_t>(pElement->GlyphCount());
			if (nQuads < nGlyphs)
				return "the HUD's frame holds " + std::to_string(nQuads) + " glyph quads inside " +
					   pElement->CHudElement::GetName() + " for the " + std::to_string(nGlyphs) +
					   " letters and digits it writes";
		}
		if (m_pNetGraph->GetLastLines().empty())
			return "the net graph drew no line";
		return "";
	}

	benchreplayframes::CBenchReplayGameDir m_Files{"bench_hud"};
	CStepRecordingSurface m_Surface;
	CSchemeManager m_Schemes;
	// Released after the panels are gone.
	benchguibinding::CBenchGuiBinding m_Binding;
	CSharedFrameState m_FrameState;
	// The game's client mode of the benchmark's own, with its viewport; gone before the binding.
	std::unique_ptr<ClientModeQDNormal> m_pMode;
	BenchHudIcons_t m_Icons;
	std::vector<std::unique_ptr<CBenchHudElement>> m_Elements;
	std::unique_ptr<qgui::Panel> m_pTools;
	bool m_bPanelsMade = false;
	CNetGraphPanel *m_pNetGraph = nullptr;
	ConVar *m_pDrawHud = nullptr;
	std::vector<SurfaceStep_t> m_Steps;
	std::string m_strProblem;
	IClientMode *m_pSavedMode = g_pClientMode;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	IQFileSystem *m_pSavedFiles = g_pFileSystem;
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQMaterialSystem *m_pSavedMaterials = g_pMaterialSystem;
};

// The HUD made once, by the first benchmark that asks.
CHudBench &BenchHud()
{
	static CHudBench s_Hud;
	return s_Hud;
}

// The HUD, or null with the benchmark refused for its problem.
CHudBench *ReadyHud(benchmark::State &state)
{
	return benchreplayframes::ReadyOrSkipped(state, BenchHud());
}

// Seconds a frame of the replay took in this run, recorded only [0] and
// drawn too [1]; 0 until it ran.
double g_flHudReplaySecondsPerFrame[2] = {0.0, 0.0};

// The reference: the recorded surface calls and the net graph's lines made
// again, recorded only (painted 0) or drawn and read back too (painted 1);
// refuses to run when the painter draws no picture of the HUD or of the
// replay, or the two differ.
void BM_HudReplay(benchmark::State &state)
{
	CHudBench *pHud = ReadyHud(state);
	if (!pHud)
		return;
	const bool bPainted = state.range(0) != 0;
	double flDifference = 0.0;
	const std::string problem = benchreplayframes::ReplayPictureProblem(
		[pHud]() -> const DrawFrame_t & { return pHud->RecordHudFrame(); },
		[pHud]() -> const DrawFrame_t & { return pHud->RecordReplayFrame(); }, "the HUD's", MOST_MEAN_DIFFERENCE,
		flDifference);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return;
	}
	benchreplayframes::RunReplayFrames(
		state, [pHud]() -> const DrawFrame_t & { return pHud->RecordReplayFrame(); }, bPainted, pHud->Steps().size(),
		g_flHudReplaySecondsPerFrame[bPainted ? 1 : 0]);
	state.counters["differs_by"] = flDifference;
}

// The HUD's own frames, recorded only (painted 0) or drawn and read back too
// (painted 1); x_replay is the time over the replay's of the same kind.
void BM_HudPaint(benchmark::State &state)
{
	CHudBench *pHud = ReadyHud(state);
	if (!pHud)
		return;
	const bool bPainted = state.range(0) != 0;
	benchreplayframes::RunFramesBesideReplay(
		state, [pHud]() -> const DrawFrame_t & { return pHud->RecordHudFrame(); }, bPainted,
		g_flHudReplaySecondsPerFrame[bPainted ? 1 : 0]);
}

// The whole client frame with "cl_drawhud" 1 (drawhud 1) and 0 (drawhud 0),
// recorded only.
void BM_HudClientFrame(benchmark::State &state)
{
	CHudBench *pHud = ReadyHud(state);
	if (!pHud)
		return;
	pHud->SetDrawHud(state.range(0) != 0);
	RunRecordedFrames(state, [pHud]() -> const DrawFrame_t & { return pHud->RecordClientFrame(); }, false);
	pHud->SetDrawHud(true);
	pHud->RecordClientFrame();
}
} // namespace benchhud

BENCHMARK(benchhud::BM_HudReplay)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(benchhud::BM_HudPaint)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(benchhud::BM_HudClientFrame)
	->ArgName("drawhud")
	->Arg(1)
	->Arg(0)
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
