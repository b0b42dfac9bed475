// The client's UI controls library bound to the host's UI services as the
// client binds it, over a fuzz game directory holding the target's scheme, and
// a surface with fixed font metrics for the fuzz targets of the controls.
#pragma once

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
#include "ostrum1/interface/interface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "support/nullguisurface.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>

namespace fuzzguibinding
{
// A 640x480 surface whose fonts are 8 pixels a character and 16 tall.
class CFuzzFontSurface : public testsupport::CNullGuiSurface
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

// The services the library binds that are the fuzz target's own: its surface,
// the schemes drawn on it and the game's file system.
struct FuzzGuiServices_t
{
	explicit FuzzGuiServices_t(IQGuiSurface &surface) : m_pSurface(&surface), m_Schemes(&surface, &GuiPanels()) {}

	IQGuiSurface *m_pSurface;
	CSchemeManager m_Schemes;
	IQFileSystem *m_pFileSystem = nullptr;
};
inline FuzzGuiServices_t *g_pFuzzGuiServices = nullptr;

// The services answered by name, the host's own for the rest.
inline void *FuzzGuiFactory(const char *pszName, int *pReturnCode)
{
	if (pReturnCode)
		*pReturnCode = 0;
	FuzzGuiServices_t &services = *g_pFuzzGuiServices;
	if (!std::strcmp(pszName, QGUI_INTERFACE_VERSION))
		return static_cast<IQGui *>(&GuiUiSystem());
	if (!std::strcmp(pszName, QGUI_PANEL_INTERFACE_VERSION))
		return static_cast<IQGuiPanel *>(&GuiPanels());
	if (!std::strcmp(pszName, QGUI_SURFACE_INTERFACE_VERSION))
		return services.m_pSurface;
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

// Writes the scheme as the game's "resource/ClientScheme.res" and binds the
// library to the services over the game's file system; a failed bind aborts.
inline void BindFuzzGui(const CFuzzGame &game, const char *pszScheme, FuzzGuiServices_t &services)
{
	std::filesystem::create_directories(game.GameDir() / "resource");
	std::ofstream(game.GameDir() / "resource/ClientScheme.res", std::ios::binary) << pszScheme;
	SetGuiFileSystem(game.FileSystem());
	services.m_pFileSystem = game.FileSystem();
	g_pFuzzGuiServices = &services;
	const InterfaceFactory factory = FuzzGuiFactory;
	if (!qgui::BindInterfaces("CLIENT", &factory, 1))
		abort();
}

// Makes the root panel the one panel of an active input context and starts the bound library's UI.
inline void StartFuzzGuiOnRoot(HPanel hRoot)
{
	const HInputContext context = GuiInput().CreateInputContext();
	GuiInput().AssociatePanelWithInputContext(context, hRoot);
	GuiInput().ActivateInputContext(context);
	GuiUiSystem().Start();
}
} // namespace fuzzguibinding
