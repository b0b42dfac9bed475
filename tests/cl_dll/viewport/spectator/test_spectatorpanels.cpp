// The spectator panels: the overlay's scoreboard switch that waits for the
// active panel, its top bar beside a map overview, the watched player's label
// and the map's name; the bar of controls' player list, the choice of a player
// to watch, the arrow buttons and the duck key.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/spectator/spectatorgui.h"
#include "cl_dll/viewport/spectator/spectatormenu.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "game_shared/player/observermodes.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/menu.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spectatorpanelstest
{
using Texts_t = std::vector<std::string>;

// The tests fill this by position: name, connected, alive, team, health. Alive and health are
// separate, so a player can be alive with a health of 0.
struct Player_t
{
	std::string m_strName;
	bool m_bConnected = true;
	bool m_bAlive = true;
	int m_nTeam = 0;
	int m_nHealth = 100;
};

// Players by index (1 is the local one) and team names and colours by number.
class CPlayers final : public IGameResources
{
public:
	// A team without an entry has an empty name, not a null one; Fay's team 9 relies on that.
	const char *GetTeamName(int team) override
	{
		const auto it = m_TeamNames.find(team);
		return it == m_TeamNames.end() ? "" : it->second.c_str();
	}
	int GetTeamScore(int) override { return 0; }
	// Indexing adds a default colour for an unknown team, so there is always a lasting object to
	// refer to.
	const Color &GetTeamColor(int team) override { return m_TeamColors[team]; }
	bool IsPlayerConnected(int index) override { return Find(index) && Find(index)->m_bConnected; }
	bool IsPlayerAlive(int index) override { return Find(index) && Find(index)->m_bAlive; }
	bool GetPlayerInfoFlag1(int) override { return false; }
	bool IsLocalPlayerIndex(int index) override { return index == 1; }
	const char *GetPlayerDisplayName(int index) override { return Find(index) ? Find(index)->m_strName.c_str() : nullptr; }
	int GetPlayerScore(int) override { return 0; }
	int GetPlayerPing(int) override { return 0; }
	int GetPlayerDeaths(int) override { return 0; }
	int GetPlayerFrags(int) override { return 0; }
	int GetPlayerTeam(int index) override { return Find(index) ? Find(index)->m_nTeam : 0; }
	int GetPlayerHealth(int index) override { return Find(index) ? Find(index)->m_nHealth : 0; }

	// Returns a pointer into the map, or null for an empty slot. The getters test it and fall back
	// to 0, false or a null name. Unlike operator[], the search adds no player.
	Player_t *Find(int index)
	{
		const auto it = m_Players.find(index);
		return it == m_Players.end() ? nullptr : &it->second;
	}

	std::map<int, Player_t> m_Players;
	std::map<int, std::string> m_TeamNames;
	std::map<int, Color> m_TeamColors;
};

// Keeps one char of each wide character, which is enough for the plain ASCII texts compared here.
std::string Narrow(const wchar_t *pwszText)
{
	std::string text;
	for (const wchar_t *pch = pwszText; *pch; ++pch)
		text += static_cast<char>(*pch);
	return text;
}

std::string LabelText(qgui::Label &label)
{
	wchar_t wszText[256];
	// The size is passed in bytes, not in characters.
	label.GetText(wszText, sizeof(wszText));
	return Narrow(wszText);
}

class SpectatorPanelsTest : public viewporttest::ViewportPanelTest
{
protected:
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		// The game's own texts for its tokens (resource/qgui_english.txt); whatever was there before comes back.
		for (const auto &[pszToken, pwszText] : {std::pair{"Spec_PlayerItem_Team", L"%s1 (%s2)"},
												 std::pair{"Spec_PlayerItem", L"%s1"}, std::pair{"Spec_Map", L"Map: %s1"},
												 std::pair{"Spec_Options", L"Options"}})
		{
			const HLocalizedString index = GuiLocalize().FindIndex(pszToken);
			// A token that is not known yet gives null and is not saved, so TearDown has nothing
			// to put back for it.
			const wchar_t *pwszSaved = index != INVALID_LOCALIZED_STRING ? GuiLocalize().GetValueByIndex(index) : nullptr;
			if (pwszSaved)
				m_SavedTexts.push_back({pszToken, pwszSaved, GuiLocalize().GetFileNameByIndex(index)});
			GuiLocalize().AddString(pszToken, pwszText, "resource/spectatortest.txt");
		}
		// Team 2's name is itself a token, so it has to appear as "The Reds". "Blues" is given no
		// text here and has to appear as it stands.
		GuiLocalize().AddString("SpecTest_Reds", L"The Reds", "resource/spectatortest.txt");
		m_Players.m_Players[1] = Player_t{"Me", true, true, 0, 100};
		m_Players.m_TeamNames[2] = "SpecTest_Reds";
		m_Players.m_TeamNames[3] = "Blues";
		m_Players.m_TeamColors[2] = Color(255, 0, 0, 255);
		SetGameResources(&m_Players);
		m_Engine.m_nMaxClients = 8;
		m_pLocal = MakeLocalPlayer();
		// The variable is global and keeps its value from test to test, so it is cleared both
		// before and after.
		spec_scoreboard.SetValue("0");
	}
	void TearDown() override
	{
		spec_scoreboard.SetValue("0");
		// The resources are a member of this fixture, so the global pointer must not outlive it.
		SetGameResources(nullptr);
		for (const SavedText_t &saved : m_SavedTexts)
			GuiLocalize().AddString(saved.m_strToken.c_str(), saved.m_wstrText.c_str(), saved.m_strFile.c_str());
		ViewportPanelTest::TearDown();
	}

	// The local player watches the player of that index in the mode.
	void Watch(int nIndex, int nMode)
	{
		// A player entity is made once per index and used again, since tests call this repeatedly
		// for the same player with another mode.
		if (!m_Watched.count(nIndex))
			m_Watched[nIndex] = MakePlayer(nIndex);
		m_pLocal->m_iObserverMode = nMode;
		m_pLocal->m_hObserverTarget = m_Watched[nIndex];
	}

	struct SavedText_t
	{
		std::string m_strToken;
		std::wstring m_wstrText;
		std::string m_strFile;
	};
	std::vector<SavedText_t> m_SavedTexts;
	CPlayers m_Players;
	C_BasePlayer *m_pLocal = nullptr;
	std::map<int, C_BasePlayer *> m_Watched;
};

TEST_F(SpectatorPanelsTest, TheScoreboardTurnedOnUnderAnotherActivePanelWaitsUntilThatPanelIsGone)
{
	viewporttest::CStandInPanel scores("scores", true);
	viewporttest::CStandInPanel other("info", true);
	m_ViewPort.m_Panels["scores"] = &scores;
	CSpectatorGUI gui(&m_ViewPort);
	gui.ShowPanel(true);
	// The variable is turned on while "info" is active, so the request has to be remembered until
	// a later think finds no active panel.
	m_ViewPort.m_pActive = &other;
	spec_scoreboard.SetValue("1");
	gui.OnThink();
	EXPECT_TRUE(m_ViewPort.m_Log.empty());
	EXPECT_FALSE(gui.IsScoreboardShown());

	m_ViewPort.m_pActive = nullptr;
	gui.OnThink();
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"show scores"}));
	EXPECT_TRUE(gui.IsScoreboardShown());
	gui.OnThink();
	EXPECT_EQ(m_ViewPort.m_Log.size(), 1u) << "once shown it is left alone";

	// Turning it off does not wait.
	m_ViewPort.m_pActive = &scores;
	spec_scoreboard.SetValue("0");
	gui.OnThink();
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"show scores", "hide scores"}));

	// Hiding the overlay takes its scoreboard with it; showing it again starts without one.
	spec_scoreboard.SetValue("1");
	m_ViewPort.m_pActive = nullptr;
	gui.OnThink();
	gui.ShowPanel(false);
	EXPECT_EQ(m_ViewPort.m_Log.back(), "hide scores");
	// The variable is still 1 here, so only the overlay being hidden keeps the scoreboard closed.
	// The four entries are show, hide, show and hide.
	gui.OnThink();
	EXPECT_EQ(m_ViewPort.m_Log.size(), 4u) << "a hidden overlay does not open it";
	// No think runs between this and the check, so it sees the state that showing alone leaves
	// behind.
	gui.ShowPanel(true);
	EXPECT_FALSE(gui.IsScoreboardShown());
}

TEST_F(SpectatorPanelsTest, TheTopBarStartsRightOfAnOverviewInTheTopLeftCorner)
{
	viewporttest::CStandInPanel overview("overview", false);
	CSpectatorGUI gui(&m_ViewPort);
	// The bar's height decides whether an overview is in its way: one whose top is at 47 still
	// overlaps it, one at 48 lies just below.
	gui.GetTopBar()->SetTall(48);
	// The bar starts at the overview's right edge and takes the rest of the 640 wide screen. An
	// overview at 20 that is 100 wide gives 20 + 100 = 120 and 640 - 120 = 520. One 700 wide is
	// held at 640, which leaves a width of 0 and not a negative one.
	const struct
	{
		const char *m_pszWhat;
		bool m_bRegistered;
		bool m_bVisible;
		int m_nBounds[4];
		int m_nBarX;
		int m_nBarWide;
	} rows[] = {
		{"beside a visible overview at the corner", true, true, {0, 0, 160, 120}, 160, 480},
		{"beside one that starts inside the bar", true, true, {20, 47, 100, 100}, 120, 520},
		{"the whole width below the bar", true, true, {0, 48, 160, 120}, 0, 640},
		{"the whole width while it is hidden", true, false, {0, 0, 160, 120}, 0, 640},
		{"the whole width without one", false, false, {0, 0, 160, 120}, 0, 640},
		{"no bar left of one wider than the screen", true, true, {0, 0, 700, 120}, 640, 0},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.m_pszWhat);
		// Emptied for each row, or the overview of an earlier row would still be found in the one
		// that registers none.
		m_ViewPort.m_Panels.clear();
		if (row.m_bRegistered)
			m_ViewPort.m_Panels["overview"] = &overview;
		overview.SetBounds(row.m_nBounds[0], row.m_nBounds[1], row.m_nBounds[2], row.m_nBounds[3]);
		overview.SetVisible(row.m_bVisible);
		gui.Update();
		// Starting from -1 keeps a value that was never written from passing as the expected 0.
		int x = -1, y = -1, wide = -1, tall = -1;
		gui.GetTopBar()->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, row.m_nBarX);
		EXPECT_EQ(y, 0);
		EXPECT_EQ(wide, row.m_nBarWide);
		EXPECT_EQ(tall, 48);
	}
}

TEST_F(SpectatorPanelsTest, TheBarHeightsAreTheTopAndBottomBarsOwn)
{
	CSpectatorGUI gui(&m_ViewPort);
	gui.GetTopBar()->SetTall(48);
	qgui::Panel *pBottomBar = gui.FindChildByName("bottombarblank");
	ASSERT_NE(pBottomBar, nullptr);
	// Differs from the top bar's 48, so that mixing up the two bars would fail.
	pBottomBar->SetTall(37);
	EXPECT_EQ(gui.GetTopBarHeight(), 48);
	EXPECT_EQ(gui.GetBottomBarHeight(), 37);
}

TEST_F(SpectatorPanelsTest, TheLabelNamesTheWatchedPlayerWithHealthWhileAliveAndTheMapByItsBaseName)
{
	m_Players.m_Players[4] = Player_t{"Ann", true, true, 2, 75};
	m_Engine.m_strLevelName = "maps/arena.bsp";
	CSpectatorGUI gui(&m_ViewPort);
	// The overlay writes the map's name to its child of this name, so the label is added before
	// the first update.
	auto *pMapLabel = new qgui::Label(&gui, "extrainfo", "");
	qgui::Label *pLabel = gui.GetPlayerLabel();

	// The same target is set in every mode, so the mode alone decides whether the label is seen:
	// only first person and follow show it.
	const struct
	{
		int m_nMode;
		bool m_bShown;
	} modes[] = {{SPECTATE_DEATH_VIEW, false}, {SPECTATE_FIXED_SPOT, false}, {SPECTATE_FIRST_PERSON, true},
				 {SPECTATE_FOLLOW, true}, {SPECTATE_FREE, false}};
	for (const auto &mode : modes)
	{
		Watch(4, mode.m_nMode);
		gui.Update();
		EXPECT_EQ(pLabel->IsVisible(), mode.m_bShown) << "mode " << mode.m_nMode;
	}
	Watch(4, SPECTATE_FOLLOW);
	gui.Update();
	EXPECT_EQ(LabelText(*pLabel), "Ann (75)");
	// The label takes the colour of the watched player's team, here the red given to team 2.
	EXPECT_EQ(pLabel->GetFgColor(), Color(255, 0, 0, 255));
	// The folder and the extension are dropped: "maps/arena.bsp" gives "arena", which then fills
	// the %s1 of "Map: %s1".
	EXPECT_EQ(LabelText(*pMapLabel), "Map: arena");

	// Her health is still 75, so it is the alive flag that removes the number.
	m_Players.m_Players[4].m_bAlive = false;
	gui.Update();
	EXPECT_EQ(LabelText(*pLabel), "Ann") << "no health for the dead";
	// The opposite case, alive with a health of 0: the number is left out here too, so it takes
	// both.
	m_Players.m_Players[4] = Player_t{"Ann", true, true, 2, 0};
	gui.Update();
	EXPECT_EQ(LabelText(*pLabel), "Ann");
}

TEST_F(SpectatorPanelsTest, TheSpectatorAndTeamPanelsAreMadeByTheirNames)
{
	const struct
	{
		const char *m_pszName;
		bool m_bInput;
	} kinds[] = {{"specgui", false}, {"specmenu", true}, {"team", true}};
	for (const auto &kind : kinds)
	{
		IViewPortPanel *pPanel = CViewPortPanelFactory::Create(kind.m_pszName, &m_ViewPort);
		ASSERT_NE(pPanel, nullptr) << kind.m_pszName;
		EXPECT_STREQ(pPanel->GetName(), kind.m_pszName);
		EXPECT_EQ(pPanel->HasInputElements(), kind.m_bInput) << kind.m_pszName;
		EXPECT_FALSE(pPanel->IsVisible()) << kind.m_pszName;
		// Create hands the panel over, so the test deletes it.
		delete pPanel;
	}
}

class SpectatorMenuTest : public SpectatorPanelsTest
{
protected:
	void SetUp() override
	{
		SpectatorPanelsTest::SetUp();
		// Each player left out fails on one point only: Cid is connected but dead, Dan is alive
		// but not connected, and Gus is both but sits in slot 12 when there are only 8 clients.
		m_Players.m_Players[2] = Player_t{"Bob", true, true, 2, 100};
		m_Players.m_Players[3] = Player_t{"Cid", true, false, 3, 0};
		m_Players.m_Players[4] = Player_t{"Dan", false, true, 3, 100};
		m_Players.m_Players[5] = Player_t{"Eve", true, true, 3, 100};
		m_Players.m_Players[6] = Player_t{"Fay", true, true, 9, 100};
		m_Players.m_Players[12] = Player_t{"Gus", true, true, 3, 100};
		m_pMenu = new CSpectatorMenu(&m_ViewPort);
		m_pMenu->SetParentHandle(Root());
		m_ViewPort.m_Panels["specmenu"] = m_pMenu;
	}
	void TearDown() override
	{
		// The menu goes first, while the players and the viewport it was made with are still in
		// place.
		delete m_pMenu;
		SpectatorPanelsTest::TearDown();
	}

	Texts_t ListTexts()
	{
		Texts_t texts;
		qgui::ComboBox *pList = m_pMenu->GetPlayerList();
		for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
		{
			wchar_t wszText[128];
			// Item texts are asked for by menu ID, so the row number is turned into one first.
			pList->GetItemText(pList->GetMenu()->GetMenuID(nRow), wszText, sizeof(wszText));
			texts.push_back(Narrow(wszText));
		}
		return texts;
	}
	// The list's row of the player, as a choice of the player would activate it.
	void ChoosePlayer(const char *pszName)
	{
		qgui::ComboBox *pList = m_pMenu->GetPlayerList();
		for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
		{
			const int nItemID = pList->GetMenu()->GetMenuID(nRow);
			// Matches the plain name in the row's data, because the row's text may have a team
			// after it, as in "Eve (Blues)".
			if (std::string(pList->GetItemUserData(nItemID)->GetString("player")) == pszName)
			{
				pList->ActivateItem(nItemID);
				// The choice is given a few frames to be handled before the test looks at what it
				// led to.
				for (int nFrame = 0; nFrame < 3; ++nFrame)
					RunFrame();
				return;
			}
		}
		// Reached only if no row matched. The failure is recorded here, since a test that expects
		// no command would otherwise pass.
		ADD_FAILURE() << pszName << " is not listed";
	}

	CSpectatorMenu *m_pMenu = nullptr;
};

TEST_F(SpectatorMenuTest, ThePlayerListSkipsTheLocalPlayerTheDeadAndEmptySlotsAndNamesTheTeams)
{
	m_pMenu->Update();
	// Bob's team name is a token, Eve's is used as it is, Fay's team has no name; Gus is past the client count.
	EXPECT_EQ(ListTexts(), (Texts_t{"Bob (The Reds)", "Eve (Blues)", "Fay"}));
	// Cid now passes and must appear between Bob and Eve: the list follows the slots, and the rows
	// from before are replaced, not added to.
	m_Players.m_Players[3].m_bAlive = true;
	m_pMenu->Update();
	EXPECT_EQ(ListTexts(), (Texts_t{"Bob (The Reds)", "Cid (Blues)", "Eve (Blues)", "Fay"})) << "filled afresh";
	m_pMenu->Reset();
	EXPECT_TRUE(ListTexts().empty());
}

TEST_F(SpectatorMenuTest, AChoiceInTheOptionsBoxPutsItsTitleBack)
{
	qgui::ComboBox *pOptions = m_pMenu->GetConfigSettings();
	char szText[64] = {};
	pOptions->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "Options");
	// The item carries no data, so there is no player name in it to ask for.
	const int nItemID = pOptions->AddItem("Chase camera", nullptr);
	pOptions->ActivateItem(nItemID);
	for (int nFrame = 0; nFrame < 3; ++nFrame)
		RunFrame();
	pOptions->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "Options");
	EXPECT_TRUE(m_Engine.m_Commands.empty()) << "the options box asks for no player";
}

TEST_F(SpectatorMenuTest, ChoosingThePlayerAlreadyWatchedSendsNothingAndAnotherAsksForThatPlayer)
{
	// Quotes inside the name would end the quoted argument early, so the command has to leave them
	// out.
	m_Players.m_Players[5].m_strName = "Eve \"the\" Quick";
	Watch(2, SPECTATE_FOLLOW);
	m_pMenu->Update();
	// Bob is slot 2, the one being watched. He is chosen first, while the command log is still
	// empty.
	ChoosePlayer("Bob");
	EXPECT_TRUE(m_Engine.m_Commands.empty());
	ChoosePlayer("Eve \"the\" Quick");
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"spec_player \"Eve the Quick\""})) << "one argument, whatever the name";
}

TEST_F(SpectatorMenuTest, TheListFollowsThePlayerWatched)
{
	m_pMenu->Update();
	Watch(5, SPECTATE_FOLLOW);
	// Filling the list selects nobody by itself; it is the think that picks out the watched
	// player.
	m_pMenu->OnThink();
	KeyValues *pActive = m_pMenu->GetPlayerList()->GetActiveItemUserData();
	ASSERT_NE(pActive, nullptr);
	EXPECT_STREQ(pActive->GetString("player"), "Eve");
	wchar_t wszText[64];
	m_pMenu->GetPlayerList()->GetText(wszText, sizeof(wszText));
	// The box shows the name alone, although the row it stands for reads "Eve (Blues)".
	EXPECT_EQ(Narrow(wszText), "Eve");
	// Selecting a row from code must not count as the user's choice. The frames give a wrongly
	// sent command time to turn up.
	for (int nFrame = 0; nFrame < 3; ++nFrame)
		RunFrame();
	EXPECT_TRUE(m_Engine.m_Commands.empty()) << "following the view asks for nothing";

	Watch(2, SPECTATE_FOLLOW);
	m_pMenu->OnThink();
	EXPECT_STREQ(m_pMenu->GetPlayerList()->GetActiveItemUserData()->GetString("player"), "Bob");
	// Filling the list again loses the selected row while the watched player stays the same. A
	// think that acted only on a new target would leave nothing selected.
	m_pMenu->Update();
	m_pMenu->OnThink();
	ASSERT_NE(m_pMenu->GetPlayerList()->GetActiveItemUserData(), nullptr) << "a list filled again follows too";
	EXPECT_STREQ(m_pMenu->GetPlayerList()->GetActiveItemUserData()->GetString("player"), "Bob");
}

TEST_F(SpectatorMenuTest, TheArrowsStepThroughThePlayersAndTheDuckKeyClosesTheMenu)
{
	// The command names are matched without regard to case, so both spellings work.
	m_pMenu->OnCommand("SpecNext");
	m_pMenu->OnCommand("specprev");
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"spec_next", "spec_prev"}));

	// The binding is made after the menu, which therefore does not know the key yet: the first
	// press below leaves it open, and only Update picks the key up.
	m_Keys.m_Bindings[KEY_LEFT_CONTROL] = "+duck";
	m_ViewPort.ShowPanel(m_pMenu, true);
	EXPECT_TRUE(m_pMenu->IsVisible());
	m_pMenu->OnKeyCodePressed(KEY_LEFT_CONTROL);
	EXPECT_TRUE(m_pMenu->IsVisible()) << "the key is looked up when the list is filled";
	m_pMenu->Update();
	EXPECT_EQ(m_pMenu->GetDuckKey(), KEY_LEFT_CONTROL);
	m_pMenu->OnKeyCodePressed(KEY_LEFT_CONTROL);
	EXPECT_FALSE(m_pMenu->IsVisible());
	// The menu closes by asking the viewport to hide it, which is why the request is in the
	// viewport's log.
	EXPECT_EQ(m_ViewPort.m_Log.back(), "hide specmenu");
}
} // namespace spectatorpanelstest
