// CSearchPaths: the game directory and the directories below it that each path id
// ("MOD", "GAME", "LOGDIR", the write path) stands for, in search order.
#pragma once

#include <string>
#include <vector>

class CSearchPaths
{
public:
	// False when the directory does not exist; the root is then unchanged.
	bool SetRoot(const char *pszDirectory);
	const std::string &Root() const { return m_Root; }
	bool HasRoot() const { return !m_Root.empty(); }
	// True when a local path made from the root leads, links followed, to the
	// root or below it (for a path not there yet: its nearest existing parent).
	bool StaysInsideRoot(const std::string &path) const;

	// False for a directory name that would leave the game directory.
	bool Add(const char *pszSubDirectory, const char *pszPathID);
	void Clear() { m_Paths.clear(); }

	// The local directories searched for a path id, in order; a null path id
	// stands for every path.
	std::vector<std::string> Directories(const char *pszPathID) const;
	// The local path of the first existing entry for the relative name, or "";
	// when no directory has it as written, the first that has it ignoring
	// letter case.
	std::string FindExisting(const std::string &relative, const char *pszPathID) const;
	// Where a file written under the path id goes: its first directory (the write
	// path's for a null path id, the first path of all when there is none); "" when
	// the path id has no directory.
	std::string WriteLocation(const std::string &relative, const char *pszPathID) const;

private:
	struct SearchPath
	{
		std::string m_PathID;
		std::string m_Directory;
	};

	std::string m_Root;
	std::vector<SearchPath> m_Paths;
};

// The local path of the relative name inside the directory.
std::string JoinPath(const std::string &directory, const std::string &relative);
