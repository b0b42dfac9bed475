// Where a scratch pad's file system comes from: the engine's file-system module,
// loaded by name and asked for its interface.
#include "ostrum1/interface/interface.h"
#include "ostrum1/scratchpad/scratchpad3d.h"

IQFileSystem *LoadScratchPadFileSystem()
{
	CLoadedModule *pModule = LoadModule("filesystem_stdio");
	InterfaceFactory factory = GetModuleFactory(pModule);
	IQFileSystem *pFileSystem =
		factory ? static_cast<IQFileSystem *>(factory(QFILESYSTEM_INTERFACE_VERSION, nullptr)) : nullptr;
	if (!pFileSystem)
		UnloadModule(pModule);
	return pFileSystem;
}

IScratchPad3D *ScratchPad3D_Create(const char *pszFileName)
{
	IQFileSystem *pFileSystem = LoadScratchPadFileSystem();
	return pFileSystem ? new CScratchPad3D(pszFileName, pFileSystem, true) : nullptr;
}
