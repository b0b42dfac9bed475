/*
 * Stores a pattern per light style and turns a time into a brightness by looping over the
 * pattern's letters.
 */
#include "engine/services/lightstyles.h"

#include "ostrum0/dbg.h"

#include <cmath>

bool CLightStyles::Set(int nStyle, const char *pszPattern)
{
	if (nStyle < 0 || nStyle >= MAX_LIGHTSTYLES)
	{
		Warning("Light style %d refused: styles are 0 to %d\n", nStyle, MAX_LIGHTSTYLES - 1);
		return false;
	}
	m_Patterns[nStyle] = pszPattern ? pszPattern : "";
	return true;
}

const char *CLightStyles::Get(int nStyle) const
{
	return nStyle >= 0 && nStyle < MAX_LIGHTSTYLES ? m_Patterns[nStyle].c_str() : "";
}

float CLightStyles::Value(int nStyle, float flTime) const
{
	if (nStyle < 0 || nStyle >= MAX_LIGHTSTYLES)
		return 0.0f;
	const std::string &pattern = m_Patterns[nStyle];
	if (pattern.empty())
		return 1.0f;
	// Wrapping in double before the cast keeps a huge time from overflowing the index; a negative
	// or non-finite time reads the first letter. Pattern "abc" at 0.45 s: tenth 4, index 1, 'b',
	// 1/12.
	const double flTenths = std::isfinite(flTime) && flTime > 0.0f ? std::floor(double(flTime) * 10.0) : 0.0;
	const char c = pattern[static_cast<size_t>(std::fmod(flTenths, double(pattern.size())))];
	const int nLevel = c >= 'a' && c <= 'z' ? c - 'a' : 'm' - 'a';
	return static_cast<float>(nLevel) / static_cast<float>('m' - 'a');
}

void CLightStyles::Clear()
{
	for (std::string &pattern : m_Patterns)
		pattern.clear();
}
