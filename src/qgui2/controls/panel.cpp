#include "qgui2/controls/panel.h"

namespace qgui
{
Panel::Panel(const char *pszName) : m_Name(pszName ? pszName : "")
{
}

void Panel::SetBounds(int x, int y, int wide, int tall)
{
	m_x = x;
	m_y = y;
	m_wide = wide;
	m_tall = tall;
}

void Panel::GetBounds(int &x, int &y, int &wide, int &tall) const
{
	x = m_x;
	y = m_y;
	wide = m_wide;
	tall = m_tall;
}

void Panel::LoadControlSettings(const char *pszResourceFile)
{
	m_ControlSettings = pszResourceFile ? pszResourceFile : "";
}
} // namespace qgui
