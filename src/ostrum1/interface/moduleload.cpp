/*
 * Loads shared libraries through dlopen and fetches functions and interfaces from them. A
 * CLoadedModule pointer is the dlopen handle itself under another type, so it is only ever passed
 * back to dlsym and dlclose. LoadModuleInterface runs the whole path: load, find the factory, ask
 * it for the interface, and unload again if a step fails.
 */
#include "ostrum1/interface/interface.h"

#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
constexpr const char *MODULE_SUFFIX = ".so";

void *OpenLibrary(const char *pPath)
{
	// RTLD_NOW resolves every symbol at load, so a library with an unresolved one fails here and
	// not at its first call.
	return dlopen(pPath, RTLD_NOW);
}

// A library already in the process, by its name as loaded or with the suffix added.
void *FindLoadedLibrary(const char *pModuleName)
{
	if (!pModuleName)
		return nullptr;
	// RTLD_NOLOAD gives a handle only when the library is already in the process; it never loads
	// one.
	void *pHandle = dlopen(pModuleName, RTLD_NOW | RTLD_NOLOAD);
	if (!pHandle && !Q_stristr(pModuleName, MODULE_SUFFIX))
	{
		char withSuffix[512];
		Q_snprintf(withSuffix, sizeof(withSuffix), "%s%s", pModuleName, MODULE_SUFFIX);
		pHandle = dlopen(withSuffix, RTLD_NOW | RTLD_NOLOAD);
	}
	// RTLD_NOLOAD still counts a reference; give it back, the library stays loaded.
	if (pHandle)
		dlclose(pHandle);
	return pHandle;
}
} // namespace

// For "bin/server" and "/game" the names are "/game/bin/server", "/game/bin/server.so" and
// "bin/server.so". An absolute name takes the place of the joined path.
std::vector<std::string> GetModuleLoadCandidates(const char *pModuleName, const char *pWorkingDir)
{
	char fullPath[1024];
	if (Q_IsAbsolutePath(pModuleName))
	{
		Q_strncpy(fullPath, pModuleName, sizeof(fullPath));
	}
	else
	{
		char dir[1024];
		Q_strncpy(dir, pWorkingDir ? pWorkingDir : "", sizeof(dir));
		size_t len = strlen(dir);
		// Dropping one trailing slash keeps "/game/" from giving "/game//bin/server".
		if (len && dir[len - 1] == '/')
			dir[len - 1] = '\0';
		Q_snprintf(fullPath, sizeof(fullPath), "%s/%s", dir, pModuleName);
	}

	char withSuffix[512];
	Q_snprintf(withSuffix, sizeof(withSuffix), "%s%s", fullPath, MODULE_SUFFIX);

	char asGiven[512];
	if (Q_stristr(pModuleName, MODULE_SUFFIX))
		Q_snprintf(asGiven, sizeof(asGiven), "%s", pModuleName);
	else
		Q_snprintf(asGiven, sizeof(asGiven), "%s%s", pModuleName, MODULE_SUFFIX);

	return {fullPath, withSuffix, asGiven};
}

CLoadedModule *LoadModule(const char *pModuleName)
{
	if (!pModuleName)
		return nullptr;

	char workingDir[1024];
	if (!getcwd(workingDir, sizeof(workingDir)))
		workingDir[0] = '\0';

	void *pHandle = nullptr;
	for (const std::string &candidate : GetModuleLoadCandidates(pModuleName, workingDir))
	{
		pHandle = OpenLibrary(candidate.c_str());
		if (pHandle)
			break;
	}
	if (!pHandle)
		return nullptr;

	// The symbol can only be looked up once the module is open, so its static initialisers have
	// already run by this point.
	if (!CommandLine()->FindParm("-allowdebug") && !IsDebuggerAttached() && dlsym(pHandle, "IsDebug"))
		Error("Module %s is a debug build\n", pModuleName);

	return reinterpret_cast<CLoadedModule *>(pHandle);
}

void UnloadModule(CLoadedModule *pModule)
{
	if (pModule)
		dlclose(pModule);
}

InterfaceFactory GetModuleFactory(CLoadedModule *pModule)
{
	if (!pModule)
		return nullptr;
	return reinterpret_cast<InterfaceFactory>(dlsym(pModule, CREATEINTERFACE_PROCNAME));
}

InterfaceFactory FindLoadedModuleFactory(const char *pModuleName)
{
	return reinterpret_cast<InterfaceFactory>(GetLoadedModuleProc(pModuleName, CREATEINTERFACE_PROCNAME));
}

// On success the module keeps the reference taken here, and a caller that passes ppOutModule can
// give it back with UnloadModule. On failure *ppOutInterface is null if the factory refused the
// name, and untouched if there was no module or factory.
bool LoadModuleInterface(const char *pModuleName, const char *pInterfaceVersion, CLoadedModule **ppOutModule,
						 void **ppOutInterface)
{
	CLoadedModule *pModule = LoadModule(pModuleName);
	if (!pModule)
		return false;

	InterfaceFactory factory = GetModuleFactory(pModule);
	if (factory)
	{
		*ppOutInterface = factory(pInterfaceVersion, nullptr);
		if (*ppOutInterface)
		{
			if (ppOutModule)
				*ppOutModule = pModule;
			return true;
		}
	}
	UnloadModule(pModule);
	return false;
}

// Takes no lasting reference, so the returned address holds only while something else keeps the
// library loaded.
void *GetLoadedModuleProc(const char *pModuleName, const char *pProcName)
{
	void *pHandle = FindLoadedLibrary(pModuleName);
	return pHandle ? dlsym(pHandle, pProcName) : nullptr;
}

void *GetModuleProc(CLoadedModule *pModule, const char *pProcName)
{
	return pModule ? dlsym(pModule, pProcName) : nullptr;
}

bool IsDebuggerAttached()
{
	return Plat_IsDebuggerPresent();
}
