/*
 * Shows the current level's name and description in the team dialog and handles its two shortcut
 * keys. Update takes the level's name and passes it to LoadMapPage, which picks a file, reads its
 * bytes, decodes them and fills the text view. The name is kept in m_szMapName so that
 * ApplySchemeSettings can load the same page again.
 */
#include "cl_dll/viewport/teammenu/teammenu.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/boundkeycode.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/levelbasename.h"
#include "cl_dll/viewport/teammenu/mapdescriptiontext.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/richtext.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace teammenu
{
constexpr const char *LAYOUT_FILE = "Resource/UI/TeamMenu.res";
constexpr const char *DEFAULT_DESCRIPTION = "maps/default.txt";
// The level's base name as the menu shows it and looks its file up by.
constexpr int LEVEL_NAME_SIZE = 32;

IViewPortPanel *CreateTeamMenu(IViewPort *pViewPort)
{
	return new CTeamMenu(pViewPort);
}

// The file's bytes, at most the menu's limit of them; empty when it does not open.
std::vector<unsigned char> ReadDescription(const char *pszPath)
{
	std::vector<unsigned char> bytes;
	FileHandle_t file = g_pFileSystem->Open(pszPath, "rb");
	if (file == FILESYSTEM_INVALID_HANDLE)
		return bytes;
	// A failed, negative size becomes 0, and a file of 3 MiB is read only up to its first 1048576
	// bytes.
	const std::int64_t nSize = std::clamp<std::int64_t>(g_pFileSystem->Size(file), 0, CTeamMenu::MAX_DESCRIPTION_BYTES);
	bytes.resize(static_cast<std::size_t>(nSize));
	const int nRead = nSize > 0 ? g_pFileSystem->Read(bytes.data(), static_cast<int>(nSize), file) : 0;
	// Cut to what was really read: 500 bytes out of 800 leave 500, and a negative result leaves
	// none.
	bytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(nRead, 0, nSize)));
	g_pFileSystem->Close(file);
	return bytes;
}
} // namespace teammenu

CViewPortPanelFactory g_TeamMenuFactory("team", &teammenu::CreateTeamMenu);

CTeamMenu::CTeamMenu(IViewPort *pViewPort) : qgui::Frame(nullptr, "team"), m_pViewPort(pViewPort)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CTeamMenu", "Frame");
		qgui::RegisterPanelAnimationMap("CTeamMenu", "Frame");
		return true;
	}();
	(void)s_bRegistered;

	SetTitle("", true);
	SetSchemeByName("ClientScheme");
	SetMoveable(false);
	SetSizeable(false);
	SetTitleBarVisible(false);
	SetProportional(true);

	// Created before the layout file is loaded and kept in a member, since ApplySchemeSettings and
	// LoadMapPage use it without a null check.
	m_pMapInfo = new qgui::RichText(this, "MapInfo");
	LoadControlSettings(teammenu::LAYOUT_FILE);
	InvalidateLayout();
	m_szMapName[0] = '\0';
}

qgui::PanelMessageMap *CTeamMenu::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CTeamMenu");
	return s_pMap;
}

qgui::PanelAnimationMap *CTeamMenu::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CTeamMenu");
	return s_pMap;
}

void CTeamMenu::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	m_pMapInfo->SetFgColor(GetSchemeColorDefault("MapDescriptionText", Color(255, 255, 255, 0), pScheme));
	// The name is empty until the first LoadMapPage, so there is no page to reload before that.
	if (m_szMapName[0])
		LoadMapPage(m_szMapName);
}

void CTeamMenu::ShowPanel(bool bShow)
{
	// Past this point the state really changes, so the background is switched once for each
	// opening or closing.
	if (IsVisible() == bShow)
		return;
	if (bShow)
	{
		Activate();
		SetMouseInputEnabled(true);
		// Keys are looked up on opening and kept once found; a key still at 0 is tried again at
		// the next opening.
		if (m_iJumpKey == 0)
			m_iJumpKey = BoundKeyCode(g_pGameUIFuncs, "jump");
		if (m_iScoreBoardKey == 0)
			m_iScoreBoardKey = BoundKeyCode(g_pGameUIFuncs, "showscores");
	}
	else
	{
		SetVisible(false);
		SetMouseInputEnabled(false);
	}
	if (m_pViewPort)
		m_pViewPort->ShowBackGround(bShow);
}

void CTeamMenu::Update()
{
	char szLevel[teammenu::LEVEL_NAME_SIZE];
	LevelBaseName(szLevel, sizeof(szLevel));
	SetLabelText("mapname", szLevel);
	LoadMapPage(szLevel);
}

void CTeamMenu::SetLabelText(const char *pszControlName, const char *pszText)
{
	// A missing child and one that is not a label both give null here and are passed over.
	if (auto *pLabel = dynamic_cast<qgui::Label *>(FindChildByName(pszControlName)))
		pLabel->SetText(pszText);
}

void CTeamMenu::LoadMapPage(const char *pszMapName)
{
	if (!pszMapName)
		return;
	// ApplySchemeSettings passes m_szMapName itself, and copying a buffer onto itself must be
	// avoided.
	if (pszMapName != m_szMapName)
		Q_strncpy(m_szMapName, pszMapName, sizeof(m_szMapName));
	if (!g_pFileSystem)
		return;
	char szPath[MAP_NAME_SIZE];
	// A level named arena gives "maps/arena.txt".
	Q_snprintf(szPath, sizeof(szPath), "maps/%s.txt", m_szMapName);
	if (!g_pFileSystem->FileExists(szPath))
	{
		if (!g_pFileSystem->FileExists(teammenu::DEFAULT_DESCRIPTION))
			return;
		Q_strncpy(szPath, teammenu::DEFAULT_DESCRIPTION, sizeof(szPath));
	}
	const std::vector<unsigned char> bytes = teammenu::ReadDescription(szPath);
	// An empty or unreadable file gives no bytes and so an empty text, which clears the view; when
	// neither file exists, the earlier return leaves it alone.
	const MapDescriptionText_t text = DecodeMapDescription(bytes.data(), bytes.size());
	if (text.m_bWide)
		m_pMapInfo->SetText(text.m_Wide.c_str());
	else
		m_pMapInfo->SetText(text.m_Narrow.c_str());
	// Puts the view back at the beginning, so a new description is read from its first line.
	m_pMapInfo->CursorTextStart();
	InvalidateLayout();
	Repaint();
}

void CTeamMenu::OnKeyCodePressed(KeyCode_t code)
{
	// A key of 0 was not found and must not match. A handled key returns here and does not reach
	// the frame.
	if (m_iJumpKey != 0 && code == m_iJumpKey)
	{
		if (g_pEngineClient)
			g_pEngineClient->ClientCmd("jointeam 0");
		return;
	}
	if (m_iScoreBoardKey != 0 && code == m_iScoreBoardKey)
	{
		if (m_pViewPort)
			m_pViewPort->ShowPanel("scores", true);
		return;
	}
	qgui::Frame::OnKeyCodePressed(code);
}
