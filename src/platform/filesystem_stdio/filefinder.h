// CFileFinder: the searches opened by FindFirst, each the sorted list of names
// that matched its wildcard and the position FindNext has reached.
#pragma once

#include "interfaces/iqfilesystem.h"

#include <map>
#include <string>
#include <vector>

class CFileFinder
{
public:
	// Lists the entries of the directories whose names match the pattern
	// (shell wildcards); a name found in several directories is listed once.
	FileFindHandle_t Start(const std::vector<std::string> &directories, const std::string &pattern);
	// The current match's name, or null when the search is used up or unknown.
	const char *Current(FileFindHandle_t handle) const;
	bool CurrentIsDirectory(FileFindHandle_t handle) const;
	const char *Advance(FileFindHandle_t handle);
	void Close(FileFindHandle_t handle) { m_Searches.erase(handle); }

private:
	struct Match
	{
		std::string m_Name;
		bool m_bDirectory;
	};
	struct Search
	{
		std::vector<Match> m_Matches;
		size_t m_nPosition = 0;
	};

	const Match *CurrentMatch(FileFindHandle_t handle) const;

	std::map<FileFindHandle_t, Search> m_Searches;
	FileFindHandle_t m_NextHandle = 0;
};
