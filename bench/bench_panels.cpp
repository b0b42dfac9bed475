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
#include "benchguibinding.h"
#include "benchreplayframes.h"
#include "benchsurfacesteps.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/gui/uisystem.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/pngwriter.h"
#include "engine/services/engineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/editablepanel.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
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
		return benchreplayframes::RecordScreenFrame(SCREEN_WIDE, SCREEN_TALL, draw);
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

	benchreplayframes::CBenchReplayGameDir m_Files{"bench_panels", DIALOG_RESOURCE, DialogResourceText()};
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
	return benchreplayframes::ReadyOrSkipped(state, BenchDialog());
}

// Seconds a frame of the replay took in this run, recorded only [0] and
// drawn too [1]; 0 until it ran.
double g_flReplaySecondsPerFrame[2] = {0.0, 0.0};

// The reference: the recorded surface calls made again, recorded only
// (painted 0) or drawn and read back too (painted 1); refuses to run when the
// painter draws no picture of the dialog or of the replay, or the two differ.
void BM_PanelsDialogReplay(benchmark::State &state)
{
	CPanelsBenchDialog *pDialog = ReadyDialog(state);
	if (!pDialog)
		return;
	const bool bPainted = state.range(0) != 0;
	double flDifference = 0.0;
	const std::string problem = benchreplayframes::ReplayPictureProblem(
		[pDialog]() -> const DrawFrame_t & { return pDialog->RecordDialogFrame(false); },
		[pDialog]() -> const DrawFrame_t & { return pDialog->RecordReplayFrame(); }, "the dialog's",
		MOST_MEAN_DIFFERENCE, flDifference);
	if (!problem.empty())
	{
		state.SkipWithError(problem.c_str());
		return;
	}
	benchreplayframes::RunReplayFrames(
		state, [pDialog]() -> const DrawFrame_t & { return pDialog->RecordReplayFrame(); }, bPainted,
		pDialog->Steps().size(), g_flReplaySecondsPerFrame[bPainted ? 1 : 0]);
	state.counters["differs_by"] = flDifference;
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
	benchreplayframes::RunFramesBesideReplay(
		state, [pDialog, bRelayout]() -> const DrawFrame_t & { return pDialog->RecordDialogFrame(bRelayout); },
		bPainted, g_flReplaySecondsPerFrame[bPainted ? 1 : 0]);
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
