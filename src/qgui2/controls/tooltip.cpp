#include "qgui2/controls/tooltip.h"

namespace qgui
{
Tooltip::Tooltip(Panel *pOwner, const char *pszText) : m_pOwner(pOwner)
{
	SetText(pszText);
}

void Tooltip::SetText(const char *pszText)
{
	m_strText = pszText ? pszText : "";
}

const char *Tooltip::GetText()
{
	return m_strText.c_str();
}

void Tooltip::ShowTooltip(Panel *)
{
}

void Tooltip::HideTooltip()
{
}

void Tooltip::ResetDelay()
{
}

void Tooltip::PerformLayout()
{
}
} // namespace qgui
