/*
 * Builds the table of players from the game resources and fits the frame around it. Showing the
 * panel runs Reset, which drops all sections and adds the header, then Update, which deletes the
 * rows, adds missing team sections, adds a row per connected player and resizes the frame.
 * Sections must come before rows, since SectionForTeam sends a player whose team has none to the
 * header's section 0. A team's section id is its team number, and a row is found again through the
 * "playerIndex" in its data. While the board is visible, a game event of any name also runs
 * Update.
 */
#include "cl_dll/viewport/scoreboard/clientscoreboarddialog.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/safename.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/imagelist.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/sectionedlistpanel.h"
#include "qstdlib/keyvaluessystem.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace scoreboard
{
constexpr const char *RESOURCE_FILE = "Resource/UI/ScoreBoard.res";
// Column widths in units of a 640 x 480 screen.
constexpr int NAME_WIDTH = 160;
// The header and the team sections share these widths, so that their columns stand under one
// another.
constexpr int SCORE_WIDTH = 60;
constexpr int DEATH_WIDTH = 60;
constexpr int PING_WIDTH = 80;
// A name with every '&' doubled, and its terminator.
constexpr int SAFE_NAME_SIZE = 2 * 32 + 1;
// The server's host name made safe the same way: the longest one kept, every '&' doubled, and its terminator.
constexpr int SAFE_HOST_NAME_SIZE = 2 * 64 + 1;
// The longest section title, in characters.
constexpr int SECTION_TITLE_CHARS = 64;
// Seconds between two updates of the shown list.
constexpr float UPDATE_INTERVAL = 1.0f;

// The panel factory's creation function; the viewport pointer is handed on but the constructor
// leaves it unused.
IViewPortPanel *CreateScoreBoard(IViewPort *pViewPort)
{
	return new CClientScoreBoardDialog(pViewPort);
}

// Without a frame state the time is 0: Update then sets the next update to 1.0 and NeedsUpdate
// stays false until the clock passes that.
float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int ScaledWidth(int nUnits)
{
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	return pSchemes ? pSchemes->ScaleProportional(nUnits) : nUnits;
}

// The text as the UI shows it: a known "#token" localised, anything else as it is.
void LocalisedOrPlain(const char *pszText, wchar_t *pwszOut, std::size_t nOutBytes)
{
	// Only text starting with '#' is looked up, and a token without a translation falls through to
	// the plain conversion, so it shows as its own name.
	IQGuiLocalize *pLocalize = qgui::localize();
	const wchar_t *pwszToken = pLocalize && pszText[0] == '#' ? pLocalize->Find(pszText) : nullptr;
	if (pwszToken)
	{
		// nOutBytes counts bytes, so a buffer of 64 wide characters gives a limit of 63 and leaves
		// one for the terminator. The buffer must hold at least one character, or the subtraction
		// would wrap around.
		const std::size_t nChars = std::min(std::wcslen(pwszToken), nOutBytes / sizeof(wchar_t) - 1);
		std::wmemcpy(pwszOut, pwszToken, nChars);
		pwszOut[nChars] = L'\0';
	}
	else if (pLocalize)
		pLocalize->ConvertANSIToUnicode(pszText, pwszOut, nOutBytes);
	else
		pwszOut[0] = L'\0';
}
} // namespace scoreboard

// This global registers the creation function under the name "scores" during static
// initialisation. The spectator GUI passes the same name to the viewport's ShowPanel, so the two
// must stay equal.
CViewPortPanelFactory g_ScoreBoardFactory("scores", &scoreboard::CreateScoreBoard);

CClientScoreBoardDialog::CClientScoreBoardDialog(IViewPort *) : qgui::Frame(nullptr, "scores")
{
	// The static's initialiser runs once however many boards are made, so the class is registered
	// with its base "Frame" a single time.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CClientScoreBoardDialog", "Frame");
		qgui::RegisterPanelAnimationMap("CClientScoreBoardDialog", "Frame");
		return true;
	}();
	(void)s_bRegistered;
	// The key's symbol is looked up once here, so that FindItemIDForPlayerIndex can search each
	// row by number instead of by text.
	m_iPlayerIndexSymbol = KeyValuesSystem()->GetSymbolForString("playerIndex");
	SetProportional(true);
	SetKeyBoardInputEnabled(false);
	SetMouseInputEnabled(false);
	SetSizeable(false);
	SetTitleBarVisible(false);
	SetSchemeByName("ClientScheme");

	// The list must exist before the layout file is loaded, because the file's settings reach
	// child panels by their name.
	m_pPlayerList = new qgui::SectionedListPanel(this, "PlayerList");
	m_pPlayerList->SetVerticalScrollbar(false);

	LoadControlSettingsAndFocus(scoreboard::RESOURCE_FILE);
	// The height the layout gives is the least the board will have; Update grows the frame beyond
	// it but never below it. It has to be read before the first Update changes the size.
	m_iDesiredHeight = GetTall();
	// The list stays hidden until ApplySchemeSettings has given it its images.
	m_pPlayerList->SetVisible(false);
	m_nRelayTVSpectators = 0;
	// The manager is remembered only when it accepted the listener, so the destructor leaves only
	// a manager that was really joined, even if the global has changed since.
	if (g_pGameEventManager && g_pGameEventManager->AddListener(this, false))
		m_pEventManager = g_pGameEventManager;
}

CClientScoreBoardDialog::~CClientScoreBoardDialog()
{
	if (m_pEventManager)
		m_pEventManager->RemoveListener(this);
}

qgui::PanelMessageMap *CClientScoreBoardDialog::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CClientScoreBoardDialog");
	return s_pMap;
}

qgui::PanelAnimationMap *CClientScoreBoardDialog::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CClientScoreBoardDialog");
	return s_pMap;
}

void CClientScoreBoardDialog::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	auto *pImageList = new qgui::ImageList(false);
	// Image sizes are in 640 x 480 units like the column widths, so both dimensions go through the
	// same scaling before the list gets the images.
	for (int i = 0; i < pImageList->GetImageCount(); ++i)
	{
		qgui::IImage *pImage = pImageList->GetImage(i);
		int wide = 0;
		int tall = 0;
		pImage->GetSize(wide, tall);
		pImage->SetSize(scoreboard::ScaledWidth(wide), scoreboard::ScaledWidth(tall));
	}
	// The list owns the image list and frees the one it replaces.
	m_pPlayerList->SetImageList(pImageList, true);
	m_pPlayerList->SetVisible(true);
	SetBgColor(Color(0, 0, 0, 0));
}

void CClientScoreBoardDialog::ShowPanel(bool bShow)
{
	// A repeated request changes nothing; without this test, showing a visible board would rebuild
	// its sections and activate it again.
	if (qgui::Frame::IsVisible() == bShow)
		return;
	if (bShow)
	{
		// Reset comes first because the rows need the header's section; Update then fills and
		// sizes the board before it is activated.
		Reset();
		Update();
		Activate();
	}
	else
	{
		SetVisible(false);
		SetMouseInputEnabled(false);
		SetKeyBoardInputEnabled(false);
	}
}

void CClientScoreBoardDialog::FireGameEvent(IGameEvent *pEvent)
{
	if (!pEvent)
		return;
	const char *pszName = pEvent->GetName() ? pEvent->GetName() : "";
	if (std::strcmp(pszName, "qdtv_status") == 0)
	{
		// The counts come from the server: their difference is held to what an int holds.
		const long long nSpectators = static_cast<long long>(pEvent->GetInt("clients")) - pEvent->GetInt("proxies");
		// With 10 clients of which 2 are proxies, the count is 8.
		m_nRelayTVSpectators = static_cast<int>(std::clamp<long long>(nSpectators, INT_MIN, INT_MAX));
	}
	else if (std::strcmp(pszName, "server_spawn") == 0)
	{
		// The label comes from the layout file; when it is absent or of another type the cast
		// gives null and the host name is dropped.
		if (auto *pLabel = dynamic_cast<qgui::Label *>(FindChildByName("ServerName")))
		{
			// The server names itself: read as a player's name is, never as a token or a hot key.
			char szHostName[scoreboard::SAFE_HOST_NAME_SIZE];
			UTIL_MakeSafeName(pEvent->GetString("hostname", ""), szHostName, sizeof(szHostName));
			pLabel->SetText(szHostName);
			pLabel->SizeToContents();
		}
	}
	// This runs for events of other names too, so a change in the game shows without waiting for
	// the one-second interval.
	if (IsVisible())
		Update();
}

bool CClientScoreBoardDialog::NeedsUpdate()
{
	return m_flNextUpdateTime < scoreboard::ClientTime();
}

void CClientScoreBoardDialog::Reset()
{
	// Rows go before the sections that hold them. This is also the only place that removes
	// sections: Update keeps them, so a team's section lasts until the board is next shown.
	m_pPlayerList->DeleteAllItems();
	m_pPlayerList->RemoveAllSections();
	m_iSectionId = 0;
	m_flNextUpdateTime = 0.0f;
	InitScoreboardSections();
}

void CClientScoreBoardDialog::Update()
{
	// Rows are made afresh, while the sections stay. UpdateTeamInfo must run before
	// UpdatePlayerInfo so that a new team's players find their section.
	m_pPlayerList->DeleteAllItems();
	UpdateTeamInfo();
	UpdatePlayerInfo();

	// The panel grows to hold every row below the list's top; the list fills it down to its bottom.
	int wide = 0;
	int tall = 0;
	m_pPlayerList->GetContentSize(wide, tall);
	int nListX = 0;
	int nListY = 0;
	m_pPlayerList->GetPos(nListX, nListY);
	// With a layout height of 300 and the list's top at 50, rows 400 tall give a frame of 450 and
	// a list of 400; rows 100 tall keep the frame at 300 and give a list of 250.
	const int nTall = std::max(m_iDesiredHeight, nListY + tall);
	SetSize(GetWide(), nTall);
	m_pPlayerList->SetSize(GetWide(), nTall - nListY);
	// Centring follows the resize, since it depends on the new height.
	MoveToCenterOfScreen();

	m_flNextUpdateTime = scoreboard::ClientTime() + scoreboard::UPDATE_INTERVAL;
}

void CClientScoreBoardDialog::InitScoreboardSections()
{
	AddHeader();
}

void CClientScoreBoardDialog::UpdateTeamInfo()
{
	IGameResources *pResources = GetGameResources();
	if (!pResources || !g_pEngineClient)
		return;
	const int nMaxClients = g_pEngineClient->GetMaxClients();
	// Player indices start at 1, and the last one equals the client limit, hence the inclusive
	// bound.
	for (int i = 1; i <= nMaxClients; ++i)
	{
		if (!pResources->IsPlayerConnected(i))
			continue;
		const int nTeam = pResources->GetPlayerTeam(i);
		// The section id is the team number, so an existing section means that an earlier player
		// or an earlier update already added this team.
		if (nTeam <= TEAM_UNASSIGNED || m_pPlayerList->FindSectionColumns(nTeam))
			continue;
		AddSection(nTeam == TEAM_SPECTATOR ? SECTION_SPECTATORS : SECTION_TEAM, nTeam);
	}
}

int CClientScoreBoardDialog::SectionForTeam(int nTeamNumber)
{
	return m_pPlayerList->FindSectionColumns(nTeamNumber) ? nTeamNumber : m_iSectionId;
}

void CClientScoreBoardDialog::UpdatePlayerInfo()
{
	// Section 0 is the header's, the fallback that SectionForTeam returns.
	m_iSectionId = 0;
	int nSelectedRow = -1;
	IGameResources *pResources = GetGameResources();
	if (!pResources || !g_pEngineClient)
		return;
	const int nMaxClients = g_pEngineClient->GetMaxClients();
	for (int i = 1; i <= nMaxClients; ++i)
	{
		// After Update has deleted the rows this finds none, and each player gets a new row.
		// Called by itself, the method updates existing rows in place and removes those of players
		// who left.
		int nItemID = FindItemIDForPlayerIndex(i);
		if (!pResources->IsPlayerConnected(i))
		{
			if (nItemID != -1)
				m_pPlayerList->RemoveItem(nItemID);
			continue;
		}
		KeyValues *pData = new KeyValues("data");
		GetPlayerInfo(i, pData);
		char szSafeName[scoreboard::SAFE_NAME_SIZE];
		// The size allows for 32 characters that are all '&': 64 after doubling, plus the
		// terminator. The safe name replaces the raw one under the same key before the list sees
		// the data.
		UTIL_MakeSafeName(pData->GetString("name", ""), szSafeName, sizeof(szSafeName));
		pData->SetString("name", szSafeName);

		const int nTeam = pResources->GetPlayerTeam(i);
		const int nSection = SectionForTeam(nTeam);
		if (nItemID == -1)
			nItemID = m_pPlayerList->AddItem(nSection, pData);
		else
			m_pPlayerList->ModifyItem(nItemID, nSection, pData);
		// Both the add and the modify path end here, so the data is released once per player and
		// must not be used below.
		pData->Destroy();
		if (nItemID == -1)
			continue;
		if (pResources->IsLocalPlayerIndex(i))
			nSelectedRow = nItemID;
		m_pPlayerList->SetItemFgColor(nItemID, pResources->GetTeamColor(nTeam));
	}
	// The selection waits until all rows are in; without a row for the local player it is left
	// alone.
	if (nSelectedRow != -1)
		m_pPlayerList->SetSelectedItem(nSelectedRow);
}

bool CClientScoreBoardDialog::GetPlayerInfo(int nPlayerIndex, KeyValues *pKeyValues)
{
	IGameResources *pResources = GetGameResources();
	if (!pResources || !pKeyValues)
		return false;
	// The keys are the column names used in AddHeader and AddSection, which is how a value finds
	// its column. "playerIndex" has no column and only identifies the row.
	pKeyValues->SetInt("deaths", pResources->GetPlayerDeaths(nPlayerIndex));
	// The score the player resource networks is the player's frag count.
	pKeyValues->SetInt("frags", pResources->GetPlayerScore(nPlayerIndex));
	pKeyValues->SetInt("ping", pResources->GetPlayerPing(nPlayerIndex));
	pKeyValues->SetString("name", pResources->GetPlayerDisplayName(nPlayerIndex));
	pKeyValues->SetInt("playerIndex", nPlayerIndex);
	return true;
}

int CClientScoreBoardDialog::FindItemIDForPlayerIndex(int nPlayerIndex)
{
	// Item ids can have gaps once rows are removed, so every id up to the highest is tried and the
	// invalid ones are skipped.
	for (int i = 0; i <= m_pPlayerList->GetHighestItemID(); ++i)
	{
		if (!m_pPlayerList->IsItemIDValid(i))
			continue;
		KeyValues *pData = m_pPlayerList->GetItemData(i);
		KeyValues *pIndex = pData ? pData->FindChildBySymbol(m_iPlayerIndexSymbol) : nullptr;
		if (pIndex && pIndex->GetInt() == nPlayerIndex)
			return i;
	}
	return -1;
}

void CClientScoreBoardDialog::AddHeader()
{
	m_pPlayerList->AddSection(m_iSectionId, "", &CClientScoreBoardDialog::StaticPlayerSortFunc);
	// Normally no row belongs to the header, so it must be told to stay visible for the column
	// titles to show.
	m_pPlayerList->SetSectionAlwaysVisible(m_iSectionId);
	m_pPlayerList->AddColumnToSection(m_iSectionId, "name", "#PlayerName", 0, scoreboard::ScaledWidth(scoreboard::NAME_WIDTH));
	m_pPlayerList->AddColumnToSection(m_iSectionId, "frags", "#PlayerScore", 0, scoreboard::ScaledWidth(scoreboard::SCORE_WIDTH));
	m_pPlayerList->AddColumnToSection(m_iSectionId, "deaths", "#PlayerDeath", 0, scoreboard::ScaledWidth(scoreboard::DEATH_WIDTH));
	m_pPlayerList->AddColumnToSection(m_iSectionId, "ping", "#PlayerPing", 0, scoreboard::ScaledWidth(scoreboard::PING_WIDTH));
}

void CClientScoreBoardDialog::AddSection(int nSectionType, int nTeamNumber)
{
	using namespace scoreboard;
	if (nSectionType == SECTION_TEAM)
	{
		IGameResources *pResources = GetGameResources();
		wchar_t wszTeam[SECTION_TITLE_CHARS];
		// The size is passed in bytes, as LocalisedOrPlain and ConstructString expect.
		LocalisedOrPlain(pResources ? pResources->GetTeamName(nTeamNumber) : "", wszTeam, sizeof(wszTeam));
		wchar_t wszTitle[SECTION_TITLE_CHARS];
		IQGuiLocalize *pLocalize = qgui::localize();
		const wchar_t *pwszFormat = pLocalize ? pLocalize->Find("#Player") : nullptr;
		if (pwszFormat)
			pLocalize->ConstructString(wszTitle, sizeof(wszTitle), pwszFormat, 1, wszTeam);
		else
			std::wmemcpy(wszTitle, wszTeam, std::wcslen(wszTeam) + 1);
		// The section's own title stays empty: the team's text is the title of its name column.
		// The other titles are empty because the header already shows them.
		m_pPlayerList->AddSection(nTeamNumber, "", &CClientScoreBoardDialog::StaticPlayerSortFunc);
		m_pPlayerList->AddColumnToSection(nTeamNumber, "name", wszTitle, 0, ScaledWidth(NAME_WIDTH));
		m_pPlayerList->AddColumnToSection(nTeamNumber, "frags", "", 0, ScaledWidth(SCORE_WIDTH));
		m_pPlayerList->AddColumnToSection(nTeamNumber, "deaths", "", 0, ScaledWidth(DEATH_WIDTH));
		m_pPlayerList->AddColumnToSection(nTeamNumber, "ping", "", 0, ScaledWidth(PING_WIDTH));
	}
	else if (nSectionType == SECTION_SPECTATORS)
	{
		// Spectators get no sort function and only two columns, so the deaths and ping in their
		// rows have no place to show.
		m_pPlayerList->AddSection(nTeamNumber, "");
		m_pPlayerList->AddColumnToSection(nTeamNumber, "name", "#Spectators", 0, ScaledWidth(NAME_WIDTH));
		m_pPlayerList->AddColumnToSection(nTeamNumber, "frags", "", 0, ScaledWidth(SCORE_WIDTH));
	}
}

bool CClientScoreBoardDialog::StaticPlayerSortFunc(qgui::SectionedListPanel *pList, int nItemID1, int nItemID2)
{
	KeyValues *pFirst = pList->GetItemData(nItemID1);
	KeyValues *pSecond = pList->GetItemData(nItemID2);
	// The item ids still give a definite order when a row has no data.
	if (!pFirst || !pSecond)
		return nItemID1 < nItemID2;
	// A row with 10 frags and 3 deaths comes before one with 10 and 5, which comes before one with
	// 8 and 0. Two different rows never tie, as the ids decide last.
	const int nFrags1 = pFirst->GetInt("frags");
	const int nFrags2 = pSecond->GetInt("frags");
	if (nFrags1 != nFrags2)
		return nFrags1 > nFrags2;
	const int nDeaths1 = pFirst->GetInt("deaths");
	const int nDeaths2 = pSecond->GetInt("deaths");
	if (nDeaths1 != nDeaths2)
		return nDeaths1 < nDeaths2;
	return nItemID1 < nItemID2;
}
