/*
 * Keeps one table of service pointers for the UI library. BindInterfaces fills it by asking the
 * given factories for each interface version, the accessors below read it, and ReleaseInterfaces
 * empties it again. Code that goes through an accessor therefore has to run between those two
 * calls.
 */
#include "qgui2/controls/boundinterfaces.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/memory/memoverride.h"

#include <clocale>
#include <cstring>

namespace qgui
{
namespace
{
// Room for the module name and its terminator.
constexpr std::size_t BOUND_MODULE_NAME_SIZE = 256;

// The pointers are borrowed: nothing here deletes a service.
struct BoundInterfaces_t
{
	IQGui *m_pUiSystem = nullptr;
	IQGuiPanel *m_pPanels = nullptr;
	IQGuiSurface *m_pSurface = nullptr;
	IQGuiSchemeManager *m_pSchemes = nullptr;
	IQGuiSystem *m_pSystem = nullptr;
	IQGuiInput *m_pInput = nullptr;
	IQGuiLocalize *m_pLocalize = nullptr;
	IQFileSystem *m_pFileSystem = nullptr;
	char m_szModuleName[BOUND_MODULE_NAME_SIZE] = {};
};

BoundInterfaces_t g_BoundInterfaces;

// The first answer of the factories, in array order, null entries skipped.
void *FindInFactories(const char *pszVersion, const InterfaceFactory *pFactories, int nFactoryCount)
{
	// A null array finds nothing, whatever the count says.
	for (int i = 0; pFactories && i < nFactoryCount; ++i)
	{
		if (!pFactories[i])
			continue;
		if (void *pFound = pFactories[i](pszVersion, nullptr))
			return pFound;
	}
	return nullptr;
}

// The pointer is written even when nothing is found, so binding again replaces an old service with
// null. The cast from void needs the factory to answer with a pointer to exactly this service
// type.
template <class Service>
bool BindOne(Service *&pService, const char *pszVersion, const InterfaceFactory *pFactories, int nFactoryCount)
{
	pService = static_cast<Service *>(FindInFactories(pszVersion, pFactories, nFactoryCount));
	return pService != nullptr;
}
} // namespace

void CheckMemOverride(int (*pfnMarker)())
{
	// A missing marker counts as a failure, like a wrong answer.
	if (!pfnMarker || pfnMarker() != 1)
		Error("Must include memoverride in your project.");
}

bool BindInterfaces(const char *pszModuleName, const InterfaceFactory *pFactories, int nFactoryCount)
{
	CheckMemOverride(&MemOverrideLinked);

	BoundInterfaces_t &bound = g_BoundInterfaces;
	const char *pszName = pszModuleName ? pszModuleName : "";
	// Stops at 255 characters, which leaves room for the terminator: a name of 300 characters
	// keeps its first 255.
	const std::size_t nLength = strnlen(pszName, BOUND_MODULE_NAME_SIZE - 1);
	std::memcpy(bound.m_szModuleName, pszName, nLength);
	bound.m_szModuleName[nLength] = '\0';

	// Decimal numbers in resource and script files always use a point, so the
	// numeric category is left on "C".
	std::setlocale(LC_CTYPE, "");
	std::setlocale(LC_TIME, "");
	std::setlocale(LC_COLLATE, "");
	std::setlocale(LC_MONETARY, "");

	// The results are joined with &= and not &&, so one missing service does not stop the later
	// ones from being bound.
	bool bAllFound = BindOne(bound.m_pUiSystem, QGUI_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pPanels, QGUI_PANEL_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pSurface, QGUI_SURFACE_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pSchemes, QGUI_SCHEME_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pSystem, QGUI_SYSTEM_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pInput, QGUI_INPUT_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pLocalize, QGUI_LOCALIZE_INTERFACE_VERSION, pFactories, nFactoryCount);
	bAllFound &= BindOne(bound.m_pFileSystem, QFILESYSTEM_INTERFACE_VERSION, pFactories, nFactoryCount);

	// Tested after all the binds: when the UI system is missing, the other services found stay
	// bound.
	if (!bound.m_pUiSystem)
		return false;
	// Runs last, so code reached from Init can already use the accessors.
	bound.m_pUiSystem->Init(pFactories, nFactoryCount);
	return bAllFound;
}

// Clears the pointers without shutting any service down; that is left to the services' owner.
void ReleaseInterfaces()
{
	BoundInterfaces_t &bound = g_BoundInterfaces;
	bound.m_pUiSystem = nullptr;
	bound.m_pPanels = nullptr;
	bound.m_pSurface = nullptr;
	bound.m_pSchemes = nullptr;
	bound.m_pSystem = nullptr;
	bound.m_pInput = nullptr;
	bound.m_pLocalize = nullptr;
	bound.m_pFileSystem = nullptr;
}

IQGui *iqgui()
{
	return g_BoundInterfaces.m_pUiSystem;
}

IQGuiPanel *ipanel()
{
	return g_BoundInterfaces.m_pPanels;
}

IQGuiSurface *surface()
{
	return g_BoundInterfaces.m_pSurface;
}

IQGuiSchemeManager *scheme()
{
	return g_BoundInterfaces.m_pSchemes;
}

IQGuiSystem *system()
{
	return g_BoundInterfaces.m_pSystem;
}

IQGuiInput *input()
{
	return g_BoundInterfaces.m_pInput;
}

IQGuiLocalize *localize()
{
	return g_BoundInterfaces.m_pLocalize;
}

IQFileSystem *filesystem()
{
	return g_BoundInterfaces.m_pFileSystem;
}

// Points into the table, so the text changes with the next BindInterfaces.
const char *GetModuleName()
{
	return g_BoundInterfaces.m_szModuleName;
}
} // namespace qgui
