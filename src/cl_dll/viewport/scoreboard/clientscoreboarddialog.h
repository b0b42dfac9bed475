// CClientScoreBoardDialog: the viewport panel "scores", a frame holding a
// sectioned list of the connected players with their name, score, deaths and
// ping, refreshed once a second while it is shown; the local player's row is
// selected and each row takes its team's colour. Laid out by
// "Resource/UI/ScoreBoard.res"; it hears "qdtv_status" and "server_spawn".
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "interfaces/igameevents.h"
#include "qgui2/controls/frame.h"

class IViewPort;

namespace qgui
{
class SectionedListPanel;
}

class CClientScoreBoardDialog : public qgui::Frame, public IViewPortPanel, public IGameEventListener
{
public:
	// The kinds of section AddSection makes.
	enum SectionType_t
	{
		SECTION_TEAM = 1,
		SECTION_SPECTATORS = 2,
	};

	// Listens to every game event from here on. The board asks nothing of the viewport.
	explicit CClientScoreBoardDialog(IViewPort *pViewPort);
	~CClientScoreBoardDialog() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;

	const char *GetName() override { return "scores"; }
	void SetData(KeyValues *) override {}
	// No rows, no sections, and an update due at once; then the sections again.
	void Reset() override;
	// The rows again from the game resources; the panel fits them, centred.
	void Update() override;
	bool NeedsUpdate() override;
	bool HasInputElements() override { return true; }
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	// The panel's own SetParent (a panel) stays in reach beside the viewport's (a handle).
	using qgui::Frame::SetParent;
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

	// "qdtv_status" counts the relay-TV spectators; "server_spawn" names the
	// server in the label "ServerName".
	void FireGameEvent(IGameEvent *pEvent) override;

	// Added after the frame's operations, in this order.
	// "name", "frags", "deaths", "ping" and "playerIndex" of the player; false without game resources.
	virtual bool GetPlayerInfo(int nPlayerIndex, KeyValues *pKeyValues);
	// The header section, where the rows of a team without a section go.
	virtual void InitScoreboardSections();
	// A section for each team of a connected player that has none yet.
	virtual void UpdateTeamInfo();
	// A row for each connected player in its team's section; a row that is no
	// player's any more goes.
	virtual void UpdatePlayerInfo();
	// The always-visible section of the column titles.
	virtual void AddHeader();
	// A team's section (SECTION_TEAM), or the spectators' (SECTION_SPECTATORS).
	virtual void AddSection(int nSectionType, int nTeamNumber);

	// The first row whose "playerIndex" is the index; -1 when none.
	int FindItemIDForPlayerIndex(int nPlayerIndex);
	// Row 1 before row 2: more frags, then fewer deaths, then the older row.
	static bool StaticPlayerSortFunc(qgui::SectionedListPanel *pList, int nItemID1, int nItemID2);

	qgui::SectionedListPanel *GetPlayerList() const { return m_pPlayerList; }
	int GetRelayTVSpectators() const { return m_nRelayTVSpectators; }

private:
	// The section the player's rows go to: the team's when it has one, else the header's.
	int SectionForTeam(int nTeamNumber);

	qgui::SectionedListPanel *m_pPlayerList;
	int m_iSectionId = 0;
	int m_nRelayTVSpectators = 0;
	int m_iPlayerIndexSymbol;
	int m_iDesiredHeight = 0;
	float m_flNextUpdateTime = 0.0f;
	// The game-event manager the constructor joined as a listener; null when none.
	IGameEventManager *m_pEventManager = nullptr;
};
