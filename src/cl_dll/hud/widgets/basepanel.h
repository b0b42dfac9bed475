// CBasePanel: a panel with an optional background texture, stretched over it
// or laid in tiles, that may pass its mouse events on to its parent as
// messages (for a panel that only decorates the one under it).
#pragma once

#include "interfaces/qguihandles.h"
#include "qgui2/controls/panel.h"

class CBasePanel : public qgui::Panel
{
public:
	CBasePanel(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// Whether a panel is one of these.
	virtual bool IsBasePanel() const { return true; }
	// The background texture, in tiles of its own size when tiled.
	void SetTexture(const char *pszFileName, bool bTiled);
	// Passes cursor moves, presses, releases and wheel turns on to the parent.
	void SetReflectMouse(bool bReflect) { m_bReflectMouse = bReflect; }

	void PaintBackground() override;
	void OnCursorMoved(int x, int y) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnMouseWheeled(int delta) override;

private:
	static constexpr int TEXTURE_NAME_SIZE = 256;

	// The message at once to the parent; false when there is none to pass it to.
	bool ReflectToParent(KeyValues *pMessage);

	bool m_bTexturedBackground = false;
	int m_nBackgroundTextureId = NO_TEXTURE_ID;
	char m_szBackgroundTexture[TEXTURE_NAME_SIZE] = {};
	bool m_bTiled = false;
	int m_nTileWidth = 0;
	int m_nTileHeight = 0;
	bool m_bReflectMouse = false;
};
