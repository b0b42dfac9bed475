// CLightStyles: the brightness pattern of each of the level's 64 light styles,
// one letter per tenth of a second ('a' dark .. 'z' brightest).
#pragma once

#include <string>

class CLightStyles
{
public:
	static constexpr int MAX_LIGHTSTYLES = 64;

	// False, with a warning, for a style outside 0 .. 63.
	bool Set(int nStyle, const char *pszPattern);
	// "" for an unset style or one out of range.
	const char *Get(int nStyle) const;
	void Clear();

private:
	std::string m_Patterns[MAX_LIGHTSTYLES];
};
