// CTeamMenu, the viewport panel "team": the dialog shown while the player
// chooses a team. It shows the map's name and its description from
// "maps/NAME.txt" (or "maps/default.txt"), in 8-bit text or in UTF-16 with a
// byte-order mark. While it is open the key bound to "jump" asks the server to
// choose the team and the key bound to "showscores" opens the scoreboard.
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "qgui2/controls/frame.h"

class IViewPort;

namespace qgui
{
class RichText;
}

class CTeamMenu : public qgui::Frame, public IViewPortPanel
{
public:
	// A map name with its terminator; "maps/NAME.txt" is cut to the same size.
	static constexpr int MAP_NAME_SIZE = 260;
	// A description is read up to this many bytes; the rest of a larger file is left out.
	static constexpr int MAX_DESCRIPTION_BYTES = 1 << 20;

	explicit CTeamMenu(IViewPort *pViewPort);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// The description's colour "MapDescriptionText"; the description is read again.
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnKeyCodePressed(KeyCode_t code) override;

	const char *GetName() override { return "team"; }
	void SetData(KeyValues *) override {}
	void Reset() override {}
	// The current level's name and description.
	void Update() override;
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return true; }
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }
	using qgui::Frame::SetParent;

	// Added after the frame's operations, in this order.
	// The child of that name gets the text when it is a label.
	virtual void SetLabelText(const char *pszControlName, const char *pszText);
	// The map's description into the text view; without the map's file and
	// "maps/default.txt" the view keeps what it shows.
	virtual void LoadMapPage(const char *pszMapName);

	qgui::RichText *GetMapInfo() const { return m_pMapInfo; }
	const char *GetMapName() const { return m_szMapName; }
	int GetJumpKey() const { return m_iJumpKey; }
	int GetScoreBoardKey() const { return m_iScoreBoardKey; }

private:
	IViewPort *m_pViewPort = nullptr;
	qgui::RichText *m_pMapInfo = nullptr;
	int m_iJumpKey = 0;
	int m_iScoreBoardKey = 0;
	char m_szMapName[MAP_NAME_SIZE] = {};
};
