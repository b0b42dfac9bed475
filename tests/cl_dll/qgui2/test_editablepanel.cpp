// The editable panel: its maps, pinned and stretching children following a
// resize, the control factory by class name (letter case ignored), the Enter
// key and the current default button, dialog variables pushed to itself and
// its children, control texts and states read through requests, and the
// per-dialog user settings kept through the system service.
#include "qgui2/controls/editablepanel.h"

#include "controlsfixture.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/inputservice.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/textentry.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace editablepaneltest
{
// A child with user settings: it records what it is given and writes one key.
class CUserSettingsPanel : public qgui::Panel
{
public:
	CUserSettingsPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}
	bool HasUserConfigSettings() override { return true; }
	// The section's name is kept because the dialog is expected to hand each child a section named
	// after it. A null config leaves -1, which no width used in these tests can equal.
	void ApplyUserConfigSettings(KeyValues *pUserConfig) override
	{
		m_strApplied = pUserConfig ? pUserConfig->GetName() : "";
		m_nApplied = pUserConfig ? pUserConfig->GetInt("width") : -1;
	}
	// Stores the width at the moment of saving, so a later load can be told apart from the panel's
	// present width.
	void GetUserConfigSettings(KeyValues *pUserConfig) override { pUserConfig->SetInt("width", GetWide()); }

	std::string m_strApplied;
	int m_nApplied = -1;
};

// A dialog that keeps the name and sender of every message it gets.
class CMessageRecordingDialog : public qgui::EditablePanel
{
public:
	CMessageRecordingDialog() : qgui::EditablePanel(nullptr, "recording") {}
	// Recorded before the base class handles the message, so the entry exists whatever the
	// handling does. The name is copied into a string and does not depend on the message staying
	// alive; the sender's handle lets a test check where the message came from.
	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		m_Received.emplace_back(pParams->GetName(), from);
		qgui::EditablePanel::OnMessage(pParams, from);
	}

	std::vector<std::pair<std::string, HPanel>> m_Received;
};

// Each test gets a dialog inside a recording holder inside the root. Whatever the dialog passes up
// to its parent can therefore be read from the holder's list of messages.
class EditablePanelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		// The base fixture comes first because the holder is placed under Root().
		qguitest::CControlsTest::SetUp();
		m_pHolder = new guitest::CRecordingPanel("holder", Root(), 0, 0, 640, 480);
		m_pDialog = std::make_unique<qgui::EditablePanel>(nullptr, "dialog");
		// The dialog is constructed without a parent and joined to the holder by handle.
		m_pDialog->SetParentHandle(m_pHolder->GetPanelHandle());
	}
	void TearDown() override
	{
		// The dialog has to go before the base fixture is torn down. Left to the unique_ptr, it
		// would be destroyed only with the fixture object, after TearDown has finished.
		m_pDialog.reset();
		qguitest::CControlsTest::TearDown();
	}

	guitest::CRecordingPanel *m_pHolder = nullptr;
	std::unique_ptr<qgui::EditablePanel> m_pDialog;
};

TEST_F(EditablePanelTest, ItAnswersTheMapsAndClassNameOfEditablePanel)
{
	// Pointers are compared, not contents: the dialog must answer the very map registered under
	// its class name.
	EXPECT_EQ(m_pDialog->GetMessageMap(), qgui::FindPanelMessageMap("EditablePanel"));
	EXPECT_EQ(m_pDialog->GetAnimMap(), qgui::FindPanelAnimationMap("EditablePanel"));
	EXPECT_STREQ(m_pDialog->GetClassName(), "EditablePanel");
	const qgui::PanelMessageMap *pMap = m_pDialog->GetMessageMap();
	// An assertion rather than an expectation, since the entries are indexed right below.
	ASSERT_EQ(pMap->m_Entries.size(), 3u);
	EXPECT_STREQ(pMap->m_Entries[0].m_pszName, "DefaultButtonSet");
	EXPECT_STREQ(pMap->m_Entries[1].m_pszName, "CurrentDefaultButtonSet");
	EXPECT_STREQ(pMap->m_Entries[2].m_pszName, "FindDefaultButton");
	EXPECT_EQ(pMap->m_pBaseMap, qgui::FindPanelMessageMap("Panel"));
	EXPECT_NE(m_pDialog->GetBuildGroup(), nullptr);
}

TEST_F(EditablePanelTest, ChildrenFollowTheResizeByPinCornerAndAutoResizeWhileTheyStillFit)
{
	struct Case_t
	{
		// Bounds are x, y, wide, tall, and the parent always starts at 200 by 100.
		const char *m_pszName;
		int m_nCorner;
		int m_nResize;
		int m_Start[4];
		int m_nNewWide, m_nNewTall;
		int m_Expected[4];
	};
	// A pinned child moves by the change in the parent's size: 200 by 100 to 250 by 130 is +50 and
	// +30, so (150, 80) becomes (200, 110). A stretching child takes the change into its size: 190
	// by 90 is -10 each way, so 100 by 10 becomes 90 by 0, and a height of 0 is still accepted. In
	// the row that shrinks to 50 tall, the child's bottom edge at 90 no longer fits, so it does
	// not move right either.
	const Case_t cases[] = {
		{"corner 3 grows", qgui::PIN_BOTTOMRIGHT, qgui::AUTORESIZE_NO, {150, 80, 20, 10}, 250, 130, {200, 110, 20, 10}},
		{"corner 3 shrinks", qgui::PIN_BOTTOMRIGHT, qgui::AUTORESIZE_NO, {150, 80, 20, 10}, 180, 95, {130, 75, 20, 10}},
		// Already sticking out on the right: it would still stick out, so it stays.
		{"corner 3 sticking out", qgui::PIN_BOTTOMRIGHT, qgui::AUTORESIZE_NO, {190, 80, 20, 10}, 250, 130,
		 {190, 80, 20, 10}},
		{"corner 1 shrinks below it", qgui::PIN_TOPRIGHT, qgui::AUTORESIZE_NO, {150, 80, 20, 10}, 250, 50,
		 {150, 80, 20, 10}},
		{"corner 2", qgui::PIN_BOTTOMLEFT, qgui::AUTORESIZE_NO, {10, 80, 20, 10}, 250, 130, {10, 110, 20, 10}},
		{"stretch right", qgui::PIN_TOPLEFT, qgui::AUTORESIZE_RIGHT, {10, 10, 100, 10}, 240, 100, {10, 10, 140, 10}},
		{"stretch down", qgui::PIN_TOPLEFT, qgui::AUTORESIZE_DOWN, {10, 10, 100, 10}, 240, 150, {10, 10, 100, 60}},
		{"stretch both", qgui::PIN_TOPLEFT, qgui::AUTORESIZE_DOWNANDRIGHT, {10, 10, 100, 10}, 190, 90,
		 {10, 10, 90, 0}},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The size is put back before this round's child exists, and the previous child is already
		// destroyed, so only the second SetSize moves anything.
		m_pDialog->SetSize(200, 100);
		qgui::Panel child(m_pDialog.get(), "child");
		child.SetBounds(c.m_Start[0], c.m_Start[1], c.m_Start[2], c.m_Start[3]);
		child.SetPinCorner(c.m_nCorner);
		child.SetAutoResize(c.m_nResize);
		m_pDialog->SetSize(c.m_nNewWide, c.m_nNewTall);
		int bounds[4];
		child.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
		// Comparing whole vectors makes a failure print all four numbers at once.
		EXPECT_EQ(std::vector<int>(bounds, bounds + 4), std::vector<int>(c.m_Expected, c.m_Expected + 4));
	}
}

TEST_F(EditablePanelTest, TheControlFactoryKnowsClassNamesInAnyCase)
{
	struct Case_t
	{
		const char *m_pszName;
		const char *m_pszClass; // null: nothing made
		// Made without a parent, the surface puts the popup (the message box) on its root.
		bool m_bOnTheRoot = false;
	};
	const Case_t cases[] = {
		{"label", "Label"},
		{"Label", "Label"},
		{"BUTTON", "Button"},
		{"Panel", "Panel"},
		{"editablepanel", "EditablePanel"},
		{"scrollbar", "ScrollBar"},
		{"ToggleButton", "ToggleButton"},
		{"CheckButton", "CheckButton"},
		{"radiobutton", "RadioButton"},
		{"ImagePanel", "ImagePanel"},
		{"BitmapImagePanel", "Panel"}, // no maps of its own
		{"AnimatingImagePanel", "AnimatingImagePanel"},
		{"URLLabel", "URLLabel"},
		{"Divider", "Divider"},
		{"TextEntry", "TextEntry"},
		{"richtext", "RichText"},
		{"combobox", "ComboBox"},
		{"Menu", "Menu"},
		{"MENUITEM", "MenuItem"},
		{"Frame", nullptr},
		{"messagebox", "MessageBox", true},
		{"progressbar", "ProgressBar"},
		{"", nullptr},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The factory gives the control no parent, so the test owns it and deletes it at the end
		// of each round.
		std::unique_ptr<qgui::Panel> pControl(m_pDialog->CreateControlByName(c.m_pszName));
		if (!c.m_pszClass)
		{
			EXPECT_EQ(pControl, nullptr);
			continue;
		}
		ASSERT_NE(pControl, nullptr);
		EXPECT_STREQ(pControl->GetClassName(), c.m_pszClass);
		// Handle 0 means no parent.
		EXPECT_EQ(pControl->GetParentHandle(), c.m_bOnTheRoot ? Root() : 0u);
	}
	EXPECT_EQ(m_pDialog->CreateControlByName(nullptr), nullptr);
}

TEST_F(EditablePanelTest, TheFactorysEditingControlsTakeTheirSectionsKeys)
{
	// Made without a name (the sections name them), a combo box editable (a
	// section's "editable", 1 when missing, then decides), a menu named "Menu"
	// and a lone row reading "MenuItem".
	std::unique_ptr<qgui::Panel> pCombo(m_pDialog->CreateControlByName("ComboBox"));
	// The factory answers a plain Panel pointer; the cast also proves that the object really is a
	// combo box and not just one answering its class name.
	auto *pMade = dynamic_cast<qgui::ComboBox *>(pCombo.get());
	ASSERT_NE(pMade, nullptr);
	EXPECT_TRUE(pMade->IsEditable());
	EXPECT_STREQ(pMade->GetName(), "");
	std::unique_ptr<qgui::Panel> pMenu(m_pDialog->CreateControlByName("menu"));
	ASSERT_NE(pMenu, nullptr);
	EXPECT_STREQ(pMenu->GetName(), "Menu");
	std::unique_ptr<qgui::Panel> pRow(m_pDialog->CreateControlByName("menuitem"));
	auto *pItem = dynamic_cast<qgui::MenuItem *>(pRow.get());
	ASSERT_NE(pItem, nullptr);
	char szText[32];
	pItem->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "MenuItem");
	EXPECT_STREQ(pItem->GetName(), "");

	WriteGameFile("resource/ui/editabletest.res", R"("resource/ui/editabletest.res"
{
	"free"		{ "ControlName" "ComboBox" "fieldName" "free" "wide" "120" "tall" "24" }
	"chooser"
	{
		"ControlName"	"ComboBox"
		"fieldName"	"chooser"
		"wide"		"120"
		"tall"		"24"
		"editable"	"0"
		"items"		{ "1" "Red" "2" "Green" "3" "Blue" }
	}
	"name"		{ "ControlName" "TextEntry" "fieldName" "name" "wide" "120" "tall" "24" "maxchars" "3" }
})");
	m_pDialog->LoadControlSettings("resource/ui/editabletest.res");
	// The children are found by their "fieldName", which replaces the empty name the factory gave
	// them.
	auto *pFree = dynamic_cast<qgui::ComboBox *>(m_pDialog->FindChildByName("free"));
	auto *pChooser = dynamic_cast<qgui::ComboBox *>(m_pDialog->FindChildByName("chooser"));
	auto *pName = dynamic_cast<qgui::TextEntry *>(m_pDialog->FindChildByName("name"));
	ASSERT_NE(pFree, nullptr);
	ASSERT_NE(pChooser, nullptr);
	ASSERT_NE(pName, nullptr);
	EXPECT_TRUE(pFree->IsEditable());
	// This section has neither "editable" nor "items", so the box keeps the editable default and
	// an empty list, while "chooser" turns editing off and brings three rows.
	EXPECT_EQ(pFree->GetItemCount(), 0);
	EXPECT_FALSE(pChooser->IsEditable());
	EXPECT_EQ(pChooser->GetItemCount(), 3);
	EXPECT_TRUE(pName->IsEditable());
	EXPECT_EQ(pName->GetMaxChars(), 3);
}

TEST_F(EditablePanelTest, TheControlFactoryRequestHandsOverTheNewControl)
{
	// The same KeyValues carries the question and the answer: the class name goes in and the new
	// control comes back under "PanelPtr".
	KeyValues *pRequest = new KeyValues("ControlFactory", "ControlName", "label");
	EXPECT_TRUE(m_pDialog->RequestInfo(pRequest));
	// The pointer travels untyped, so it must be read back as the Panel pointer it was stored as.
	// The receiver owns the control, and destroying the request below does not delete it.
	std::unique_ptr<qgui::Panel> pLabel(static_cast<qgui::Panel *>(pRequest->GetPointer("PanelPtr")));
	ASSERT_NE(pLabel, nullptr);
	EXPECT_STREQ(pLabel->GetClassName(), "Label");
	pRequest->Destroy();

	// An unknown class goes on as any other request: the holder does not answer.
	pRequest = new KeyValues("ControlFactory", "ControlName", "Frame");
	EXPECT_FALSE(m_pDialog->RequestInfo(pRequest));
	EXPECT_EQ(pRequest->GetPointer("PanelPtr"), nullptr);
	pRequest->Destroy();

	pRequest = new KeyValues("BuildDialog");
	EXPECT_FALSE(m_pDialog->RequestInfo(pRequest));
	pRequest->Destroy();
}

TEST_F(EditablePanelTest, EnterPressesAVisibleCurrentDefaultButtonElseGoesToTheParent)
{
	auto *pButton = new guitest::CRecordingPanel("button", m_pDialog->GetPanelHandle(), 10, 10, 60, 20);
	// The false suppresses the state messages, so the button's record starts without them.
	m_pDialog->GetFocusNavGroup().SetCurrentDefaultButton(pButton->GetPanelHandle(), false);

	m_pDialog->OnKeyCodeTyped(KEY_ENTER);
	// "Hotkey" is looked for only after a frame, which delivers posted messages.
	RunFrame();
	EXPECT_EQ(pButton->MessagesNamed("Hotkey").size(), 1u);
	EXPECT_TRUE(m_pHolder->MessagesNamed("KeyCodeTyped").empty());

	struct Case_t
	{
		const char *m_pszName;
		bool m_bVisible;
		bool m_bEnabled;
	};
	// Each row breaks just one of the two conditions, so both are shown to be needed on their own.
	for (const Case_t &c : {Case_t{"hidden", false, true}, Case_t{"disabled", true, false}})
	{
		SCOPED_TRACE(c.m_pszName);
		// Both records are emptied, or the previous round's messages would be counted again.
		m_pHolder->m_Received.clear();
		pButton->m_Received.clear();
		GuiPanels().SetVisible(pButton->GetPanelHandle(), c.m_bVisible);
		GuiPanels().SetEnabled(pButton->GetPanelHandle(), c.m_bEnabled);
		m_pDialog->OnKeyCodeTyped(KEY_ENTER);
		RunFrame();
		EXPECT_TRUE(pButton->MessagesNamed("Hotkey").empty());
		// The recorder writes a message as text with its parameters; 64 is KEY_ENTER as a number.
		EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped"), std::vector<std::string>{"keycodetyped code=64"});
	}

	// Without a current default button Enter goes on as well.
	m_pHolder->m_Received.clear();
	m_pDialog->GetFocusNavGroup().SetCurrentDefaultButton(0, false);
	m_pDialog->OnKeyCodeTyped(KEY_ENTER);
	// No frame is run before this check: the key reaches the parent by a direct call, not through
	// the message queue.
	EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped").size(), 1u);
}

TEST_F(EditablePanelTest, DialogVariablesArePushedWholeToItselfAndEachChildAfterEveryChange)
{
	auto *pChild = new guitest::CRecordingPanel("child", m_pDialog->GetPanelHandle());
	std::vector<std::string> seen;
	// The value is read as a string whatever its type, so the integer 5 is seen as "5".
	pChild->m_fnOnMessage = [&seen](KeyValues &message) {
		if (Q_stricmp(message.GetName(), "DialogVariables") == 0)
			seen.push_back(message.GetString("count"));
	};

	m_pDialog->SetDialogVariableInt("count", 5);
	m_pDialog->SetDialogVariable("count", "five");
	// Two entries without a frame in between show that each change is pushed at once.
	EXPECT_EQ(seen, (std::vector<std::string>{"5", "five"}));
	KeyValues *pVariables = m_pDialog->GetDialogVariables();
	EXPECT_STREQ(pVariables->GetName(), "DialogVariables");
	// Setting the same name again replaces the type along with the value: the integer has become a
	// string.
	EXPECT_EQ(pVariables->GetValueType("count"), KeyValues::TYPE_STRING);
	EXPECT_STREQ(pVariables->GetString("count"), "five");

	m_pDialog->SetDialogVariableFloat("ratio", 0.5f);
	m_pDialog->SetDialogVariableWide("name", L"wide");
	// The two new variables do not touch "count", yet the child hears of each. Every push carries
	// the whole set, which makes 2 + 2 = 4 entries.
	EXPECT_EQ(seen.size(), 4u);
	EXPECT_FLOAT_EQ(pVariables->GetFloat("ratio"), 0.5f);
	// A value set as wide text can be read back as narrow text.
	EXPECT_STREQ(pVariables->GetString("name"), "wide");
	// The set remains one object across changes, so the pointer fetched earlier still shows the
	// current values.
	EXPECT_EQ(m_pDialog->GetDialogVariables(), pVariables);
	EXPECT_EQ(pChild->MessagesNamed("DialogVariables").size(), 4u);
}

TEST_F(EditablePanelTest, GetControlStringStaticAnswersOneSharedBufferCutTo510Characters)
{
	// No child has this name, so the default is what gets copied into the shared buffer.
	const char *pFirst = m_pDialog->GetControlStringStatic("missing", "first");
	EXPECT_STREQ(pFirst, "first");
	const std::string longDefault(600, 'x');
	const char *pSecond = m_pDialog->GetControlStringStatic("missing", longDefault.c_str());
	// Both answers are the same memory, so the second call has overwritten what pFirst points to.
	// A caller that needs a text beyond the next call must copy it.
	EXPECT_EQ(pSecond, pFirst);
	EXPECT_EQ(std::string(pSecond), std::string(510, 'x'));
	// Its own last answer as the default.
	EXPECT_EQ(m_pDialog->GetControlStringStatic("missing", pSecond), pFirst);
	// Source and destination were the same buffer in the call above; the text must come through it
	// unharmed.
	EXPECT_EQ(std::strlen(pFirst), 510u);

	char buffer[4];
	m_pDialog->GetControlString("missing", buffer, sizeof(buffer), "abcdef");
	// Four bytes hold three characters and the terminator, so "abcdef" is cut to "abc".
	EXPECT_STREQ(buffer, "abc");
	EXPECT_EQ(m_pDialog->GetControlInt("missing", 42), 42);
}

TEST_F(EditablePanelTest, LoadUserConfigRemembersAnUnknownNameAndIdForSaving)
{
	CUserSettingsPanel child(m_pDialog.get(), "column");
	child.SetWide(77);
	// A child with an empty name takes part in the load and save as well, and must not disturb
	// them.
	qgui::Panel unnamed(m_pDialog.get(), "");

	m_pDialog->LoadUserConfig("NeverSeenDialog", 7);
	// Nothing was saved under this name and id yet, but the child is still given a section,
	// already bearing its name.
	EXPECT_EQ(child.m_strApplied, "column");
	m_pDialog->SaveUserConfig();
	KeyValues *pData = GuiMachine().GetUserConfigData("NeverSeenDialog", 7);
	ASSERT_NE(pData, nullptr);
	// The key is looked up first so that a missing section reads as -1 and fails the comparison
	// instead of dereferencing null.
	EXPECT_EQ(pData->FindKey("column") ? pData->FindKey("column")->GetInt("width") : -1, 77);
	// Another id is other data.
	KeyValues *pOther = GuiMachine().GetUserConfigData("NeverSeenDialog", 8);
	EXPECT_EQ(pOther->FindKey("column"), nullptr);

	// Saved data comes back on the next load.
	child.SetWide(10);
	m_pDialog->LoadUserConfig("NeverSeenDialog", 7);
	// The child is 10 wide by now, so 77 can only come from the data saved earlier.
	EXPECT_EQ(child.m_nApplied, 77);
}

TEST_F(EditablePanelTest, SavingWithoutALoadedUserConfigWritesNothing)
{
	CUserSettingsPanel child(m_pDialog.get(), "column");
	m_pDialog->SaveUserConfigOnClose();
	// The dialog's own name with id 0 is where a save without a load might be expected to land, so
	// that is where the test looks.
	EXPECT_EQ(GuiMachine().GetUserConfigData("dialog", 0)->FindKey("column"), nullptr);
}

TEST_F(EditablePanelTest, FindingTheDefaultButtonAsksTheParentWhenThereIsNone)
{
	// The dialog has no default button yet, so it posts the question to its parent, which hears it
	// in the next frame.
	m_pDialog->OnFindDefaultButton();
	RunFrame();
	EXPECT_EQ(m_pHolder->MessagesNamed("FindDefaultButton").size(), 1u);

	auto *pButton = new guitest::CRecordingPanel("button", m_pDialog->GetPanelHandle());
	qgui::Panel button(m_pDialog.get(), "button");
	m_pDialog->OnDefaultButtonSet(&button);
	// The recorder stands in as the current default, without messages, after the real default was
	// set. In the other order OnDefaultButtonSet would make its own button the current one, and
	// nobody would be left to be told state 0.
	m_pDialog->GetFocusNavGroup().SetCurrentDefaultButton(pButton->GetPanelHandle(), false);
	m_pHolder->m_Received.clear();
	m_pDialog->OnFindDefaultButton();
	RunFrame();
	EXPECT_TRUE(m_pHolder->MessagesNamed("FindDefaultButton").empty());
	// With a default button at hand the dialog answers the request itself: that button becomes
	// current again, and the recorder hears that it no longer is.
	EXPECT_EQ(m_pDialog->GetFocusNavGroup().GetCurrentDefaultButton(), button.GetPanelHandle());
	EXPECT_EQ(pButton->MessagesNamed("SetAsCurrentDefaultButton"),
			  std::vector<std::string>{"setascurrentdefaultbutton state=0"});

	// The current default is passed on up as well.
	m_pDialog->OnCurrentDefaultButtonSet(&button);
	RunFrame();
	EXPECT_EQ(m_pHolder->MessagesNamed("CurrentDefaultButtonSet").size(), 1u);
}

TEST_F(EditablePanelTest, HotkeysAreAnsweredOnlyByAVisibleEnabledPanel)
{
	qgui::Label save(m_pDialog.get(), "save", "&Save");
	qgui::Label quit(m_pDialog.get(), "quit", "&Quit");
	// The character after "&" is the hotkey, and the match ignores case: 's' finds the "S" of
	// "&Save".
	EXPECT_EQ(m_pDialog->HasHotkey(L's'), &save);
	EXPECT_EQ(m_pDialog->HasHotkey(L'q'), &quit);
	EXPECT_EQ(m_pDialog->GetFocusNavGroup().FindPanelByHotkey(L's'), &save);
	EXPECT_EQ(m_pDialog->HasHotkey(L'x'), nullptr);
	save.SetEnabled(false);
	EXPECT_EQ(m_pDialog->HasHotkey(L's'), nullptr);
	EXPECT_EQ(m_pDialog->GetFocusNavGroup().FindPanelByHotkey(L's'), nullptr);
	quit.SetVisible(false);
	EXPECT_EQ(m_pDialog->HasHotkey(L'q'), nullptr);
	// The label is enabled again first, so the null answer below can only come from the hidden
	// dialog. In the same way the dialog is shown again before it is disabled.
	save.SetEnabled(true);
	m_pDialog->SetVisible(false);
	EXPECT_EQ(m_pDialog->HasHotkey(L's'), nullptr);
	m_pDialog->SetVisible(true);
	m_pDialog->SetEnabled(false);
	EXPECT_EQ(m_pDialog->HasHotkey(L's'), nullptr);
}

TEST_F(EditablePanelTest, ControlTextsGoToTheNamedChildLocalizedWhenTheyAreTokens)
{
	GuiLocalize().AddString("EditableTest_Known", L"Localized", "editabletest");
	qgui::Label label(m_pDialog.get(), "caption", "start");
	char text[64];

	m_pDialog->SetControlString("caption", "#EditableTest_Known");
	// The text is sent as a message, so it can be read back only after a frame.
	RunFrame();
	m_pDialog->GetControlString("caption", text, sizeof(text));
	EXPECT_STREQ(text, "Localized");

	// A token without an entry sends nothing.
	m_pDialog->SetControlString("caption", "#EditableTest_Unknown");
	RunFrame();
	EXPECT_STREQ(m_pDialog->GetControlStringStatic("caption"), "Localized");

	m_pDialog->SetControlString("caption", "Plain");
	// A name without a child is ignored.
	m_pDialog->SetControlString("nobody", "Plain");
	RunFrame();
	EXPECT_STREQ(m_pDialog->GetControlStringStatic("caption", "default"), "Plain");

	m_pDialog->SetControlEnabled("caption", false);
	// Unlike the text, the enabled state changes at once, without a frame.
	EXPECT_FALSE(label.IsEnabled());
	m_pDialog->SetControlEnabled("caption", true);
	EXPECT_TRUE(label.IsEnabled());
}

TEST_F(EditablePanelTest, ChildrenAddedJoinTheBuildGroupAndSignalTheDialog)
{
	// This test uses its own dialog because it must see the messages the dialog receives. The
	// child is declared after it and so is destroyed first.
	CMessageRecordingDialog dialog;
	dialog.SetParentHandle(m_pHolder->GetPanelHandle());
	qgui::Panel child(&dialog, "child");
	EXPECT_FALSE(child.IsBuildModeActive());
	dialog.ActivateBuildMode();
	EXPECT_TRUE(dialog.GetBuildGroup()->IsEnabled());
	EXPECT_TRUE(child.IsBuildModeActive());
	dialog.GetBuildGroup()->SetEnabled(false);

	// The message is handed over here; the test does not destroy it.
	child.PostActionSignal(new KeyValues("ChildSignal"));
	RunFrame();
	std::vector<std::pair<std::string, HPanel>> signals;
	// The dialog records everything it is sent, so only the signal in question is picked out.
	for (const auto &received : dialog.m_Received)
	{
		if (received.first == "ChildSignal")
			signals.push_back(received);
	}
	const std::vector<std::pair<std::string, HPanel>> expected{{"ChildSignal", child.GetPanelHandle()}};
	// The test registered no signal target, so joining the dialog is what made it one. Exactly one
	// copy must arrive, with the child as its sender.
	EXPECT_EQ(signals, expected);
}

TEST_F(EditablePanelTest, AChildThatOutlivesItsDialogLeavesTheGoneBuildGroupAlone)
{
	auto *pDialog = new qgui::EditablePanel(nullptr, "shortlived");
	pDialog->SetParentHandle(m_pHolder->GetPanelHandle());
	qgui::Panel survivor(pDialog, "survivor");
	// The survivor lives on the stack, so its parent must not delete it when the dialog goes.
	survivor.SetAutoDelete(false);
	pDialog->ActivateBuildMode();
	pDialog->GetBuildGroup()->SetEnabled(false);
	delete pDialog;

	EXPECT_FALSE(survivor.IsBuildModeActive());
	// The calls from here to PaintTree drive the survivor through reparenting, mouse input and
	// painting while the group it once belonged to no longer exists.
	survivor.SetParentHandle(m_pHolder->GetPanelHandle());
	survivor.SetBounds(0, 0, 20, 20);
	survivor.HandleMousePressed(MOUSE_LEFT);
	survivor.PaintTree(true, true);
	// A group set afterwards is the one it reaches.
	qgui::EditablePanel other(nullptr, "other");
	survivor.SetBuildGroup(other.GetBuildGroup());
	other.ActivateBuildMode();
	EXPECT_TRUE(survivor.IsBuildModeActive());
	other.GetBuildGroup()->SetEnabled(false);
	// The other dialog is declared last and destroyed first, so the survivor lets go of its group
	// while that group still exists.
	survivor.SetBuildGroup(nullptr);
}

TEST_F(EditablePanelTest, ResizingKeepsChildrenWhoseBoundsWouldLeaveTheRangeOfInt)
{
	constexpr int nMax = std::numeric_limits<int>::max();
	constexpr int nMin = std::numeric_limits<int>::min();
	m_pDialog->SetSize(100, 100);
	qgui::Panel child(m_pDialog.get(), "child");
	// The dialog shrinks by 100 each way, which would put x at INT_MIN + 10 - 100, or INT_MIN -
	// 90.
	child.SetBounds(nMin + 10, nMin + 10, nMax, nMax);
	child.SetPinCorner(qgui::PIN_BOTTOMRIGHT);
	child.SetAutoResize(qgui::AUTORESIZE_DOWNANDRIGHT);
	// Shrinking moves it left of INT_MIN and grows it past INT_MAX: it stays.
	m_pDialog->SetSize(0, 0);
	int x, y, w, h;
	child.GetBounds(x, y, w, h);
	EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({nMin + 10, nMin + 10, nMax, nMax}));
	// Growing to INT_MAX still follows where the result fits.
	child.SetBounds(-10, -10, 10, 10);
	child.SetAutoResize(qgui::AUTORESIZE_NO);
	// The dialog is 0 by 0 here and the child's right edge is -10 + 10 = 0, so it does not stick
	// out. Moved by INT_MAX, it starts at INT_MAX - 10 and its edge lands exactly on INT_MAX.
	m_pDialog->SetSize(nMax, nMax);
	child.GetBounds(x, y, w, h);
	EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({nMax - 10, nMax - 10, 10, 10}));
}
TEST_F(EditablePanelTest, TheKeyFocusIsTheGroupsFocusDescendingIntoNestedDialogs)
{
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), 0u);
	qgui::Panel plain(m_pDialog.get(), "plain");
	qgui::EditablePanel inner(m_pDialog.get(), "inner");
	qgui::Panel innerChild(&inner, "innerchild");

	m_pDialog->GetFocusNavGroup().SetCurrentFocus(plain.GetPanelHandle(), 0);
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), plain.GetPanelHandle());
	// A nested dialog without a focus of its own answers itself.
	m_pDialog->GetFocusNavGroup().SetCurrentFocus(inner.GetPanelHandle(), 0);
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), inner.GetPanelHandle());
	inner.GetFocusNavGroup().SetCurrentFocus(innerChild.GetPanelHandle(), 0);
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), innerChild.GetPanelHandle());

	m_pDialog->GetFocusNavGroup().SetCurrentFocus(m_pDialog->GetPanelHandle(), 0);
	// A group whose focus is the dialog itself answers no focus, where descending into it would
	// only lead back to the same question.
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), 0u);
	GuiPanels().SetPopup(plain.GetPanelHandle(), true);
	m_pDialog->GetFocusNavGroup().SetCurrentFocus(plain.GetPanelHandle(), 0);
	// The same panel was a valid answer above; being a popup is what rules it out now.
	EXPECT_EQ(m_pDialog->GetCurrentKeyFocus(), 0u);
}

TEST_F(EditablePanelTest, LoadedControlsReceiveTheDialogVariablesSetBefore)
{
	GuiLocalize().AddString("EditableTest_Count", L"%count% items", "editabletest");
	WriteGameFile("resource/ui/editabletest.res", R"("resource/ui/editabletest.res"
{
	"count"
	{
		"ControlName"	"label"
		"fieldName"	"count"
		"wide"		"120"
		"tall"		"20"
		"labelText"	"#EditableTest_Count"
	}
})");
	// Set before any control exists, so the label can get the value only as part of being loaded.
	m_pDialog->SetDialogVariableInt("count", 3);
	m_pDialog->LoadControlSettings("resource/ui/editabletest.res");
	qgui::Panel *pCount = m_pDialog->FindChildByName("count");
	ASSERT_NE(pCount, nullptr);
	EXPECT_STREQ(pCount->GetClassName(), "Label");
	// No frame is run: the variables have reached the label by the time loading returns.
	EXPECT_STREQ(m_pDialog->GetControlStringStatic("count"), "3 items");
	m_pDialog->SetDialogVariable("count", "many");
	// The text is built anew from the localized pattern, whose placeholder is still there after
	// the first replacement.
	EXPECT_STREQ(m_pDialog->GetControlStringStatic("count"), "many items");
}
} // namespace editablepaneltest

namespace editablepaneltest
{
TEST_F(EditablePanelTest, ADefaultButtonGoneBeforeItsMessageArrivesIsNotTaken)
{
	auto *pButton = new qgui::Button(m_pDialog.get(), "gone", "Gone");
	RunFrame();
	// This only posts a message to the dialog; the group's default button does not change until a
	// frame delivers it.
	pButton->SetAsDefaultButton(1);
	// The button goes while its "DefaultButtonSet" still waits in the queue.
	delete pButton;
	RunFrame();
	EXPECT_EQ(m_pDialog->GetFocusNavGroup().GetDefaultButton(), 0u);
	// The pointer is dangling here and serves only as a value to look up; nothing may be read
	// through it.
	EXPECT_FALSE(qgui::IsLivePanel(pButton));
	EXPECT_TRUE(qgui::IsLivePanel(m_pDialog.get()));
}
} // namespace editablepaneltest

namespace editablepaneltest
{
TEST_F(EditablePanelTest, EnterOnTheFocusedDefaultButtonSendsItsCommandOnce)
{
	auto *pButton = new qgui::Button(m_pDialog.get(), "ok", "OK");
	pButton->SetCommand("ok");
	// The holder becomes a target of the button's signal because it can count the commands.
	pButton->AddActionSignalTargetHandle(m_pHolder->GetPanelHandle());
	pButton->SetAsDefaultButton(1);
	RunFrame();
	ASSERT_EQ(m_pDialog->GetFocusNavGroup().GetCurrentDefaultButton(), pButton->GetPanelHandle());
	// Enter could now fire the button by two routes: the button handles the key as the focused
	// control, and the dialog presses its current default button. Together they must send one
	// command.
	SetKeyFocus(pButton->GetPanelHandle());
	// The three calls follow a real keystroke in order: pressed, typed, released.
	GuiInput().InternalKeyCodePressed(KEY_ENTER);
	GuiInput().InternalKeyCodeTyped(KEY_ENTER);
	GuiInput().InternalKeyCodeReleased(KEY_ENTER);
	RunFrame();
	EXPECT_EQ(m_pHolder->MessagesNamed("Command").size(), 1u);
	// The key focus is taken off the button before the button is deleted.
	SetKeyFocus(0);
	delete pButton;
}
} // namespace editablepaneltest
