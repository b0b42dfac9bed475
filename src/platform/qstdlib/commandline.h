// The process command line: parameters ("-game", "-allowdebug"), their values and
// the "+" commands the engine runs at start.
#pragma once

#include "qstdlib/qstdlib_api.h"

#include <string>
#include <vector>

class QSTDLIB_API CCommandLine
{
public:
	// Splits a command line at white space; double quotes group words.
	void CreateCmdLine(const char *pszCommandLine);
	void CreateCmdLine(int argc, const char *const *argv);
	// The parameters joined by single spaces, quoted where they hold spaces.
	const char *GetCmdLine() const { return m_CmdLine.c_str(); }

	// The parameter itself when present (compared without regard to case), else
	// null; *ppszValue gets the word after it unless that starts with '-' or '+'.
	const char *CheckParm(const char *pszParm, const char **ppszValue = nullptr) const;
	const char *ParmValue(const char *pszParm, const char *pszDefault = nullptr) const;
	int ParmValue(const char *pszParm, int nDefault) const;
	float ParmValue(const char *pszParm, float flDefault) const;

	// Index of the parameter, or 0 when absent (index 0 is the program name).
	int FindParm(const char *pszParm) const;
	int ParmCount() const { return static_cast<int>(m_Parms.size()); }
	// The word at an index, or "" outside the range.
	const char *GetParm(int nIndex) const;

	void RemoveParm(const char *pszParm);
	void AppendParm(const char *pszParm, const char *pszValue = nullptr);

	// The "+" commands in order, each with the words after it up to the next
	// "-" or "+" word: "+map demo" gives "map demo". With a range, only the
	// commands whose "+" word lies at an index in [nFirst, nEnd).
	std::vector<std::string> GetPlusCommands(int nFirst = 1, int nEnd = -1) const;

private:
	void RebuildCmdLine();

	std::vector<std::string> m_Parms;
	std::string m_CmdLine;
};

QSTDLIB_API CCommandLine *CommandLine();
