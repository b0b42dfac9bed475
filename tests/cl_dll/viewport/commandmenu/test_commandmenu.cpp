// The command menu: rows from key-value entries, the team and map rules, a
// toggled variable and its check mark, commands run, cascading and empty
// submenus, the nesting limit, custom rows and rebuilding.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/viewport/commandmenu/commandmenu.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menuitem.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loads menus from key-value text, chooses rows as a click would, and checks what comes out: rows,
// console variable changes, engine commands and closing messages. Load feeds a menu and Rows reads
// it back, while Choose fires a row and runs frames so that its messages are delivered. The
// fixture's menu hangs under a CMessageLog, which records each closing message. This variable is
// the one the toggle test flips; it is global, so the fixture sets it to 0 before and after each
// test.
ConVar commandmenutest_toggle("commandmenutest_toggle", "0");

namespace commandmenutest
{
using Texts_t = std::vector<std::string>;

// Keeps the names of the "CommandMenuClosed" messages that reach it.
class CMessageLog final : public qgui::Panel
{
public:
	CMessageLog() : qgui::Panel(nullptr, "CommandMenuParent") {}
	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		// Only this name is kept, but every message still goes on to the base panel, so its normal
		// handling is unchanged.
		if (std::string(pParams->GetName()) == "CommandMenuClosed")
			m_Names.emplace_back(pParams->GetName());
		qgui::Panel::OnMessage(pParams, from);
	}
	Texts_t m_Names;
};

// Rows for "custom" entries: a plain row whose command names the entry; notes the hooks it is called in.
class CCustomMenu final : public CommandMenu
{
public:
	using CommandMenu::CommandMenu;
	int AddCustomItem(KeyValues *pEntry, qgui::Menu *pParentMenu) override
	{
		m_Log.push_back(std::string("add ") + pEntry->GetString("custom"));
		// The row's message is a deep copy of the entry, while the last argument is the entry
		// itself. The returned item id tells the caller which row was added.
		return pParentMenu->AddMenuItem(pEntry->GetString("label"), pEntry->DeepCopy(), this, pEntry);
	}
	void UpdateCustomItem(KeyValues *pEntry, qgui::MenuItem *) override
	{
		m_Log.push_back(std::string("update ") + pEntry->GetString("custom"));
	}
	void OnCustomItem(KeyValues *pEntry) override { m_Log.push_back(std::string("chosen ") + pEntry->GetString("custom")); }
	Texts_t m_Log;
};

class CommandMenuTest : public viewporttest::ViewportPanelTest
{
protected:
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		m_pParent = new CMessageLog;
		m_pParent->SetParentHandle(Root());
		m_pMenu = new CommandMenu(m_pParent, "testmenu", &m_ViewPort);
		commandmenutest_toggle.SetValue("0");
	}
	void TearDown() override
	{
		// The menu is a child of this panel and is deleted with it, so deleting m_pMenu here as
		// well would free it twice.
		delete m_pParent;
		commandmenutest_toggle.SetValue("0");
		ViewportPanelTest::TearDown();
	}

	// A tree whose entries are read from key-value text; the caller destroys it.
	static KeyValues *Keys(const char *pszEntries)
	{
		KeyValues *pKeys = new KeyValues("menu");
		const std::string text = std::string("\"menu\"\n{\n") + pszEntries + "\n}\n";
		EXPECT_TRUE(pKeys->LoadFromBuffer("menu", text.c_str()));
		return pKeys;
	}
	bool Load(CommandMenu &menu, const char *pszText)
	{
		KeyValues *pKeys = Keys(pszText);
		const bool bLoaded = menu.LoadFromKeyValues(pKeys);
		// The source tree is gone as soon as loading returns, so whatever a menu runs or rebuilds
		// later has to come from its own copy.
		pKeys->Destroy();
		return bLoaded;
	}
	static std::string ItemText(qgui::Menu &menu, int nRow)
	{
		wchar_t wszText[128];
		// A row is a position, while the item calls take an id, hence the GetMenuID step. The size
		// passed is in bytes, not characters.
		menu.GetItemText(menu.GetMenuID(nRow), wszText, sizeof(wszText));
		std::string text;
		// Each wide character is cut to a single char, which is enough for the plain ASCII labels
		// used in these tests.
		for (const wchar_t *pch = wszText; *pch; ++pch)
			text += static_cast<char>(*pch);
		return text;
	}
	static Texts_t Rows(qgui::Menu &menu)
	{
		Texts_t rows;
		for (int nRow = 0; nRow < menu.GetItemCount(); ++nRow)
			rows.push_back(ItemText(menu, nRow));
		return rows;
	}
	// Chooses the row as a click does and lets the posted messages arrive.
	void Choose(qgui::Menu &menu, int nRow)
	{
		menu.GetMenuItem(menu.GetMenuID(nRow))->FireActionSignal();
		RunFrame();
		RunFrame();
	}

	CMessageLog *m_pParent = nullptr;
	CommandMenu *m_pMenu = nullptr;
};

TEST_F(CommandMenuTest, TeamAndMapRulesKeepAnEntryToTheirTeamAndTheLevelsBaseName)
{
	// Each case puts its rule on the first of two entries. The second has no rule and must appear
	// every time, which shows that a failed rule drops its own entry and nothing after it.
	const struct
	{
		const char *m_pszWhat;
		int m_nTeam; // -1: no local player
		const char *m_pszLevel;
		const char *m_pszRule;
		bool m_bShown;
	} rows[] = {
		{"team 2 sees its entry", 2, "maps/arena.bsp", "\"rule\" \"team\" \"ruledata\" \"2\"", true},
		{"team 3 does not", 3, "maps/arena.bsp", "\"rule\" \"team\" \"ruledata\" \"2\"", false},
		{"without a local player the team is 0", -1, "maps/arena.bsp", "\"rule\" \"team\" \"ruledata\" \"0\"", true},
		{"the map rule takes the base name", 2, "maps/arena.bsp", "\"rule\" \"map\" \"ruledata\" \"arena\"", true},
		{"never the folder or extension", 2, "maps/arena.bsp", "\"rule\" \"map\" \"ruledata\" \"maps/arena.bsp\"",
		 false},
		{"letter case counts", 2, "maps/arena.bsp", "\"rule\" \"map\" \"ruledata\" \"Arena\"", false},
		{"a rule without data passes", 3, "maps/arena.bsp", "\"rule\" \"team\"", true},
		{"an unknown rule passes", 3, "maps/arena.bsp", "\"rule\" \"class\" \"ruledata\" \"medic\"", true},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.m_pszWhat);
		// The level name and the team are set before the load, because the rules are judged while
		// the rows are being made.
		m_Engine.m_strLevelName = row.m_pszLevel;
		C_BasePlayer *pPlayer = row.m_nTeam >= 0 ? MakeLocalPlayer() : nullptr;
		if (pPlayer)
			pPlayer->m_iTeamNum = row.m_nTeam;
		CommandMenu menu(nullptr, "rules", &m_ViewPort);
		const std::string text = std::string("\"1\" { \"label\" \"Kept\" \"command\" \"say kept\" ") + row.m_pszRule +
								 " }\n\"2\" { \"label\" \"Always\" \"command\" \"say always\" }\n";
		ASSERT_TRUE(Load(menu, text.c_str()));
		EXPECT_EQ(Rows(menu), row.m_bShown ? (Texts_t{"Kept", "Always"}) : (Texts_t{"Always"}));
		// The player must go before the next case; otherwise the one with team -1 would still find
		// the local player of the case before it.
		if (pPlayer)
			pPlayer->Release();
	}
}

TEST_F(CommandMenuTest, AToggleShowsItsVariableAndChoosingItFlipsTheVariableAndClosesTheMenu)
{
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Flag\" \"toggle\" \"commandmenutest_toggle\" }"));
	const int nItemID = m_pMenu->GetMenuID(0);
	ASSERT_TRUE(m_pMenu->GetMenuItem(nItemID)->IsCheckable());
	EXPECT_FALSE(m_pMenu->IsChecked(nItemID));
	m_pMenu->SetVisible(true);

	Choose(*m_pMenu, 0);
	EXPECT_EQ(commandmenutest_toggle.GetInt(), 1);
	EXPECT_FALSE(m_pMenu->IsVisible());
	EXPECT_EQ(m_pParent->m_Names, (Texts_t{"CommandMenuClosed"}));
	// The check mark is read only after UpdateMenu, which brings it in line with the variable.
	m_pMenu->UpdateMenu();
	EXPECT_TRUE(m_pMenu->IsChecked(nItemID));

	// The mark follows the variable however it changes.
	commandmenutest_toggle.SetValue("0");
	m_pMenu->UpdateMenu();
	EXPECT_FALSE(m_pMenu->IsChecked(nItemID));
	// As a whole number 0.5 would read as 0, so this case fails if the mark is taken from the
	// integer value.
	commandmenutest_toggle.SetValue("0.5");
	m_pMenu->UpdateMenu();
	EXPECT_TRUE(m_pMenu->IsChecked(nItemID));
	m_pMenu->SetVisible(true);
	// The flip starts from 0.5, which is on, so the result must be exactly 0 and not 1.
	Choose(*m_pMenu, 0);
	EXPECT_EQ(commandmenutest_toggle.GetFloat(), 0.0f) << "any value other than 0 counts as on";
}

TEST_F(CommandMenuTest, AToggleOfAMissingVariableSaysSoAndACommandRunsOnTheClient)
{
	// A toggle naming an unknown variable still gets its row; the lookup fails only when the row
	// is chosen.
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Gone\" \"toggle\" \"commandmenutest_nosuch\" }\n"
							   "\"2\" { \"label\" \"Hello\" \"command\" \"say hello there\" }\n"));
	testsupport::CSpewCapture spew;
	Choose(*m_pMenu, 0);
	EXPECT_EQ(spew.Text(), "CommandComboBox::OnMessage: cvar commandmenutest_nosuch not found.\n");
	Choose(*m_pMenu, 1);
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"say hello there"}));
	// Both choices send the closing message, even the first one, which found no variable to
	// change.
	EXPECT_EQ(m_pParent->m_Names, (Texts_t{"CommandMenuClosed", "CommandMenuClosed"}));
}

TEST_F(CommandMenuTest, ALabelWithBlocksCascadesAndAnEntryWithoutActionsIsAnEmptySubmenu)
{
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Views\" \"name\" \"views\"\n"
							   "  \"a\" { \"label\" \"Near\" \"command\" \"spec_mode 3\" }\n"
							   "  \"b\" { \"label\" \"Far\" \"command\" \"spec_mode 4\" } }\n"
							   "\"2\" { \"label\" \"Nothing\" }\n"
							   "\"ignored\" \"a value beside the blocks\"\n"));
	// The plain value beside the blocks makes no row, and neither do the "label" and "name" values
	// inside an entry.
	ASSERT_EQ(Rows(*m_pMenu), (Texts_t{"Views", "Nothing"}));
	qgui::Menu *pViews = m_pMenu->GetMenuItem(m_pMenu->GetMenuID(0))->GetMenu();
	ASSERT_NE(pViews, nullptr);
	EXPECT_STREQ(pViews->GetName(), "views");
	EXPECT_EQ(Rows(*pViews), (Texts_t{"Near", "Far"}));
	qgui::Menu *pNothing = m_pMenu->GetMenuItem(m_pMenu->GetMenuID(1))->GetMenu();
	ASSERT_NE(pNothing, nullptr);
	// A label with neither command nor children still gets a submenu object, just one without
	// rows.
	EXPECT_EQ(pNothing->GetItemCount(), 0);

	Choose(*pViews, 1);
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"spec_mode 4"}));
}

TEST_F(CommandMenuTest, NestingPastAHundredLevelsLeavesOutEachTooDeepEntryWithItsMessage)
{
	KeyValues *pKeys = new KeyValues("deep");
	KeyValues *pEntry = pKeys;
	// Each pass nests one entry inside the last, giving 101 entries at depths 0 to 100. The
	// children appended afterwards sit at depth 101, the first depth to be refused.
	for (int nDepth = 0; nDepth <= 100; ++nDepth)
	{
		pEntry = pEntry->AppendChild("entry");
		pEntry->SetString("label", ("L" + std::to_string(nDepth)).c_str());
	}
	// Two entries at the depth that fails, each with more below: one message for each.
	for (const char *pszLabel : {"L101a", "L101b"})
	{
		KeyValues *pTooDeep = pEntry->AppendChild("entry");
		pTooDeep->SetString("label", pszLabel);
		// If the loader went on below a refused entry, this extra level would add messages beyond
		// the two expected.
		pTooDeep->AppendChild("below")->SetString("label", "L102");
	}
	KeyValues *pAfter = pKeys->AppendChild("after");
	pAfter->SetString("label", "After");
	pAfter->SetString("command", "say after");
	testsupport::CSpewCapture spew;
	// Refusing the deep entries does not make the load as a whole fail.
	EXPECT_TRUE(m_pMenu->LoadFromKeyValues(pKeys));
	pKeys->Destroy();
	EXPECT_EQ(spew.Text(), "CommandMenu::LoadFromKeyValueInternal: depth > 100.\n"
						   "CommandMenu::LoadFromKeyValueInternal: depth > 100.\n");

	int nLevels = 0;
	qgui::Menu *pMenu = m_pMenu;
	// Follows the first row of each menu downwards and stops at a missing or empty submenu. L100
	// is the last row counted, because both entries below it were refused.
	while (pMenu && pMenu->GetItemCount() > 0)
	{
		EXPECT_EQ(ItemText(*pMenu, 0), "L" + std::to_string(nLevels));
		++nLevels;
		pMenu = pMenu->GetMenuItem(pMenu->GetMenuID(0))->GetMenu();
	}
	EXPECT_EQ(nLevels, 101) << "the entries of depths 0 to 100 have rows";
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"L0", "After"})) << "the next top-level entry still loads";
}

TEST_F(CommandMenuTest, CustomEntriesGoToTheDerivedClassBeforeAnyRule)
{
	// Being local, this menu is destroyed before TearDown deletes its parent.
	CCustomMenu menu(m_pParent, "custom", &m_ViewPort);
	// With no local player the team is 0, so the rule for team 9 would drop an ordinary entry. The
	// row appears only because custom entries are handled first.
	ASSERT_TRUE(Load(menu, "\"1\" { \"label\" \"Mine\" \"custom\" \"mine\" \"rule\" \"team\" \"ruledata\" \"9\" }"));
	EXPECT_EQ(menu.m_Log, (Texts_t{"add mine", "update mine"})) << "loading ends with an update";
	ASSERT_EQ(Rows(menu), (Texts_t{"Mine"}));
	// Emptied so that the next comparison sees only the hooks called by the choice.
	menu.m_Log.clear();
	Choose(menu, 0);
	EXPECT_EQ(menu.m_Log, (Texts_t{"chosen mine"}));
	EXPECT_EQ(m_pParent->m_Names, (Texts_t{"CommandMenuClosed"}));
}

TEST_F(CommandMenuTest, RebuildingReadsTheKeptEntriesAgainUnderTheRulesOfNow)
{
	EXPECT_FALSE(m_pMenu->RebuildMenu()) << "nothing loaded yet";
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	pPlayer->m_iTeamNum = 2;
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Reds\" \"command\" \"say red\" \"rule\" \"team\" \"ruledata\" \"2\" }\n"
							   "\"2\" { \"label\" \"Blues\" \"command\" \"say blue\" \"rule\" \"team\" \"ruledata\" \"3\" }\n"));
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"Reds"}));
	pPlayer->m_iTeamNum = 3;
	ASSERT_TRUE(m_pMenu->RebuildMenu());
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"Blues"}));
	// The kept tree has two entries but only the shown one has a record. A rebuild that added to
	// the old rows instead of replacing them would give 2.
	EXPECT_EQ(m_pMenu->GetMenuRecords().size(), 1u);
}

TEST_F(CommandMenuTest, LoadingABlockOfTheKeptTreeReplacesTheTreeWithThatBlock)
{
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Views\"\n"
							   "  \"a\" { \"label\" \"Near\" \"command\" \"spec_mode 3\" } }\n"
							   "\"2\" { \"label\" \"Top\" \"command\" \"say top\" }\n"));
	// Removes the rows but leaves the kept tree, which the next line still searches.
	m_pMenu->DeleteAllItems();
	// The block passed in belongs to the very tree that the load replaces, so it has to be copied
	// before the old tree is freed.
	ASSERT_TRUE(m_pMenu->LoadFromKeyValues(m_pMenu->GetMenuKeys()->FindKey("1")));
	// Only the children of block "1" become rows; its own label "Views" is a plain value at this
	// level.
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"Near"}));
	ASSERT_NE(m_pMenu->GetMenuKeys(), nullptr);
	EXPECT_STREQ(m_pMenu->GetMenuKeys()->GetName(), "1");
	ASSERT_TRUE(m_pMenu->RebuildMenu());
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"Near"})) << "the kept tree is the block's copy";
}

TEST_F(CommandMenuTest, ClearingHidesTheMenuForgetsItsRowsAndTreeAndDeletesItAtTheNextFrame)
{
	ASSERT_TRUE(Load(*m_pMenu, "\"1\" { \"label\" \"Hello\" \"command\" \"say hello\" }"));
	m_pMenu->SetVisible(true);
	m_pMenu->ClearMenu();
	EXPECT_FALSE(m_pMenu->IsVisible());
	EXPECT_TRUE(m_pMenu->GetMenuRecords().empty());
	EXPECT_EQ(m_pMenu->GetMenuKeys(), nullptr);
	EXPECT_FALSE(m_pMenu->RebuildMenu()) << "no tree is left to rebuild from";
	EXPECT_TRUE(m_pMenu->IsMarkedForDeletion());
	// Marking does not delete at once: until a frame runs, the parent still finds the menu and the
	// pointer is valid.
	EXPECT_EQ(m_pParent->FindChildByName("testmenu"), m_pMenu);
	RunFrame();
	RunFrame();
	EXPECT_EQ(m_pParent->FindChildByName("testmenu"), nullptr) << "deleted with the frame";
	// The panel no longer exists, so the fixture's pointer is cleared rather than left dangling.
	m_pMenu = nullptr;
}

TEST_F(CommandMenuTest, LoadFromFileReadsTheGamesFileAndAMissingOneLoadsNothing)
{
	WriteGameFile("resource/commandmenutest.res",
				  "\"commandmenutest\" { \"1\" { \"label\" \"From file\" \"command\" \"say file\" } }\n");
	EXPECT_TRUE(m_pMenu->LoadFromFile("resource/commandmenutest.res"));
	EXPECT_EQ(Rows(*m_pMenu), (Texts_t{"From file"}));
	CommandMenu other(m_pParent, "other", &m_ViewPort);
	EXPECT_FALSE(other.LoadFromFile("resource/commandmenutest_missing.res"));
	// A failed load leaves neither rows nor a kept tree, so nothing half-read remains.
	EXPECT_EQ(other.GetItemCount(), 0);
	EXPECT_EQ(other.GetMenuKeys(), nullptr);
}
} // namespace commandmenutest
