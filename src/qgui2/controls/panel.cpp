#include "qgui2/controls/panel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/imatsystemsurface.h"

namespace qgui
{
namespace
{
// Numbers above the engine's own root panels.
unsigned int g_nNextPanelNumber = 0x10000;
} // namespace

Panel::Panel(const char *pszName) : m_Name(pszName ? pszName : ""), m_nPanelNumber(g_nNextPanelNumber++)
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

void Panel::PaintTraverse()
{
	if (!m_bVisible || !g_pMatSystemSurface)
		return;
	if (m_bPaintBackground)
		PaintBackground();
	Paint();
}

void Panel::PaintBackground()
{
	if (!g_pMatSystemSurface)
		return;
	g_pMatSystemSurface->DrawSetColor(m_BgColor.r(), m_BgColor.g(), m_BgColor.b(), m_BgColor.a());
	g_pMatSystemSurface->DrawFilledRect(0, 0, m_wide, m_tall);
}

void Panel::LoadControlSettings(const char *pszResourceFile)
{
	m_ControlSettings = pszResourceFile ? pszResourceFile : "";
}
} // namespace qgui
