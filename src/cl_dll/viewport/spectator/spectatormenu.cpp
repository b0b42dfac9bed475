/*
 * Builds the spectator's control bar and keeps its player list in step with the player being
 * watched. Update fills the list, and the name stored with an entry is what ActivePlayerName reads
 * back. OnThink moves the selection when the watched player changes, while a choice made in the
 * list arrives at OnTextChanged and goes to the engine as a "spec_player" command. m_nListedTarget
 * ties the two together: a refill sets it to 0, so a later OnThink selects the watched player
 * again.
 */
#include "cl_dll/viewport/spectator/spectatormenu.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/boundkeycode.h"
#include "cl_dll/viewport/commandmenu/commandmenu.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/spectator/specbutton.h"
#include "cl_dll/viewport/spectator/spectatorplayertext.h"
#include "cl_dll/viewport/spectator/spectatortarget.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/menu.h"
#include "qstdlib/strtools.h"

#include <cwchar>
#include <iterator>
#include <string>

namespace spectatormenu
{
constexpr const char *LAYOUT_FILE = "Resource/UI/BottomSpectator.res";
constexpr const char *OPTIONS_MENU_FILE = "Resource/spectatormenu.res";
constexpr const char *MODES_MENU_FILE = "Resource/spectatormodes.res";
constexpr const char *OPTIONS_TEXT = "#Spec_Options";
constexpr int LIST_LINES = 10;
const Color MENU_COLOR(0, 0, 0, 196);
// A team's name as it is looked up for localisation, "#" before it.
constexpr int TEAM_TOKEN_SIZE = 64;

// The owner is both the parent and the signal target, which is how a list's "TextChanged" reaches
// CSpectatorMenu::OnTextChanged.
qgui::ComboBox *MakeList(CSpectatorMenu *pOwner, const char *pszName, const char *pszText)
{
	auto *pList = new qgui::ComboBox(pOwner, pszName, LIST_LINES, false);
	pList->SetText(pszText);
	pList->SetOpenDirection(qgui::MENU_OPEN_DOWN);
	pList->AddActionSignalTarget(pOwner);
	return pList;
}

// The name as one quoted argument of a console line: quotes and line breaks in it would end the argument.
std::string QuotedArgument(const char *pszName)
{
	// The offending characters are dropped, not escaped: the name A"B becomes "AB" inside the
	// outer quotes.
	std::string quoted = "\"";
	for (const char *pch = pszName; *pch; ++pch)
	{
		if (*pch != '"' && *pch != '\n' && *pch != '\r')
			quoted += *pch;
	}
	return quoted + "\"";
}

// The name of the player watched; null when no player is.
const char *SpectatedPlayerName(IGameResources *pResources)
{
	const int nTarget = SpectatedPlayerIndex();
	return nTarget > 0 ? pResources->GetPlayerDisplayName(nTarget) : nullptr;
}

IViewPortPanel *CreateSpectatorMenu(IViewPort *pViewPort)
{
	return new CSpectatorMenu(pViewPort);
}
} // namespace spectatormenu

CViewPortPanelFactory g_SpectatorMenuFactory("specmenu", &spectatormenu::CreateSpectatorMenu);

CSpectatorMenu::CSpectatorMenu(IViewPort *pViewPort) : qgui::Frame(nullptr, "specmenu"), m_pViewPort(pViewPort)
{
	// The initialiser of a local static runs once, so the maps are registered by the first menu
	// constructed and not again. The "panel" value of the message becomes the pChanged argument of
	// OnTextChanged.
	static const bool s_bRegistered = [] {
		qgui::PanelMessageMap *pMap = qgui::RegisterPanelMessageMap("CSpectatorMenu", "Frame");
		pMap->m_Entries.push_back(qgui::PanelMessage("TextChanged", &CSpectatorMenu::OnTextChanged, "panel"));
		qgui::RegisterPanelAnimationMap("CSpectatorMenu", "Frame");
		return true;
	}();
	(void)s_bRegistered;

	SetMouseInputEnabled(true);
	SetKeyBoardInputEnabled(true);
	SetTitleBarVisible(false);
	SetMoveable(false);
	SetSizeable(false);
	SetProportional(true);
	SetSchemeByName("ClientScheme");

	m_pPlayerList = spectatormenu::MakeList(this, "playercombo", "");
	m_pViewOptions = spectatormenu::MakeList(this, "viewcombo", "#Spec_Modes");
	m_pConfigSettings = spectatormenu::MakeList(this, "settingscombo", spectatormenu::OPTIONS_TEXT);

	m_pLeftButton = new CSpecButton(this, "specprev");
	m_pLeftButton->SetText("3");
	m_pLeftButton->AddActionSignalTarget(this);
	// OnCommand compares against this string, so the two must change together; the same holds for
	// "specnext".
	m_pLeftButton->SetCommand("specprev");
	m_pRightButton = new CSpecButton(this, "specnext");
	m_pRightButton->SetText("4");
	m_pRightButton->AddActionSignalTarget(this);
	m_pRightButton->SetCommand("specnext");

	// These two lists show command menus read from files, whereas the rows of the player list are
	// added by Update.
	auto *pOptionsMenu = new CommandMenu(m_pViewOptions, "spectatormenu", m_pViewPort);
	pOptionsMenu->LoadFromFile(spectatormenu::OPTIONS_MENU_FILE);
	m_pConfigSettings->SetMenu(pOptionsMenu);
	auto *pModesMenu = new CommandMenu(m_pViewOptions, "spectatormodes", m_pViewPort);
	pModesMenu->LoadFromFile(spectatormenu::MODES_MENU_FILE);
	m_pViewOptions->SetMenu(pModesMenu);

	// Loaded last, when the named children exist for the file's settings to apply to.
	LoadControlSettings(spectatormenu::LAYOUT_FILE);
}

qgui::PanelMessageMap *CSpectatorMenu::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CSpectatorMenu");
	return s_pMap;
}

qgui::PanelAnimationMap *CSpectatorMenu::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CSpectatorMenu");
	return s_pMap;
}

void CSpectatorMenu::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	for (qgui::ComboBox *pList : {m_pPlayerList, m_pViewOptions, m_pConfigSettings})
	{
		qgui::Menu *pMenu = pList->GetMenu();
		if (!pMenu)
			continue;
		// The menu takes its scheme settings now; if that happened after the colour was set, the
		// scheme's background would replace it.
		pMenu->MakeReady();
		pMenu->SetBgColor(spectatormenu::MENU_COLOR);
	}
}

void CSpectatorMenu::PerformLayout()
{
	int wide = 0;
	int tall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(wide, tall);
	// Set before the frame's own layout, which then works from the new width. Without a surface
	// the width becomes 0.
	SetWide(wide);
	qgui::Frame::PerformLayout();
}

void CSpectatorMenu::ShowPanel(bool bShow)
{
	// Repeated calls with the same state do nothing, so an open menu is not activated a second
	// time.
	if (IsVisible() == bShow)
		return;
	if (bShow)
		Activate();
	else
		SetVisible(false);
	SetMouseInputEnabled(bShow);
	SetKeyBoardInputEnabled(bShow);
}

void CSpectatorMenu::Reset()
{
	m_pPlayerList->DeleteAllItems();
	// 0 differs from the index of a watched player, so OnThink brings the emptied or refilled list
	// to that player again.
	m_nListedTarget = 0;
}

void CSpectatorMenu::Update()
{
	// Emptied first, or a second Update would list everyone twice. When the resources or the
	// engine are missing, the list stays empty.
	Reset();
	// Looked up until a key is found and then kept; 0 stands for no key, and the next Update tries
	// again.
	if (m_nDuckKey == 0)
		m_nDuckKey = BoundKeyCode(g_pGameUIFuncs, "duck");
	IGameResources *pResources = GetGameResources();
	if (!pResources || !g_pEngineClient)
		return;
	IQGuiLocalize *pLocalize = qgui::localize();
	const int nMaxClients = g_pEngineClient->GetMaxClients();
	// Player indices start at 1 and include nMaxClients itself.
	for (int nPlayer = 1; nPlayer <= nMaxClients; ++nPlayer)
	{
		if (!pResources->IsPlayerConnected(nPlayer) || pResources->IsLocalPlayerIndex(nPlayer) ||
			!pResources->IsPlayerAlive(nPlayer))
			continue;
		const char *pszName = pResources->GetPlayerDisplayName(nPlayer);
		if (!pszName)
			continue;
		const char *pszTeam = pResources->GetTeamName(pResources->GetPlayerTeam(nPlayer));
		// Zeroed because wcsncpy below does not terminate a text it has to cut; the last element
		// is left untouched and ends the string.
		wchar_t wszTeam[SPEC_PLAYER_TEXT_CHARS] = {};
		const bool bTeamNamed = pszTeam && pszTeam[0];
		if (bTeamNamed && pLocalize)
		{
			char szToken[spectatormenu::TEAM_TOKEN_SIZE];
			// A team named Red is looked up as "#Red"; without a translation the plain name is
			// converted and shown instead.
			Q_snprintf(szToken, sizeof(szToken), "#%s", pszTeam);
			if (const wchar_t *pwszLocalised = pLocalize->Find(szToken))
				std::wcsncpy(wszTeam, pwszLocalised, std::size(wszTeam) - 1);
			else
				pLocalize->ConvertANSIToUnicode(pszTeam, wszTeam, sizeof(wszTeam));
		}
		wchar_t wszText[SPEC_PLAYER_TEXT_CHARS];
		SpectatorPlayerText(pszName, bTeamNamed ? wszTeam : nullptr, wszText, sizeof(wszText));
		// The bare name is stored beside the formatted row text, since it is compared with the
		// watched player's name and sent in "spec_player".
		KeyValues *pData = new KeyValues("UserData", "player", pszName);
		m_pPlayerList->AddItem(wszText, pData);
		pData->Destroy();
	}
}

const char *CSpectatorMenu::ActivePlayerName()
{
	// The text returned lives in the entry's data, so it must be used before the list is emptied.
	KeyValues *pData = m_pPlayerList->GetActiveItemUserData();
	return pData ? pData->GetString("player", "") : "";
}

void CSpectatorMenu::OnThink()
{
	qgui::Frame::OnThink();
	// The list follows the view when the player watched changes, not every frame: a player chosen in the list
	// stays chosen until its "TextChanged" has asked for that player.
	const int nTarget = SpectatedPlayerIndex();
	if (nTarget == m_nListedTarget)
		return;
	IGameResources *pResources = GetGameResources();
	const char *pszWatched = pResources && nTarget > 0 ? pResources->GetPlayerDisplayName(nTarget) : nullptr;
	// m_nListedTarget stays unchanged here, so the check is made again next frame until a name is
	// available.
	if (!pszWatched)
		return;
	// The list already stands on this player, for instance after a choice made in it, so only the
	// index is recorded.
	if (Q_stricmp(pszWatched, ActivePlayerName()) == 0)
	{
		m_nListedTarget = nTarget;
		return;
	}
	qgui::Menu *pMenu = m_pPlayerList->GetMenu();
	const int nRows = pMenu ? pMenu->GetItemCount() : 0;
	// Rows are positions, while the list's calls take item IDs, hence the translation. If no row
	// matches, m_nListedTarget keeps its value and the search repeats next frame, so a later
	// refill is noticed.
	for (int nRow = 0; nRow < nRows; ++nRow)
	{
		const int nItemID = pMenu->GetMenuID(nRow);
		KeyValues *pData = m_pPlayerList->GetItemUserData(nItemID);
		if (pData && Q_stricmp(pData->GetString("player", ""), pszWatched) == 0)
		{
			// Recorded before the row is activated, so the list already counts as up to date if
			// that causes a "TextChanged". The text is then set to the bare name in place of the
			// row's longer form.
			m_nListedTarget = nTarget;
			m_pPlayerList->ActivateItem(nItemID);
			m_pPlayerList->SetText(pszWatched);
			return;
		}
	}
}

void CSpectatorMenu::OnTextChanged(qgui::Panel *pChanged)
{
	// Picking an option replaces the caption with that option's text; this puts the caption back.
	if (pChanged == m_pConfigSettings)
	{
		m_pConfigSettings->SetText(spectatormenu::OPTIONS_TEXT);
		return;
	}
	if (pChanged != m_pPlayerList || !g_pEngineClient)
		return;
	const char *pszChosen = ActivePlayerName();
	IGameResources *pResources = GetGameResources();
	const char *pszWatched = pResources ? spectatormenu::SpectatedPlayerName(pResources) : nullptr;
	// Nothing is sent without a chosen player or when the choice is already being watched. The
	// second case also covers selections made by OnThink, which would otherwise be echoed to the
	// engine as a new request.
	if (!pszChosen[0] || (pszWatched && Q_stricmp(pszChosen, pszWatched) == 0))
		return;
	// The name Bob Lee gives spec_player "Bob Lee"; without the quotes the space would split it
	// into two arguments.
	const std::string command = "spec_player " + spectatormenu::QuotedArgument(pszChosen);
	g_pEngineClient->ClientCmd(command.c_str());
}

void CSpectatorMenu::OnCommand(const char *pszCommand)
{
	if (pszCommand && Q_stricmp(pszCommand, "specnext") == 0)
	{
		if (g_pEngineClient)
			g_pEngineClient->ClientCmd("spec_next");
		return;
	}
	if (pszCommand && Q_stricmp(pszCommand, "specprev") == 0)
	{
		if (g_pEngineClient)
			g_pEngineClient->ClientCmd("spec_prev");
		return;
	}
	qgui::Frame::OnCommand(pszCommand);
}

void CSpectatorMenu::OnKeyCodePressed(KeyCode_t code)
{
	// The test for 0 keeps an unknown duck key from matching a key code of 0.
	if (m_nDuckKey != 0 && code == m_nDuckKey)
	{
		if (m_pViewPort)
			m_pViewPort->ShowPanel(this, false);
		return;
	}
	qgui::Frame::OnKeyCodePressed(code);
}
