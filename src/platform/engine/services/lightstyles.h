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
	// The style's brightness at a time: its pattern's letter of that tenth of
	// a second, 'm' (and an unset style) 1, 'a' 0, 'z' a little over 2; 0 for
	// a style out of range.
	float Value(int nStyle, float flTime) const;
	void Clear();

private:
	std::string m_Patterns[MAX_LIGHTSTYLES];
};
