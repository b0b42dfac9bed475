#include "engine/services/lightstyles.h"

#include "ostrum0/dbg.h"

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

void CLightStyles::Clear()
{
	for (std::string &pattern : m_Patterns)
		pattern.clear();
}
