// The team menu: the map's description from its own file or the default one,
// 8-bit or UTF-16 text, the level's base name, the jump and scoreboard keys
// learnt when the menu is first shown, and showing it only once.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/viewport/teammenu/teammenu.h"
#include "interfaces/qguikeycodes.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/richtext.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace teammenutest
{
using Texts_t = std::vector<std::string>;

// The bytes of a UTF-16 little-endian text with its byte-order mark.
std::string Utf16File(const std::u16string &text)
{
	// The units are written as they come, with no check that surrogates pair up, so a test can put
	// a lone 0xD800 into a file.
	std::string bytes = "\xFF\xFE";
	for (char16_t ch : text)
	{
		// Low byte first: U+00E9 becomes E9 00, and 0xD800 becomes 00 D8.
		bytes += static_cast<char>(ch & 0xFF);
		bytes += static_cast<char>(ch >> 8);
	}
	return bytes;
}

class TeamMenuTest : public viewporttest::ViewportPanelTest
{
protected:
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		// The layout names the two controls the tests read. MapLabel() looks up "mapname" by that
		// name, and Description() reads the rich text. It is written before the menu is built, so
		// it is there whenever the menu loads its layout.
		WriteGameFile("Resource/UI/TeamMenu.res", "\"Resource/UI/TeamMenu.res\"\n{\n"
												  "\t\"mapname\" { \"ControlName\" \"Label\" \"fieldName\" \"mapname\" }\n"
												  "\t\"MapInfo\" { \"ControlName\" \"RichText\" \"fieldName\" \"MapInfo\" }\n}\n");
		m_pMenu = new CTeamMenu(&m_ViewPort);
		m_pMenu->SetParentHandle(Root());
		// The menu starts hidden, so that a test's first ShowPanel(true) is a real change; showing
		// a menu already visible does nothing.
		m_pMenu->SetVisible(false);
		m_ViewPort.m_Panels["team"] = m_pMenu;
	}
	void TearDown() override
	{
		// Torn down in the reverse order of SetUp(): the menu goes before what the base fixture
		// provides.
		delete m_pMenu;
		ViewportPanelTest::TearDown();
	}

	// Reads the description back as the control holds it. The buffer has one element more than the
	// text for the terminator and starts zeroed, and GetText() is given its size in bytes, not in
	// characters.
	std::wstring Description()
	{
		qgui::RichText *pInfo = m_pMenu->GetMapInfo();
		std::vector<wchar_t> text(static_cast<std::size_t>(pInfo->GetTextLength()) + 1);
		pInfo->GetText(0, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)));
		return text.data();
	}
	std::string MapLabel()
	{
		// The cast yields null both when there is no such child and when it is not a label. The
		// marker text then fails the comparison instead of crashing the test.
		auto *pLabel = dynamic_cast<qgui::Label *>(m_pMenu->FindChildByName("mapname"));
		if (!pLabel)
			return "<no label>";
		wchar_t wszText[64];
		pLabel->GetText(wszText, sizeof(wszText));
		std::string text;
		// Each wide character is narrowed by a plain cast, which holds for the ASCII map names
		// used here. The 64 elements leave room for the longest expected name, 31 characters.
		for (const wchar_t *pch = wszText; *pch; ++pch)
			text += static_cast<char>(*pch);
		return text;
	}

	CTeamMenu *m_pMenu = nullptr;
};

TEST_F(TeamMenuTest, TheDescriptionComesFromTheMapsFileOrTheDefaultInEitherEncoding)
{
	// The odd-sized UTF-16 file is 7 bytes: 2 for the mark, 4 for "Hi" and one left over that
	// cannot form a unit. The zero-byte row passes the length 5 explicitly, since a string built
	// from the literal alone would stop at "ab" and the file would hold no zero.
	const struct
	{
		const char *m_pszWhat;
		std::string m_strOwnFile; // "-": none
		std::string m_strDefaultFile; // "-": none
		std::wstring m_Expected;
	} rows[] = {
		{"the map's own 8-bit file", "Arena rules.", "Default text.", L"Arena rules."},
		{"the default without the map's own", "-", "Default text.", L"Default text."},
		{"UTF-16 with the mark, shown without it", Utf16File(u"H\u00e9llo"), "-", L"H\u00e9llo"},
		{"an odd-sized UTF-16 file loses its last byte", Utf16File(u"Hi") + "!", "-", L"Hi"},
		{"a pair of surrogates is one character", Utf16File(u"a\U0001F600b"), "-", L"a\U0001F600b"},
		{"a lone surrogate is replaced", Utf16File(std::u16string(u"a") + char16_t(0xD800) + u"b"), "-",
		 L"a\uFFFDb"},
		{"an empty file is an empty description", "", "Default text.", L""},
		{"an odd-sized 8-bit file keeps its last character", "abc", "-", L"abc"},
		{"8-bit text ends at a zero byte", std::string("ab\0cd", 5), "-", L"ab"},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.m_pszWhat);
		// Each row starts without either file. Otherwise the first row's arena.txt would still be
		// found in the second row, which expects the default.
		std::filesystem::remove_all(m_Files.GameDir() / "maps");
		if (row.m_strOwnFile != "-")
			WriteGameFile("maps/arena.txt", row.m_strOwnFile);
		if (row.m_strDefaultFile != "-")
			WriteGameFile("maps/default.txt", row.m_strDefaultFile);
		m_pMenu->LoadMapPage("arena");
		EXPECT_EQ(Description(), row.m_Expected);
		// The map name is taken over whatever file supplied the text.
		EXPECT_STREQ(m_pMenu->GetMapName(), "arena");
	}
}

TEST_F(TeamMenuTest, WithoutEitherFileTheDescriptionStaysAsItWas)
{
	WriteGameFile("maps/arena.txt", "Arena rules.");
	m_pMenu->LoadMapPage("arena");
	// Neither nosuchmap.txt nor default.txt exists, so only the name changes. Name and description
	// are therefore not updated as a pair.
	m_pMenu->LoadMapPage("nosuchmap");
	EXPECT_EQ(Description(), L"Arena rules.");
	EXPECT_STREQ(m_pMenu->GetMapName(), "nosuchmap");
}

TEST_F(TeamMenuTest, TheLevelIsShownAndLookedUpByItsBaseName)
{
	WriteGameFile("maps/arena.txt", "Arena rules.");
	// The directory has a dot of its own, so the extension must be sought after the last slash:
	// cutting at the first dot would leave "sub" instead of "arena".
	m_Engine.m_strLevelName = "maps/sub.dir/arena.bsp";
	m_pMenu->Update();
	EXPECT_EQ(MapLabel(), "arena");
	EXPECT_EQ(Description(), L"Arena rules.");

	// The base name is cut to 31 characters.
	m_Engine.m_strLevelName = "maps/" + std::string(40, 'x') + ".bsp";
	m_pMenu->Update();
	EXPECT_EQ(MapLabel(), std::string(31, 'x'));
	EXPECT_EQ(std::string(m_pMenu->GetMapName()), std::string(31, 'x'));
}

TEST_F(TeamMenuTest, ASchemeChangeReadsTheDescriptionAgain)
{
	WriteGameFile("maps/arena.txt", "Before.");
	m_pMenu->LoadMapPage("arena");
	WriteGameFile("maps/arena.txt", "After.");
	// The reload is forced at once, with no new LoadMapPage() call, so the menu has to use the map
	// name it remembers to find the file again.
	m_pMenu->InvalidateLayout(true, true);
	EXPECT_EQ(Description(), L"After.");
	EXPECT_EQ(m_pMenu->GetMapInfo()->GetFgColor(), Color(255, 255, 255, 0)) << "the scheme has no description colour";
}

TEST_F(TeamMenuTest, TheKeysAreLearntWhenFirstShownAndJumpComesBeforeTheScoreboard)
{
	m_Keys.m_Bindings[KEY_SPACE] = "+jump";
	m_Keys.m_Bindings[KEY_TAB] = "+showscores";
	// The bindings are already in place, yet pressing the keys does nothing, because the menu
	// looks them up only in ShowPanel().
	m_pMenu->OnKeyCodePressed(KEY_SPACE);
	m_pMenu->OnKeyCodePressed(KEY_TAB);
	EXPECT_TRUE(m_Engine.m_Commands.empty()) << "no key is known before the menu shows";
	EXPECT_TRUE(m_ViewPort.m_Log.empty());

	m_pMenu->ShowPanel(true);
	EXPECT_EQ(m_pMenu->GetJumpKey(), KEY_SPACE);
	EXPECT_EQ(m_pMenu->GetScoreBoardKey(), KEY_TAB);
	m_pMenu->OnKeyCodePressed(KEY_SPACE);
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"jointeam 0"}));
	m_pMenu->OnKeyCodePressed(KEY_TAB);
	// The first entry comes from ShowPanel(true), the second from the scoreboard key. The jump key
	// left no entry here, since it goes to the engine as a command.
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"background show", "show scores"}));

}

// Space answers as bound to "+jump" when first asked and to "+showscores" after, so that the menu learns the one key
// for both.
class CSpaceForBoth final : public IQGameUIServices
{
public:
	bool IsKeyDown(const char *, bool &bIsDown) override
	{
		bIsDown = false;
		return false;
	}
	const char *Key_NameForBinding(const char *) override { return nullptr; }
	const char *Key_BindingForKey(int nKey) override
	{
		if (nKey != KEY_SPACE)
			return nullptr;
		// The counter is raised after the comparison: the first question sees 0 and gets "+jump",
		// later ones get "+showscores". This works only while the menu looks for the jump key
		// before the scoreboard key.
		return m_nSpaceAsked++ == 0 ? "+jump" : "+showscores";
	}

	int m_nSpaceAsked = 0;
};

TEST_F(TeamMenuTest, OneKeyForJumpAndTheScoreboardAsksForATeamOnly)
{
	CSpaceForBoth keys;
	g_pGameUIFuncs = &keys;
	m_pMenu->ShowPanel(true);
	ASSERT_EQ(m_pMenu->GetJumpKey(), KEY_SPACE);
	ASSERT_EQ(m_pMenu->GetScoreBoardKey(), KEY_SPACE);
	// The key matches both learnt codes, but the jump branch must win and end the handling, so
	// "show scores" is missing from the log.
	m_pMenu->OnKeyCodePressed(KEY_SPACE);
	EXPECT_EQ(m_Engine.m_Commands, (Texts_t{"jointeam 0"}));
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"background show"}));
	g_pGameUIFuncs = &m_Keys;
}

TEST_F(TeamMenuTest, ShowingTheShownMenuDoesNothingAndHidingTakesTheBackgroundAway)
{
	m_pMenu->ShowPanel(true);
	EXPECT_TRUE(m_pMenu->IsVisible());
	EXPECT_TRUE(m_pMenu->IsMouseInputEnabled());
	// Neither the repeated show nor the repeated hide below may reach the viewport again, so the
	// log ends with one entry for each direction.
	m_pMenu->ShowPanel(true);
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"background show"}));
	m_pMenu->ShowPanel(false);
	m_pMenu->ShowPanel(false);
	EXPECT_FALSE(m_pMenu->IsVisible());
	EXPECT_FALSE(m_pMenu->IsMouseInputEnabled());
	EXPECT_EQ(m_ViewPort.m_Log, (Texts_t{"background show", "background hide"}));
}
} // namespace teammenutest
