/*
 * Splits a command line into words in one pass from left to right, replacing the previous line's
 * words, so pointers from Arg and ArgS hold only until the next Tokenize.
 */
#include "engine/console/commandargs.h"

namespace
{
bool IsSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string &text)
{
	size_t begin = 0;
	size_t end = text.size();
	while (begin < end && IsSpace(text[begin]))
		++begin;
	while (end > begin && IsSpace(text[end - 1]))
		--end;
	return text.substr(begin, end - begin);
}
} // namespace

void CCommandArgs::Tokenize(const std::string &line)
{
	m_Args.clear();
	m_ArgS.clear();
	m_Line = line;

	size_t i = 0;
	while (i < line.size())
	{
		while (i < line.size() && IsSpace(line[i]))
			++i;
		if (i >= line.size())
			break;
		// With one word stored, i stands at the second, so the rest of the line is kept here with
		// its quotes still in place.
		if (m_Args.size() == 1)
			m_ArgS = Trim(line.substr(i));

		std::string word;
		if (line[i] == '"')
		{
			++i;
			// Without a closing quote the word runs to the end of the line; an empty pair of
			// quotes still adds an empty word.
			while (i < line.size() && line[i] != '"')
				word.push_back(line[i++]);
			if (i < line.size())
				++i;
		}
		else
		{
			while (i < line.size() && !IsSpace(line[i]) && line[i] != '"')
				word.push_back(line[i++]);
		}
		m_Args.push_back(word);
	}
}

const char *CCommandArgs::Arg(int index) const
{
	if (index < 0 || index >= ArgC())
		return "";
	return m_Args[static_cast<size_t>(index)].c_str();
}
