/*
 * Deletes the work units the item owns and stores its caption text; null text becomes an empty
 * string.
 */
#include "cl_dll/hud/closecaption/captionitem.h"

CCaptionItem::~CCaptionItem()
{
	for (CCaptionWorkUnit *pUnit : m_WorkUnits)
		delete pUnit;
}

void CCaptionItem::SetText(const wchar_t *pszText)
{
	int i = 0;
	for (; pszText && i < TEXT_SIZE - 1 && pszText[i]; ++i)
		m_szText[i] = pszText[i];
	m_szText[i] = L'\0';
}
