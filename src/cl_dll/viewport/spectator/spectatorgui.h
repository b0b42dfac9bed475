// CSpectatorGUI, the viewport panel "specgui": the spectator's passive overlay.
// A translucent bar along the top and one along the bottom, the name, team
// and health of the player watched, the map's name, and the scoreboard shown
// while "spec_scoreboard" is on. It takes no input.
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/frame.h"

class IViewPort;

namespace qgui
{
class Label;
}

// Whether the spectator overlay keeps the scoreboard open.
extern ConVar spec_scoreboard;

class CSpectatorGUI : public qgui::Frame, public IViewPortPanel
{
public:
	explicit CSpectatorGUI(IViewPort *pViewPort);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The whole screen; the bottom bar as wide as the screen.
	void PerformLayout() override;
	// Opens or closes the scoreboard as "spec_scoreboard" says, waiting while another panel is active.
	void OnThink() override;

	const char *GetName() override { return "specgui"; }
	void SetData(KeyValues *) override {}
	void Reset() override {}
	// The top bar clears a map overview in the top-left corner; the watched player's name and the map's.
	void Update() override;
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return false; }
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }
	using qgui::Frame::SetParent;

	// Added after the frame's operations, in this order.
	virtual int GetTopBarHeight();
	virtual int GetBottomBarHeight();

	qgui::Panel *GetTopBar() const { return m_pTopBar; }
	qgui::Panel *GetBottomBar() const { return m_pBottomBarBlank; }
	qgui::Label *GetPlayerLabel() const { return m_pPlayerLabel; }
	bool IsScoreboardShown() const { return m_bSpecScoreboard; }

private:
	void UpdateTopBar();
	void UpdatePlayerLabel();
	void UpdateMapLabel();

	qgui::Panel *m_pTopBar = nullptr;
	qgui::Panel *m_pBottomBarBlank = nullptr;
	qgui::Label *m_pPlayerLabel = nullptr;
	IViewPort *m_pViewPort = nullptr;
	bool m_bSpecScoreboard = false;
};
