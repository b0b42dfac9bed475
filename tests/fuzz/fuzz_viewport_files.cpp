// The viewport panels' readers of outside input (the map overview's file has
// its own target, fuzz_mapoverview): the team menu's map descriptions, the
// command menu's key-value files with every row then chosen, and the text
// window's data with an entry of the server's "InfoPanel" string table. Any
// bytes must be shown or refused without reading or writing outside a
// buffer, crashing, hanging or leaking; a description's decoded text never
// holds a terminator nor more characters than the file had units, and the
// window's texts stay within their sizes.
// Input: the first byte chooses (its value modulo 4), the rest is
//   0: the file "maps/fuzzmap.txt", the description of the level "fuzzmap";
//   1: the file "maps/default.txt", the description of a level without its own;
//   2: the command menu's file "resource/fuzzmenu.txt";
//   3: the text window's data: up to five texts each ended by a 0 byte, the
//      keys "type", "title", "msg" and "cmd" (a key whose text is missing is
//      left out) and the name of an "InfoPanel" entry (the "msg" text when
//      empty or missing); the bytes after them are that entry's data.
// Every input gets fresh panels, a fresh string table and a game directory
// without the files of the input before; the console variables the menu's
// rows toggle are set back.
#include "fuzzguibinding.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/commandmenu/commandmenu.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/teammenu/mapdescriptiontext.h"
#include "cl_dll/viewport/teammenu/teammenu.h"
#include "cl_dll/viewport/textwindow/textwindow.h"
#include "engine/services/clientstringtables.h"
#include "engine/services/stringtableset.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguihtmlwindow.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/richtext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace viewportfilesfuzz
{
constexpr const char *MAP_NAME = "fuzzmap";
constexpr const char *MAP_FILE = "maps/fuzzmap.txt";
constexpr const char *DEFAULT_MAP_FILE = "maps/default.txt";
constexpr const char *MENU_FILE = "resource/fuzzmenu.txt";
constexpr int INFO_PANEL_ENTRIES = 32;
constexpr int TEXT_WINDOW_FIELDS = 5;

const char *const FUZZ_VIEWPORT_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "0 0 0 0" "MapDescriptionText" "White" }
	"Fonts"		{ "Default" { "1" { "name" "DejaVu Sans" "tall" "12" "weight" "500" } } }
}
)";

const char *const TEAM_MENU_LAYOUT = R"("Resource/UI/TeamMenu.res"
{
	"team"		{ "ControlName" "Frame" "fieldName" "team" "xpos" "100" "ypos" "60" "wide" "440" "tall" "360" }
	"mapname"	{ "ControlName" "Label" "fieldName" "mapname" "xpos" "20" "ypos" "16" "wide" "400" "tall" "28" }
	"MapInfo"	{ "ControlName" "RichText" "fieldName" "MapInfo" "xpos" "20" "ypos" "52" "wide" "400" "tall" "288" }
}
)";

const char *const TEXT_WINDOW_LAYOUT = R"("Resource/UI/TextWindow.res"
{
	"info"			{ "ControlName" "Frame" "fieldName" "info" "xpos" "80" "ypos" "60" "wide" "480" "tall" "360" }
	"MessageTitle"	{ "ControlName" "Label" "fieldName" "MessageTitle" "xpos" "16" "ypos" "8" "wide" "448" "tall" "24" }
	"TextMessage"	{ "ControlName" "TextEntry" "fieldName" "TextMessage" "xpos" "16" "ypos" "40" "wide" "448" "tall" "264" "editable" "0" }
	"HTMLMessage"	{ "ControlName" "HTML" "fieldName" "HTMLMessage" "xpos" "16" "ypos" "40" "wide" "448" "tall" "264" }
	"ok"			{ "ControlName" "Button" "fieldName" "ok" "xpos" "384" "ypos" "316" "wide" "80" "tall" "28" "command" "okay" }
}
)";

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A page window that keeps an exact-size copy of each address opened, so that
// a read past an address's end is caught.
class CFuzzPageWindow final : public IQGuiHtmlWindow
{
public:
	void OpenURL(const char *pszURL) override
	{
		const std::size_t nSize = std::strlen(pszURL) + 1;
		m_pLastURL = std::make_unique<char[]>(nSize);
		std::memcpy(m_pLastURL.get(), pszURL, nSize);
	}
	bool PassThroughA() override { return false; }
	bool PassThroughB() override { return true; }
	void SetView(int, int, int, int) override {}
	void GetDocumentSize(int &wide, int &tall) override { wide = tall = 0; }
	void OnMouse(int, int, int, int) override {}
	void OnKeyCode(int) override {}
	bool PassThroughC() override { return false; }
	bool PassThroughD() override { return true; }
	qgui::IImage *GetBitmap() override { return nullptr; }

private:
	std::unique_ptr<char[]> m_pLastURL;
};

// The fuzz surface, giving each web page panel a window of its own.
class CFuzzPageSurface final : public fuzzguibinding::CFuzzFontSurface
{
public:
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *, HPanel) override { return new CFuzzPageWindow; }
	void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) override { delete static_cast<CFuzzPageWindow *>(pWindow); }
};

// A viewport that shows nothing.
class CFuzzViewport final : public IViewPort
{
public:
	void UpdateAllPanels() override {}
	void ShowPanel(IViewPortPanel *, bool) override {}
	void ShowPanel(const char *, bool) override {}
	void ShowBackGround(bool) override {}
	IViewPortPanel *FindPanelByName(const char *) override { return nullptr; }
	IViewPortPanel *GetActivePanel() override { return nullptr; }
};

CSharedFrameState &FuzzFrame()
{
	static CSharedFrameState s_Frame;
	return s_Frame;
}

// The library bound once per process over a game directory holding the scheme and the panels'
// layouts, where the game keeps them (found as "Resource/UI/..." ignoring letter case).
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_viewport_files");
	static CFuzzPageSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_VIEWPORT_SCHEME, s_Services);
		std::filesystem::create_directories(s_Game.GameDir() / "resource/ui");
		std::filesystem::create_directories(s_Game.GameDir() / "maps");
		std::ofstream(s_Game.GameDir() / "resource/ui/TeamMenu.res", std::ios::binary) << TEAM_MENU_LAYOUT;
		std::ofstream(s_Game.GameDir() / "resource/ui/TextWindow.res", std::ios::binary) << TEXT_WINDOW_LAYOUT;
		GuiUiSystem().Start();
		g_pFileSystem = s_Game.FileSystem();
		g_pFrameState = &FuzzFrame();
		g_pGameEventManager = nullptr;
		g_pNetworkStringTables = nullptr;
		return true;
	}();
	(void)s_bBound;
	return s_Game;
}

void WriteGameFile(const CFuzzGame &game, const char *pszName, const uint8_t *pData, size_t size)
{
	std::ofstream(game.GameDir() / pszName, std::ios::binary | std::ios::trunc)
		.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
}

void CheckDescription(const uint8_t *pData, size_t size)
{
	const MapDescriptionText_t text = DecodeMapDescription(pData, size);
	if (text.m_bWide ? (text.m_Wide.size() >= size / 2 || text.m_Wide.find(L'\0') != std::wstring::npos)
					 : (text.m_Narrow.size() > size || text.m_Narrow.find('\0') != std::string::npos))
		__builtin_trap();
}

void FuzzTeamMenu(const CFuzzGame &game, const char *pszFile, const uint8_t *pData, size_t size)
{
	WriteGameFile(game, pszFile, pData, size);
	CheckDescription(pData, size);
	CFuzzViewport viewport;
	auto pMenu = std::make_unique<CTeamMenu>(&viewport);
	pMenu->LoadMapPage(MAP_NAME);
	pMenu->GetMapInfo()->SetBounds(0, 0, 400, 288);
	pMenu->GetMapInfo()->InvalidateLayout(true);
	pMenu->GetMapInfo()->Paint();
}

// The values of the variables the menu's rows toggle, to be set back after the input.
std::vector<std::pair<ConVar *, std::string>> ToggledVariables(const CommandMenu &menu)
{
	std::vector<std::pair<ConVar *, std::string>> saved;
	for (const CommandMenu::MenuRecord_t &record : menu.GetMenuRecords())
	{
		qgui::MenuItem *pItem = record.m_pMenu ? record.m_pMenu->GetMenuItem(record.m_nItemID) : nullptr;
		KeyValues *pEntry = pItem ? pItem->GetUserData() : nullptr;
		const char *pszName = pEntry ? pEntry->GetString("toggle", "") : "";
		ConCommandBase *pVariable = pszName[0] ? ConCommandBase::FindCommand(pszName) : nullptr;
		if (pVariable && !pVariable->IsCommand())
			saved.emplace_back(static_cast<ConVar *>(pVariable), static_cast<ConVar *>(pVariable)->GetString());
	}
	return saved;
}

void FuzzCommandMenu(const CFuzzGame &game, const uint8_t *pData, size_t size)
{
	WriteGameFile(game, MENU_FILE, pData, size);
	CFuzzViewport viewport;
	auto pParent = std::make_unique<qgui::Panel>(nullptr, "FuzzMenuParent");
	auto *pMenu = new CommandMenu(pParent.get(), "fuzzmenu", &viewport);
	if (pMenu->LoadFromFile(MENU_FILE))
	{
		const std::vector<std::pair<ConVar *, std::string>> saved = ToggledVariables(*pMenu);
		// Every row chosen as a click chooses it; its message arrives in the frame after.
		for (const CommandMenu::MenuRecord_t &record : pMenu->GetMenuRecords())
		{
			qgui::MenuItem *pItem = record.m_pMenu ? record.m_pMenu->GetMenuItem(record.m_nItemID) : nullptr;
			if (pItem && !pItem->HasMenu())
				pItem->FireActionSignal();
		}
		GuiUiSystem().RunFrame();
		pMenu->RebuildMenu();
		for (auto it = saved.rbegin(); it != saved.rend(); ++it)
			it->first->SetValue(it->second.c_str());
	}
	pParent.reset();
}

// The texts of the text window's input, each up to its 0 byte; the bytes after the last are the entry's data.
struct TextWindowInput_t
{
	std::vector<std::string> m_Fields;
	const uint8_t *m_pEntryData = nullptr;
	size_t m_nEntryBytes = 0;
};

TextWindowInput_t SplitTextWindowInput(const uint8_t *pData, size_t size)
{
	TextWindowInput_t input;
	size_t nAt = 0;
	while (nAt < size && input.m_Fields.size() < TEXT_WINDOW_FIELDS)
	{
		const void *pEnd = std::memchr(pData + nAt, 0, size - nAt);
		if (!pEnd)
			break;
		const size_t nEnd = static_cast<size_t>(static_cast<const uint8_t *>(pEnd) - pData);
		input.m_Fields.emplace_back(reinterpret_cast<const char *>(pData + nAt), nEnd - nAt);
		nAt = nEnd + 1;
	}
	if (input.m_Fields.size() == TEXT_WINDOW_FIELDS)
	{
		input.m_pEntryData = pData + nAt;
		input.m_nEntryBytes = size - nAt;
	}
	else if (nAt < size)
		input.m_Fields.emplace_back(reinterpret_cast<const char *>(pData + nAt), size - nAt);
	return input;
}

void FuzzTextWindow(const uint8_t *pData, size_t size)
{
	const TextWindowInput_t input = SplitTextWindowInput(pData, size);
	static constexpr const char *KEYS[] = {"type", "title", "msg", "cmd"};
	KeyValues *pKeys = new KeyValues("data");
	for (size_t i = 0; i < std::size(KEYS) && i < input.m_Fields.size(); ++i)
		pKeys->SetString(KEYS[i], input.m_Fields[i].c_str());

	CStringTableSet serverTables;
	CClientStringTables clientTables;
	IQStringTable *pInfoPanel = serverTables.CreateStringTable("InfoPanel", INFO_PANEL_ENTRIES);
	std::string entryName = input.m_Fields.size() > 4 ? input.m_Fields[4] : std::string();
	if (entryName.empty())
		entryName = pKeys->GetString("msg", "");
	if (pInfoPanel && !entryName.empty())
		pInfoPanel->AddString(entryName.c_str(), static_cast<int>(input.m_nEntryBytes), input.m_pEntryData);
	clientTables.Update(serverTables);
	g_pNetworkStringTables = &clientTables;

	CFuzzViewport viewport;
	auto pWindow = std::make_unique<CTextWindow>(&viewport);
	pWindow->SetData(pKeys);
	pKeys->Destroy();
	if (std::strlen(pWindow->GetTitle()) >= CTextWindow::TITLE_SIZE ||
		std::strlen(pWindow->GetMessage()) >= CTextWindow::TITLE_SIZE ||
		std::strlen(pWindow->GetExitCommand()) >= CTextWindow::COMMAND_SIZE)
		__builtin_trap();
	pWindow->ShowPanel(true);
	pWindow->OnCommand("okay");
	pWindow->ShowPanel(false);
	pWindow.reset();
	g_pNetworkStringTables = nullptr;
}
} // namespace viewportfilesfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size == 0)
		return 0;
	SpewOutputFunc(viewportfilesfuzz::QuietSpew);
	const CFuzzGame &game = viewportfilesfuzz::BoundGame();
	std::filesystem::remove(game.GameDir() / viewportfilesfuzz::MAP_FILE);
	std::filesystem::remove(game.GameDir() / viewportfilesfuzz::DEFAULT_MAP_FILE);
	viewportfilesfuzz::FuzzFrame() = CSharedFrameState{};
	viewportfilesfuzz::FuzzFrame().m_flCurTime = 10.0f;

	const uint8_t *pFile = pData + 1;
	const size_t nFileBytes = size - 1;
	switch (pData[0] % 4)
	{
	case 0:
		viewportfilesfuzz::FuzzTeamMenu(game, viewportfilesfuzz::MAP_FILE, pFile, nFileBytes);
		break;
	case 1:
		viewportfilesfuzz::FuzzTeamMenu(game, viewportfilesfuzz::DEFAULT_MAP_FILE, pFile, nFileBytes);
		break;
	case 2:
		viewportfilesfuzz::FuzzCommandMenu(game, pFile, nFileBytes);
		break;
	default:
		viewportfilesfuzz::FuzzTextWindow(pFile, nFileBytes);
		break;
	}
	GuiUiSystem().RunFrame();
	return 0;
}
