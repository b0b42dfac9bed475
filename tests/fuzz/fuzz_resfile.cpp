// Resource (".res") layout files: any bytes, read as a key-values tree and as
// a file, must load into an editable panel (creating, updating and deleting
// its controls), write back and be torn down, leaving a control it does not
// own able to go on, without crashing, hanging,
// reading out of bounds or leaking, with the UI library bound to the host's
// UI services as the client binds it.
#include "fuzzguibinding.h"

#include "engine/gui/guiservices.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

#include <cstdint>
#include <string>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

const char *const FUZZ_RES_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "Black" "Label.TextColor" "White" }
	"Fonts"		{ "Default" { "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } } }
	"Borders"	{ "ButtonBorder" { "inset" "1 1 1 1" } }
}
)";

// The library bound once per process, over a game directory holding a scheme.
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_resfile");
	static fuzzguibinding::CFuzzFontSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_RES_SCHEME, s_Services);
		GuiUiSystem().Start();
		return true;
	}();
	(void)s_bBound;
	return s_Game;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	const CFuzzGame &game = BoundGame();
	game.Write("fuzz.res", pData, size);
	const std::string text(reinterpret_cast<const char *>(pData), size);

	qgui::EditablePanel *pDialog = new qgui::EditablePanel(nullptr, "FuzzDialog");
	pDialog->SetBounds(0, 0, 640, 480);
	// A control built by code, which every load must update and never delete.
	const qgui::SafePanelRef own(new qgui::EditablePanel(pDialog, "Own"));
	// A control the dialog does not delete, which outlives it.
	const qgui::SafePanelRef survivor(new qgui::Panel(pDialog, "Survivor"));
	survivor->SetAutoDelete(false);

	KeyValues *pTree = new KeyValues("scripts/fuzz.res");
	pTree->LoadFromBuffer("scripts/fuzz.res", text.c_str());
	pDialog->LoadControlSettings("scripts/fuzz.res", nullptr, pTree);
	// The tree stays the caller's; loading it again recreates the file's controls.
	pDialog->LoadControlSettings("scripts/fuzz.res", "GAME", pTree);
	pTree->Destroy();
	// The same bytes read by the build group itself.
	pDialog->LoadControlSettings("scripts/fuzz.res");
	if (!own || !survivor)
		__builtin_trap();

	KeyValues *pSettings = new KeyValues("settings");
	pDialog->GetBuildGroup()->GetSettings(pSettings);
	pSettings->Destroy();
	pDialog->GetBuildGroup()->SaveControlSettings();
	GuiUiSystem().RunFrame();

	delete pDialog;
	qgui::Panel *pSurvivor = survivor.Get();
	if (!pSurvivor || pSurvivor->IsBuildModeActive())
		__builtin_trap();
	pSurvivor->HandleMousePressed(MOUSE_LEFT);
	pSurvivor->PaintTree(true, true);
	delete pSurvivor;
	GuiUiSystem().RunFrame();
	return 0;
}
