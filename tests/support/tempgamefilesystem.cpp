/*
 * Loads the module, clears its search paths, then roots it at the temporary directory and adds
 * each requested path id.
 */
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

namespace testsupport
{
// m_Library must be declared before m_pFileSystem, whose initialiser uses it.
CTempGameFileSystem::CTempGameFileSystem(std::initializer_list<const char *> pathIDs)
	: m_pFileSystem(m_Library.Get<IQFileSystem>(QFILESYSTEM_INTERFACE_VERSION))
{
	if (!m_pFileSystem)
	{
		ADD_FAILURE() << "filesystem_stdio.so offers no " << QFILESYSTEM_INTERFACE_VERSION;
		return;
	}
	m_pFileSystem->RemoveAllSearchPaths();
	EXPECT_TRUE(m_pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()));
	for (const char *pszPathID : pathIDs)
		EXPECT_TRUE(m_pFileSystem->AddSearchPath("", pszPathID)) << pszPathID;
}
} // namespace testsupport
