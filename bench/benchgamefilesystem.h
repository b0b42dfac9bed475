// The sample game's directory of the source tree through the file-system
// module, loaded once, without the game code's service globals, so that a
// benchmark of either library can use it. A program using it depends on
// filesystem_stdio and is given VANTIRA_SOURCE_DIR (bench/CMakeLists.txt).
#pragma once

#include "engine/host/gamemodule.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/platform.h"

#include <string>

namespace benchlevel
{
// The sample game's directory through the file-system module, loaded once.
class CBenchGameFiles
{
public:
	CBenchGameFiles()
	{
		if (!m_Module.Load(Plat_GetExecutableDir()))
			return;
		auto *pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!pFileSystem)
			return;
		pFileSystem->RemoveAllSearchPaths();
		const std::string gameDir = std::string(VANTIRA_SOURCE_DIR) + "/game";
		if (pFileSystem->SetGameDirectory(gameDir.c_str()) && pFileSystem->AddSearchPath("", "GAME"))
			m_pFileSystem = pFileSystem;
	}

	CGameModule m_Module{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = nullptr;
};

// Null when the module or the directory is missing.
inline IQFileSystem *BenchGameFileSystem()
{
	static CBenchGameFiles s_Files;
	return s_Files.m_pFileSystem;
}
} // namespace benchlevel
