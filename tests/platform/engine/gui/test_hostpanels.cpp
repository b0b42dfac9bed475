// The host's own panels: hit tests with and without popups, painting of a
// clipped tree, the engine's root panels and focus requests, the test panel
// and the "ui_tree", "ui_clipboard" and "ui_testpanel" commands.
#include "uiservicesfixture.h"

#include "support/testsupport.h"

#include "engine/console/hostconsole.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/inputservice.h"
#include "engine/gui/testpanel.h"
#include "engine/gui/uicommands.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace hostpanelstest
{
using guitest::CRecordingPanel;
using guitest::CUiServicesTest;

// Exercises the host's panels through GuiPanels, GuiInput and the console commands, with recording
// panels and a recording surface showing what reached them. Panels are placed in a tree and
// addressed by handle; hit tests ask which handle lies at a point, and paint tests compare the
// order in which the surface was called. Focus tests send a request up from a panel and look at
// where the key focus and its messages arrive. The last tests run console commands and compare the
// captured output, so the capture must be opened before the command runs.
TEST_F(CUiServicesTest, PopupOutsideItsParentIsFoundOnlyWithPopups)
{
	CRecordingPanel *pParent = new CRecordingPanel("parent", Root(), 100, 100, 50, 50);
	CRecordingPanel *pPopup = new CRecordingPanel("popup", pParent->GetPanelHandle(), 300, 300, 40, 40);
	// Placed at 300, 0 inside a parent at 100, 100, this child would cover 400 to 440 by 100 to
	// 140 on the screen, so the point 410, 110 used below lies within its own bounds.
	CRecordingPanel *pOutsideChild = new CRecordingPanel("outside", pParent->GetPanelHandle(), 300, 0, 40, 40);
	GuiPanels().SetPopup(pPopup->GetPanelHandle(), true);
	const HPanel parent = pParent->GetPanelHandle();
	// The popup's position counts from the screen and not from its parent: at 300, 300 with a size
	// of 40 it contains 310, 310, whereas an offset from the parent would put it at 400, 400.
	EXPECT_EQ(GuiPanels().FindPanelAt(parent, 310, 310, true), pPopup->GetPanelHandle());
	EXPECT_EQ(GuiPanels().FindPanelAt(parent, 310, 310, false), 0u);
	// A plain child lying outside its parent is clipped away and never found.
	EXPECT_EQ(GuiPanels().FindPanelAt(parent, 410, 110, true), 0u);
	EXPECT_EQ(GuiPanels().FindPanelAt(parent, 110, 110, false), parent);
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 310, 310, true), pPopup->GetPanelHandle());
	// With popups left out, the search ends at the root, which itself covers the point; the search
	// from the parent gave 0 because the parent ends at 150.
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 310, 310, false), Root());
	(void)pOutsideChild;
}

TEST_F(CUiServicesTest, PopupsAreFoundBeforeLaterSiblingsAndHiddenOrDeafSubtreesNever)
{
	CRecordingPanel *pPopup = new CRecordingPanel("popup", Root(), 10, 10, 100, 100);
	CRecordingPanel *pLater = new CRecordingPanel("later", Root(), 10, 10, 100, 100);
	CRecordingPanel *pInLater = new CRecordingPanel("inlater", pLater->GetPanelHandle(), 0, 0, 50, 50);
	GuiPanels().SetPopup(pPopup->GetPanelHandle(), true);
	// The popup wins although the other panel has the same bounds and was created after it.
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 20, 20, true), pPopup->GetPanelHandle());
	// Without popups the later panel is searched, and the answer is its child, the deepest panel
	// at the point.
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 20, 20, false), pInLater->GetPanelHandle());
	GuiPanels().SetMouseInputEnabled(pLater->GetPanelHandle(), false);
	// Turning mouse input off for the later panel takes its child out of the search too, so the
	// root is what remains.
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 20, 20, false), Root());
	GuiPanels().SetMouseInputEnabled(pLater->GetPanelHandle(), true);
	GuiPanels().SetVisible(pInLater->GetPanelHandle(), false);
	// A hidden child leaves the point to its parent, which can be hit again.
	EXPECT_EQ(GuiPanels().FindPanelAt(Root(), 20, 20, false), pLater->GetPanelHandle());
}

TEST_F(CUiServicesTest, ClippedAwayPanelIsNotPaintedButItsChildrenAreWalked)
{
	CRecordingPanel *pParent = new CRecordingPanel("parent", Root(), 0, 0, 100, 100);
	// Starts at x 200 in a parent 100 wide, so nothing of it is left after clipping.
	CRecordingPanel *pAway = new CRecordingPanel("away", pParent->GetPanelHandle(), 200, 0, 20, 20);
	CRecordingPanel *pBelowAway = new CRecordingPanel("belowaway", pAway->GetPanelHandle(), 0, 0, 10, 10);
	GuiPanels().PaintTree(Root(), true, true);
	// Painting begins with the parent, before its children.
	EXPECT_EQ(m_Surface.m_Painted, (std::vector<HPanel>{Root(), pParent->GetPanelHandle()}));
	// A panel is finished after its children, so the order runs from the innermost panel up to the
	// root. The clipped panel and its child appear here although neither was painted.
	const std::vector<HPanel> walked = {pBelowAway->GetPanelHandle(), pAway->GetPanelHandle(),
										pParent->GetPanelHandle(), Root()};
	EXPECT_EQ(m_Surface.m_Finished, walked);
}

TEST_F(CUiServicesTest, EngineRootPanelsHoldTheLayersAndAreNeverHitThemselves)
{
	const HPanel root = EngineRootPanel(PANEL_ROOT);
	EXPECT_EQ(GuiRootPanel(), root);
	EXPECT_EQ(GuiPanels().GetParent(root), 0u);
	std::vector<HPanel> layers;
	for (int i = 0; i < GuiPanels().GetChildCount(root); ++i)
		layers.push_back(GuiPanels().GetChild(root, i));
	const std::vector<HPanel> expected = {EngineRootPanel(PANEL_GAMEUIDLL), EngineRootPanel(PANEL_CLIENTDLL),
										  EngineRootPanel(PANEL_TOOLS)};
	// Stops the test before begin() + 3 could run past the end of the list.
	ASSERT_GE(layers.size(), 3u);
	EXPECT_EQ(std::vector<HPanel>(layers.begin(), layers.begin() + 3), expected);
	// A value that names no engine panel gives handle 0.
	EXPECT_EQ(EngineRootPanel(static_cast<EngineQGuiPanel_t>(7)), 0u);

	// The interface obtained by name through the factory must hand out the same panels as the
	// direct calls.
	auto *pEngineQGui = static_cast<IQEngineQGui *>(GetOwnFactory()(QENGINEQGUI_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pEngineQGui, nullptr);
	EXPECT_EQ(pEngineQGui->GetPanel(PANEL_CLIENTDLL), EngineRootPanel(PANEL_CLIENTDLL));

	const HPanel clientLayer = EngineRootPanel(PANEL_CLIENTDLL);
	// The root and the layer are given a size that covers 300, 300. The 0 expected there then
	// shows that these panels decline the hit, not that the point lies outside them.
	GuiPanels().SetSize(root, 640, 480);
	GuiPanels().SetSize(clientLayer, 640, 480);
	CRecordingPanel *pHud = new CRecordingPanel("hud", clientLayer, 10, 10, 20, 20);
	EXPECT_EQ(GuiPanels().FindPanelAt(root, 15, 15, true), pHud->GetPanelHandle());
	EXPECT_EQ(GuiPanels().FindPanelAt(root, 300, 300, true), 0u);
	EXPECT_EQ(GuiPanels().FindPanelAt(root, 300, 300, false), 0u);
}

TEST_F(CUiServicesTest, FocusRequestClimbsToTheEngineRootPanelsWhichGiveTheKeyFocus)
{
	const HPanel clientLayer = EngineRootPanel(PANEL_CLIENTDLL);
	CRecordingPanel *pBox = new CRecordingPanel("box", clientLayer, 10, 10, 20, 20);
	CRecordingPanel *pField = new CRecordingPanel("field", pBox->GetPanelHandle(), 0, 0, 10, 10);
	// The request starts at the innermost panel and passes through the box, which records it and
	// leaves it unhandled, so it goes on to the engine's panels.
	pField->RequestFocus(0);
	EXPECT_EQ(pBox->MessagesNamed("OnRequestFocus"),
			  std::vector<std::string>{"onrequestfocus subfocus=" + std::to_string(pField->GetPanelHandle()) +
									   " defaultpanel=0"});
	// The focus belongs to the panel that asked, not to the box that passed the request on, and it
	// is in place as soon as the request returns.
	EXPECT_EQ(GuiInput().GetFocus(), pField->GetPanelHandle());
	EXPECT_EQ(pField->MessagesNamed("SetFocus").size(), 1u);
	// Takes the focus away again so that it does not stay on a panel of this test.
	SetKeyFocus(0);
}

TEST_F(CUiServicesTest, FocusRequestOfAPanelNamingItsOwnKeyFocusGivesTheFocusToThatControl)
{
	const HPanel clientLayer = EngineRootPanel(PANEL_CLIENTDLL);
	CRecordingPanel *pDialog = new CRecordingPanel("dialog", clientLayer, 10, 10, 100, 100);
	CRecordingPanel *pButton = new CRecordingPanel("button", pDialog->GetPanelHandle(), 0, 0, 10, 10);
	// Makes the dialog answer GetCurrentKeyFocus with the button, so a request made by the dialog
	// ends at the button and the dialog itself gets no SetFocus message.
	pDialog->m_hCurrentKeyFocus = pButton->GetPanelHandle();
	pDialog->RequestFocus(0);
	EXPECT_EQ(GuiInput().GetFocus(), pButton->GetPanelHandle());
	EXPECT_EQ(pButton->MessagesNamed("SetFocus").size(), 1u);
	EXPECT_TRUE(pDialog->MessagesNamed("SetFocus").empty());
	SetKeyFocus(0);
}

TEST_F(CUiServicesTest, ChildDeletedWithItsParentNoLongerReachesTheParent)
{
	CRecordingPanel *pParent = new CRecordingPanel("parent", Root());
	CRecordingPanel *pChild = new CRecordingPanel("child", pParent->GetPanelHandle());
	const HPanel parent = pParent->GetPanelHandle();
	// Starts as a non-null pointer, so the null expected at the end also proves that the hook ran.
	qgui::IClientPanel *pSeenParent = pParent;
	// Runs from the child's DeletePanel while the parent is being destroyed. It looks the parent
	// up by its handle, which must no longer lead to the panel object by then.
	pChild->m_fnOnDelete = [&] { pSeenParent = GuiPanels().Client(parent); };
	delete pParent;
	EXPECT_EQ(pSeenParent, nullptr);
}

TEST_F(CUiServicesTest, TestPanelPaintsItsBackgroundLogsMessagesAndAsksForTheFocusWhenPressed)
{
	GuiPanels().SetSize(GuiRootPanel(), 640, 480);
	CTestPanel *pPanel = new CTestPanel("box", 100, 100, 200, 80);
	const HPanel panel = pPanel->GetPanelHandle();
	EXPECT_EQ(GuiPanels().GetParent(panel), GuiRootPanel());
	GuiPanels().PaintTree(panel, true, true);
	ASSERT_EQ(m_Surface.m_Fills.size(), 1u);
	const guitest::FilledRect_t &fill = m_Surface.m_Fills[0];
	EXPECT_EQ(fill.m_hPanel, panel);
	EXPECT_EQ(fill.m_Color, TEST_PANEL_BACKGROUND);
	// The fill is in the panel's own coordinates: it starts at 0, 0 although the panel lies at
	// 100, 100, and ends at its size, 200 by 80.
	EXPECT_EQ(fill.m_nX0, 0);
	EXPECT_EQ(fill.m_nY0, 0);
	EXPECT_EQ(fill.m_nX1, 200);
	EXPECT_EQ(fill.m_nY1, 80);

	testsupport::CSpewCapture capture;
	KeyValues *pPressed = new KeyValues("MousePressed", "code", 0);
	GuiPanels().SendMessage(panel, pPressed, 0);
	// Sending leaves the message with the sender, which has to destroy it.
	pPressed->Destroy();
	// Message and key names keep the case of their first use in the process.
	const std::string logged = CRecordingPanel::Lowered(capture.Text());
	EXPECT_NE(logged.find("ui_testpanel box: mousepressed code=0\n"), std::string::npos) << capture.Text();
	EXPECT_EQ(GuiInput().GetFocus(), panel);
	SetKeyFocus(0);
	DeleteTestPanels();
	// Once the test panels are deleted, the old handle leads to no panel.
	EXPECT_EQ(GuiPanels().Client(panel), nullptr);
}

TEST_F(CUiServicesTest, TestPanelCommandIsACheatCheckedAndShownByTheTree)
{
	CHostConsole console;
	RegisterGuiCommands(console);
	// The root already has children such as the engine's layers, so later checks compare with this
	// count.
	const int nRootChildren = GuiPanels().GetChildCount(GuiRootPanel());
	{
		testsupport::CSpewCapture capture;
		console.ExecuteCommand("ui_testpanel box 100 100 200 80");
		EXPECT_NE(capture.Text().find("Can't use cheat \"ui_testpanel\""), std::string::npos) << capture.Text();
	}
	console.ExecuteCommand("sv_cheats 1");
	// Each line breaks one rule: too few arguments, too many, a negative width, a letter after a
	// number, a number too large for an int, and a height of 16385. The answer to each is the
	// usage text.
	const char *badLines[] = {
		"ui_testpanel box 100 100 200",		   "ui_testpanel box 100 100 200 80 9", "ui_testpanel box 100 100 -1 80",
		"ui_testpanel box 1x 100 200 80",	   "ui_testpanel box 100 100 200 99999999999",
		"ui_testpanel box 100 100 200 16385",
	};
	for (const char *pszLine : badLines)
	{
		testsupport::CSpewCapture capture;
		console.ExecuteCommand(pszLine);
		EXPECT_NE(capture.Text().find("ui_testpanel NAME X Y W H"), std::string::npos) << pszLine;
	}
	// None of the refused lines may have left a panel behind.
	EXPECT_EQ(GuiPanels().GetChildCount(GuiRootPanel()), nRootChildren);

	console.ExecuteCommand("ui_testpanel box 100 100 200 80");
	ASSERT_EQ(GuiPanels().GetChildCount(GuiRootPanel()), nRootChildren + 1);
	// The new panel is the last child, so the old count is its index.
	const HPanel box = GuiPanels().GetChild(GuiRootPanel(), nRootChildren);
	testsupport::CSpewCapture capture;
	console.ExecuteCommand("ui_tree");
	// The leading line break and two spaces pin the panel to its own line, one level below the
	// root.
	const std::string line = "\n  panel " + std::to_string(box) +
							 " \"box\" class TestPanel bounds 100 100 200 80 visible 1 popup 1 z 0 alpha 255\n";
	EXPECT_NE(capture.Text().find(line), std::string::npos) << capture.Text();
	// Position 0 means that the tree's output begins with the root panel.
	EXPECT_EQ(capture.Text().find("panel " + std::to_string(GuiRootPanel()) + " \"EngineRoot\""), 0u)
		<< capture.Text();
	DeleteTestPanels();
	// Undoes the switch made above once the test panel is gone.
	console.ExecuteCommand("sv_cheats 0");
}
TEST(HostClipboardCommandTest, PrintsTheClipboardOnOneLineWithItsControlCharactersShown)
{
	CHostConsole console;
	RegisterGuiCommands(console);
	IQGuiSystem &machine = GuiMachine();
	struct ClipboardCase_t
	{
		const wchar_t *m_pszText;
		const char *m_pszLine;
	};
	const ClipboardCase_t cases[] = {
		{L"", "ui_clipboard: empty\n"},
		{L"Hello", "ui_clipboard: \"Hello\"\n"},
		{L"two\r\nlines", "ui_clipboard: \"two\\r\\nlines\"\n"},
		{L"say \"hi\" C:\\dir", "ui_clipboard: \"say \\\"hi\\\" C:\\\\dir\"\n"},
		{L"tab\there\x7f", "ui_clipboard: \"tab?here?\"\n"},
		{L"gr\u00fc\u00df", "ui_clipboard: \"gr\xc3\xbc\xc3\x9f\"\n"},
	};
	for (const ClipboardCase_t &clipboardCase : cases)
	{
		// The length counts characters without the terminator, so the empty text is passed with 0.
		machine.SetClipboardText(clipboardCase.m_pszText, static_cast<int>(std::wcslen(clipboardCase.m_pszText)));
		testsupport::CSpewCapture capture;
		console.ExecuteCommand("ui_clipboard");
		EXPECT_EQ(capture.Text(), clipboardCase.m_pszLine);
	}
	// Leaves the clipboard empty, since the last case's text would otherwise stay in it.
	machine.SetClipboardText(L"", 0);
}
} // namespace hostpanelstest
