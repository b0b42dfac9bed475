/*
 * Keeps the run's own heap copy of its characters; the source must not be the unit's present text,
 * which SetText deletes before copying.
 */
#include "cl_dll/hud/closecaption/captionworkunit.h"

#include <algorithm>

CCaptionWorkUnit::~CCaptionWorkUnit()
{
	delete[] m_pszText;
}

void CCaptionWorkUnit::SetText(const wchar_t *pszText, int nLength)
{
	delete[] m_pszText;
	m_nTextLength = pszText ? std::max(nLength, 0) : 0;
	m_pszText = new wchar_t[m_nTextLength + 1];
	std::copy(pszText, pszText + m_nTextLength, m_pszText);
	m_pszText[m_nTextLength] = L'\0';
}
