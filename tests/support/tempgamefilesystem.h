// CTempGameFileSystem: the file-system module as the engine loads it, for the
// length of a test, rooted at a fresh temporary game directory.
#pragma once

#include "support/tempdir.h"
#include "support/testsupport.h"

#include "interfaces/iqfilesystem.h"

#include <filesystem>
#include <initializer_list>

namespace testsupport
{
class CTempGameFileSystem
{
public:
	// Each path id stands for the game directory itself.
	explicit CTempGameFileSystem(std::initializer_list<const char *> pathIDs);

	// Null, with a failure added, when the module cannot be loaded.
	IQFileSystem *Get() const { return m_pFileSystem; }
	const std::filesystem::path &GameDir() const { return m_GameDir.Path(); }

private:
	CLoadedLibrary m_Library{"filesystem_stdio.so"};
	CTempDir m_GameDir;
	IQFileSystem *m_pFileSystem;
};
} // namespace testsupport
