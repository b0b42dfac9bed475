// CScratchGameDir: a copy of the source tree's game directory in a temporary
// directory of its own, removed with the object, so a benchmark's host may
// write into its game directory without touching the source tree.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class CScratchGameDir
{
public:
	// pszPrefix names the temporary directory ("bench_render").
	explicit CScratchGameDir(const char *pszPrefix)
	{
		std::string pattern = (std::filesystem::temp_directory_path() / (std::string(pszPrefix) + "_XXXXXX")).string();
		if (!mkdtemp(pattern.data()))
			return;
		m_Root = pattern;
		std::error_code error;
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_Root / "game",
							  std::filesystem::copy_options::recursive, error);
		if (!error)
			m_Path = (m_Root / "game").string();
	}
	~CScratchGameDir()
	{
		std::error_code error;
		if (!m_Root.empty())
			std::filesystem::remove_all(m_Root, error);
	}
	CScratchGameDir(const CScratchGameDir &) = delete;
	CScratchGameDir &operator=(const CScratchGameDir &) = delete;

	// The copy's game directory; empty when it could not be made.
	const std::string &Path() const { return m_Path; }

private:
	std::filesystem::path m_Root;
	std::string m_Path;
};
