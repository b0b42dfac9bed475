// The UI's cost on one frame: 300 panels of 64 x 16 pixels tiling a 640 x 480
// screen below the surface's root panel, each painting its background and two
// lines of ten characters (6,000 characters in all), through the host's UI
// services (the panel tree's PaintTree, the surface) into the draw list, then
// drawn and read back through the render service's painter; beside the same
// rectangles and glyph quads, already in one vertex buffer, drawn by bare GL
// calls with the same program, state and glyph atlas, and read back. The aim
// is at most 1.5 times the bare draw. Each prints its frames a second; the
// bare draw also how much its picture differs from the services' (a channel's
// mean difference, which must stay small), the services' run its time over
// the bare draw's when both ran. A third measures the recording alone.
//
// Both refuse to run when the UI system cannot start, the DejaVu faces are
// missing, the frame holds fewer glyph quads than characters drawn, or it
// cannot be drawn.
#include "benchbareframe.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/surfacefonts.h"
#include "engine/gui/uisystem.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int BENCH_PANEL_COLUMNS = 10;
constexpr int BENCH_PANEL_ROWS = 30;
constexpr int BENCH_PANEL_WIDE = WIDTH / BENCH_PANEL_COLUMNS;
constexpr int BENCH_PANEL_TALL = HEIGHT / BENCH_PANEL_ROWS;
constexpr int BENCH_TEXT_TALL = 8;
constexpr int BENCH_LINE_CHARACTERS = 10;
constexpr int BENCH_CHARACTERS = BENCH_PANEL_COLUMNS * BENCH_PANEL_ROWS * BENCH_LINE_CHARACTERS * 2;

// A panel painting its background and two lines of text.
class CBenchPanel final : public CHostPanel
{
public:
	CBenchPanel(HPanel parent, int nIndex, HFont font) : CHostPanel("bench", "BenchPanel"), m_Font(font)
	{
		IQGuiPanel &panels = GuiPanels();
		panels.SetParent(GetPanelHandle(), parent);
		panels.SetPos(GetPanelHandle(), (nIndex % BENCH_PANEL_COLUMNS) * BENCH_PANEL_WIDE,
					  (nIndex / BENCH_PANEL_COLUMNS) * BENCH_PANEL_TALL);
		panels.SetSize(GetPanelHandle(), BENCH_PANEL_WIDE, BENCH_PANEL_TALL);
		for (int i = 0; i < BENCH_LINE_CHARACTERS; ++i)
		{
			m_Lines[0] += static_cast<wchar_t>(L'A' + (nIndex + i) % 26);
			m_Lines[1] += static_cast<wchar_t>(L'a' + (nIndex * 3 + i) % 26);
		}
		m_nShade = 40 + nIndex % 100;
	}
	void DeletePanel() override {}

protected:
	void PaintBackground() override
	{
		IQGuiSurface &surface = GuiSurface();
		surface.DrawSetColor(m_nShade, 60, 120, 255);
		surface.DrawFilledRect(0, 0, BENCH_PANEL_WIDE, BENCH_PANEL_TALL);
	}
	void Paint() override
	{
		IQGuiSurface &surface = GuiSurface();
		surface.DrawSetTextFont(m_Font);
		surface.DrawSetTextColor(255, 255, 255, 255);
		for (int nLine = 0; nLine < 2; ++nLine)
		{
			surface.DrawSetTextPos(2, nLine * BENCH_TEXT_TALL);
			surface.DrawPrintText(m_Lines[nLine].c_str(), BENCH_LINE_CHARACTERS);
		}
	}

private:
	HFont m_Font;
	std::wstring m_Lines[2];
	int m_nShade;
};

// The UI started over the host's own services, with the 300 panels below the root.
class CGuiBenchTree
{
public:
	CGuiBenchTree()
	{
		EngineClient().SetScreenSize(WIDTH, HEIGHT);
		const InterfaceFactory factory = GetOwnFactory();
		if (!GuiUiSystem().Init(&factory, 1))
		{
			m_strProblem = "the UI system did not start over the host's services";
			return;
		}
		GuiUiSystem().Start();
		IQGuiSurface &surface = GuiSurface();
		const HFont font = surface.CreateFont();
		if (!surface.SetFontGlyphSet(font, "DejaVu Sans Mono", BENCH_TEXT_TALL, 400, 0, 0, 0) ||
			!std::filesystem::exists(std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSansMono.ttf"))
		{
			m_strProblem = "no DejaVu Sans Mono in " + std::string(CSurfaceFonts::FACE_DIRECTORY);
			return;
		}
		GuiPanels().SetSize(GuiRootPanel(), WIDTH, HEIGHT);
		for (int i = 0; i < BENCH_PANEL_COLUMNS * BENCH_PANEL_ROWS; ++i)
			m_Panels.push_back(std::make_unique<CBenchPanel>(GuiRootPanel(), i, font));
	}
	~CGuiBenchTree()
	{
		m_Panels.clear();
		GuiUiSystem().Shutdown();
	}

	const std::string &Problem() const { return m_strProblem; }

	// One frame of the UI into the draw list: the root's tree painted through the panel service.
	const DrawFrame_t &Record()
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.BeginFrame(0, WIDTH, HEIGHT);
		DrawView_t view;
		view.m_b2D = true;
		view.m_nWidth = WIDTH;
		view.m_nHeight = HEIGHT;
		view.m_nClearFlags = DRAW_CLEAR_COLOUR;
		recorder.BeginView(view);
		GuiPanels().PaintTree(GuiRootPanel(), true, true);
		recorder.EndView();
		recorder.EndFrame();
		return *recorder.Newest();
	}

private:
	std::string m_strProblem;
	std::vector<std::unique_ptr<CBenchPanel>> m_Panels;
};

size_t GlyphQuads(const DrawFrame_t &frame)
{
	size_t quads = 0;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
			if (item.m_eKind == DRAW_ITEM_TEXT_2D)
				quads += item.m_Vertices.size() / 6;
	return quads;
}

// The most the two pictures may differ, on average per channel of 0 to 255.
constexpr double MOST_MEAN_DIFFERENCE = 2.0;

// The tree made once, by the first benchmark that asks.
CGuiBenchTree &BenchTree()
{
	static CGuiBenchTree s_Tree;
	return s_Tree;
}

// The first problem of the tree or of its recorded frame; "" for none.
std::string FrameProblem(CGuiBenchTree &tree)
{
	if (!tree.Problem().empty())
		return tree.Problem();
	const size_t nQuads = GlyphQuads(tree.Record());
	if (nQuads < static_cast<size_t>(BENCH_CHARACTERS))
		return "the frame holds " + std::to_string(nQuads) + " glyph quads for " + std::to_string(BENCH_CHARACTERS) +
			   " characters";
	return "";
}

// The tree, or null with the benchmark refused for the first problem of the
// tree or of its frame.
CGuiBenchTree *ReadyTree(benchmark::State &state)
{
	CGuiBenchTree &tree = BenchTree();
	const std::string problem = FrameProblem(tree);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return nullptr;
	}
	return &tree;
}

// Seconds a frame of the bare draw took in this run; 0 until it ran.
double g_flBareSecondsPerFrame = 0.0;

void BM_GuiSurfaceFrameBareGL(benchmark::State &state)
{
	CGuiBenchTree *pTree = ReadyTree(state);
	if (!pTree)
		return;
	const DrawFrame_t frame = pTree->Record();
	benchbareframe::RunBareFrame(state, frame, WIDTH, HEIGHT, MOST_MEAN_DIFFERENCE, g_flBareSecondsPerFrame);
}

void BM_GuiSurfaceFrameServices(benchmark::State &state)
{
	CGuiBenchTree *pTree = ReadyTree(state);
	if (!pTree)
		return;
	benchbareframe::RunPainterFrame(
		state, [pTree]() -> const DrawFrame_t & { return pTree->Record(); }, WIDTH, HEIGHT, g_flBareSecondsPerFrame);
}

// The services' share alone: the frame recorded, not drawn.
void BM_GuiSurfaceFrameRecordOnly(benchmark::State &state)
{
	CGuiBenchTree *pTree = ReadyTree(state);
	if (!pTree)
		return;
	for (auto _ : state)
		benchmark::DoNotOptimize(pTree->Record().m_Views.size());
	benchbareframe::SetFramesPerSecond(state);
}
} // namespace

BENCHMARK(BM_GuiSurfaceFrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuiSurfaceFrameServices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuiSurfaceFrameRecordOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
