/*
 * Keeps the client's UI interfaces in one function-local record that the accessors read.
 * StartClientServices fills it from the engine's factory, and the accessors give null until that
 * has happened. Shutdown clears the interface pointers and the installed surface, while the module
 * name and the registered type names stay.
 */
#include "qgui2/controls/uiservices.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisystem.h"
#include "qgui2/controls/qguisurface.h"

#include <set>
#include <string>

namespace qgui
{
namespace
{
struct ClientServices_t
{
	std::string m_ModuleName;
	IQGuiScheme *m_pScheme = nullptr;
	IQGuiSystem *m_pSystem = nullptr;
	IQGuiInput *m_pInput = nullptr;
	IQGuiInputInternal *m_pInputInternal = nullptr;
	IQGuiLocalize *m_pLocalize = nullptr;
	std::set<std::string> m_PropertyTypes;
};

ClientServices_t &Services()
{
	// Built on first use, so the accessors work even before start-up, when the pointers are null
	// and the name is empty.
	static ClientServices_t s_Services;
	return s_Services;
}

template <class Service> bool Bind(InterfaceFactory factory, const char *pszVersion, Service *&pService)
{
	// The cast does no checking: the version string must name exactly the interface that Service
	// stands for. The pointer is overwritten even when the factory returns null.
	pService = static_cast<Service *>(factory(pszVersion, nullptr));
	return pService != nullptr;
}
} // namespace

bool StartClientServices(InterfaceFactory factory, const char *pszModuleName)
{
	ClientServices_t &services = Services();
	// Stored before the factory check, so ModuleName reports the name even when start-up fails.
	services.m_ModuleName = pszModuleName ? pszModuleName : "";
	if (!factory)
		return false;
	// The chain stops at the first interface that is missing; those after it are not requested.
	const bool bBound = Bind(factory, QGUI_SCHEME_INTERFACE_VERSION, services.m_pScheme) &&
						Bind(factory, QGUI_SYSTEM_INTERFACE_VERSION, services.m_pSystem) &&
						Bind(factory, QGUI_INPUT_INTERFACE_VERSION, services.m_pInput) &&
						Bind(factory, QGUI_INPUTINTERNAL_INTERFACE_VERSION, services.m_pInputInternal) &&
						Bind(factory, QGUI_LOCALIZE_INTERFACE_VERSION, services.m_pLocalize);
	if (!bBound)
		return false;
	// The surface the panels paint on, where the engine offers one.
	SetSurface(static_cast<ISurface *>(factory(QGUI_SURFACE_INTERFACE_VERSION, nullptr)));
	services.m_PropertyTypes.insert("CHudTextureHandle");
	// The services and the surface are already bound when the root panel is checked.
	return ClientRootPanel() != 0;
}

void CreateGlobalPanels()
{
}

void ShutdownClientServices()
{
	ClientServices_t &services = Services();
	services.m_pScheme = nullptr;
	services.m_pSystem = nullptr;
	services.m_pInput = nullptr;
	services.m_pInputInternal = nullptr;
	services.m_pLocalize = nullptr;
	SetSurface(nullptr);
}

const char *ModuleName()
{
	return Services().m_ModuleName.c_str();
}

IQGuiScheme *scheme()
{
	return Services().m_pScheme;
}

IQGuiSystem *system()
{
	return Services().m_pSystem;
}

IQGuiInputInternal *inputinternal()
{
	return Services().m_pInputInternal;
}

bool IsPanelPropertyTypeRegistered(const char *pszTypeName)
{
	// A null name must be ruled out first, because the set's lookup would build a std::string from
	// it.
	return pszTypeName && Services().m_PropertyTypes.count(pszTypeName) != 0;
}
} // namespace qgui
