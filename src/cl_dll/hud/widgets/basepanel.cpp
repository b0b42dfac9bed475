/*
 * Paints a panel's background from a texture file, stretched or tiled, and can hand its mouse
 * events to the parent instead of handling them. SetTexture stores the name and texture id that
 * PaintBackground later draws with; until it is called the base class paints. The mouse handlers
 * each build a message and offer it to ReflectToParent, falling back to the base handler when it
 * is refused.
 */
#include "cl_dll/hud/widgets/basepanel.h"

#include "cl_dll/hud/widgets/widgettexture.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

CBasePanel::CBasePanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName)
{
	// The static's initialiser runs once, at the first construction, so later panels do not
	// register the maps again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBasePanel", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CBasePanel", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
}

qgui::PanelMessageMap *CBasePanel::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBasePanel");
	return s_pMap;
}

qgui::PanelAnimationMap *CBasePanel::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBasePanel");
	return s_pMap;
}

void CBasePanel::SetTexture(const char *pszFileName, bool bTiled)
{
	m_bTexturedBackground = true;
	Q_strncpy(m_szBackgroundTexture, pszFileName ? pszFileName : "", TEXTURE_NAME_SIZE);
	m_bTiled = bTiled;
	// The file's shared id rather than one of its own: see WidgetTextureForFile.
	m_nBackgroundTextureId = WidgetTextureForFile(m_szBackgroundTexture);
}

void CBasePanel::PaintBackground()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!m_bTexturedBackground || !pSurface)
	{
		qgui::Panel::PaintBackground();
		return;
	}
	// No id was obtained when the texture was set, so the lookup is tried again at paint time.
	if (m_nBackgroundTextureId == NO_TEXTURE_ID)
		m_nBackgroundTextureId = WidgetTextureForFile(m_szBackgroundTexture);
	pSurface->DrawSetColor(GetBgColor());
	pSurface->DrawSetTexture(m_nBackgroundTextureId);
	int wide, tall;
	GetSize(wide, tall);
	if (!m_bTiled)
	{
		pSurface->DrawTexturedRect(0, 0, wide, tall);
		return;
	}
	if (m_nTileWidth == 0)
		pSurface->GetTextureSize(m_nBackgroundTextureId, m_nTileWidth, m_nTileHeight);
	// A texture of no size covers nothing (and would never move the pen on).
	if (m_nTileWidth <= 0 || m_nTileHeight <= 0)
		return;
	int x = 0;
	int y = 0;
	// Lays tiles left to right, then down. With a 100 x 50 panel and 64 x 32 tiles, x goes 0, 64,
	// then 128 wraps to 0 and y becomes 32; after the second row y is 64 and the loop ends, four
	// tiles in all. The last tile of a row or column may reach past the panel's edge.
	while (y < tall)
	{
		pSurface->DrawTexturedRect(x, y, x + m_nTileWidth, y + m_nTileHeight);
		x += m_nTileWidth;
		if (x >= wide)
		{
			x = 0;
			y += m_nTileHeight;
		}
	}
}

bool CBasePanel::ReflectToParent(KeyValues *pMessage)
{
	// A refused message is destroyed here, so the caller must not touch it again after either
	// result.
	if (!m_bReflectMouse || !GetParentHandle())
	{
		pMessage->Destroy();
		return false;
	}
	SendMessageToParent(pMessage);
	return true;
}

void CBasePanel::OnCursorMoved(int x, int y)
{
	// The parent's local origin differs from this panel's, so the message carries screen
	// coordinates. The copies keep x and y local for the base handler.
	int nScreenX = x;
	int nScreenY = y;
	LocalToScreen(nScreenX, nScreenY);
	if (!ReflectToParent(new KeyValues("CursorMoved", "xpos", nScreenX, "ypos", nScreenY)))
		qgui::Panel::OnCursorMoved(x, y);
}

void CBasePanel::OnMousePressed(MouseCode_t code)
{
	if (!ReflectToParent(new KeyValues("MousePressed", "code", static_cast<int>(code))))
		qgui::Panel::OnMousePressed(code);
}

void CBasePanel::OnMouseDoublePressed(MouseCode_t code)
{
	if (!ReflectToParent(new KeyValues("MouseDoublePressed", "code", static_cast<int>(code))))
		qgui::Panel::OnMouseDoublePressed(code);
}

void CBasePanel::OnMouseReleased(MouseCode_t code)
{
	if (!ReflectToParent(new KeyValues("MouseReleased", "code", static_cast<int>(code))))
		qgui::Panel::OnMouseReleased(code);
}

void CBasePanel::OnMouseWheeled(int delta)
{
	if (!ReflectToParent(new KeyValues("MouseWheeled", "delta", delta)))
		qgui::Panel::OnMouseWheeled(delta);
}
