// The interface registry behind a library's one export, CreateInterface, and the
// module-loading functions that find other libraries and fetch their factories.
#pragma once

#include <string>
#include <vector>

#define CREATEINTERFACE_PROCNAME "CreateInterface"

// The shape of CreateInterface and of every factory the engine hands in.
using InterfaceFactory = void *(*)(const char *pName, int *pReturnCode);
using InstantiateInterfaceFn = void *(*)();

enum
{
	INTERFACE_OK = 0,
	INTERFACE_FAILED = 1
};

// One record per exposed interface object, linked at the head of the library's
// list by its constructor during static initialisation; never removed.
class InterfaceRegistration
{
public:
	InterfaceRegistration(InstantiateInterfaceFn createFn, const char *pName);

	InstantiateInterfaceFn m_CreateFn;
	const char *m_pName;
	InterfaceRegistration *m_pNext;

	static InterfaceRegistration *s_pInterfaceRegs;
};

// Exposes the static object globalVarName as interfaceName under versionName.
#define PUBLISH_INTERFACE_OBJECT(className, interfaceName, versionName, globalVarName) \
	static void *Create##className##interfaceName##Interface()                                   \
	{                                                                                             \
		return static_cast<interfaceName *>(&globalVarName);                                      \
	}                                                                                             \
	static InterfaceRegistration s_##className##interfaceName##Registration(                     \
		Create##className##interfaceName##Interface, versionName)

// Creates one static className object and exposes it as interfaceName.
#define PUBLISH_INTERFACE(className, interfaceName, versionName) \
	static className s_##className##interfaceName##Singleton;          \
	PUBLISH_INTERFACE_OBJECT(className, interfaceName, versionName, s_##className##interfaceName##Singleton)

extern "C" __attribute__((visibility("default"))) void *CreateInterface(const char *pName, int *pReturnCode);

// This library's own CreateInterface.
InterfaceFactory GetOwnFactory();

// The three factories the engine gives the server library at start-up.
struct FactorySet
{
	InterfaceFactory m_pfnEngine;
	InterfaceFactory m_pfnPhysics;
	InterfaceFactory m_pfnFileSystem;
};

void StoreFactories(const FactorySet &factories);
// Copies the stored factories (all null until stored) into out and returns it.
FactorySet &RetrieveFactories(FactorySet &out);

// A loaded shared library.
class CLoadedModule;

// Loads a shared library: the working directory and the name, then the same with
// ".so" added, then the name as given (".so" added unless it holds ".so" in any
// letter case). A module exporting "IsDebug" stops the process unless
// "-allowdebug" is on the command line or a debugger is attached.
CLoadedModule *LoadModule(const char *pModuleName);
void UnloadModule(CLoadedModule *pModule);
InterfaceFactory GetModuleFactory(CLoadedModule *pModule);
InterfaceFactory FindLoadedModuleFactory(const char *pModuleName);
bool LoadModuleInterface(const char *pModuleName, const char *pInterfaceVersion, CLoadedModule **ppOutModule,
						 void **ppOutInterface);
void *GetLoadedModuleProc(const char *pModuleName, const char *pProcName);
void *GetModuleProc(CLoadedModule *pModule, const char *pProcName);
bool IsDebuggerAttached();

// The names LoadModule tries, in order, for a name and a working directory.
std::vector<std::string> GetModuleLoadCandidates(const char *pModuleName, const char *pWorkingDir);
