// CCommandArgs: one console command line split into words. White space separates
// words; double quotes group words and are dropped.
#pragma once

#include <string>
#include <vector>

class CCommandArgs
{
public:
	CCommandArgs() = default;
	explicit CCommandArgs(const std::string &line) { Tokenize(line); }

	void Tokenize(const std::string &line);

	int ArgC() const { return static_cast<int>(m_Args.size()); }
	// The word at the index, "" outside the range; word 0 is the command name.
	const char *Arg(int index) const;
	// The whole line after the command name, as typed (outer white space trimmed).
	const char *ArgS() const { return m_ArgS.c_str(); }
	const std::string &Line() const { return m_Line; }

private:
	std::vector<std::string> m_Args;
	std::string m_ArgS;
	std::string m_Line;
};
