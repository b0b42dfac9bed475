// CSpectatorMenu, the viewport panel "specmenu": the spectator's bar of
// controls. A list of the players that can be watched, a list of view modes
// and one of options (each a command menu read from a file), and buttons that
// step to the previous and the next player. It takes keyboard and mouse
// input; the key bound to "duck" closes it.
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "qgui2/controls/frame.h"

class CSpecButton;
class IViewPort;

namespace qgui
{
class ComboBox;
}

class CSpectatorMenu : public qgui::Frame, public IViewPortPanel
{
public:
	explicit CSpectatorMenu(IViewPort *pViewPort);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// As wide as the screen, keeping its height.
	void PerformLayout() override;
	// The player list shows the player being watched once that player changes or the list is filled again.
	void OnThink() override;
	// "specnext" and "specprev" step to the next and the previous player.
	void OnCommand(const char *pszCommand) override;
	void OnKeyCodePressed(KeyCode_t code) override;

	const char *GetName() override { return "specmenu"; }
	void SetData(KeyValues *) override {}
	// Empties the player list.
	void Reset() override;
	// Fills the player list with the connected, living players other than the local one.
	void Update() override;
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return true; }
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }
	using qgui::Frame::SetParent;

	// Added after the frame's operations: "TextChanged" of one of the lists.
	virtual void OnTextChanged(qgui::Panel *pChanged);

	qgui::ComboBox *GetPlayerList() const { return m_pPlayerList; }
	qgui::ComboBox *GetViewOptions() const { return m_pViewOptions; }
	qgui::ComboBox *GetConfigSettings() const { return m_pConfigSettings; }
	int GetDuckKey() const { return m_nDuckKey; }

private:
	// The "player" of the list's active entry; "" when there is none.
	const char *ActivePlayerName();

	qgui::ComboBox *m_pPlayerList = nullptr;
	qgui::ComboBox *m_pViewOptions = nullptr;
	qgui::ComboBox *m_pConfigSettings = nullptr;
	CSpecButton *m_pLeftButton = nullptr;
	CSpecButton *m_pRightButton = nullptr;
	IViewPort *m_pViewPort = nullptr;
	int m_nDuckKey = 0;
	// The entity index of the watched player the list was last brought to; 0 when none.
	int m_nListedTarget = 0;
};
