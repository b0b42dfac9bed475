// CLightStyleLog: the newest light-style changes the server made, with the
// tick, the style and its new pattern, for "lightstyle_log".
#pragma once

#include <deque>
#include <string>
#include <vector>

class CLightStyleLog
{
public:
	// Records kept; older ones are dropped.
	static constexpr size_t MAX_ENTRIES = 1024;
	// The longest pattern kept; a longer one is cut.
	static constexpr size_t MAX_PATTERN_LENGTH = 64;

	void Record(int tick, int style, const char *pszPattern);
	void Clear() { m_Entries.clear(); }
	size_t Size() const { return m_Entries.size(); }
	// "tick 12: style 32 \"a\"", oldest first.
	std::vector<std::string> Lines() const;
	void Print() const;

private:
	struct Entry_t
	{
		int m_nTick;
		int m_nStyle;
		std::string m_Pattern;
	};
	std::deque<Entry_t> m_Entries;
};
