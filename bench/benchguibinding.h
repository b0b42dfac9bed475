// CBenchGuiBinding: the controls library bound to the host's UI services with a
// benchmark's own surface, scheme manager and file system answered in their
// place, and the host's own binding restored when it goes.
#pragma once

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/gui/surfacefonts.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace benchguibinding
{
// What the library's factory answers while a binding stands, everything else
// from the host's own services.
inline IQGuiSurface *g_pBenchGuiSurface = nullptr;
inline CSchemeManager *g_pBenchGuiSchemes = nullptr;
inline IQFileSystem *g_pBenchGuiFileSystem = nullptr;

inline void *BenchGuiFactory(const char *pszName, int *pReturnCode)
{
	void *pInterface = nullptr;
	if (pszName && g_pBenchGuiSurface && std::strcmp(pszName, QGUI_SURFACE_INTERFACE_VERSION) == 0)
		pInterface = g_pBenchGuiSurface;
	else if (pszName && g_pBenchGuiSchemes && std::strcmp(pszName, QGUI_SCHEME_INTERFACE_VERSION) == 0)
		pInterface = static_cast<IQGuiSchemeManager *>(g_pBenchGuiSchemes);
	else if (pszName && g_pBenchGuiFileSystem && std::strcmp(pszName, QFILESYSTEM_INTERFACE_VERSION) == 0)
		pInterface = g_pBenchGuiFileSystem;
	else
		return GetOwnFactory()(pszName, pReturnCode);
	if (pReturnCode)
		*pReturnCode = 0;
	return pInterface;
}

class CBenchGuiBinding
{
public:
	CBenchGuiBinding() = default;
	~CBenchGuiBinding()
	{
		if (m_bBound)
		{
			GuiUiSystem().Shutdown();
			qgui::ReleaseInterfaces();
			const InterfaceFactory own = GetOwnFactory();
			GuiUiSystem().Init(&own, 1);
		}
		g_pBenchGuiSurface = nullptr;
		g_pBenchGuiSchemes = nullptr;
		g_pBenchGuiFileSystem = nullptr;
		SetGuiFileSystem(nullptr);
	}
	CBenchGuiBinding(const CBenchGuiBinding &) = delete;
	CBenchGuiBinding &operator=(const CBenchGuiBinding &) = delete;

	// Binds the library to the services, starts the UI system and loads the
	// scheme file as "ClientScheme" into hScheme; answers what failed, or "".
	std::string Bind(IQGuiSurface &surface, CSchemeManager &schemes, IQFileSystem &fileSystem,
					 const char *pszSchemeFile, HScheme &hScheme)
	{
		SetGuiFileSystem(&fileSystem);
		g_pBenchGuiSurface = &surface;
		g_pBenchGuiSchemes = &schemes;
		g_pBenchGuiFileSystem = &fileSystem;
		const InterfaceFactory factory = &BenchGuiFactory;
		if (!qgui::BindInterfaces("CLIENT", &factory, 1))
			return "the controls library did not bind the host's UI services";
		m_bBound = true;
		GuiUiSystem().Start();
		if (!std::filesystem::exists(std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans.ttf"))
			return "no DejaVu Sans in " + std::string(CSurfaceFonts::FACE_DIRECTORY);
		hScheme = qgui::scheme()->LoadSchemeFromFile(pszSchemeFile, "ClientScheme");
		if (!hScheme)
			return "the scheme " + std::string(pszSchemeFile) + " did not load";
		return "";
	}

private:
	bool m_bBound = false;
};
} // namespace benchguibinding
