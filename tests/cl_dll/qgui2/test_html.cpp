// The web page panel over the fixture's recording web page window: the page
// kept on disk while the store client is offline, links of custom protocols,
// new-window targets, mouse and keys handed to the window, the scroll bars
// from the document size, the link cursors, the bitmap painted, and a surface
// that makes no window.
#include "qgui2/controls/html.h"

#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/scrollbar.h"
#include "support/forwardingguisystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace htmltest
{
constexpr const char *OFFLINE_REGISTRY_KEY = "HKEY_CURRENT_USER\\Software\\Zelvo\\Kesmar\\Offline";
constexpr const char *OFFLINE_VARIABLE = "HTML_OFFLINE_DIR";
// The fixture's window records what it is asked to open, so the tests use this address only as
// text to compare.
constexpr const char *LIVE_URL = "http://vantira.example/motd.html";

// The host's system service with a registry a test fills.
class CHtmlRegistrySystem final : public testsupport::CForwardingGuiSystem
{
public:
	// Shifting the real clock lets a test place the program close to the limit of an int, or past
	// it, without waiting.
	long GetTimeMillis() override { return GuiMachine().GetTimeMillis() + m_nClockOffset; }
	// Answers for the offline key alone, and only while a test has given it a value. Otherwise it
	// returns false and leaves value as it was, which is how an absent key looks to the caller.
	bool GetRegistryInteger(const char *pszKey, int &value) override
	{
		// Noted before the checks, so questions that get no answer are counted too. A null key is
		// kept as an empty string.
		m_Asked.push_back(pszKey ? pszKey : "");
		if (!m_nOffline || !pszKey || std::strcmp(pszKey, OFFLINE_REGISTRY_KEY) != 0)
			return false;
		value = *m_nOffline;
		return true;
	}

	// The offline value; none: the key is absent.
	std::optional<int> m_nOffline;
	std::vector<std::string> m_Asked;
	// Milliseconds added to the host's clock, as if the program had run that long.
	long m_nClockOffset = 0;
};

// A panel keeping the "CustomURL" messages it receives as "url|protocol".
class CCustomURLRecorder final : public qgui::Panel
{
public:
	CCustomURLRecorder() : qgui::Panel(nullptr, "CustomURLRecorder") {}

	// Notes the message and then hands it to the base class, so the panel still handles it and the
	// other messages as usual.
	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		if (!std::strcmp(pParams->GetName(), "CustomURL"))
			m_Received.push_back(std::string(pParams->GetString("url")) + "|" + pParams->GetString("protocol"));
		qgui::Panel::OnMessage(pParams, from);
	}

	std::vector<std::string> m_Received;
};

// Puts its own system service behind the panel and keeps the surroundings steady. The environment
// variable and the global input state outlive a test, so both are put back in TearDown().
class CHTMLTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		const char *pszOffline = std::getenv(OFFLINE_VARIABLE);
		// An optional tells a variable that was not set from one set to an empty text, so
		// TearDown() can restore either state.
		m_SavedOfflineDir = pszOffline ? std::optional<std::string>(pszOffline) : std::nullopt;
		unsetenv(OFFLINE_VARIABLE);
		// The panel asks for its window while it is being constructed, so this has to be set
		// before a test makes one.
		m_Surface.m_bMakeHtmlWindows = true;
		CControlsTest::SetUp();
		// The root gives the key focus to the panel asking for it, as the engine's root panels do.
		m_pRoot->m_fnOnMessage = [](KeyValues &message) {
			// The message carries the asking panel's handle as the number "subFocus". Without this
			// step a click on the page would not move the focus, and the tests on clicks and keys
			// depend on that.
			if (!std::strcmp(message.GetName(), "OnRequestFocus"))
				SetKeyFocus(static_cast<HPanel>(message.GetInt("subFocus")));
		};
	}
	void TearDown() override
	{
		// The callback goes first, so that no panel can take the focus back while the test is
		// being cleaned up.
		m_pRoot->m_fnOnMessage = nullptr;
		SetKeyFocus(0);
		// The input service is shared by the tests. A button left down by a failed test would look
		// like a drag to the next one.
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		GuiInput().InternalMouseReleased(MOUSE_RIGHT);
		CControlsTest::TearDown();
		if (m_SavedOfflineDir)
			setenv(OFFLINE_VARIABLE, m_SavedOfflineDir->c_str(), 1);
		else
			unsetenv(OFFLINE_VARIABLE);
	}
	// The fixture takes its system service from here, which makes the panel see the registry
	// answers and the clock of m_System.
	IQGuiSystem *SystemService() override { return &m_System; }

	// A panel below the root at (50, 40), wide by tall, laid out and painted once.
	std::unique_ptr<qgui::HTML> MakeHtml(int wide = 400, int tall = 300)
	{
		auto pHtml = std::make_unique<qgui::HTML>(nullptr, "page");
		pHtml->SetParentHandle(Root());
		// With the panel at (50, 40), the screen point (80, 60) used for clicks is (30, 20) in the
		// panel.
		pHtml->SetBounds(50, 40, wide, tall);
		RunFrame();
		return pHtml;
	}
	// A panel 400 x 500 that finished a page 2000 pixels tall drawn into that bitmap.
	std::unique_ptr<qgui::HTML> MakeTallPage(qguitest::CControlsHtmlBitmap &bitmap)
	{
		// The window keeps a plain pointer to the bitmap, so the bitmap has to outlive the panel.
		// The tests declare it before the panel, and locals are destroyed in reverse order.
		auto pHtml = MakeHtml(400, 500);
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		window.m_pBitmap = &bitmap;
		window.m_nDocumentTall = 2000;
		// The page has to be reported as finished for the panel to read the document's size. 2000
		// is more than the 500 of the panel, so the vertical bar appears.
		pHtml->OnFinishURL(LIVE_URL);
		RunFrame();
		return pHtml;
	}
	// Finds the fixture's record behind the panel's window, which holds the logs and the answers a
	// test sets.
	qguitest::CControlsHtmlWindow &Window(qgui::HTML &html)
	{
		qguitest::CControlsHtmlWindow *pWindow = m_Surface.OwnHtmlWindow(html.GetHtmlWindow());
		EXPECT_NE(pWindow, nullptr);
		return *pWindow;
	}
	std::string FullPath(const std::string &relative)
	{
		char szPath[512];
		// Finds files that exist, so a test writes its files before it asks for their full paths.
		const char *pszPath = m_Files.Get()->RelativePathToFullPath(relative.c_str(), nullptr, szPath, sizeof(szPath));
		EXPECT_NE(pszPath, nullptr) << relative;
		return pszPath ? pszPath : "";
	}

	CHtmlRegistrySystem m_System;
	std::optional<std::string> m_SavedOfflineDir;
};

TEST_F(CHTMLTest, MakesItsWindowWithTheFlagAndDeletesIt)
{
	// Declared outside the block so that the window's record can be read after the panel is gone.
	// The record stays with the surface, which only marks it as deleted.
	qguitest::CControlsHtmlWindow *pWindow = nullptr;
	HPanel hPanel = 0;
	{
		qgui::HTML html(nullptr, "page", true);
		EXPECT_STREQ(html.GetClassName(), "HTML");
		ASSERT_EQ(m_Surface.m_HtmlWindows.size(), 1u);
		pWindow = m_Surface.m_HtmlWindows[0].get();
		hPanel = html.GetPanelHandle();
		EXPECT_EQ(html.GetHtmlWindow(), pWindow);
		// The panel itself receives the window's events. The cast is needed because that base may
		// lie at another address inside the object than the panel's start.
		EXPECT_EQ(pWindow->m_pEvents, static_cast<qgui::IHTMLEvents *>(&html));
		EXPECT_EQ(pWindow->m_hPanel, hPanel);
		EXPECT_TRUE(pWindow->m_bCreationFlag);
		EXPECT_FALSE(m_Surface.m_bHtmlCreationFlag) << "the flag is set back once the window is made";
		EXPECT_TRUE(html.IsVisible());
		EXPECT_TRUE(html.IsEnabled());
		ASSERT_NE(html.GetVerticalScrollBar(), nullptr);
		ASSERT_NE(html.GetHorizontalScrollBar(), nullptr);
		EXPECT_STREQ(html.GetVerticalScrollBar()->GetName(), "VertScrollBar");
		EXPECT_STREQ(html.GetHorizontalScrollBar()->GetName(), "HorizScrollBar");
		EXPECT_TRUE(html.GetVerticalScrollBar()->IsVertical());
		EXPECT_FALSE(html.GetHorizontalScrollBar()->IsVertical());
		EXPECT_FALSE(html.GetVerticalScrollBar()->IsVisible());
		EXPECT_FALSE(html.GetHorizontalScrollBar()->IsVisible());

		// The border comes from the scheme, so the panel is put below the root and a frame is run
		// before it is compared.
		html.SetParentHandle(Root());
		RunFrame();
		EXPECT_EQ(html.GetBorder(), m_Schemes.GetIScheme(html.GetScheme())->GetBorder("BrowserBorder"));
		EXPECT_FALSE(pWindow->m_bDeleted);
	}
	EXPECT_TRUE(pWindow->m_bDeleted);
	// Made without the flag: it must be off by default, and the one set for the first panel must
	// not carry over.
	qgui::HTML plain(nullptr, "plain");
	EXPECT_FALSE(m_Surface.m_HtmlWindows.back()->m_bCreationFlag);
}

TEST_F(CHTMLTest, OfflineStoreClientOpensThePageKeptOnDisk)
{
	WriteGameFile("Kesmar/cached/offline_english.html", "<html>cached</html>");
	WriteGameFile("pages/offline.html", "<html>own</html>");
	// Names of 127 characters, the longest kept, and of 128.
	const std::string longest = "pages/" + std::string(116, 'p') + ".html";
	// "pages/" is 6 characters and ".html" is 5, so 116 letters between them make 127 and 117 make
	// 128.
	const std::string tooLong = "pages/" + std::string(117, 'p') + ".html";
	WriteGameFile(longest, "<html>longest</html>");
	WriteGameFile(tooLong, "<html>too long</html>");
	const std::string cached = "file://" + FullPath("Kesmar/cached/offline_english.html");
	const std::string own = "file://" + FullPath("pages/offline.html");
	struct OfflineCase_t
	{
		std::optional<int> m_nRegistry;
		const char *m_pszVariable; // null: unset
		bool m_bForceLive;
		std::string m_strExpected;
	};
	// The kept page is used only when the registry value is exactly 1, the variable is set and the
	// call does not force the live page. The variable's own file comes first. When it is missing,
	// lies outside the game directory or has a name that is too long, the cached page takes its
	// place. With the variable unset the live page opens even while offline.
	const OfflineCase_t cases[] = {
		{1, "pages/missing.html", false, cached},
		{1, "pages/missing.html", true, LIVE_URL},
		{0, "pages/missing.html", false, LIVE_URL},
		{std::nullopt, "pages/missing.html", false, LIVE_URL},
		{2, "pages/missing.html", false, LIVE_URL},
		{1, nullptr, false, LIVE_URL},
		{1, "pages/offline.html", false, own},
		{1, "pages/offline.html", true, LIVE_URL},
		{1, "../outside.html", false, cached},
		{1, longest.c_str(), false, "file://" + FullPath(longest)},
		{1, tooLong.c_str(), false, cached},
	};
	// One panel serves all the cases, so the logs are cleared each time round. This also shows
	// that the choice is made anew for each call.
	auto pHtml = MakeHtml();
	for (const OfflineCase_t &c : cases)
	{
		m_System.m_nOffline = c.m_nRegistry;
		m_System.m_Asked.clear();
		if (c.m_pszVariable)
			setenv(OFFLINE_VARIABLE, c.m_pszVariable, 1);
		else
			unsetenv(OFFLINE_VARIABLE);
		Window(*pHtml).m_Opened.clear();
		pHtml->OpenURL(LIVE_URL, c.m_bForceLive);
		const std::string label = std::string("registry ") + (c.m_nRegistry ? std::to_string(*c.m_nRegistry) : "-") +
								  " variable " + (c.m_pszVariable ? c.m_pszVariable : "-") +
								  (c.m_bForceLive ? " live" : "");
		ASSERT_EQ(Window(*pHtml).m_Opened.size(), 1u) << label;
		EXPECT_EQ(Window(*pHtml).m_Opened[0], c.m_strExpected) << label;
		// The registry is read exactly once per call, also when the live page is forced or the
		// variable is unset.
		EXPECT_EQ(m_System.m_Asked, std::vector<std::string>{OFFLINE_REGISTRY_KEY}) << label;
	}
}

TEST_F(CHTMLTest, OfflineWithoutTheCachedPageOpensNothing)
{
	m_System.m_nOffline = 1;
	setenv(OFFLINE_VARIABLE, "pages/missing.html", 1);
	// Neither the variable's file nor the cached page was written here, so the offline path has
	// nothing to fall back to.
	auto pHtml = MakeHtml();
	pHtml->OpenURL(LIVE_URL, false);
	EXPECT_TRUE(Window(*pHtml).m_Opened.empty()) << "no page of the game directory to show";
	pHtml->OpenURL(LIVE_URL, true);
	EXPECT_EQ(Window(*pHtml).m_Opened, std::vector<std::string>{LIVE_URL});
}

TEST_F(CHTMLTest, CustomProtocolLinksGoToTheirHandlerAndNotToTheWindow)
{
	CCustomURLRecorder recorder;
	auto pHtml = MakeHtml();
	pHtml->AddCustomURLHandler("MyProto", &recorder);
	struct LinkCase_t
	{
		const char *m_pszURL;
		bool m_bNavigates;
		const char *m_pszPosted; // "url|protocol", or null for nothing
	};
	const LinkCase_t cases[] = {
		{"MyProto://page/one", false, "page/one|MyProto"},
		{"myproto://x?y=1", false, "x?y=1|MyProto"},
		{"MYPROTO://", false, "|MyProto"},
		{"myproto:", true, nullptr},
		{"myproto:/x", true, nullptr},
		{"myproto", true, nullptr},
		{"myprot://x", true, nullptr},
		{"myprotox://x", true, nullptr},
		{"http://myproto://x", true, nullptr},
		{"", true, nullptr},
	};
	for (const LinkCase_t &c : cases)
	{
		recorder.m_Received.clear();
		Window(*pHtml).m_Navigated.clear();
		pHtml->OpenURL(c.m_pszURL, false);
		// The message is posted and not sent at once, so a frame has to run before the recorder
		// has it.
		RunFrame();
		// m_Navigated lists the pages the window went on to after asking the panel, so a refused
		// link is missing from it.
		EXPECT_EQ(Window(*pHtml).m_Navigated.size(), c.m_bNavigates ? 1u : 0u) << c.m_pszURL;
		const std::vector<std::string> expected =
			c.m_pszPosted ? std::vector<std::string>{c.m_pszPosted} : std::vector<std::string>{};
		EXPECT_EQ(recorder.m_Received, expected) << c.m_pszURL;
	}
}

TEST_F(CHTMLTest, AURLShorterThanTheProtocolIsNotReadPastItsEnd)
{
	CCustomURLRecorder recorder;
	auto pHtml = MakeHtml();
	pHtml->AddCustomURLHandler("myproto", &recorder);
	for (const char *pszText : {"myproto:", "myproto", "my", "myproto:/"})
	{
		// Exactly as long as the text, so that a read past its end is caught.
		const std::size_t nSize = std::strlen(pszText) + 1;
		std::unique_ptr<char[]> pURL(new char[nSize]);
		std::memcpy(pURL.get(), pszText, nSize);
		EXPECT_TRUE(pHtml->OnStartURL(pURL.get(), nullptr, true)) << pszText;
	}
	// A null address is let through as well and reaches no handler.
	EXPECT_TRUE(pHtml->OnStartURL(nullptr, nullptr, true));
	RunFrame();
	EXPECT_TRUE(recorder.m_Received.empty());
}

TEST_F(CHTMLTest, AHandlerWhosePanelIsGoneStillRefusesTheLink)
{
	auto pHtml = MakeHtml();
	auto pGone = std::make_unique<CCustomURLRecorder>();
	CCustomURLRecorder second;
	pHtml->AddCustomURLHandler("gone", pGone.get());
	// The panel is deleted while its protocol stays registered, so the entry now refers to a panel
	// that no longer exists.
	pGone.reset();
	// The link is refused because the protocol matches, whether or not someone is left to hear of
	// it.
	EXPECT_FALSE(pHtml->OnStartURL("gone://rest", nullptr, true));
	pHtml->AddCustomURLHandler("GONE", &second);
	// Both entries match now, since case does not matter. The second recorder was not registered
	// for the first call, so it expects a single message, with the protocol in its own spelling.
	EXPECT_FALSE(pHtml->OnStartURL("gone://rest", nullptr, true));
	RunFrame();
	EXPECT_EQ(second.m_Received, std::vector<std::string>{"rest|GONE"}) << "every matching handler hears of it";
	EXPECT_TRUE(pHtml->OnStartURL("other://rest", nullptr, true));
}

TEST_F(CHTMLTest, NewWindowTargetsOnlyAllowsBlankAndNewAlone)
{
	auto pHtml = MakeHtml();
	struct TargetCase_t
	{
		bool m_bOnlyNewWindows;
		const char *m_pszTarget;
		bool m_bAllowed;
	};
	// With new windows only, the target must be "_blank" or "_new" in any letter case. It is
	// compared as a whole, so "_newer" is refused, and so is having no target or an empty one.
	const TargetCase_t cases[] = {
		{false, nullptr, true}, {false, "_self", true}, {true, nullptr, false}, {true, "", false},
		{true, "_self", false}, {true, "_blank", true}, {true, "_NEW", true},	{true, "_Blank", true},
		{true, "_newer", false},
	};
	for (const TargetCase_t &c : cases)
	{
		pHtml->SetNewWindowTargetsOnly(c.m_bOnlyNewWindows);
		const char *pszTarget = c.m_pszTarget ? c.m_pszTarget : "(none)";
		EXPECT_EQ(pHtml->OnStartURL(LIVE_URL, c.m_pszTarget, true), c.m_bAllowed)
			<< pszTarget << (c.m_bOnlyNewWindows ? " new windows only" : "");
	}
	// Through the window, with its target.
	pHtml->SetNewWindowTargetsOnly(true);
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	window.m_Navigated.clear();
	pHtml->OpenURL(LIVE_URL, false);
	// From here on the window names a target when it reports the start of a page. The first
	// address had none and was refused, which is why a single page is expected.
	window.m_bTarget = true;
	window.m_strTarget = "_blank";
	pHtml->OpenURL("http://vantira.example/new", false);
	EXPECT_EQ(window.m_Navigated, std::vector<std::string>{"http://vantira.example/new"});
}

TEST_F(CHTMLTest, MouseEventsReachTheWindowExceptRightClicksWithoutContextMenu)
{
	struct ClickCase_t
	{
		bool m_bContextMenu;
		MouseCode_t m_Code;
		// Whether the press is handed on. The release and the focus are expected in all the cases,
		// also for the right button without a context menu.
		bool m_bPressReaches;
	};
	const ClickCase_t cases[] = {
		{true, MOUSE_LEFT, true},
		{true, MOUSE_RIGHT, true},
		{false, MOUSE_RIGHT, false},
		{false, MOUSE_LEFT, true},
		{false, MOUSE_MIDDLE, true},
	};
	for (const ClickCase_t &c : cases)
	{
		// A panel of its own each time, so that the focus starts elsewhere.
		auto pHtml = MakeHtml();
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		pHtml->SetContextMenuEnabled(c.m_bContextMenu);
		GuiInput().InternalCursorMoved(80, 60);
		RunFrame();
		// Without this check the test could not tell whether the press gave the panel the focus or
		// it was there already.
		ASSERT_NE(GuiInput().GetFocus(), pHtml->GetPanelHandle());
		// Drops the cursor move, so that the log compared below starts with the press.
		window.m_Mouse.clear();
		GuiInput().InternalMousePressed(c.m_Code);
		RunFrame();
		const std::string label = std::to_string(c.m_Code) + (c.m_bContextMenu ? " with menu" : " without menu");
		EXPECT_EQ(GuiInput().GetFocus(), pHtml->GetPanelHandle()) << label;
		std::vector<std::array<int, 4>> expected;
		if (c.m_bPressReaches)
			expected.push_back({static_cast<int>(c.m_Code), 1, 30, 20});
		EXPECT_EQ(window.m_Mouse, expected) << label;
		GuiInput().InternalMouseReleased(c.m_Code);
		RunFrame();
		ASSERT_FALSE(window.m_Mouse.empty()) << label;
		EXPECT_EQ(window.m_Mouse.back(), (std::array<int, 4>{static_cast<int>(c.m_Code), 0, 30, 20})) << label;
	}
	// A move goes on at once as kind 2, code 0, in the panel's coordinates.
	auto pHtml = MakeHtml();
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	GuiInput().InternalCursorMoved(60, 50);
	RunFrame();
	// The first move brought the cursor onto the panel. The next goes to (95, 75), which is (45,
	// 35) in the panel.
	window.m_Mouse.clear();
	GuiInput().InternalCursorMoved(95, 75);
	RunFrame();
	ASSERT_FALSE(window.m_Mouse.empty());
	EXPECT_EQ(window.m_Mouse.back(), (std::array<int, 4>{0, 2, 45, 35}));
}

TEST_F(CHTMLTest, DoubleClicksReachTheWindowAsPresses)
{
	struct DoubleClickCase_t
	{
		bool m_bContextMenu;
		MouseCode_t m_Code;
	};
	// A right double click reaches the window even without the context menu.
	const DoubleClickCase_t cases[] = {{true, MOUSE_LEFT}, {false, MOUSE_RIGHT}};
	for (const DoubleClickCase_t &c : cases)
	{
		auto pHtml = MakeHtml();
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		pHtml->SetContextMenuEnabled(c.m_bContextMenu);
		GuiInput().InternalCursorMoved(80, 60);
		RunFrame();
		window.m_Mouse.clear();
		// Set to zero before the double click, so the single paint expected below is the one it
		// caused.
		window.m_nPaints = 0;
		GuiInput().InternalMouseDoublePressed(c.m_Code);
		RunFrame();
		const std::string label = std::to_string(c.m_Code) + (c.m_bContextMenu ? " with menu" : " without menu");
		// The whole log is compared: a double click gives one entry of kind 1 and no kind of its
		// own.
		EXPECT_EQ(window.m_Mouse, (std::vector<std::array<int, 4>>{{static_cast<int>(c.m_Code), 1, 30, 20}})) << label;
		EXPECT_EQ(window.m_nPaints, 1) << label << ": the page is rendered again";
		GuiInput().InternalMouseReleased(c.m_Code);
		RunFrame();
	}
}

TEST_F(CHTMLTest, ScrollBarsFollowTheDocumentSize)
{
	struct DocumentCase_t
	{
		int m_nPanel[2];
		int m_nDocument[2];
		bool m_bVertical;
		bool m_bHorizontal;
	};
	// A bar appears for a side on which the document is larger than the panel. In the last case
	// both sizes are equal, and that is not enough for a bar.
	const DocumentCase_t cases[] = {
		{{400, 500}, {300, 2000}, true, false},
		{{500, 300}, {2000, 200}, false, true},
		{{500, 500}, {2000, 2000}, true, true},
		{{400, 300}, {400, 300}, false, false},
	};
	for (const DocumentCase_t &c : cases)
	{
		qguitest::CControlsHtmlBitmap bitmap;
		auto pHtml = MakeHtml(c.m_nPanel[0], c.m_nPanel[1]);
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		window.m_pBitmap = &bitmap;
		window.m_nDocumentWide = c.m_nDocument[0];
		window.m_nDocumentTall = c.m_nDocument[1];
		const int wide = c.m_nPanel[0];
		const int tall = c.m_nPanel[1];
		qgui::ScrollBar *pVertical = pHtml->GetVerticalScrollBar();
		qgui::ScrollBar *pHorizontal = pHtml->GetHorizontalScrollBar();
		// Both bars are equally thick, so the vertical bar's width also serves as the horizontal
		// bar's height below.
		const int nBar = pVertical->GetWide();
		pHtml->OnFinishURL(LIVE_URL);
		RunFrame();
		const std::string label = std::to_string(c.m_nDocument[0]) + "x" + std::to_string(c.m_nDocument[1]) +
								  " in " + std::to_string(wide) + "x" + std::to_string(tall);
		EXPECT_EQ(pVertical->IsVisible(), c.m_bVertical) << label;
		EXPECT_EQ(pHorizontal->IsVisible(), c.m_bHorizontal) << label;
		// The limits start at -1, so a range that was never filled in does not pass for one that
		// starts at 0.
		int min = -1, max = -1, x = 0, y = 0, w = 0, h = 0;
		if (c.m_bVertical)
		{
			pVertical->GetRange(min, max);
			EXPECT_EQ(min, 0) << label;
			EXPECT_EQ(max, c.m_nDocument[1]) << label;
			// Half the panel's height less 5, so 500 / 2 - 5 = 245 here. The horizontal bar
			// follows the same rule with the width.
			EXPECT_EQ(pVertical->GetRangeWindow(), tall / 2 - 5) << label;
			EXPECT_FALSE(pVertical->IsEnabled()) << label;
			pVertical->GetBounds(x, y, w, h);
			// The bar is set in by one pixel from the top and from the right. With a horizontal
			// bar below it, its height gives up that bar's thickness too and becomes tall - nBar -
			// 2.
			EXPECT_EQ((std::array<int, 4>{x, y, w, h}),
					  (std::array<int, 4>{wide - nBar - 1, 1, nBar, c.m_bHorizontal ? tall - nBar - 2 : tall - 2}))
				<< label;
		}
		if (c.m_bHorizontal)
		{
			pHorizontal->GetRange(min, max);
			EXPECT_EQ(min, 0) << label;
			EXPECT_EQ(max, c.m_nDocument[0]) << label;
			EXPECT_EQ(pHorizontal->GetRangeWindow(), wide / 2 - 5) << label;
			pHorizontal->GetBounds(x, y, w, h);
			EXPECT_EQ((std::array<int, 4>{x, y, w, h}),
					  (std::array<int, 4>{1, tall - nBar - 1, c.m_bVertical ? wide - nBar - 1 : wide - 1, nBar}))
				<< label;
		}
		// The view left beside the bars, from the bars' own frame on.
		window.m_Views.clear();
		pHtml->OnFinishURL(LIVE_URL);
		ASSERT_FALSE(window.m_Views.empty()) << label;
		// A view is the horizontal and vertical offset followed by the width and height. A
		// vertical bar takes its own width and 1 pixel from the view, a horizontal bar its height
		// and 2.
		EXPECT_EQ(window.m_Views.back(), (std::array<int, 4>{0, 0, wide - (c.m_bVertical ? nBar + 1 : 0),
															 tall - (c.m_bHorizontal ? nBar + 2 : 0)}))
			<< label;
	}
}

TEST_F(CHTMLTest, TheWindowHearsOfAVerticalBarShortlyAfterItAppears)
{
	qguitest::CControlsHtmlBitmap bitmap;
	auto pHtml = MakeTallPage(bitmap);
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	qgui::ScrollBar *pBar = pHtml->GetVerticalScrollBar();
	ASSERT_TRUE(pBar->IsVisible());
	const int nBar = pBar->GetWide();
	window.m_Views.clear();
	// A frame that takes no time must not bring the new view yet. The next one, 0.03 seconds
	// later, is past the short delay.
	RunGuiFrame(0.0);
	EXPECT_TRUE(window.m_Views.empty()) << "the bar settles first";
	RunGuiFrame(0.03);
	EXPECT_EQ(window.m_Views, (std::vector<std::array<int, 4>>{{0, 0, 400 - nBar - 1, 500}}));
	// A bar already shown sends nothing more.
	window.m_Views.clear();
	// A mouse release has the page rendered again, and the bars are worked out anew with it. As
	// the bar was visible before, the window is told nothing.
	pHtml->OnMouseReleased(MOUSE_LEFT);
	RunFrame();
	RunGuiFrame(0.03);
	EXPECT_TRUE(window.m_Views.empty());
}

TEST_F(CHTMLTest, ScrollBarsStayHiddenWhenDisabledOrWithoutABitmap)
{
	// The first pass has the bars enabled but no bitmap, the second a bitmap but the bars
	// disabled. The document is too large both ways, so in each pass just one condition keeps the
	// bars hidden.
	for (const bool bWithBitmap : {false, true})
	{
		qguitest::CControlsHtmlBitmap bitmap;
		auto pHtml = MakeHtml(400, 500);
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		window.m_pBitmap = bWithBitmap ? &bitmap : nullptr;
		window.m_nDocumentWide = 2000;
		window.m_nDocumentTall = 2000;
		pHtml->SetScrollbarsEnabled(!bWithBitmap);
		pHtml->OnFinishURL(LIVE_URL);
		RunFrame();
		EXPECT_FALSE(pHtml->GetVerticalScrollBar()->IsVisible()) << bWithBitmap;
		EXPECT_FALSE(pHtml->GetHorizontalScrollBar()->IsVisible()) << bWithBitmap;
	}
}

TEST_F(CHTMLTest, WheelAndPageKeysMoveTheVerticalBar)
{
	qguitest::CControlsHtmlBitmap bitmap;
	auto pHtml = MakeTallPage(bitmap);
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	qgui::ScrollBar *pBar = pHtml->GetVerticalScrollBar();
	ASSERT_TRUE(pBar->IsVisible());
	// The click gives the panel the key focus. Without it the key cases below would not reach the
	// page.
	GuiInput().InternalCursorMoved(100, 100);
	GuiInput().InternalMousePressed(MOUSE_LEFT);
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	RunFrame();
	ASSERT_EQ(GuiInput().GetFocus(), pHtml->GetPanelHandle());

	struct ScrollCase_t
	{
		int m_nWheel;		 // 0: a key instead
		KeyCode_t m_Key; // the key pressed when no wheel
		int m_nChange;
	};
	// The wheel moves the bar 25 for each step, against the wheel's sign: 1 gives -25 and -2 gives
	// 50. Space and page down add 200, and page up takes 200 off. The down key leaves the bar
	// alone but still goes to the window.
	const ScrollCase_t cases[] = {
		{1, KEY_NONE, -25},		  {-2, KEY_NONE, 50},		{0, KEY_SPACE, 200},
		{0, KEY_PAGE_DOWN, 200}, {0, KEY_PAGE_UP, -200}, {0, KEY_DOWN, 0},
	};
	for (const ScrollCase_t &c : cases)
	{
		// 600 is far enough from both ends of the range of 0 to 2000 that no change is cut short.
		pBar->SetValue(600);
		window.m_Keys.clear();
		if (c.m_nWheel)
			GuiInput().InternalMouseWheeled(c.m_nWheel);
		else
			GuiInput().InternalKeyCodePressed(c.m_Key);
		RunFrame();
		// Released again so that the key does not stay down for the next case. The release comes
		// after the window's log has its press.
		if (!c.m_nWheel)
			GuiInput().InternalKeyCodeReleased(c.m_Key);
		EXPECT_EQ(pBar->GetValue(), 600 + c.m_nChange) << "wheel " << c.m_nWheel << " key " << c.m_Key;
		const std::vector<int> keys = c.m_nWheel ? std::vector<int>{} : std::vector<int>{c.m_Key};
		EXPECT_EQ(window.m_Keys, keys) << "every key goes on to the window";
	}
	// The slider's move reaches the window as its vertical offset.
	pBar->SetValue(300);
	RunFrame();
	ASSERT_FALSE(window.m_Views.empty());
	// Entry 1 of a view is its vertical offset.
	EXPECT_EQ(window.m_Views.back()[1], 300);
}

TEST_F(CHTMLTest, LinkCursorsOnlyWhileVisible)
{
	auto pHtml = MakeHtml();
	struct CursorCase_t
	{
		bool m_bVisible;
		bool m_bEnter;
		int m_nExpected;
	};
	const CursorCase_t cases[] = {
		{true, true, 14},
		{true, false, 2},
		{false, true, 7},
		{false, false, 7},
	};
	for (const CursorCase_t &c : cases)
	{
		pHtml->SetVisible(c.m_bVisible);
		// Neither handler sets 7, so finding it afterwards proves that a hidden panel left the
		// cursor alone. A visible one gets 14 on entering a link and 2 on leaving it.
		pHtml->SetCursor(7);
		if (c.m_bEnter)
			pHtml->OnLinkEnter();
		else
			pHtml->OnLinkLeave();
		EXPECT_EQ(pHtml->GetCursor(), c.m_nExpected) << (c.m_bVisible ? "visible" : "hidden") << c.m_bEnter;
	}
	pHtml->SetVisible(true);
	pHtml->OnLinkEnter();
	// Starting a page while the cursor is still over a link: the link may vanish without a leave
	// event, so the start itself has to reset the cursor.
	pHtml->OnStartURL(LIVE_URL, nullptr, true);
	EXPECT_EQ(pHtml->GetCursor(), 2) << "starting a page gives the default cursor back";
}

TEST_F(CHTMLTest, PaintsTheBitmapAndRendersOnlyWhenAsked)
{
	qguitest::CControlsHtmlBitmap bitmap;
	auto pHtml = MakeHtml();
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	window.m_pBitmap = &bitmap;
	pHtml->SetBgColor(Color(10, 20, 30, 255));
	pHtml->OnFinishURL(LIVE_URL);
	// Cleared after the page finished, because that asks for a rendering which the next frame
	// carries out and which is the one counted below.
	window.m_nPaints = 0;
	RunFrame();
	EXPECT_EQ(window.m_nPaints, 1);
	ASSERT_EQ(bitmap.m_Paints.size(), 1u);
	// The bitmap is drawn from the panel's own top left corner, not from its place on the screen.
	EXPECT_EQ(bitmap.m_Paints[0], (std::array<int, 2>{0, 0}));
	EXPECT_EQ(bitmap.m_Color, Color(10, 20, 30, 255));
	// Here the two counts part: the bitmap that exists is drawn a second time, while the window is
	// not asked to render.
	pHtml->Repaint();
	RunFrame();
	EXPECT_EQ(window.m_nPaints, 1) << "a repaint alone does not render the page again";
	EXPECT_EQ(bitmap.m_Paints.size(), 2u);
	// A mouse release may have changed the page, so this does ask for a new rendering.
	pHtml->OnMouseReleased(MOUSE_LEFT);
	RunFrame();
	EXPECT_EQ(window.m_nPaints, 2);
}

TEST_F(CHTMLTest, RefreshRendersAgainOnTheClock)
{
	// The host's clock as it stands, one just short of the range of an int
	// (the next refresh lies past it) and one far beyond it.
	for (const long nClock : {-1L, 2147483647L - 50, 1L << 33})
	{
		// Sets the offset so that the panel's clock reads nClock at this moment; -1 stands for the
		// real clock. With 50 left to the int limit, a refresh due in 100 milliseconds falls
		// beyond it. A due time kept in an int would wrap there and refresh too early or not at
		// all.
		m_System.m_nClockOffset = nClock < 0 ? 0 : nClock - GuiMachine().GetTimeMillis();
		auto pHtml = MakeHtml();
		qguitest::CControlsHtmlWindow &window = Window(*pHtml);
		pHtml->SetRefreshInterval(100);
		RunFrame();
		window.m_nPaints = 0;
		// 50 of the 100 milliseconds, so nothing is due. The next frame brings it to 110, and the
		// frame of no length after it gives the requested paint a chance to happen.
		RunGuiFrame(0.05);
		EXPECT_EQ(window.m_nPaints, 0) << nClock;
		RunGuiFrame(0.06);
		RunGuiFrame(0.0);
		EXPECT_EQ(window.m_nPaints, 1) << nClock;
		pHtml->StopRefresh();
		// Twice the interval without a paint shows that the refresh has really stopped.
		RunGuiFrame(0.2);
		RunGuiFrame(0.0);
		EXPECT_EQ(window.m_nPaints, 1) << nClock;
	}
}

TEST_F(CHTMLTest, PassThroughCallsReachTheWindow)
{
	auto pHtml = MakeHtml();
	qguitest::CControlsHtmlWindow &window = Window(*pHtml);
	// Tried with both answers, so a call that always returned the same value would fail. The log
	// shows that each call reached the window once and in order.
	for (const bool bAnswer : {false, true})
	{
		window.m_bPassThroughAnswer = bAnswer;
		window.m_PassThroughCalls.clear();
		EXPECT_EQ(pHtml->WindowCallA(), bAnswer);
		EXPECT_EQ(pHtml->WindowCallB(), bAnswer);
		EXPECT_EQ(pHtml->WindowCallC(), bAnswer);
		EXPECT_EQ(pHtml->WindowCallD(), bAnswer);
		EXPECT_EQ(window.m_PassThroughCalls, "ABCD");
	}
}

TEST_F(CHTMLTest, WithoutAWindowNothingBreaks)
{
	// Has to come before MakeHtml(), since the panel gets its window in its constructor and does
	// without one from then on.
	m_Surface.m_bMakeHtmlWindows = false;
	// Offline with a missing page makes the first OpenURL() below go through the search for the
	// kept page as well.
	m_System.m_nOffline = 1;
	setenv(OFFLINE_VARIABLE, "pages/missing.html", 1);
	CCustomURLRecorder recorder;
	auto pHtml = MakeHtml();
	ASSERT_EQ(pHtml->GetHtmlWindow(), nullptr);
	pHtml->AddCustomURLHandler("myproto", &recorder);
	pHtml->OpenURL(LIVE_URL, false);
	pHtml->OpenURL(LIVE_URL, true);
	EXPECT_FALSE(pHtml->WindowCallA());
	EXPECT_FALSE(pHtml->WindowCallB());
	EXPECT_FALSE(pHtml->WindowCallC());
	EXPECT_FALSE(pHtml->WindowCallD());
	// Custom protocols do not depend on the window: the link is refused and its handler still gets
	// the message checked at the end.
	EXPECT_FALSE(pHtml->OnStartURL("myproto://still", nullptr, true));
	pHtml->OnFinishURL(LIVE_URL);
	pHtml->OnCursorMoved(5, 5);
	GuiInput().InternalCursorMoved(100, 100);
	// Both buttons, because the right one takes a path of its own when it comes to the context
	// menu.
	for (MouseCode_t code : {MOUSE_LEFT, MOUSE_RIGHT})
	{
		GuiInput().InternalMousePressed(code);
		GuiInput().InternalMouseDoublePressed(code);
		GuiInput().InternalMouseReleased(code);
	}
	GuiInput().InternalMouseWheeled(3);
	GuiInput().InternalKeyCodePressed(KEY_SPACE);
	GuiInput().InternalKeyCodeReleased(KEY_SPACE);
	pHtml->SetSize(200, 100);
	// Called directly because there is no window to give a document size, and the bars still have
	// to stay hidden.
	pHtml->CalcScrollBars(200, 100);
	pHtml->OnSliderMoved();
	pHtml->SetRefreshInterval(10);
	// Five times the refresh interval of 10 milliseconds, so the refresh comes due with no window
	// to render.
	RunGuiFrame(0.05);
	RunFrame();
	EXPECT_EQ(recorder.m_Received, std::vector<std::string>{"still|myproto"});
	EXPECT_FALSE(pHtml->GetVerticalScrollBar()->IsVisible());
	EXPECT_FALSE(pHtml->GetHorizontalScrollBar()->IsVisible());
	EXPECT_TRUE(m_Surface.m_HtmlWindows.empty());
}
} // namespace htmltest
