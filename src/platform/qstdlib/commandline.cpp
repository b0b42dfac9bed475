/*
 * Splits the command line into words and answers lookups on them. The word list is the source, and
 * the joined text is rebuilt from it after every change, so the two agree. Lookups by name go
 * through FindParm, where 0 can mean absent because the search skips the program name at index 0.
 * Pointers handed out refer to the stored strings, so they should not be kept across a change.
 */
#include "qstdlib/commandline.h"

#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// A negative number counts as a parameter too: in "-x -5" the -5 is not taken as the value of -x.
bool StartsParameter(const std::string &word)
{
	return !word.empty() && (word[0] == '-' || word[0] == '+');
}
} // namespace

void CCommandLine::CreateCmdLine(const char *pszCommandLine)
{
	m_Parms.clear();
	const char *p = pszCommandLine ? pszCommandLine : "";
	while (*p)
	{
		while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
			++p;
		if (!*p)
			break;
		std::string word;
		bool quoted = false;
		// Quotes may open and close inside a word and are dropped: a"b c"d becomes the one word ab
		// cd. A pair with nothing between them gives an empty word, and an unclosed quote runs to
		// the end of the text.
		for (; *p && (quoted || (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')); ++p)
		{
			if (*p == '"')
				quoted = !quoted;
			else
				word.push_back(*p);
		}
		m_Parms.push_back(word);
	}
	RebuildCmdLine();
}

void CCommandLine::CreateCmdLine(int argc, const char *const *argv)
{
	m_Parms.clear();
	for (int i = 0; i < argc; ++i)
		m_Parms.emplace_back(argv[i] ? argv[i] : "");
	RebuildCmdLine();
}

void CCommandLine::RebuildCmdLine()
{
	m_CmdLine.clear();
	for (const std::string &parm : m_Parms)
	{
		if (!m_CmdLine.empty())
			m_CmdLine.push_back(' ');
		// An empty word is written as a pair of quotes, otherwise it would vanish when the text is
		// split again.
		bool quote = parm.empty() || parm.find_first_of(" \t") != std::string::npos;
		if (quote)
			m_CmdLine.push_back('"');
		m_CmdLine += parm;
		if (quote)
			m_CmdLine.push_back('"');
	}
}

int CCommandLine::FindParm(const char *pszParm) const
{
	if (!pszParm)
		return 0;
	for (size_t i = 1; i < m_Parms.size(); ++i)
	{
		if (Q_stricmp(m_Parms[i].c_str(), pszParm) == 0)
			return static_cast<int>(i);
	}
	return 0;
}

const char *CCommandLine::CheckParm(const char *pszParm, const char **ppszValue) const
{
	if (ppszValue)
		*ppszValue = nullptr;
	int index = FindParm(pszParm);
	if (!index)
		return nullptr;
	if (ppszValue && index + 1 < ParmCount() && !StartsParameter(m_Parms[index + 1]))
		*ppszValue = m_Parms[index + 1].c_str();
	return m_Parms[index].c_str();
}

const char *CCommandLine::ParmValue(const char *pszParm, const char *pszDefault) const
{
	const char *pszValue = nullptr;
	if (!CheckParm(pszParm, &pszValue) || !pszValue)
		return pszDefault;
	return pszValue;
}

int CCommandLine::ParmValue(const char *pszParm, int nDefault) const
{
	const char *pszValue = ParmValue(pszParm, static_cast<const char *>(nullptr));
	// The default covers a missing parameter or value only; a value that is not a number gives 0.
	return pszValue ? atoi(pszValue) : nDefault;
}

float CCommandLine::ParmValue(const char *pszParm, float flDefault) const
{
	const char *pszValue = ParmValue(pszParm, static_cast<const char *>(nullptr));
	return pszValue ? static_cast<float>(atof(pszValue)) : flDefault;
}

const char *CCommandLine::GetParm(int nIndex) const
{
	if (nIndex < 0 || nIndex >= ParmCount())
		return "";
	return m_Parms[static_cast<size_t>(nIndex)].c_str();
}

void CCommandLine::RemoveParm(const char *pszParm)
{
	int index = FindParm(pszParm);
	if (!index)
		return;
	// All words up to the next parameter go with it: removing -a from "-a b c -d" leaves -d. Later
	// repeats of the parameter stay.
	size_t end = static_cast<size_t>(index) + 1;
	while (end < m_Parms.size() && !StartsParameter(m_Parms[end]))
		++end;
	m_Parms.erase(m_Parms.begin() + index, m_Parms.begin() + static_cast<long>(end));
	RebuildCmdLine();
}

void CCommandLine::AppendParm(const char *pszParm, const char *pszValue)
{
	if (!pszParm)
		return;
	// Nothing already present is replaced, and lookups return the first match, so an earlier value
	// wins over one appended here.
	m_Parms.emplace_back(pszParm);
	if (pszValue)
		m_Parms.emplace_back(pszValue);
	RebuildCmdLine();
}

std::vector<std::string> CCommandLine::GetPlusCommands(int nFirst, int nEnd) const
{
	std::vector<std::string> commands;
	size_t end = nEnd < 0 ? m_Parms.size() : std::min(m_Parms.size(), static_cast<size_t>(nEnd));
	for (size_t i = std::max(nFirst, 1); i < end; ++i)
	{
		if (m_Parms[i].size() < 2 || m_Parms[i][0] != '+')
			continue;
		std::string command = m_Parms[i].substr(1);
		// The words are read up to the end of the list, not of the range, so a command near the
		// range's end keeps its arguments.
		for (size_t j = i + 1; j < m_Parms.size() && !StartsParameter(m_Parms[j]); ++j)
		{
			const std::string &word = m_Parms[j];
			// A semicolon also calls for quotes here, unlike in RebuildCmdLine, so a;b is passed
			// on as "a;b".
			bool quote = word.empty() || word.find_first_of(" \t;") != std::string::npos;
			command += quote ? " \"" + word + "\"" : " " + word;
		}
		commands.push_back(command);
	}
	return commands;
}

CCommandLine *CommandLine()
{
	static CCommandLine s_CommandLine;
	return &s_CommandLine;
}
