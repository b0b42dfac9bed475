#include "searchpaths.h"

#include "gamepath.h"
#include "interfaces/iqfilesystem.h"
#include "qstdlib/pathsandbox.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

std::string JoinPath(const std::string &directory, const std::string &relative)
{
	return relative.empty() ? directory : directory + "/" + relative;
}

bool CSearchPaths::SetRoot(const char *pszDirectory)
{
	char resolved[PATH_MAX];
	struct stat info;
	if (!pszDirectory || !realpath(pszDirectory, resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
		return false;
	m_Root = resolved;
	return true;
}

bool CSearchPaths::StaysInsideRoot(const std::string &path) const
{
	if (!HasRoot() || path.compare(0, m_Root.size(), m_Root) != 0)
		return false;
	std::string relative = path.size() > m_Root.size() ? path.substr(m_Root.size() + 1) : "";
	return Q_RealPathStaysInsideDirectory(m_Root.c_str(), relative.c_str());
}

bool CSearchPaths::Add(const char *pszSubDirectory, const char *pszPathID)
{
	std::string relative;
	if (!pszPathID || !MakeGameRelativePath(pszSubDirectory, relative))
		return false;
	m_Paths.push_back({pszPathID, relative});
	return true;
}

std::vector<std::string> CSearchPaths::Directories(const char *pszPathID) const
{
	std::vector<std::string> directories;
	if (!HasRoot())
		return directories;
	for (const SearchPath &path : m_Paths)
	{
		if (!pszPathID || Q_stricmp(path.m_PathID.c_str(), pszPathID) == 0)
			directories.push_back(JoinPath(m_Root, path.m_Directory));
	}
	return directories;
}

namespace searchpaths
{
bool Exists(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

// The entry of the directory whose name equals the part ignoring letter case
// (the first in directory order when several do); "" when none does.
std::string EntryIgnoringCase(const std::string &directory, const std::string &part)
{
	DIR *pDirectory = opendir(directory.c_str());
	if (!pDirectory)
		return "";
	std::string found;
	while (const dirent *pEntry = readdir(pDirectory))
	{
		if (Q_stricmp(pEntry->d_name, part.c_str()) == 0)
		{
			found = pEntry->d_name;
			break;
		}
	}
	closedir(pDirectory);
	return found;
}

// The local path of the relative name inside the directory, each of its parts
// matched ignoring letter case where the exact part is missing; "" when some
// part has no match.
std::string FindIgnoringCase(const std::string &directory, const std::string &relative)
{
	std::string path = directory;
	std::size_t start = 0;
	while (start <= relative.size())
	{
		const std::size_t end = std::min(relative.find('/', start), relative.size());
		const std::string part = relative.substr(start, end - start);
		std::string next = JoinPath(path, part);
		if (!Exists(next))
		{
			const std::string entry = EntryIgnoringCase(path, part);
			if (entry.empty())
				return "";
			next = JoinPath(path, entry);
		}
		path = std::move(next);
		start = end + 1;
	}
	return path;
}
} // namespace searchpaths

std::string CSearchPaths::FindExisting(const std::string &relative, const char *pszPathID) const
{
	const std::vector<std::string> directories = Directories(pszPathID);
	for (const std::string &directory : directories)
	{
		std::string full = JoinPath(directory, relative);
		if (searchpaths::Exists(full))
			return full;
	}
	// Game data names its files in any letter case: a name found in no
	// directory as written is looked for again ignoring case.
	if (relative.empty())
		return "";
	for (const std::string &directory : directories)
	{
		std::string full = searchpaths::FindIgnoringCase(directory, relative);
		if (!full.empty())
			return full;
	}
	return "";
}

std::string CSearchPaths::WriteLocation(const std::string &relative, const char *pszPathID) const
{
	std::vector<std::string> directories = Directories(pszPathID ? pszPathID : FILESYSTEM_WRITE_PATH_ID);
	if (directories.empty() && !pszPathID)
		directories = Directories(nullptr);
	return directories.empty() ? "" : JoinPath(directories.front(), relative);
}
