/*
 * Creates a directory in the constructor and deletes it in the destructor; m_Path stays empty when
 * creation fails.
 */
#include "support/tempdir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace testsupport
{
CTempDir::CTempDir()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "vantira_XXXXXX").string();
	if (mkdtemp(pattern.data()))
		m_Path = pattern;
	else
		ADD_FAILURE() << "cannot create a directory from " << pattern;
}

CTempDir::~CTempDir()
{
	// Keeps a failed removal from throwing here.
	std::error_code ignored;
	if (!m_Path.empty())
		std::filesystem::remove_all(m_Path, ignored);
}
} // namespace testsupport
