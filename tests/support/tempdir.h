// CTempDir: a fresh directory of its own under the system's temporary directory,
// removed with everything in it when the object goes.
#pragma once

#include <filesystem>

namespace testsupport
{
class CTempDir
{
public:
	CTempDir();
	~CTempDir();
	CTempDir(const CTempDir &) = delete;
	CTempDir &operator=(const CTempDir &) = delete;

	const std::filesystem::path &Path() const { return m_Path; }

private:
	std::filesystem::path m_Path;
};
} // namespace testsupport
