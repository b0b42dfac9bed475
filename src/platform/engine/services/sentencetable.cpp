#include "engine/services/sentencetable.h"

#include <cctype>
#include <sstream>

namespace
{
std::string SentenceKey(const std::string &name)
{
	std::string key = name;
	for (char &c : key)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return key;
}
} // namespace

void CSentenceTable::Clear()
{
	m_Names.clear();
	m_Index.clear();
}

void CSentenceTable::Parse(const std::string &text)
{
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		std::string name;
		if (!(words >> name) || name.compare(0, 2, "//") == 0)
			continue;
		if (!m_Index.emplace(SentenceKey(name), Count()).second)
			continue;
		m_Names.push_back(name);
	}
}

int CSentenceTable::Find(const char *pszName) const
{
	if (!pszName)
		return -1;
	auto it = m_Index.find(SentenceKey(pszName));
	return it == m_Index.end() ? -1 : it->second;
}

const char *CSentenceTable::Name(int index) const
{
	return index >= 0 && index < Count() ? m_Names[static_cast<size_t>(index)].c_str() : nullptr;
}
