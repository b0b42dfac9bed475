#include "searchpaths.h"

#include "gamepath.h"
#include "interfaces/iqfilesystem.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstdlib>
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

std::string CSearchPaths::FindExisting(const std::string &relative, const char *pszPathID) const
{
	for (const std::string &directory : Directories(pszPathID))
	{
		std::string full = JoinPath(directory, relative);
		struct stat info;
		if (stat(full.c_str(), &info) == 0)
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
