/*
 * Lays a full-screen, input-free frame over the spectator's view, with a bar at the top and
 * bottom, the watched player's name and the map's name. PerformLayout sizes the frame and the
 * bottom bar, while Update places the top bar beside the overview and refreshes both labels.
 * OnThink separately follows the spec_scoreboard setting and opens or closes the "scores" panel
 * through the viewport. m_bSpecScoreboard records what this panel last asked for, so that
 * ShowPanel closes the scoreboard only if it was opened from here.
 */
#include "cl_dll/viewport/spectator/spectatorgui.h"

#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/levelbasename.h"
#include "cl_dll/viewport/spectator/spectatorplayertext.h"
#include "cl_dll/viewport/spectator/spectatortarget.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "game_shared/player/observermodes.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/label.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

// Polled in OnThink, so a change takes effect while the spectator GUI is on screen.
ConVar spec_scoreboard("spec_scoreboard", "0", FCVAR_SAVED | FCVAR_CLIENT_LIBRARY);

namespace spectatorgui
{
constexpr const char *LAYOUT_FILE = "Resource/UI/Spectator.res";
// Black at an alpha of 196 out of 255, so the view shows faintly through the bars.
const Color BAR_COLOR(0, 0, 0, 196);
// The level's base name as the top bar shows it.
constexpr int MAP_NAME_SIZE = 32;

// Both sizes are 0 when there is no surface.
void ScreenSize(int &wide, int &tall)
{
	wide = 0;
	tall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(wide, tall);
}

IViewPortPanel *CreateSpectatorGUI(IViewPort *pViewPort)
{
	return new CSpectatorGUI(pViewPort);
}
} // namespace spectatorgui

CViewPortPanelFactory g_SpectatorGUIFactory("specgui", &spectatorgui::CreateSpectatorGUI);

CSpectatorGUI::CSpectatorGUI(IViewPort *pViewPort) : qgui::Frame(nullptr, "specgui"), m_pViewPort(pViewPort)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CSpectatorGUI", "Frame");
		qgui::RegisterPanelAnimationMap("CSpectatorGUI", "Frame");
		return true;
	}();
	(void)s_bRegistered;

	SetVisible(false);
	SetTitle("SpectatorGUI", false);
	SetProportional(true);
	SetSchemeByName("ClientScheme");
	SetMoveable(false);
	SetSizeable(false);
	SetMouseInputEnabled(false);
	SetKeyBoardInputEnabled(false);
	SetTitleBarVisible(false);

	// The children are made before the layout file is loaded, so that its settings can reach them
	// by name.
	m_pTopBar = new qgui::Panel(this, "topbar");
	m_pBottomBarBlank = new qgui::Panel(this, "bottombarblank");
	m_pPlayerLabel = new qgui::Label(this, "playerlabel", "");
	m_pPlayerLabel->SetVisible(false);

	LoadControlSettings(spectatorgui::LAYOUT_FILE);
	// The frame covers the whole screen, so its own background and border must not be painted;
	// only the bars and labels are seen.
	SetPaintBorderEnabled(false);
	SetPaintBackgroundEnabled(false);
	// Set after loading, so that the bars show whatever the layout file says of their visibility.
	m_pTopBar->SetVisible(true);
	m_pBottomBarBlank->SetVisible(true);
	InvalidateLayout();
}

qgui::PanelMessageMap *CSpectatorGUI::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CSpectatorGUI");
	return s_pMap;
}

qgui::PanelAnimationMap *CSpectatorGUI::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CSpectatorGUI");
	return s_pMap;
}

void CSpectatorGUI::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	// The colours follow the base class's call, which would otherwise put the scheme's own in
	// their place.
	SetBgColor(Color(0, 0, 0, 0));
	m_pTopBar->SetBgColor(spectatorgui::BAR_COLOR);
	m_pBottomBarBlank->SetBgColor(spectatorgui::BAR_COLOR);
	SetBorder(nullptr);
}

void CSpectatorGUI::PerformLayout()
{
	int wide = 0;
	int tall = 0;
	spectatorgui::ScreenSize(wide, tall);
	// The frame follows the current screen size at each layout, before the base class lays out its
	// children.
	SetBounds(0, 0, wide, tall);
	qgui::Frame::PerformLayout();
	// Only the width is stretched; the height stays as it was. The top bar is left to
	// UpdateTopBar, since its width depends on the overview.
	m_pBottomBarBlank->SetSize(wide, m_pBottomBarBlank->GetTall());
}

void CSpectatorGUI::OnThink()
{
	qgui::Frame::OnThink();
	if (!IsVisible() || !m_pViewPort)
		return;
	const bool bWanted = spec_scoreboard.GetBool();
	// Acting only on a difference keeps this from calling the viewport at every think.
	if (bWanted == m_bSpecScoreboard)
		return;
	// The scoreboard takes input: it waits until no other panel is using it.
	if (bWanted && m_pViewPort->GetActivePanel())
		return;
	// Reached only when the request is really made: while another panel is active the flag stays
	// unchanged, so the next think tries again. Closing never waits.
	m_bSpecScoreboard = bWanted;
	m_pViewPort->ShowPanel("scores", bWanted);
}

void CSpectatorGUI::ShowPanel(bool bShow)
{
	// Clearing the flag when the GUI appears makes the next OnThink see a difference if the
	// setting is on, and so open the scoreboard again.
	if (bShow && !IsVisible())
		m_bSpecScoreboard = false;
	SetVisible(bShow);
	if (!bShow && m_bSpecScoreboard && m_pViewPort)
		m_pViewPort->ShowPanel("scores", false);
}

int CSpectatorGUI::GetTopBarHeight()
{
	return m_pTopBar->GetTall();
}

int CSpectatorGUI::GetBottomBarHeight()
{
	return m_pBottomBarBlank->GetTall();
}

void CSpectatorGUI::Update()
{
	UpdateTopBar();
	UpdatePlayerLabel();
	UpdateMapLabel();
}

void CSpectatorGUI::UpdateTopBar()
{
	int wide = 0;
	int tall = 0;
	spectatorgui::ScreenSize(wide, tall);
	const int nBarTall = m_pTopBar->GetTall();
	IViewPortPanel *pOverview = m_pViewPort ? m_pViewPort->FindPanelByName("overview") : nullptr;
	IQGuiPanel *pPanels = qgui::ipanel();
	// A hidden overview takes no room, so the bar then spans the screen.
	if (pOverview && pOverview->IsVisible() && pPanels)
	{
		int ox = 0;
		int oy = 0;
		int ow = 0;
		int ot = 0;
		pPanels->GetPos(pOverview->GetPanelHandle(), ox, oy);
		pPanels->GetSize(pOverview->GetPanelHandle(), ow, ot);
		// Only an overview that begins above the bar's lower edge shares its space. On a screen
		// 1024 wide, one at x 0 and 256 wide leaves a bar from 256 that is 768 wide; one that
		// begins lower leaves the full width.
		if (oy < nBarTall)
		{
			// An overview reaching past the screen's right edge leaves no bar rather than a negative one.
			const int nLeft = std::min(ox + ow, wide);
			// An overview ending at 1200 on a screen 1024 wide is cut to 1024, which gives a width
			// of 0.
			m_pTopBar->SetBounds(nLeft, 0, wide - nLeft, nBarTall);
			return;
		}
	}
	m_pTopBar->SetBounds(0, 0, wide, nBarTall);
}

void CSpectatorGUI::UpdatePlayerLabel()
{
	// Visibility is settled before the early return below, so the label also hides when there is
	// no target to describe.
	const int nMode = LocalObserverMode();
	// The name shows while the view follows the target: through its eyes or behind it.
	m_pPlayerLabel->SetVisible(nMode == SPECTATE_FIRST_PERSON || nMode == SPECTATE_FOLLOW);
	const int nTarget = SpectatedPlayerIndex();
	IGameResources *pResources = GetGameResources();
	if (nTarget <= 0 || !pResources)
		return;
	m_pPlayerLabel->SetFgColor(pResources->GetTeamColor(pResources->GetPlayerTeam(nTarget)));
	const int nHealth = pResources->GetPlayerHealth(nTarget);
	// The largest int has 10 digits, so 16 characters hold any health with its terminator.
	wchar_t wszHealth[16] = {};
	// For a dead player or a health of 0 or less, null is passed on instead of a number.
	const bool bShowHealth = nHealth > 0 && pResources->IsPlayerAlive(nTarget);
	if (bShowHealth)
		std::swprintf(wszHealth, std::size(wszHealth), L"%i", nHealth);
	wchar_t wszText[SPEC_PLAYER_TEXT_CHARS];
	SpectatorPlayerText(pResources->GetPlayerDisplayName(nTarget), bShowHealth ? wszHealth : nullptr, wszText,
						sizeof(wszText));
	m_pPlayerLabel->SetText(wszText);
}

void CSpectatorGUI::UpdateMapLabel()
{
	// The label belongs to the layout file and is looked up at each update; a layout without it
	// simply shows no map name.
	auto *pMapLabel = dynamic_cast<qgui::Label *>(FindChildByName("extrainfo"));
	IQGuiLocalize *pLocalize = qgui::localize();
	if (!pMapLabel || !pLocalize)
		return;
	char szMap[spectatorgui::MAP_NAME_SIZE];
	LevelBaseName(szMap, sizeof(szMap));
	wchar_t wszMap[spectatorgui::MAP_NAME_SIZE];
	// Both buffers hold 32 characters, but the size passed is that of the wide one in bytes.
	pLocalize->ConvertANSIToUnicode(szMap, wszMap, sizeof(wszMap));
	const wchar_t *pwszFormat = pLocalize->Find("#Spec_Map");
	if (!pwszFormat)
	{
		// Without the localised format the bare map name is shown.
		pMapLabel->SetText(wszMap);
		return;
	}
	wchar_t wszText[SPEC_PLAYER_TEXT_CHARS];
	pLocalize->ConstructString(wszText, sizeof(wszText), pwszFormat, 1, wszMap);
	pMapLabel->SetText(wszText);
}
