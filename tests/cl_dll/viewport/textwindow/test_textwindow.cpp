// The text window: its sample texts, content by type (text with "#" tokens,
// "InfoPanel" entries that are addresses, pages or text, addresses, files of
// the game directory and only of it), the cuts of long texts, OK with and
// without an exit command, the background, and the temporary page it removes.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/viewport/textwindow/textwindow.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "engine/services/clientstringtables.h"
#include "engine/services/stringtableset.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/html.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/textentry.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace viewporttest
{
namespace
{
// The names here are the ones the tests look children up by, such as "MessageTitle" and "ok". The
// text and HTML views share one rectangle, 448 by 260 at 16,40, since the tests expect at most one
// of them to show at a time.
constexpr const char *TEXT_WINDOW_LAYOUT = R"("Resource/UI/TextWindow.res"
{
	"info"			{ "ControlName" "Frame" "fieldName" "info" "xpos" "80" "ypos" "60" "wide" "480" "tall" "360" }
	"MessageTitle"	{ "ControlName" "Label" "fieldName" "MessageTitle" "xpos" "16" "ypos" "8" "wide" "448" "tall" "24" }
	"TextMessage"	{ "ControlName" "TextEntry" "fieldName" "TextMessage" "xpos" "16" "ypos" "40" "wide" "448" "tall" "260" "editable" "0" }
	"HTMLMessage"	{ "ControlName" "HTML" "fieldName" "HTMLMessage" "xpos" "16" "ypos" "40" "wide" "448" "tall" "260" }
	"ok"			{ "ControlName" "Button" "fieldName" "ok" "xpos" "384" "ypos" "316" "wide" "80" "tall" "28" }
}
)";
} // namespace

// Holds one text window over a server string table and the client's copy of it. Tests put content
// in through SetData() and read the result back through the window's own controls, the fake
// engine's commands and the viewport's log.
class TextWindowTest : public ViewportPanelTest
{
protected:
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		WriteGameFile("Resource/UI/TextWindow.res", TEXT_WINDOW_LAYOUT);
		// Opened() reads the addresses back from the surface's own HTML windows, so the surface is
		// told to make them before the text window exists.
		m_Surface.m_bMakeHtmlWindows = true;
		m_pInfoPanel = m_ServerTables.CreateStringTable("InfoPanel", 32);
		// The window looks entries up through this global, so it sees only what PutEntry() has
		// brought over to the client's tables.
		g_pNetworkStringTables = &m_ClientTables;
		m_pWindow.reset(new CTextWindow(&m_ViewPort));
	}
	void TearDown() override
	{
		// The window goes first, while the game directory is still there: its destruction removes
		// the temporary page from it. Resetting again after a test has already done so is
		// harmless.
		m_pWindow.reset();
		g_pNetworkStringTables = m_pSavedTables;
		ViewportPanelTest::TearDown();
	}

	std::string ShownText()
	{
		// GetText() takes the buffer's size in bytes, hence the multiplication by the size of a
		// wide character. The string starts out zero-filled, so wcslen() finds the end of the text
		// and the resize drops the unused rest.
		std::wstring wide(CTextWindow::MESSAGE_SIZE + 1, L'\0');
		m_pWindow->GetTextView()->GetText(wide.data(), static_cast<int>(wide.size() * sizeof(wchar_t)));
		wide.resize(std::wcslen(wide.c_str()));
		// Each wide character is narrowed on its own, which is right only for the plain ASCII
		// texts these tests use.
		return std::string(wide.begin(), wide.end());
	}
	std::string TitleText()
	{
		char szTitle[CTextWindow::TITLE_SIZE] = {};
		// The cast is unchecked: the window must have a child of this name and it must be a Label.
		static_cast<qgui::Label *>(m_pWindow->FindChildByName("MessageTitle"))->GetText(szTitle, sizeof(szTitle));
		return szTitle;
	}
	// The addresses the HTML view opened so far.
	std::vector<std::string> Opened() { return m_Surface.OwnHtmlWindow(m_pWindow->GetHTMLView()->GetHtmlWindow())->m_Opened; }
	// "text", "html" or "none": the view that shows.
	std::string ShownView()
	{
		const bool bText = m_pWindow->GetTextView()->IsVisible();
		const bool bHtml = m_pWindow->GetHTMLView()->IsVisible();
		// "both" is a result no test expects, so a window that leaves the two views showing
		// together fails every comparison made with this.
		return bText && bHtml ? "both" : bText ? "text" : bHtml ? "html" : "none";
	}
	// An entry of the server's table, brought over to the client's copy.
	void PutEntry(const char *pszName, const void *pData, int nLength)
	{
		// The length is in bytes and counts a terminating zero only if the caller includes it, so
		// a test can also store text without one.
		m_pInfoPanel->AddString(pszName, nLength, pData);
		m_ClientTables.Update(m_ServerTables);
	}
	std::string GameFileText(const std::string &relativePath)
	{
		// Binary mode keeps zero bytes and line ends as they were written. A file that cannot be
		// opened gives an empty string.
		std::ifstream file(m_Files.GameDir() / relativePath, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}
	std::string FileURL(const std::string &relativePath)
	{
		// Only the game directory is made canonical, which requires it to exist; the file itself
		// need not have been written yet.
		return "file://" + (std::filesystem::canonical(m_Files.GameDir()) / relativePath).string();
	}

	CStringTableSet m_ServerTables;
	CClientStringTables m_ClientTables;
	IQStringTable *m_pInfoPanel = nullptr;
	// Taken when the fixture is constructed, before SetUp() replaces the global, so TearDown() can
	// put the earlier value back.
	IQEngineClientStringTable *m_pSavedTables = g_pNetworkStringTables;
	std::unique_ptr<CTextWindow> m_pWindow;
};

TEST_F(TextWindowTest, MadeByNameItShowsItsSampleTitleAndText)
{
	// This is a second window besides the fixture's own. The caller owns what the factory returns,
	// so the test deletes it.
	IViewPortPanel *pMade = CViewPortPanelFactory::Create("info", &m_ViewPort);
	ASSERT_NE(dynamic_cast<CTextWindow *>(pMade), nullptr);
	EXPECT_STREQ(pMade->GetName(), "info");
	EXPECT_TRUE(pMade->HasInputElements());
	EXPECT_FALSE(pMade->NeedsUpdate());
	delete pMade;

	// The fixture's window has been given no data yet, so these are the texts it starts with.
	EXPECT_EQ(TitleText(), "This could be your Title.");
	EXPECT_EQ(ShownText(), "Just for 10 Euros a week!");
	EXPECT_EQ(ShownView(), "text");
	EXPECT_TRUE(m_pWindow->GetTextView()->IsMultiline());
	EXPECT_EQ(m_pWindow->GetExitCommand(), std::string());
}

TEST_F(TextWindowTest, ATextBeginningWithHashShowsAKnownTokensText)
{
	GuiLocalize().AddString("TextWindowTest_Welcome", L"Welcome aboard", "textwindowtest");
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "#TextWindowTest_Welcome", "#TextWindowTest_Welcome", nullptr);
	EXPECT_EQ(ShownText(), "Welcome aboard");
	EXPECT_EQ(TitleText(), "Welcome aboard") << "the title label localises too";
	// A token without a text is shown as it stands, "#" included.
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "t", "#TextWindowTest_NoSuchToken", nullptr);
	EXPECT_EQ(ShownText(), "#TextWindowTest_NoSuchToken");
	// The "#" must be the first character: a token further on in the text is not looked up.
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "t", "Not #TextWindowTest_Welcome", nullptr);
	EXPECT_EQ(ShownText(), "Not #TextWindowTest_Welcome");
}

TEST_F(TextWindowTest, KeyValuesFillTheWindowAndAMissingCommandIsNone)
{
	KeyValues *pData = new KeyValues("data");
	pData->SetInt("type", CTextWindow::TYPE_URL);
	pData->SetString("title", "News");
	pData->SetString("msg", "http://example.org/news");
	pData->SetString("cmd", "joingame");
	m_pWindow->SetData(pData);
	EXPECT_EQ(TitleText(), "News");
	EXPECT_EQ(ShownView(), "html");
	EXPECT_EQ(Opened(), (std::vector<std::string>{"http://example.org/news"}));
	EXPECT_STREQ(m_pWindow->GetExitCommand(), "joingame");

	// Only "msg" is left after this. The missing type must come out as plain text, and the missing
	// command must clear "joingame" rather than keep it from the call before.
	pData->ClearChildren();
	pData->SetString("msg", "plain");
	m_pWindow->SetData(pData);
	// SetData() does not take the key values over: the test refills them between calls and
	// destroys them itself.
	pData->Destroy();
	EXPECT_EQ(m_pWindow->GetContentType(), CTextWindow::TYPE_TEXT);
	EXPECT_EQ(ShownText(), "plain");
	EXPECT_EQ(ShownView(), "text");
	EXPECT_STREQ(m_pWindow->GetExitCommand(), "");
	m_pWindow->SetData(nullptr);
	EXPECT_EQ(ShownText(), "plain") << "no data changes nothing";
}

TEST_F(TextWindowTest, TitleMessageAndCommandKeep254Characters)
{
	const std::string longText(400, 'x');
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, longText.c_str(), longText.c_str(), longText.c_str());
	EXPECT_EQ(std::string(m_pWindow->GetTitle()), std::string(254, 'x'));
	EXPECT_EQ(std::string(m_pWindow->GetMessage()), std::string(254, 'x'));
	EXPECT_EQ(std::string(m_pWindow->GetExitCommand()), std::string(254, 'x'));
	// The view shows the stored message, so it has the same cut as GetMessage().
	EXPECT_EQ(ShownText(), std::string(254, 'x'));
}

TEST_F(TextWindowTest, AnUnknownContentTypeShowsNeitherViewAndSaysSo)
{
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	// The window was showing its sample text until now, so "none" means that the text view was
	// hidden as well.
	m_pWindow->SetData(7, "t", "anything", nullptr);
	EXPECT_EQ(spew.Text(), "CTextWindow::Update: unknown content type 7\n");
	EXPECT_EQ(ShownView(), "none");
}

TEST_F(TextWindowTest, InfoPanelEntriesShowAsAddressPageOrText)
{
	// The lengths include the terminating zero, for example 23 characters and 1 for the first
	// address; "No end" is stored as its 6 characters alone. "file" in the last field is a marker
	// for the temporary page's address, which is known only at run time.
	const struct
	{
		const char *m_pszWhat;
		std::string m_Data;
		const char *m_pszView;
		// The text shown, or the address opened.
		std::string m_Shown;
	} rows[] = {
		{"an address", std::string("http://example.org/motd", 24), "html", "http://example.org/motd"},
		{"the prefix is case-sensitive", std::string("HTTP://EXAMPLE.ORG", 19), "text", "HTTP://EXAMPLE.ORG"},
		{"plain text", std::string("Welcome to the arena", 21), "text", "Welcome to the arena"},
		{"text without a terminator", std::string("No end"), "text", "No end"},
		{"a page", std::string("<html>Hi</html>", 16), "html", "file"},
	};
	int nEntry = 0;
	for (const auto &row : rows)
	{
		const std::string name = "entry" + std::to_string(nEntry++);
		PutEntry(name.c_str(), row.m_Data.data(), static_cast<int>(row.m_Data.size()));
		// The list of opened addresses grows over the whole test, so each row checks that exactly
		// one was added.
		const std::size_t nOpenedBefore = Opened().size();
		m_pWindow->SetData(CTextWindow::TYPE_INDEX, "t", name.c_str(), nullptr);
		EXPECT_EQ(ShownView(), row.m_pszView) << row.m_pszWhat;
		if (std::string(row.m_pszView) == "text")
		{
			EXPECT_EQ(ShownText(), row.m_Shown) << row.m_pszWhat;
		}
		else
		{
			ASSERT_EQ(Opened().size(), nOpenedBefore + 1) << row.m_pszWhat;
			const std::string expected = row.m_Shown == "file" ? FileURL(CTextWindow::TEMP_HTML_FILE) : row.m_Shown;
			EXPECT_EQ(Opened().back(), expected) << row.m_pszWhat;
		}
	}
	// The page is the last row, so its file is still the current one. The 16 bytes are 15
	// characters and the terminating zero, which is written too.
	EXPECT_EQ(GameFileText(CTextWindow::TEMP_HTML_FILE), std::string("<html>Hi</html>", 16))
		<< "the page is written with all its bytes";
	// Destroyed here rather than in TearDown(), so that the check can run while the game directory
	// still exists.
	m_pWindow.reset();
	EXPECT_FALSE(std::filesystem::exists(m_Files.GameDir() / CTextWindow::TEMP_HTML_FILE))
		<< "the window removes its page when it goes";
}

TEST_F(TextWindowTest, AMissingEntryEmptyDataOrNoTableShowsNothing)
{
	// Three different ways to have nothing: "empty" has no data at all, "blank" has a single zero
	// byte, and "nosuch" is never added.
	PutEntry("empty", nullptr, 0);
	PutEntry("blank", "\0", 1);
	for (const char *pszEntry : {"nosuch", "empty", "blank"})
	{
		m_pWindow->SetData(CTextWindow::TYPE_INDEX, "t", pszEntry, nullptr);
		EXPECT_EQ(ShownView(), "none") << pszEntry;
	}
	PutEntry("motd", "Hello", 6);
	g_pNetworkStringTables = nullptr;
	m_pWindow->SetData(CTextWindow::TYPE_INDEX, "t", "motd", nullptr);
	EXPECT_EQ(ShownView(), "none") << "before the engine made the table";
	// The same request works once the table is back, so the earlier failure came from the missing
	// table alone and was not remembered.
	g_pNetworkStringTables = &m_ClientTables;
	m_pWindow->SetData(CTextWindow::TYPE_INDEX, "t", "motd", nullptr);
	EXPECT_EQ(ShownText(), "Hello");
}

TEST_F(TextWindowTest, APageThatCannotBeWrittenShowsNothing)
{
	// A directory of the page's name takes no file.
	std::filesystem::create_directories(m_Files.GameDir() / CTextWindow::TEMP_HTML_FILE);
	PutEntry("page", "<p>x</p>", 9);
	m_pWindow->SetData(CTextWindow::TYPE_INDEX, "t", "page", nullptr);
	// The content is not shown as text instead when its page cannot be written.
	EXPECT_EQ(ShownView(), "none");
	EXPECT_TRUE(Opened().empty());
}

TEST_F(TextWindowTest, FilesOfTheGameDirectoryShowAsPagesByNameOrAsText)
{
	WriteGameFile("motd.txt", "Rules of the arena");
	WriteGameFile("docs/Page.HTM", "<p>upper</p>");
	// The name has ".html" in mixed case and not at its end, and still counts as a page.
	WriteGameFile("docs/notes.HtMl.txt", "a page by its name");
	// The missing files come after rows that showed something, so "none" also means the earlier
	// content was hidden.
	const struct
	{
		const char *m_pszFile;
		const char *m_pszView;
		std::string m_Shown;
	} rows[] = {
		{"motd.txt", "text", "Rules of the arena"},
		{"docs/Page.HTM", "html", FileURL("docs/Page.HTM")},
		{"docs/notes.HtMl.txt", "html", FileURL("docs/notes.HtMl.txt")},
		{"missing.txt", "none", ""},
		{"missing.html", "none", ""},
	};
	for (const auto &row : rows)
	{
		const std::size_t nOpenedBefore = Opened().size();
		m_pWindow->SetData(CTextWindow::TYPE_FILE, "t", row.m_pszFile, nullptr);
		EXPECT_EQ(ShownView(), row.m_pszView) << row.m_pszFile;
		if (std::string(row.m_pszView) == "text")
		{
			EXPECT_EQ(ShownText(), row.m_Shown) << row.m_pszFile;
		}
		if (std::string(row.m_pszView) == "html")
		{
			ASSERT_EQ(Opened().size(), nOpenedBefore + 1) << row.m_pszFile;
			EXPECT_EQ(Opened().back(), row.m_Shown) << row.m_pszFile;
		}
	}
}

TEST_F(TextWindowTest, AFileNameLeavingTheGameDirectoryShowsNothing)
{
	// The files lie in a directory of this test's own beside the game directory, reached through "..".
	const testsupport::CTempDir outsideDir;
	const std::string outside = "../" + outsideDir.Path().filename().string();
	for (const auto &[name, text] : {std::pair{"textwindow_outside.txt", "secret"},
									 std::pair{"textwindow_outside.html", "<p>secret</p>"}})
	{
		std::ofstream file(outsideDir.Path() / name);
		file << text;
		// Closing flushes the text, so the check of the stream afterwards sees a failed write too.
		file.close();
		ASSERT_TRUE(file) << "cannot write " << (outsideDir.Path() / name);
	}
	// Shows that the relative path really reaches the file; otherwise "none" could simply mean
	// that the file was not found.
	ASSERT_TRUE(std::filesystem::exists(m_Files.GameDir() / outside / "textwindow_outside.txt"));
	const std::string absolute = (outsideDir.Path() / "textwindow_outside.txt").string();
	for (const std::string &name : {outside + "/textwindow_outside.txt", outside + "/textwindow_outside.html", absolute,
									"docs/../." + outside + "/textwindow_outside.txt"})
	{
		m_pWindow->SetData(CTextWindow::TYPE_FILE, "t", name.c_str(), nullptr);
		EXPECT_EQ(ShownView(), "none") << name;
	}
	EXPECT_TRUE(Opened().empty());
}

TEST_F(TextWindowTest, APlainTextFileShowsItsFirst2047Bytes)
{
	std::string text(3000, 'a');
	// Index 2046 is the 2047th byte, so "Z" must be the last one shown and "Q" the first one
	// dropped.
	text[2046] = 'Z';
	text[2047] = 'Q';
	WriteGameFile("long.txt", text);
	m_pWindow->SetData(CTextWindow::TYPE_FILE, "t", "long.txt", nullptr);
	const std::string shown = ShownText();
	EXPECT_EQ(shown.size(), 2047u);
	EXPECT_EQ(shown.back(), 'Z');
}

TEST_F(TextWindowTest, OkaySendsTheExitCommandWhenThereIsOneThenClosesTheWindow)
{
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "t", "m", "joingame");
	m_pWindow->OnCommand("okay");
	EXPECT_EQ(m_Engine.m_Commands, (std::vector<std::string>{"joingame"}));
	// The window is not among the panels the recording viewport keeps, so the request is only
	// logged and the window is not told to hide.
	EXPECT_EQ(m_ViewPort.m_Log, (std::vector<std::string>{"hide info"}));

	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "t", "m", nullptr);
	m_pWindow->OnCommand("okay");
	m_pWindow->OnCommand("Okay");
	EXPECT_EQ(m_Engine.m_Commands.size(), 1u) << "no command, and \"Okay\" is no \"okay\"";
	EXPECT_EQ(m_ViewPort.m_Log, (std::vector<std::string>{"hide info", "hide info"}));
}

TEST_F(TextWindowTest, TheOkButtonSendsOkayToTheWindow)
{
	m_pWindow->SetData(CTextWindow::TYPE_TEXT, "t", "m", "spectate");
	m_pWindow->ShowPanel(true);
	auto *pOK = dynamic_cast<qgui::Button *>(m_pWindow->FindChildByName("ok"));
	ASSERT_NE(pOK, nullptr);
	pOK->DoClick();
	// The click's command is checked only after a frame has run, which lets the UI deliver its
	// messages to the window.
	RunFrame();
	EXPECT_EQ(m_Engine.m_Commands, (std::vector<std::string>{"spectate"}));
	EXPECT_EQ(m_ViewPort.m_Log, (std::vector<std::string>{"background show", "hide info"}));
}

TEST_F(TextWindowTest, ShowingOrHidingTwiceChangesNothingTheSecondTime)
{
	m_pWindow->ShowPanel(true);
	m_pWindow->ShowPanel(true);
	EXPECT_TRUE(m_pWindow->IsVisible());
	EXPECT_TRUE(m_pWindow->IsMouseInputEnabled());
	m_pWindow->ShowPanel(false);
	m_pWindow->ShowPanel(false);
	EXPECT_FALSE(m_pWindow->IsVisible());
	EXPECT_FALSE(m_pWindow->IsMouseInputEnabled());
	// One entry for each change: the repeated calls do not ask for the background again.
	EXPECT_EQ(m_ViewPort.m_Log, (std::vector<std::string>{"background show", "background hide"}));
}
} // namespace viewporttest
