// Resource (".res") layout files: any bytes, read as a key-values tree and as
// a file, must load into an editable panel (creating, updating and deleting
// its controls), write back and be torn down, leaving a control it does not
// own able to go on, without crashing, hanging,
// reading out of bounds or leaking, with the UI library bound to the host's
// UI services as the client binds it.
#include "fuzzgame.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"
#include "support/nullguisurface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A 640x480 surface whose fonts are 8 pixels a character and 16 tall.
class CFuzzResSurface final : public testsupport::CNullGuiSurface
{
public:
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = 640;
		tall = 480;
	}
	HFont CreateFont() override { return ++m_hLastFont; }
	bool SetFontGlyphSet(HFont, const char *, int, int, int, int, int) override { return true; }
	int GetFontTall(HFont font) override { return font ? 16 : 0; }
	int GetCharacterWidth(HFont font, int) override { return font ? 8 : 0; }
	void GetCharABCwide(HFont font, int, int &a, int &b, int &c) override
	{
		a = c = 0;
		b = font ? 8 : 0;
	}
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		wide = font && pszText ? 8 * static_cast<int>(std::wcslen(pszText)) : 0;
		tall = font ? 16 : 0;
	}

private:
	HFont m_hLastFont = 0;
};

const char *const FUZZ_RES_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "Black" "Label.TextColor" "White" }
	"Fonts"		{ "Default" { "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } } }
	"Borders"	{ "ButtonBorder" { "inset" "1 1 1 1" } }
}
)";

// The services the library binds, answered by name.
struct FuzzResServices_t
{
	CFuzzResSurface m_Surface;
	CSchemeManager m_Schemes{&m_Surface, &GuiPanels()};
	IQFileSystem *m_pFileSystem = nullptr;
};
FuzzResServices_t *g_pFuzzResServices = nullptr;

void *FuzzResFactory(const char *pszName, int *pReturnCode)
{
	if (pReturnCode)
		*pReturnCode = 0;
	FuzzResServices_t &services = *g_pFuzzResServices;
	if (!std::strcmp(pszName, QGUI_INTERFACE_VERSION))
		return static_cast<IQGui *>(&GuiUiSystem());
	if (!std::strcmp(pszName, QGUI_PANEL_INTERFACE_VERSION))
		return static_cast<IQGuiPanel *>(&GuiPanels());
	if (!std::strcmp(pszName, QGUI_SURFACE_INTERFACE_VERSION))
		return static_cast<IQGuiSurface *>(&services.m_Surface);
	if (!std::strcmp(pszName, QGUI_SCHEME_INTERFACE_VERSION))
		return static_cast<IQGuiSchemeManager *>(&services.m_Schemes);
	if (!std::strcmp(pszName, QGUI_SYSTEM_INTERFACE_VERSION))
		return static_cast<IQGuiSystem *>(&GuiMachine());
	if (!std::strcmp(pszName, QGUI_INPUT_INTERFACE_VERSION))
		return static_cast<IQGuiInput *>(&GuiInput());
	if (!std::strcmp(pszName, QGUI_LOCALIZE_INTERFACE_VERSION))
		return static_cast<IQGuiLocalize *>(&GuiLocalize());
	if (!std::strcmp(pszName, QFILESYSTEM_INTERFACE_VERSION))
		return services.m_pFileSystem;
	return nullptr;
}

// The library bound once per process, over a game directory holding a scheme.
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_resfile");
	static FuzzResServices_t s_Services;
	static const bool s_bBound = [] {
		std::filesystem::create_directories(s_Game.GameDir() / "resource");
		std::ofstream(s_Game.GameDir() / "resource/ClientScheme.res", std::ios::binary) << FUZZ_RES_SCHEME;
		SetGuiFileSystem(s_Game.FileSystem());
		s_Services.m_pFileSystem = s_Game.FileSystem();
		g_pFuzzResServices = &s_Services;
		const InterfaceFactory factory = FuzzResFactory;
		if (!qgui::BindInterfaces("CLIENT", &factory, 1))
			abort();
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
