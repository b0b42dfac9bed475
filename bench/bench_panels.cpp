// The controls library's cost on one frame: a dialog of 500 controls (labels
// and buttons alternating, 20 columns of 25 rows of 64 x 32 pixels on a
// 1280 x 800 screen), an EditablePanel laid out from a resource file written
// for the run, thinking, laying out and painting through the host's UI
// services (the UI system's frame, the panel service, the surface) into the
// draw list; beside the same surface calls, recorded once from the dialog's
// frame and replayed from a list into the same surface. The aim is at most
// twice the replay. The dialog runs as it stands (relayout 0: only what is
// invalid is laid out again) and with every control's layout invalidated each
// frame (relayout 1). Every run is made twice: with the frame recorded only
// (painted 0, where the library's own share shows) and drawn and read back
// through the render service's painter too (painted 1). Each prints its
// frames a second; the replay also how much its picture differs from the
// dialog's (a channel's mean difference, which must stay near 0) and the
// calls it replays, the dialog's runs their time over the replay's of the
// same kind (x_replay) when it ran first.
//
// All refuse to run when the file system module, the UI system, the scheme or
// the DejaVu faces are missing, the resource file does not give the dialog its
// 500 labels and buttons, or the dialog's frame draws less text than one glyph
// a control or cannot be drawn.
#include "benchbareframe.h"
#include "benchguibinding.h"
#include "benchscratchgame.h"
#include "benchsurfacesteps.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/gui/uisystem.h"
#include "engine/host/gamemodule.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/pngwriter.h"
#include "engine/services/engineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/platform.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/editablepanel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace benchpanels
{
constexpr int SCREEN_WIDE = 1280;
constexpr int SCREEN_TALL = 800;
constexpr int DIALOG_COLUMNS = 20;
constexpr int DIALOG_ROWS = 25;
constexpr int DIALOG_CONTROLS = DIALOG_COLUMNS * DIALOG_ROWS;
constexpr int CELL_WIDE = SCREEN_WIDE / DIALOG_COLUMNS;
constexpr int CELL_TALL = SCREEN_TALL / DIALOG_ROWS;
constexpr const char *DIALOG_NAME = "PanelsBench";
constexpr const char *DIALOG_RESOURCE = "resource/ui/bench_panels.res";
constexpr const char *SCHEME_FILE = "resource/ClientScheme.res";

// The most the dialog's and the replay's pictures may differ, on average per
// channel of 0 to 255; the same calls should give the same picture.
constexpr double MOST_MEAN_DIFFERENCE = 0.5;

// The name of control i: labels at even places, buttons at odd ones.
std::string ControlName(int i)
{
	return (i % 2 == 0 ? "Label" : "Button") + std::to_string(i);
}

// The resource file of the dialog: its own section, then one per control.
std::string DialogResourceText()
{
	std::string text = std::string("\"") + DIALOG_RESOURCE + "\"\n{\n";
	text += std::string("\t\"") + DIALOG_NAME + "\"\n\t{\n";
	text += "\t\t\"ControlName\" \"EditablePanel\"\n";
	text += std::string("\t\t\"fieldName\" \"") + DIALOG_NAME + "\"\n";
	text += "\t\t\"xpos\" \"0\"\n\t\t\"ypos\" \"0\"\n";
	text += "\t\t\"wide\" \"" + std::to_string(SCREEN_WIDE) + "\"\n";
	text += "\t\t\"tall\" \"" + std::to_string(SCREEN_TALL) + "\"\n";
	text += "\t\t\"visible\" \"1\"\n\t\t\"enabled\" \"1\"\n\t}\n";
	for (int i = 0; i < DIALOG_CONTROLS; ++i)
	{
		const bool bButton = i % 2 != 0;
		const std::string name = ControlName(i);
		text += "\t\"" + name + "\"\n\t{\n";
		text += std::string("\t\t\"ControlName\" \"") + (bButton ? "Button" : "Label") + "\"\n";
		text += "\t\t\"fieldName\" \"" + name + "\"\n";
		text += "\t\t\"xpos\" \"" + std::to_string((i % DIALOG_COLUMNS) * CELL_WIDE + 2) + "\"\n";
		text += "\t\t\"ypos\" \"" + std::to_string((i / DIALOG_COLUMNS) * CELL_TALL + 2) + "\"\n";
		text += "\t\t\"wide\" \"" + std::to_string(CELL_WIDE - 4) + "\"\n";
		text += "\t\t\"tall\" \"" + std::to_string(CELL_TALL - 4) + "\"\n";
		text += "\t\t\"visible\" \"1\"\n\t\t\"enabled\" \"1\"\n";
		if (bButton)
		{
			text += "\t\t\"labelText\" \"Go " + std::to_string(i) + "\"\n";
			text += "\t\t\"textAlignment\" \"center\"\n";
			text += "\t\t\"command\" \"Press" + std::to_string(i) + "\"\n";
			text += "\t\t\"tabPosition\" \"" + std::to_string((i + 1) / 2) + "\"\n";
		}
		else
		{
			text += "\t\t\"labelText\" \"Item " + std::to_string(i) + "\"\n";
			text += "\t\t\"textAlignment\" \"west\"\n";
		}
		text += "\t}\n";
	}
	return text + "}\n";
}

using benchsurfacesteps::CStepRecordingSurface;
using benchsurfacesteps::ReplaySurfaceSteps;
using benchsurfacesteps::SurfaceStep_t;

// The file-system module rooted at a copy of the sample game directory
// (removed with the object), with the dialog's resource file written into it.
class CPanelsBenchGameDir
{
public:
	CPanelsBenchGameDir()
	{
		if (m_GameDir.Path().empty())
		{
			m_strProblem = "the sample game directory could not be copied";
			return;
		}
		const std::filesystem::path root = m_GameDir.Path();
		std::error_code error;
		std::filesystem::create_directories((root / DIALOG_RESOURCE).parent_path(), error);
		std::ofstream(root / DIALOG_RESOURCE, std::ios::binary) << DialogResourceText();
		if (!m_Module.Load(Plat_GetExecutableDir()))
		{
			m_strProblem = "the file system module did not load: " + m_Module.LoadError();
			return;
		}
		auto *pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!pFileSystem)
		{
			m_strProblem = "the file system module has no " + std::string(QFILESYSTEM_INTERFACE_VERSION);
			return;
		}
		pFileSystem->RemoveAllSearchPaths();
		if (!pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()) || !pFileSystem->AddSearchPath("", "GAME"))
		{
			m_strProblem = "the file system took no search path " + m_GameDir.Path();
			return;
		}
		m_pFileSystem = pFileSystem;
	}
	CPanelsBenchGameDir(const CPanelsBenchGameDir &) = delete;
	CPanelsBenchGameDir &operator=(const CPanelsBenchGameDir &) = delete;

	// Null, with the reason in Problem(), when it could not be made.
	IQFileSystem *FileSystem() const { return m_pFileSystem; }
	const std::string &Problem() const { return m_strProblem; }

private:
	CScratchGameDir m_GameDir{"bench_panels"};
	CGameModule m_Module{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = nullptr;
	std::string m_strProblem;
};

// The library bound to the host's services through the recording surface
// (fonts made and borders drawn on it by a scheme manager of its own), with
// the dialog loaded from its resource file below the surface's root.
class CPanelsBenchDialog
{
public:
	CPanelsBenchDialog() : m_Surface(GuiSurface()), m_Schemes(&m_Surface, &GuiPanels())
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
		GuiPanels().SetSize(GuiRootPanel(), SCREEN_WIDE, SCREEN_TALL);
		m_pDialog = std::make_unique<qgui::EditablePanel>(nullptr, DIALOG_NAME, scheme);
		m_pDialog->SetParentHandle(qgui::surface()->GetRootPanel());
		m_pDialog->SetBounds(0, 0, SCREEN_WIDE, SCREEN_TALL);
		m_pDialog->LoadControlSettings(DIALOG_RESOURCE);
		m_strProblem = ControlsProblem();
		if (m_strProblem.empty())
			m_strProblem = FrameProblem();
	}
	CPanelsBenchDialog(const CPanelsBenchDialog &) = delete;
	CPanelsBenchDialog &operator=(const CPanelsBenchDialog &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	const std::vector<SurfaceStep_t> &Steps() const { return m_Steps; }

	// One frame of the UI system (posted messages, input, think, scheme,
	// layout and paint of the root's tree) into the draw list; with
	// bRelayout every control's layout is invalidated first.
	const DrawFrame_t &RecordDialogFrame(bool bRelayout)
	{
		if (bRelayout)
		{
			m_pDialog->InvalidateLayout();
			for (qgui::Panel *pControl : m_Controls)
				pControl->InvalidateLayout();
		}
		return RecordFrame([] { GuiUiSystem().RunFrame(); });
	}

	// The dialog frame's surface calls made again from the list, into the draw list.
	const DrawFrame_t &RecordReplayFrame()
	{
		return RecordFrame([this] { ReplaySurfaceSteps(m_Steps, GuiSurface()); });
	}

private:
	template <class Draw>
	static const DrawFrame_t &RecordFrame(Draw draw)
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.BeginFrame(0, SCREEN_WIDE, SCREEN_TALL);
		DrawView_t view;
		view.m_b2D = true;
		view.m_nWidth = SCREEN_WIDE;
		view.m_nHeight = SCREEN_TALL;
		view.m_nClearFlags = DRAW_CLEAR_COLOUR;
		recorder.BeginView(view);
		draw();
		recorder.EndView();
		recorder.EndFrame();
		return *recorder.Newest();
	}

	// The first control the resource file did not give the dialog as it names it; "" for none.
	std::string ControlsProblem()
	{
		for (int i = 0; i < DIALOG_CONTROLS; ++i)
		{
			const std::string name = ControlName(i);
			qgui::Panel *pControl = m_pDialog->FindChildByName(name.c_str());
			const char *pszClass = i % 2 == 0 ? "Label" : "Button";
			if (!pControl || std::strcmp(pControl->GetClassName(), pszClass) != 0)
				return "the resource file " + std::string(DIALOG_RESOURCE) + " gave the dialog no " + pszClass +
					   " \"" + name + "\"";
			m_Controls.push_back(pControl);
		}
		return "";
	}

	// Runs the dialog's first frames (the scheme applied, the layout done),
	// then records the surface calls of one more; "" when that frame draws at
	// least a glyph a control.
	std::string FrameProblem()
	{
		RecordDialogFrame(false);
		RecordDialogFrame(false);
		m_Surface.RecordInto(&m_Steps);
		const DrawFrame_t &frame = RecordDialogFrame(false);
		m_Surface.RecordInto(nullptr);
		std::size_t nQuads = 0;
		for (const DrawView_t &view : frame.m_Views)
			for (const DrawItem_t &item : view.m_Items)
				if (item.m_eKind == DRAW_ITEM_TEXT_2D)
					nQuads += item.m_Vertices.size() / 6;
		if (nQuads < static_cast<std::size_t>(DIALOG_CONTROLS))
			return "the dialog's frame holds " + std::to_string(nQuads) + " glyph quads for " +
				   std::to_string(DIALOG_CONTROLS) + " controls";
		return "";
	}

	CPanelsBenchGameDir m_Files;
	CStepRecordingSurface m_Surface;
	CSchemeManager m_Schemes;
	// Released after the dialog is gone.
	benchguibinding::CBenchGuiBinding m_Binding;
	std::unique_ptr<qgui::EditablePanel> m_pDialog;
	std::vector<qgui::Panel *> m_Controls;
	std::vector<SurfaceStep_t> m_Steps;
	std::string m_strProblem;
};

// The dialog made once, by the first benchmark that asks.
CPanelsBenchDialog &BenchDialog()
{
	static CPanelsBenchDialog s_Dialog;
	return s_Dialog;
}

// The dialog, or null with the benchmark refused for its problem.
CPanelsBenchDialog *ReadyDialog(benchmark::State &state)
{
	CPanelsBenchDialog &dialog = BenchDialog();
	if (!dialog.Problem().empty())
	{
		state.SkipWithError(dialog.Problem().c_str());
		return nullptr;
	}
	return &dialog;
}

// Seconds a frame of the replay took in this run, recorded only [0] and
// drawn too [1]; 0 until it ran.
double g_flReplaySecondsPerFrame[2] = {0.0, 0.0};

// The frames frameOf() hands, timed: recorded only, or with bPainted also
// drawn and read back by the painter. Gives a frame's seconds.
template <class FrameOf>
double RunFrames(benchmark::State &state, FrameOf frameOf, bool bPainted)
{
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture picture;
	std::string error;
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
	{
		const DrawFrame_t &frame = frameOf();
		if (bPainted)
			painter.Paint(frame, "", picture, error);
		benchmark::DoNotOptimize(frame.m_Views.size());
	}
	const double flSecondsPerFrame = benchbareframe::SecondsPerFrame(state, start);
	benchbareframe::SetFramesPerSecond(state);
	return flSecondsPerFrame;
}

// The mean difference per channel of two pictures of the same size; 255 when their sizes differ.
double PictureDifference(const CRenderPicture &a, const CRenderPicture &b)
{
	if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight || a.m_Pixels.size() != b.m_Pixels.size() ||
		a.m_Pixels.empty())
		return 255.0;
	double flSum = 0.0;
	for (std::size_t i = 0; i < a.m_Pixels.size(); ++i)
		flSum += std::abs(static_cast<int>(a.m_Pixels[i]) - static_cast<int>(b.m_Pixels[i]));
	return flSum / static_cast<double>(a.m_Pixels.size());
}

// The reference: the recorded surface calls made again, recorded only
// (painted 0) or drawn and read back too (painted 1); refuses to run when the
// painter draws no picture of the dialog or of the replay, or the two differ.
void BM_PanelsDialogReplay(benchmark::State &state)
{
	CPanelsBenchDialog *pDialog = ReadyDialog(state);
	if (!pDialog)
		return;
	const bool bPainted = state.range(0) != 0;
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture dialogPicture;
	CRenderPicture replayPicture;
	std::string error;
	if (!painter.Paint(pDialog->RecordDialogFrame(false), "", dialogPicture, error) ||
		!painter.Paint(pDialog->RecordReplayFrame(), "", replayPicture, error))
	{
		state.SkipWithError(("the painter drew no picture: " + error).c_str());
		return;
	}
	const double flDifference = PictureDifference(dialogPicture, replayPicture);
	if (flDifference > MOST_MEAN_DIFFERENCE)
	{
		state.SkipWithError(("the replay's picture is not the dialog's: they differ by " +
							 std::to_string(flDifference) + " a channel on average")
								.c_str());
		return;
	}
	g_flReplaySecondsPerFrame[bPainted ? 1 : 0] = RunFrames(
		state, [pDialog]() -> const DrawFrame_t & { return pDialog->RecordReplayFrame(); }, bPainted);
	state.counters["differs_by"] = flDifference;
	state.counters["calls"] = static_cast<double>(pDialog->Steps().size());
}

// The dialog's own frames, as it stands (relayout 0) or laid out again each
// frame (relayout 1), recorded only (painted 0) or drawn and read back too
// (painted 1); x_replay is the time over the replay's of the same kind.
void BM_PanelsDialogFrame(benchmark::State &state)
{
	CPanelsBenchDialog *pDialog = ReadyDialog(state);
	if (!pDialog)
		return;
	const bool bRelayout = state.range(0) != 0;
	const bool bPainted = state.range(1) != 0;
	const double flSeconds = RunFrames(
		state, [pDialog, bRelayout]() -> const DrawFrame_t & { return pDialog->RecordDialogFrame(bRelayout); },
		bPainted);
	if (flSeconds > 0.0 && g_flReplaySecondsPerFrame[bPainted ? 1 : 0] > 0.0)
		state.counters["x_replay"] = flSeconds / g_flReplaySecondsPerFrame[bPainted ? 1 : 0];
}
} // namespace benchpanels

BENCHMARK(benchpanels::BM_PanelsDialogReplay)
	->ArgName("painted")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
BENCHMARK(benchpanels::BM_PanelsDialogFrame)
	->ArgNames({"relayout", "painted"})
	->ArgsProduct({{0, 1}, {0, 1}})
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
