/*
 * Keeps a bounded queue of light-style changes; Record adds at the back and drops from the front,
 * and Print writes out the text made by Lines.
 */
#include "engine/services/lightstylelog.h"

#include "ostrum0/dbg.h"

#include <cstdio>

void CLightStyleLog::Record(int tick, int style, const char *pszPattern)
{
	std::string pattern = pszPattern ? pszPattern : "";
	if (pattern.size() > MAX_PATTERN_LENGTH)
		pattern.resize(MAX_PATTERN_LENGTH);
	m_Entries.push_back({tick, style, std::move(pattern)});
	if (m_Entries.size() > MAX_ENTRIES)
		m_Entries.pop_front();
}

std::vector<std::string> CLightStyleLog::Lines() const
{
	std::vector<std::string> lines;
	lines.reserve(m_Entries.size());
	for (const Entry_t &entry : m_Entries)
	{
		// The longest line fits: 16 fixed characters, 11 for each number and 64 of pattern make
		// 102.
		char line[128];
		std::snprintf(line, sizeof(line), "tick %d: style %d \"%s\"", entry.m_nTick, entry.m_nStyle,
					  entry.m_Pattern.c_str());
		lines.emplace_back(line);
	}
	return lines;
}

void CLightStyleLog::Print() const
{
	Msg("%zu light-style changes\n", m_Entries.size());
	for (const std::string &line : Lines())
		Msg("%s\n", line.c_str());
}
