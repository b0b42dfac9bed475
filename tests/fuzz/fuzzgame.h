// CFuzzGame: the file-system module beside the fuzz target, rooted at a fresh
// temporary game directory with a "scripts" folder (path ids "GAME" and
// "MOD"), where each input is written as a script file.
#pragma once

#include "engine/host/gamemodule.h"
#include "interfaces/iqfilesystem.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CFuzzGame
{
public:
	// The temporary directory's name starts with the prefix.
	explicit CFuzzGame(const char *pszPrefix)
	{
		std::string dirTemplate = std::string("/tmp/") + pszPrefix + ".XXXXXX";
		if (!mkdtemp(dirTemplate.data()))
			abort();
		m_GameDir = dirTemplate;
		std::filesystem::create_directory(m_GameDir / "scripts");
		std::string binDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
		if (!m_Module.Load(binDir))
			abort();
		m_pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!m_pFileSystem || !m_pFileSystem->SetGameDirectory(m_GameDir.c_str()) ||
			!m_pFileSystem->AddSearchPath("", "GAME") || !m_pFileSystem->AddSearchPath("", "MOD"))
			abort();
	}
	~CFuzzGame() { std::filesystem::remove_all(m_GameDir); }
	CFuzzGame(const CFuzzGame &) = delete;
	CFuzzGame &operator=(const CFuzzGame &) = delete;

	// Writes the bytes as "scripts/<name>".
	void Write(const char *pszName, const uint8_t *pData, size_t size) const
	{
		std::ofstream out(m_GameDir / "scripts" / pszName, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}

	IQFileSystem *FileSystem() const { return m_pFileSystem; }
	const std::filesystem::path &GameDir() const { return m_GameDir; }

private:
	CGameModule m_Module{"filesystem_stdio.so"};
	std::filesystem::path m_GameDir;
	IQFileSystem *m_pFileSystem = nullptr;
};
