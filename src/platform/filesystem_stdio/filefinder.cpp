/*
 * Runs a wildcard search in one go: Start reads the directories and stores the sorted matches
 * under a new handle, and the later calls only read or move a position in that stored list. Files
 * created afterwards therefore do not appear, and a search keeps its memory until Close erases it.
 */
#include "filefinder.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unordered_set>

namespace
{
bool IsDirectoryPath(const std::string &path)
{
	struct stat info;
	// stat follows links, so a link to a directory counts as a directory.
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

FileFindHandle_t CFileFinder::Start(const std::vector<std::string> &directories, const std::string &pattern)
{
	Search search;
	// A name found in an earlier directory stands for the later ones' too.
	std::unordered_set<std::string> seen;
	for (const std::string &directory : directories)
	{
		// A directory that cannot be opened is skipped, and the others are still searched.
		DIR *pDir = opendir(directory.c_str());
		if (!pDir)
			continue;
		while (dirent *pEntry = readdir(pDir))
		{
			std::string name = pEntry->d_name;
			if (name == "." || name == ".." || fnmatch(pattern.c_str(), name.c_str(), 0) != 0)
				continue;
			if (seen.insert(name).second)
				search.m_Matches.push_back({name, IsDirectoryPath(directory + "/" + name)});
		}
		closedir(pDir);
	}
	// Nothing is stored for an empty result, so there is no search to close.
	if (search.m_Matches.empty())
		return FILESYSTEM_INVALID_FIND_HANDLE;

	std::sort(search.m_Matches.begin(), search.m_Matches.end(),
			  [](const Match &a, const Match &b) { return a.m_Name < b.m_Name; });
	FileFindHandle_t handle = m_NextHandle++;
	m_Searches.emplace(handle, std::move(search));
	return handle;
}

const CFileFinder::Match *CFileFinder::CurrentMatch(FileFindHandle_t handle) const
{
	auto it = m_Searches.find(handle);
	if (it == m_Searches.end() || it->second.m_nPosition >= it->second.m_Matches.size())
		return nullptr;
	return &it->second.m_Matches[it->second.m_nPosition];
}

const char *CFileFinder::Current(FileFindHandle_t handle) const
{
	const Match *pMatch = CurrentMatch(handle);
	return pMatch ? pMatch->m_Name.c_str() : nullptr;
}

bool CFileFinder::CurrentIsDirectory(FileFindHandle_t handle) const
{
	const Match *pMatch = CurrentMatch(handle);
	return pMatch && pMatch->m_bDirectory;
}

const char *CFileFinder::Advance(FileFindHandle_t handle)
{
	auto it = m_Searches.find(handle);
	if (it == m_Searches.end() || it->second.m_nPosition >= it->second.m_Matches.size())
		return nullptr;
	// The position stops at the list's size, so further calls keep returning null.
	++it->second.m_nPosition;
	return Current(handle);
}
