// The layout editor's dialog on a real build group: the rows it makes from a
// control's description, applying them (and refusing a name already taken),
// Enter in a row, copy and paste, undo, new controls, the file list, the
// dialog-variables menu, saving the resource file, and leaving build mode.
#include "qgui2/controls/buildmodedialog.h"

#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/machine.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menubutton.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/messagebox.h"
#include "qgui2/controls/panellistpanel.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/textentry.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace buildmodedialogtest
{
// Two labels the editor works on.
const char *const EDITED_RES = R"("resource/edited.res"
{
	"First"
	{
		"ControlName"	"Label"
		"fieldName"	"First"
		"xpos"		"10"
		"ypos"		"12"
		"wide"		"80"
		"tall"		"20"
		"autoResize"	"1"
		"labelText"	"one"
		"textAlignment"	"east"
	}
	"Second"
	{
		"ControlName"	"Label"
		"fieldName"	"Second"
		"xpos"		"10"
		"ypos"		"40"
		"wide"		"80"
		"tall"		"20"
		"labelText"	"two"
	}
}
)";

// A control with a localized field, which the editor edits through a "..." button.
class CCaptionedPanel : public qgui::Panel
{
public:
	// Its description names just two fields and leaves out the base panel's, so the editor is
	// expected to make exactly two rows for it: fieldName as a text entry and caption as a button.
	CCaptionedPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}
	const char *GetDescription() override { return "string fieldName, localize caption"; }
	void GetSettings(KeyValues *pOutResourceData) override
	{
		qgui::Panel::GetSettings(pOutResourceData);
		// Added after the base class has filled in its own settings. The button in the caption row
		// is expected to show this value, "hello".
		pOutResourceData->SetString("caption", "hello");
	}
};

// A control with a text field its settings keep whole.
class CNotedPanel : public qgui::Panel
{
public:
	// The note makes a round trip through the settings: GetSettings writes m_strNote and
	// ApplySettings reads it back. A cut anywhere on the way through row, apply or file would
	// therefore show up in m_strNote. Settings without a note reset it to an empty string.
	CNotedPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}
	const char *GetDescription() override { return "string fieldName, string note"; }
	void GetSettings(KeyValues *pOutResourceData) override
	{
		qgui::Panel::GetSettings(pOutResourceData);
		pOutResourceData->SetString("note", m_strNote.c_str());
	}
	void ApplySettings(KeyValues *pInResourceData) override
	{
		qgui::Panel::ApplySettings(pInResourceData);
		m_strNote = pInResourceData->GetString("note", "");
	}

	// Public so that a test can set the text directly before build mode starts and compare it
	// after a save.
	std::string m_strNote;
};

// The kinds of editor a row can hold, as KindOf tells them apart. The expected rows are written in
// these terms, so a test need not name widget classes.
enum EditorKind_t
{
	EDITOR_ENTRY,
	EDITOR_CHOICES,
	EDITOR_BUTTON,
};

// One row as the dialog shows it: the label's text and its editor.
struct ShownRow_t
{
	std::string m_strField;
	// Borrowed from the dialog's list and not owned. Collect the rows again after anything that
	// may rebuild them, such as a new selection or an apply.
	qgui::Panel *m_pEditor = nullptr;
};

std::string NarrowText(qgui::Label &label)
{
	// Sized for the longest label read here, the help text of 1011 characters plus its terminator.
	char szText[2048];
	label.GetText(szText, sizeof(szText));
	return szText;
}

std::string NarrowText(qgui::TextEntry &entry)
{
	// Holds the 300-character note of the long-text test with room to spare. A smaller buffer
	// would cut the text here and make the dialog look at fault.
	char szText[512];
	entry.GetText(szText, sizeof(szText));
	return szText;
}

EditorKind_t KindOf(qgui::Panel *pEditor)
{
	// Compares the exact class, because a combo box is a text entry too: a dynamic_cast to
	// TextEntry would accept both and the choice rows would pass as plain entries. An editor of
	// some other class fails the expectation below and is then reported as an entry.
	if (typeid(*pEditor) == typeid(qgui::ComboBox))
		return EDITOR_CHOICES;
	if (typeid(*pEditor) == typeid(qgui::Button))
		return EDITOR_BUTTON;
	EXPECT_EQ(typeid(*pEditor), typeid(qgui::TextEntry));
	return EDITOR_ENTRY;
}

// Each test gets a fresh panel loaded from EDITED_RES with its own build group. Input goes
// straight to the group or the dialog, and Settle then lets the posted messages take effect before
// results are checked.
class CBuildModeDialogTest : public qguitest::CSettledInputTest
{
protected:
	void SetUp() override
	{
		CSettledInputTest::SetUp();
		// The file has to exist before LoadControlSettings below reads it. That load creates the
		// two labels and also registers the file with the panel, which the file-list test counts
		// on.
		WriteGameFile("resource/edited.res", EDITED_RES);
		m_pContext = std::make_unique<qgui::EditablePanel>(nullptr, "Dialog");
		m_pContext->SetParentHandle(Root());
		// The origin (20, 10) matters to the paste test, which turns a screen position into the
		// panel's own coordinates.
		m_pContext->SetBounds(20, 10, 400, 300);
		m_pContext->LoadControlSettings("resource/edited.res");
	}
	void TearDown() override
	{
		// PopupsOfType answers a separate list, so closing a box can change the root's children
		// without upsetting this loop. The boxes are closed and settled while the panel and its
		// group still exist.
		for (qgui::MessageBox *pBox : PopupsOfType<qgui::MessageBox>())
			pBox->OnCommand("Close");
		Settle();
		m_pContext.reset();
		m_pStandInLabel.reset();
		// Settles once more after the panels are gone, so that what their destruction leaves
		// queued is handled before the base fixture takes its services down.
		Settle();
		CSettledInputTest::TearDown();
	}

	// The group belongs to the panel, so this reference is good only while m_pContext lives.
	qgui::BuildGroup &Group() { return *m_pContext->GetBuildGroup(); }
	// Build mode on, through the group's request to its panel; answers the dialog.
	qgui::BuildModeDialog *StartBuildMode()
	{
		Group().SetEnabled(true);
		// Enabling the group does not hand back a dialog. After settling, the dialog is looked up
		// among the popups.
		Settle();
		const std::vector<qgui::BuildModeDialog *> dialogs = PopupsOfType<qgui::BuildModeDialog>();
		// An EXPECT, since the fatal ASSERT forms cannot be used in a function that returns a
		// value. Callers therefore check the answer for null themselves.
		EXPECT_EQ(dialogs.size(), 1u);
		return dialogs.empty() ? nullptr : dialogs.front();
	}
	// The panels of that class among the root's children (where popups go).
	template <typename T> std::vector<T *> PopupsOfType()
	{
		std::vector<T *> found;
		for (int i = 0; i < GuiPanels().GetChildCount(Root()); ++i)
		{
			qgui::Panel *pPanel = qgui::ipanel()->GetPanel(GuiPanels().GetChild(Root(), i), "CLIENT");
			// A null panel or one of another class gives null here and is skipped. Classes derived
			// from T are found as well.
			if (auto *pOfType = dynamic_cast<T *>(pPanel))
				found.push_back(pOfType);
		}
		return found;
	}
	// A left press and release on the control, as the group gets them in build mode.
	void Select(qgui::Panel *pControl)
	{
		// Besides selecting the control, the press stores the state that undo goes back to, so a
		// test that calls Select has one undo step ready.
		Group().MousePressed(MOUSE_LEFT, pControl);
		Group().MouseReleased(MOUSE_LEFT, pControl);
		Settle();
	}
	// A key typed over the control in build mode, with the control key held when asked.
	void TypeOver(qgui::Panel *pControl, KeyCode_t code, bool bControl = false)
	{
		// The key event itself carries no modifiers. The control key is held down in the input
		// service while the group handles the key, and released again so that it does not leak
		// into later input.
		if (bControl)
			GuiInput().InternalKeyCodePressed(KEY_LEFT_CONTROL);
		Group().KeyCodeTyped(code, pControl);
		if (bControl)
			GuiInput().InternalKeyCodeReleased(KEY_LEFT_CONTROL);
		Settle();
	}
	static std::vector<ShownRow_t> RowsOf(qgui::BuildModeDialog &dialog)
	{
		std::vector<ShownRow_t> rows;
		auto *pList = dynamic_cast<qgui::PanelListPanel *>(dialog.FindChildByName("BuildModeControls"));
		EXPECT_NE(pList, nullptr);
		// An empty list has no item 0 from which to reach the holder panel, so no rows are
		// answered. This is the expected result when nothing is selected.
		if (!pList || !pList->GetItemPanelAt(0))
			return rows;
		// The list holds each row as its label followed by its editor.
		qgui::Panel *pHolder = pList->GetItemPanelAt(0)->GetParent();
		// Walks the children in pairs: 36 children give 18 rows, with i running from 0 to 34. The
		// bound i + 1 keeps the editor's index in range if a label were left without one. The row
		// count is then checked against the list's own item count.
		for (int i = 0; i + 1 < pHolder->GetChildCount(); i += 2)
		{
			auto *pLabel = dynamic_cast<qgui::Label *>(pHolder->GetChild(i));
			EXPECT_NE(pLabel, nullptr);
			if (pLabel)
				rows.push_back({NarrowText(*pLabel), pHolder->GetChild(i + 1)});
		}
		EXPECT_EQ(static_cast<int>(rows.size()), pList->GetItemCount());
		return rows;
	}
	// Combo boxes come back too, being text entries. The answer is null for a missing row, which
	// also fails the test, and for a row edited through a button. Tests call this again after an
	// apply instead of keeping the pointer.
	static qgui::TextEntry *RowEditor(qgui::BuildModeDialog &dialog, const std::string &field)
	{
		for (const ShownRow_t &row : RowsOf(dialog))
		{
			if (row.m_strField == field)
				return dynamic_cast<qgui::TextEntry *>(row.m_pEditor);
		}
		ADD_FAILURE() << "no row " << field;
		return nullptr;
	}
	static qgui::Panel &Child(qgui::BuildModeDialog &dialog, const char *pszName)
	{
		qgui::Panel *pChild = dialog.FindChildByName(pszName);
		EXPECT_NE(pChild, nullptr) << pszName;
		// A missing child has already failed the expectation above. The dialog stands in for it so
		// that the returned reference is valid and the test can run on.
		return pChild ? *pChild : dialog;
	}
	// The unnamed list of classes a new control can have.
	static qgui::ComboBox *AddControlCombo(qgui::BuildModeDialog &dialog)
	{
		for (int i = 0; i < dialog.GetChildCount(); ++i)
		{
			auto *pCombo = dynamic_cast<qgui::ComboBox *>(dialog.GetChild(i));
			// The file list is a combo box among the dialog's children as well, but it has a name.
			// The empty name is what tells the new-control list apart.
			if (pCombo && !pCombo->GetName()[0])
				return pCombo;
		}
		ADD_FAILURE() << "no new-control list";
		return nullptr;
	}
	// The group's label of that name; a missing one fails the test and answers a stand-in.
	qgui::Label &LabelNamed(const char *pszName)
	{
		auto *pLabel = dynamic_cast<qgui::Label *>(Group().FindControlByName(pszName));
		EXPECT_NE(pLabel, nullptr) << pszName;
		if (pLabel)
			return *pLabel;
		// Made on first need and kept by the fixture, so the returned reference outlives the call.
		// It has no parent and so never joins the group under test.
		if (!m_pStandInLabel)
			m_pStandInLabel = std::make_unique<qgui::Label>(nullptr, "standIn", "");
		return *m_pStandInLabel;
	}
	// The group's live controls, each once (a control may be registered more than once).
	std::set<qgui::Panel *> ControlsOfTheGroup()
	{
		// A set, so that comparing sizes before and after an action counts distinct panels and not
		// registrations. References whose panel is gone answer null and are left out.
		std::set<qgui::Panel *> controls;
		for (const qgui::SafePanelRef &control : *Group().GetControls())
		{
			if (control.Get())
				controls.insert(control.Get());
		}
		return controls;
	}
	std::wstring ClipboardText()
	{
		wchar_t wszText[128] = {};
		// The size is passed in bytes, not characters. The buffer starts zeroed, so an empty
		// clipboard reads as an empty string.
		GuiMachine().GetClipboardText(0, wszText, sizeof(wszText));
		return wszText;
	}

	std::unique_ptr<qgui::EditablePanel> m_pContext;
	// Empty unless LabelNamed failed to find a label.
	std::unique_ptr<qgui::Label> m_pStandInLabel;
};

TEST_F(CBuildModeDialogTest, TheGroupsRequestMakesTheEditorTitledAndSized)
{
	KeyValues *pRequest = new KeyValues("BuildDialog");
	pRequest->SetPointer("BuildGroupPtr", &Group());
	// Drops the surface calls recorded so far, so the titles read below come from making this
	// dialog.
	m_Surface.Forget();
	ASSERT_TRUE(m_pContext->RequestInfo(pRequest));
	// The panel's answer comes back inside the request, so it must be read before the request is
	// destroyed. Nothing else in the test deletes the dialog, hence the unique_ptr.
	std::unique_ptr<qgui::Panel> pDialog(static_cast<qgui::Panel *>(pRequest->GetPointer("PanelPtr")));
	pRequest->Destroy();
	ASSERT_NE(dynamic_cast<qgui::BuildModeDialog *>(pDialog.get()), nullptr);
	EXPECT_STREQ(pDialog->GetClassName(), "BuildModeDialog");
	EXPECT_EQ(pDialog->GetWide(), 300);
	EXPECT_EQ(pDialog->GetTall(), 400);
	const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
	ASSERT_FALSE(titles.empty());
	EXPECT_EQ(titles.back().m_Text, L"QGUI Build Mode Editor");
}

TEST_F(CBuildModeDialogTest, ASelectedControlGetsARowPerDescribedFieldWithTheEditorOfItsType)
{
	new CCaptionedPanel(m_pContext.get(), "Captioned");
	struct RowsCase_t
	{
		const char *m_pszControl;
		std::vector<std::pair<std::string, EditorKind_t>> m_Rows;
		const char *m_pszStatus;
	};
	const RowsCase_t cases[] = {
		{"First",
		 {{"fieldName", EDITOR_ENTRY},		{"xpos", EDITOR_ENTRY},		   {"ypos", EDITOR_ENTRY},
		  {"wide", EDITOR_ENTRY},			{"tall", EDITOR_ENTRY},		   {"visible", EDITOR_ENTRY},
		  {"enabled", EDITOR_ENTRY},		{"tabPosition", EDITOR_ENTRY}, {"pinCorner", EDITOR_CHOICES},
		  {"autoResize", EDITOR_CHOICES},	{"tooltiptext", EDITOR_ENTRY}, {"labelText", EDITOR_ENTRY},
		  {"associate", EDITOR_ENTRY},		{"textAlignment", EDITOR_CHOICES}, {"wrap", EDITOR_ENTRY},
		  {"dulltext", EDITOR_ENTRY},		{"brighttext", EDITOR_ENTRY},  {"font", EDITOR_ENTRY}},
		 "Label: 'First'"},
		{"Captioned", {{"fieldName", EDITOR_ENTRY}, {"caption", EDITOR_BUTTON}}, "Panel: 'Captioned'"},
	};
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto &status = dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"));
	for (const RowsCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszControl);
		Select(Group().FindControlByName(c.m_pszControl));
		const std::vector<ShownRow_t> rows = RowsOf(*pDialog);
		// Fatal, because the loop below indexes both lists with the same i.
		ASSERT_EQ(rows.size(), c.m_Rows.size());
		for (std::size_t i = 0; i < rows.size(); ++i)
		{
			EXPECT_EQ(rows[i].m_strField, c.m_Rows[i].first) << i;
			EXPECT_EQ(KindOf(rows[i].m_pEditor), c.m_Rows[i].second) << c.m_Rows[i].first;
		}
		EXPECT_EQ(NarrowText(status), c.m_pszStatus);
		EXPECT_EQ(status.GetTextColorState(), 0);
	}

	// The rows show the control's values: texts, choices by number, the localized field on its button.
	Select(&LabelNamed("First"));
	// The resource file gives autoResize as "1", shown as "1 - resize right". It says nothing
	// about pinCorner, which shows its default as "0 - top-left". Alignment is a choice row too,
	// but shows the bare word.
	const std::pair<const char *, const char *> values[] = {
		{"fieldName", "First"}, {"xpos", "10"}, {"labelText", "one"}, {"textAlignment", "east"},
		{"autoResize", "1 - resize right"}, {"pinCorner", "0 - top-left"}};
	for (const auto &[pszField, pszValue] : values)
	{
		if (qgui::TextEntry *pEditor = RowEditor(*pDialog, pszField))
		{
			EXPECT_EQ(NarrowText(*pEditor), pszValue) << pszField;
		}
	}
	Select(Group().FindControlByName("Captioned"));
	const std::vector<ShownRow_t> rows = RowsOf(*pDialog);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(NarrowText(static_cast<qgui::Button &>(*rows[1].m_pEditor)), "hello");

	// Nothing selected: no rows, the dull prompt.
	pDialog->SetActiveControl(nullptr);
	EXPECT_TRUE(RowsOf(*pDialog).empty());
	EXPECT_EQ(NarrowText(status), "[nothing currently selected]");
	EXPECT_EQ(status.GetTextColorState(), 1);
}

TEST_F(CBuildModeDialogTest, ApplyingTheRowsChangesTheControl)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(&LabelNamed("First"));
	RowEditor(*pDialog, "labelText")->SetText("changed");
	RowEditor(*pDialog, "wide")->SetText("120");
	// Turned off by hand, so that finding it enabled below proves that applying turned it on.
	// Other tests here use the same step before the action they examine.
	Child(*pDialog, "SaveButton").SetEnabled(false);

	pDialog->OnCommand("Apply");

	EXPECT_EQ(NarrowText(LabelNamed("First")), "changed");
	EXPECT_EQ(LabelNamed("First").GetWide(), 120);
	EXPECT_FALSE(Child(*pDialog, "ApplyButton").IsEnabled());
	EXPECT_TRUE(Child(*pDialog, "SaveButton").IsEnabled());
}

TEST_F(CBuildModeDialogTest, RenamingToTheNameOfAnotherControlIsRefusedWithAMessage)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(&LabelNamed("First"));
	// Differs from the other label's name "Second" in case only, so this also shows that names are
	// compared without regard to case. The text is edited along with it to show that a refusal
	// holds back the valid rows too.
	RowEditor(*pDialog, "fieldName")->SetText("second");
	RowEditor(*pDialog, "labelText")->SetText("changed");
	m_Surface.Forget();

	pDialog->OnCommand("Apply");
	Settle();

	const std::vector<qgui::MessageBox *> boxes = PopupsOfType<qgui::MessageBox>();
	ASSERT_EQ(boxes.size(), 1u);
	EXPECT_EQ(GuiInput().GetAppModalSurface(), boxes.front()->GetPanelHandle());
	const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
	ASSERT_FALSE(titles.empty());
	EXPECT_EQ(titles.back().m_Text, L"Cannot Apply");
	bool bTextShown = false;
	for (int i = 0; i < boxes.front()->GetChildCount(); ++i)
	{
		auto *pLabel = dynamic_cast<qgui::Label *>(boxes.front()->GetChild(i));
		// The exact class is asked for because buttons are labels as well, and the box's button
		// would otherwise be read as a candidate for the message.
		bTextShown = bTextShown || (pLabel && typeid(*pLabel) == typeid(qgui::Label) &&
									NarrowText(*pLabel) == "Fieldname is not unique: second\nRename it and try again.");
	}
	EXPECT_TRUE(bTextShown);
	EXPECT_EQ(NarrowText(LabelNamed("First")), "one") << "nothing is applied";
	EXPECT_EQ(NarrowText(LabelNamed("Second")), "two");
	EXPECT_EQ(NarrowText(*RowEditor(*pDialog, "fieldName")), "First") << "the rows show the control again";
	EXPECT_EQ(NarrowText(*RowEditor(*pDialog, "labelText")), "one");
	EXPECT_FALSE(Child(*pDialog, "ApplyButton").IsEnabled());

	// Its own name is no clash.
	boxes.front()->OnCommand("Close");
	Settle();
	RowEditor(*pDialog, "labelText")->SetText("kept name");
	pDialog->OnCommand("Apply");
	Settle();
	EXPECT_TRUE(PopupsOfType<qgui::MessageBox>().empty());
	EXPECT_EQ(NarrowText(LabelNamed("First")), "kept name");
}

TEST_F(CBuildModeDialogTest, EnterInARowAppliesEveryRow)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(&LabelNamed("First"));
	// A different row from the one that gets the Enter key. Its new value reaching the control
	// shows that Enter applies all the rows and not just the focused one.
	RowEditor(*pDialog, "xpos")->SetText("33");
	qgui::TextEntry *pEntry = RowEditor(*pDialog, "labelText");
	pEntry->SetText("typed");
	SetKeyFocus(pEntry->GetPanelHandle());

	TypeCode(KEY_ENTER);

	EXPECT_EQ(NarrowText(LabelNamed("First")), "typed");
	int x, y;
	LabelNamed("First").GetPos(x, y);
	EXPECT_EQ(x, 33);
	// Takes the focus off the entry before the fixture deletes the panels.
	SetKeyFocus(0);
}

TEST_F(CBuildModeDialogTest, CopyAndPasteMakeAUniquelyNamedTwinAtThePointer)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	qgui::Label &first = LabelNamed("First");
	Select(&first);
	TypeOver(&first, KEY_C, true);
	const std::size_t nControlsBefore = ControlsOfTheGroup().size();
	// Moved between copy and paste, since the position at the time of pasting is what counts. With
	// the panel at (20, 10), the screen point (220, 150) becomes (200, 140) inside it.
	MoveTo(220, 150);

	TypeOver(&first, KEY_V, true);

	ASSERT_EQ(ControlsOfTheGroup().size(), nControlsBefore + 1);
	// New controls are added at the end of the group's list, so the last entry is the copy. Its
	// name is the class name with a number, while its text and width come from the label that was
	// copied.
	qgui::Panel *pCopy = Group().GetControls()->Tail().Get();
	ASSERT_NE(pCopy, nullptr);
	EXPECT_STREQ(pCopy->GetClassName(), "Label");
	EXPECT_STREQ(pCopy->GetName(), "Label1");
	EXPECT_EQ(NarrowText(static_cast<qgui::Label &>(*pCopy)), "one");
	EXPECT_EQ(pCopy->GetWide(), 80);
	int x, y;
	pCopy->GetPos(x, y);
	EXPECT_EQ(x, 200) << "the pointer in the dialog's coordinates";
	EXPECT_EQ(y, 140);
	EXPECT_STREQ(first.GetName(), "First");
	EXPECT_EQ(Group().GetActiveControl(), pCopy) << "the copy is selected";
}

TEST_F(CBuildModeDialogTest, UndoRestoresTheStateStoredWhenTheControlWasPressed)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	qgui::Label &first = LabelNamed("First");
	Select(&first);
	// Each arrow key moves the label by one, from 10 to 13. Undo must then give 10 and not 12,
	// because the state was stored at the press and not before each key.
	for (int i = 0; i < 3; ++i)
		TypeOver(&first, KEY_RIGHT);
	int x, y;
	first.GetPos(x, y);
	ASSERT_EQ(x, 13);
	EXPECT_EQ(NarrowText(*RowEditor(*pDialog, "xpos")), "13");
	Child(*pDialog, "SaveButton").SetEnabled(false);

	TypeOver(&first, KEY_Z, true);

	first.GetPos(x, y);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(NarrowText(*RowEditor(*pDialog, "xpos")), "10");
	EXPECT_TRUE(Child(*pDialog, "SaveButton").IsEnabled());

	// One step only: the stored state is used up.
	TypeOver(&first, KEY_RIGHT);
	// There has been no new press since the first undo, so nothing is stored and the move from 10
	// to 11 stays.
	TypeOver(&first, KEY_Z, true);
	first.GetPos(x, y);
	EXPECT_EQ(x, 11);
}

TEST_F(CBuildModeDialogTest, TheNewControlListMakesTheChosenClassAndNothingForNone)
{
	struct NewControlCase_t
	{
		int m_nRow;
		const char *m_pszClass;
	};
	// The numbers are rows of the list, whose row 0 is "None". That row is tried between two real
	// classes, so the last case also shows that the list still works after it.
	const NewControlCase_t cases[] = {{6, "Label"}, {0, nullptr}, {1, "Button"}};
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	qgui::ComboBox *pCombo = AddControlCombo(*pDialog);
	ASSERT_NE(pCombo, nullptr);
	EXPECT_EQ(NarrowText(*pCombo), "None");
	for (const NewControlCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_nRow);
		// Taken anew in each round, because the controls made by earlier rounds stay in the group.
		const std::size_t nBefore = ControlsOfTheGroup().size();
		Child(*pDialog, "SaveButton").SetEnabled(false);
		if (c.m_nRow == 0)
		{
			// "None" again, as if chosen: the list reports it.
			KeyValues *pMessage = new KeyValues("TextChanged");
			pMessage->SetPointer("panel", static_cast<qgui::Panel *>(pCombo));
			qgui::UiSystem().PostMessage(pDialog->GetPanelHandle(), pMessage, pCombo->GetPanelHandle());
		}
		else
		{
			pCombo->ActivateItemByRow(c.m_nRow);
		}
		Settle();
		if (!c.m_pszClass)
		{
			EXPECT_EQ(ControlsOfTheGroup().size(), nBefore);
			EXPECT_FALSE(Child(*pDialog, "SaveButton").IsEnabled()) << "no attempt to make one";
			continue;
		}
		ASSERT_EQ(ControlsOfTheGroup().size(), nBefore + 1);
		qgui::Panel *pMade = Group().GetControls()->Tail().Get();
		ASSERT_NE(pMade, nullptr);
		EXPECT_STREQ(pMade->GetClassName(), c.m_pszClass);
		EXPECT_EQ(Group().GetActiveControl(), pMade);
		EXPECT_TRUE(Child(*pDialog, "SaveButton").IsEnabled());
		EXPECT_EQ(NarrowText(*pCombo), "None") << "the list goes back to None";
		// The name is read from the new control instead of being spelled out, so the check does
		// not depend on how names are numbered.
		EXPECT_EQ(NarrowText(dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"))),
				  std::string(c.m_pszClass) + ": '" + pMade->GetName() + "'");
	}
}

TEST_F(CBuildModeDialogTest, TheFileListIsUsableOnlyWithTwoRegisteredFiles)
{
	struct FilesCase_t
	{
		std::vector<const char *> m_ExtraFiles;
		bool m_bEnabled;
	};
	// The fixture's dialog has registered its one loaded file.
	const FilesCase_t cases[] = {{{}, false}, {{"resource/edited.res"}, false}, {{"resource/other.res"}, true}};
	for (const FilesCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_ExtraFiles.size());
		for (const char *pszFile : c.m_ExtraFiles)
			m_pContext->RegisterControlSettingsFile(pszFile);
		qgui::BuildModeDialog *pDialog = StartBuildMode();
		ASSERT_NE(pDialog, nullptr);
		EXPECT_EQ(Child(*pDialog, "FileSelectionCombo").IsEnabled(), c.m_bEnabled);
		EXPECT_EQ(NarrowText(dynamic_cast<qgui::TextEntry &>(Child(*pDialog, "FileSelectionCombo"))),
				  "resource/edited.res");
		Group().SetEnabled(false);
		Settle();
	}
}

TEST_F(CBuildModeDialogTest, TheVariablesMenuPutsEachVariableOnTheClipboard)
{
	const std::string longName(40, 'v');
	// Set before build mode starts, because the menu is examined as it stands when the dialog
	// opens.
	m_pContext->SetDialogVariable("score", "10");
	m_pContext->SetDialogVariable(longName.c_str(), "x");
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto *pVars = dynamic_cast<qgui::MenuButton *>(&Child(*pDialog, "VarsButton"));
	ASSERT_NE(pVars, nullptr);
	EXPECT_TRUE(pVars->IsEnabled());
	qgui::Menu *pMenu = pVars->GetMenu();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_STREQ(pMenu->GetName(), "VarsMenu");
	ASSERT_EQ(pMenu->GetItemCount(), 2);

	const std::pair<std::string, std::wstring> expected[] = {
		{"score", L"%score%"},
		// 31 characters: the closing sign does not fit.
		{longName, L"%" + std::wstring(30, L'v')},
	};
	for (int row = 0; row < 2; ++row)
	{
		SCOPED_TRACE(row);
		// Menu items are looked up by ID, not by row, so the row is translated first.
		qgui::MenuItem *pItem = pMenu->GetMenuItem(pMenu->GetMenuID(row));
		ASSERT_NE(pItem, nullptr);
		EXPECT_EQ(NarrowText(*pItem), expected[row].first);
		pMenu->ActivateItemByRow(row);
		Settle();
		EXPECT_EQ(ClipboardText(), expected[row].second);
	}
}

TEST_F(CBuildModeDialogTest, WithoutDialogVariablesTheVariablesButtonIsDisabled)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto *pVars = dynamic_cast<qgui::MenuButton *>(&Child(*pDialog, "VarsButton"));
	ASSERT_NE(pVars, nullptr);
	EXPECT_FALSE(pVars->IsEnabled());
	// There is no menu at all, not an empty one, so code using the button must allow for null.
	EXPECT_EQ(pVars->GetMenu(), nullptr);
}

TEST_F(CBuildModeDialogTest, SaveWritesTheAppliedRowsToTheResourceFile)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(&LabelNamed("First"));
	RowEditor(*pDialog, "labelText")->SetText("changed");
	RowEditor(*pDialog, "ypos")->SetText("50");

	// No Apply comes first: saving has to apply the edited rows itself. It does so within the
	// call, so the file can be read without settling.
	pDialog->OnCommand("Save");

	EXPECT_FALSE(Child(*pDialog, "SaveButton").IsEnabled());
	KeyValues *pWritten = new KeyValues("written");
	// Read back through the file system into a fresh tree, so the checks see what was written and
	// not the group's own data.
	ASSERT_TRUE(pWritten->LoadFromFile(m_Files.Get(), "resource/edited.res"));
	KeyValues *pFirst = pWritten->FindKey("First");
	ASSERT_NE(pFirst, nullptr);
	EXPECT_STREQ(pFirst->GetString("labelText"), "changed");
	EXPECT_EQ(pFirst->GetInt("ypos"), 50);
	KeyValues *pSecond = pWritten->FindKey("Second");
	ASSERT_NE(pSecond, nullptr);
	EXPECT_STREQ(pSecond->GetString("labelText"), "two");
	// The dialog's own settings must not end up among the controls of the edited file.
	EXPECT_EQ(pWritten->FindKey("BuildDialog"), nullptr);
	pWritten->Destroy();
}

TEST_F(CBuildModeDialogTest, ExitAndEveryCloseLeaveBuildModeAndDeleteTheDialog)
{
	struct LeaveCase_t
	{
		const char *m_pszHow;
		std::function<void(qgui::BuildModeDialog &)> m_fnLeave;
	};
	const LeaveCase_t cases[] = {
		{"the Exit command", [](qgui::BuildModeDialog &dialog) { dialog.OnCommand("Exit"); }},
		{"the frame's Close command", [](qgui::BuildModeDialog &dialog) { dialog.OnCommand("Close"); }},
		{"the close button", [](qgui::BuildModeDialog &dialog) { dialog.OnCloseFrameButtonPressed(); }},
		{"a posted Close",
		 [](qgui::BuildModeDialog &dialog) {
			 // Unlike the other cases, which call the dialog directly, this one takes effect only
			 // once the queue is settled.
			 qgui::UiSystem().PostMessage(dialog.GetPanelHandle(), new KeyValues("Close"), 0);
		 }},
	};
	for (const LeaveCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		qgui::BuildModeDialog *pDialog = StartBuildMode();
		ASSERT_NE(pDialog, nullptr);
		Group().ToggleRulers();
		ASSERT_TRUE(Group().AreRulersShown());
		// The plain pointer must not be used after the dialog is deleted. This reference turns
		// null instead, which is how the test sees the deletion.
		const qgui::SafePanelRef dialog(pDialog);

		c.m_fnLeave(*pDialog);
		Settle();

		EXPECT_FALSE(Group().IsEnabled());
		EXPECT_EQ(dialog.Get(), nullptr);
		EXPECT_TRUE(PopupsOfType<qgui::BuildModeDialog>().empty());
		// The loop does not require each way of leaving to hide the rulers. They are put away here
		// if still shown, because the next case calls ToggleRulers expecting to switch them on.
		if (Group().AreRulersShown())
			Group().ToggleRulers();
	}

	// Exit puts the rulers away as well.
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Group().ToggleRulers();
	pDialog->OnCommand("Exit");
	Settle();
	EXPECT_FALSE(Group().AreRulersShown());
}
TEST_F(CBuildModeDialogTest, DeleteRemovesTheSelectedDeletableControlAndShowsTheDialogAgain)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto &status = dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"));
	// With nothing pressed yet, the edited panel itself is the active control. It cannot be
	// deleted, and it becomes active again once the selected label is gone.
	EXPECT_EQ(NarrowText(status), "EditablePanel: 'Dialog'");
	EXPECT_FALSE(Child(*pDialog, "DeletePanelButton").IsEnabled()) << "the dialog itself stays";
	Select(&LabelNamed("Second"));
	EXPECT_TRUE(Child(*pDialog, "DeletePanelButton").IsEnabled());
	const qgui::SafePanelRef second(&LabelNamed("Second"));
	Child(*pDialog, "SaveButton").SetEnabled(false);

	pDialog->OnCommand("DeletePanel");
	Settle();

	EXPECT_EQ(second.Get(), nullptr);
	EXPECT_EQ(Group().FindControlByName("Second"), nullptr);
	EXPECT_NE(Group().FindControlByName("First"), nullptr);
	EXPECT_EQ(NarrowText(status), "EditablePanel: 'Dialog'");
	EXPECT_TRUE(Child(*pDialog, "SaveButton").IsEnabled());
}

TEST_F(CBuildModeDialogTest, RevertingReloadsTheSavedFileUnderANewDialog)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(&LabelNamed("First"));
	RowEditor(*pDialog, "labelText")->SetText("changed");
	pDialog->OnCommand("Apply");
	// The change is now on the live label but has not been saved, so the file still says "one" and
	// a reload must bring that back.
	ASSERT_EQ(NarrowText(LabelNamed("First")), "changed");
	const qgui::SafePanelRef first(pDialog);

	pDialog->OnCommand("RevertToSaved");
	Settle();

	// Reverting replaces the dialog, so pDialog is not used after this point. The label is
	// likewise looked up by name again.
	EXPECT_EQ(first.Get(), nullptr);
	EXPECT_EQ(NarrowText(LabelNamed("First")), "one");
	EXPECT_TRUE(Group().IsEnabled());
	EXPECT_EQ(PopupsOfType<qgui::BuildModeDialog>().size(), 1u);
}

TEST_F(CBuildModeDialogTest, HelpShowsTheEditorsKeysInAModalBoxOverTheDialog)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	m_Surface.Forget();

	pDialog->OnCommand("ShowHelp");
	Settle();

	qgui::MessageBox *pHelp = nullptr;
	for (int i = 0; i < pDialog->GetChildCount() && !pHelp; ++i)
		pHelp = dynamic_cast<qgui::MessageBox *>(pDialog->GetChild(i));
	ASSERT_NE(pHelp, nullptr);
	EXPECT_EQ(GuiInput().GetAppModalSurface(), pHelp->GetPanelHandle());
	const std::vector<qguitest::SurfaceCall_t> titles = m_Surface.CallsNamed("Title");
	ASSERT_FALSE(titles.empty());
	EXPECT_EQ(titles.back().m_Text, L"Build Mode Help");
	std::string text;
	for (int i = 0; i < pHelp->GetChildCount(); ++i)
	{
		auto *pLabel = dynamic_cast<qgui::Label *>(pHelp->GetChild(i));
		if (pLabel && typeid(*pLabel) == typeid(qgui::Label))
			text = NarrowText(*pLabel);
	}
	// Searching backwards from position 0 can match only at the very start, which makes this a
	// test for the prefix.
	EXPECT_EQ(text.rfind("In the Build Mode Dialog Window:\nDelete button - deletes", 0), 0u) << text;
	EXPECT_NE(text.find("upper left corner.\n\nIn the Context Panel:\n"), std::string::npos) << text;
	EXPECT_EQ(text.size(), 1011u) << "nineteen lines joined by line breaks";
	const std::string last = "\n  Does nothing to multiple selections.";
	ASSERT_GE(text.size(), last.size());
	EXPECT_EQ(text.substr(text.size() - last.size()), last);
	// TearDown closes just the boxes directly under the root, so this one has to be closed here.
	pHelp->OnCommand("Close");
	Settle();
}

TEST_F(CBuildModeDialogTest, AControlDeletedBeforeItsPostedMessagesArriveIsNotTouched)
{
	struct PostedCase_t
	{
		const char *m_pszHow;
		const char *m_pszControl;
		// A gone control's pointer arrives as null: Right then shows nothing.
		const char *m_pszStatus;
		// Posts, in one frame, a deletion and then a message naming the control.
		std::function<void(qgui::BuildGroup &, qgui::Panel &)> m_fnPost;
	};
	// Each case uses up its control, so the two name different labels. Nothing settles between the
	// calls in a case: the later messages are queued while the control still exists and are
	// handled after its deletion.
	const PostedCase_t cases[] = {
		{"Delete then Right", "Second", "[nothing currently selected]",
		 [](qgui::BuildGroup &group, qgui::Panel &control) {
			 group.KeyCodeTyped(KEY_DELETE, &control);
			 group.KeyCodeTyped(KEY_RIGHT, &control);
		 }},
		{"Delete during a drag", "First", "EditablePanel: 'Dialog'",
		 [](qgui::BuildGroup &group, qgui::Panel &control) {
			 group.MousePressed(MOUSE_LEFT, &control);
			 group.KeyCodeTyped(KEY_DELETE, &control);
			 group.CursorMoved(0, 0, &control);
			 group.MouseReleased(MOUSE_LEFT, &control);
		 }},
	};
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto &status = dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"));
	for (const PostedCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		qgui::Panel *pControl = Group().FindControlByName(c.m_pszControl);
		ASSERT_NE(pControl, nullptr);
		Select(pControl);
		const qgui::SafePanelRef control(pControl);

		c.m_fnPost(Group(), *pControl);
		Settle();

		EXPECT_EQ(control.Get(), nullptr);
		EXPECT_EQ(Group().GetActiveControl(), m_pContext.get());
		EXPECT_EQ(NarrowText(status), c.m_pszStatus);
		// The first case leaves the dialog showing nothing. This points it back at the group's
		// active control so that the next case starts from a known state.
		pDialog->SetActiveControl(Group().GetActiveControl());
	}
}

TEST_F(CBuildModeDialogTest, MessagesNamingAPanelOutsideTheGroupAreNotActedOn)
{
	// As a panel made at the address of a control deleted after the post would be.
	qgui::Label stranger(nullptr, "Stranger", "x");
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto &status = dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"));
	Select(&LabelNamed("First"));
	struct StrangerCase_t
	{
		const char *m_pszMessage;
		const char *m_pszKey;
		const char *m_pszStatus;
	};
	const StrangerCase_t cases[] = {
		{"UpdateControlData", "panel", "Label: 'First'"},
		{"SetActiveControl", "PanelPtr", "Label: 'First'"},
	};
	for (const StrangerCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszMessage);
		KeyValues *pMessage = new KeyValues(c.m_pszMessage);
		// Converted to Panel first, because the message stores an untyped address and that address
		// should be the one of the Panel base. The message is handed over with the post and not
		// destroyed here.
		pMessage->SetPointer(c.m_pszKey, static_cast<qgui::Panel *>(&stranger));
		qgui::UiSystem().PostMessage(pDialog->GetPanelHandle(), pMessage, 0);
		Settle();
		EXPECT_EQ(NarrowText(status), c.m_pszStatus) << "the group's active control stays shown";
		EXPECT_NE(RowEditor(*pDialog, "labelText"), nullptr);
	}
}

TEST_F(CBuildModeDialogTest, ALongTextSurvivesTheRowsApplySaveAndTheClipboard)
{
	std::string strLong;
	for (int i = 0; i < 300; ++i)
		strLong += static_cast<char>('a' + i % 26);
	auto *pNoted = new CNotedPanel(m_pContext.get(), "Noted");
	pNoted->m_strNote = strLong;
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Select(pNoted);
	qgui::TextEntry *pRow = RowEditor(*pDialog, "note");
	ASSERT_NE(pRow, nullptr);
	EXPECT_EQ(NarrowText(*pRow), strLong);

	pDialog->OnCommand("Save");

	EXPECT_EQ(pNoted->m_strNote, strLong);
	KeyValues *pWritten = new KeyValues("written");
	ASSERT_TRUE(pWritten->LoadFromFile(m_Files.Get(), "resource/edited.res"));
	// Passing true makes the key if it is absent. A note that was not saved then reads as an empty
	// string and fails the comparison instead of dereferencing null.
	EXPECT_EQ(std::string(pWritten->FindKey("Noted", true)->GetString("note")), strLong);
	pWritten->Destroy();

	pDialog->SetClipboardText(strLong.c_str());
	// Larger than the 128 characters ClipboardText reads, which would cut this text short.
	wchar_t wszClipboard[1024] = {};
	GuiMachine().GetClipboardText(0, wszClipboard, sizeof(wszClipboard));
	EXPECT_EQ(std::wstring(wszClipboard), std::wstring(strLong.begin(), strLong.end()));
}

TEST_F(CBuildModeDialogTest, LeavingAndEnteringBuildModeInOneFrameLeavesAWorkingDialog)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	const qgui::SafePanelRef first(pDialog);

	Group().SetEnabled(false);
	// Called without settling in between, so whatever leaving has queued is handled after build
	// mode is on again. That cleanup must take away the old dialog and spare the new one.
	Group().SetEnabled(true);
	Settle();

	EXPECT_EQ(first.Get(), nullptr);
	EXPECT_TRUE(Group().IsEnabled());
	const std::vector<qgui::BuildModeDialog *> dialogs = PopupsOfType<qgui::BuildModeDialog>();
	ASSERT_EQ(dialogs.size(), 1u);
	EXPECT_TRUE(dialogs.front()->IsVisible());
	EXPECT_EQ(NarrowText(dynamic_cast<qgui::Label &>(Child(*dialogs.front(), "StatusLabel"))),
			  "EditablePanel: 'Dialog'");
}

TEST_F(CBuildModeDialogTest, TheFileListSwitchesOnlyToAnotherNamedFile)
{
	WriteGameFile("resource/other.res", R"("resource/other.res"
{
	"Third"	{ "ControlName" "Label" "fieldName" "Third" "labelText" "three" }
})");
	m_pContext->RegisterControlSettingsFile("resource/other.res");
	struct SwitchCase_t
	{
		const char *m_pszText;
		bool m_bSwitches;
	};
	// The last case switches: it comes last as the file's controls then are gone.
	const SwitchCase_t cases[] = {
		{"", false},
		{"[ no resource file associated with dialog ]", false},
		{"resource/edited.res", false},
		{"resource/other.res", true},
	};
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	auto &files = dynamic_cast<qgui::ComboBox &>(Child(*pDialog, "FileSelectionCombo"));
	for (const SwitchCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		Select(&LabelNamed("First"));
		const qgui::SafePanelRef first(&LabelNamed("First"));
		const bool bSwitches = c.m_bSwitches;

		files.SetText(c.m_pszText);
		// The message is posted by hand, as the list would report a change, so the dialog's
		// handler runs for each text, including those that lead to no switch.
		KeyValues *pMessage = new KeyValues("TextChanged");
		pMessage->SetPointer("panel", static_cast<qgui::Panel *>(&files));
		qgui::UiSystem().PostMessage(pDialog->GetPanelHandle(), pMessage, files.GetPanelHandle());
		Settle();

		EXPECT_STREQ(Group().GetResourceName(), bSwitches ? "resource/other.res" : "resource/edited.res");
		EXPECT_EQ(first.Get() == nullptr, bSwitches) << "the file's controls go only with a switch";
		EXPECT_EQ(Group().FindControlByName("Third") != nullptr, bSwitches);
		const char *pszStatus = bSwitches ? "EditablePanel: 'Dialog'" : "Label: 'First'";
		EXPECT_EQ(NarrowText(dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"))), pszStatus);
	}
}

TEST_F(CBuildModeDialogTest, LayoutPlacesTheRowsAboveTheTwoButtonRows)
{
	struct PlacedCase_t
	{
		const char *m_pszChild;
		int m_nX, m_nY, m_nWide, m_nTall;
	};
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	for (const auto &[nWide, nTall] : {std::pair{300, 400}, std::pair{360, 500}})
	{
		SCOPED_TRACE(nWide);
		pDialog->SetSize(nWide, nTall);
		// Twice: the first pass also gives the divider its height of 2.
		pDialog->PerformLayout();
		pDialog->PerformLayout();
		// Text height depends on the font, so it is taken from the laid-out label and the expected
		// positions are built on it: the status line is at 40 + h + 4 and the list at 40 + 2 * (h
		// + 4).
		const int h = Child(*pDialog, "StatusLabel").GetTall();
		const int nBottomY = nTall - 16 - 24;
		// Counted upwards from the lower row: a gap of 8, the divider of 2, another gap of 8 and
		// the buttons' height of 24. A height of 400 gives 360 for the lower row, 350 for the
		// divider and 318 for this row.
		const int nRowY = nBottomY - 8 - 2 - 8 - 24;
		// The button positions do not depend on the width: Save, Exit and Apply start at 76, 146
		// and 216, with gaps of 6. Apply and the new-control list both end at 280. Only the file
		// list, status line, control list and divider widen with the dialog. The control list
		// takes up the extra height, ending 96 above the bottom.
		const PlacedCase_t cases[] = {
			{"FileSelectionCombo", 16, 40, nWide - 32, h},
			{"StatusLabel", 16, h + 44, nWide - 32, h},
			{"BuildModeControls", 16, 2 * h + 48, nWide - 32, nTall - (2 * h + 48) - 96},
			{"ApplyButton", 72 + 64 + 116 + 28 - 64, nBottomY, 64, 24},
			{"ExitButton", 216 - 6 - 64, nBottomY, 64, 24},
			{"SaveButton", 146 - 6 - 64, nBottomY, 64, 24},
			{"Divider", 16, nBottomY - 8 - 2, nWide - 32, 2},
			{"VarsButton", 16, nRowY, 72, 24},
			{"DeletePanelButton", 72 + 22, nRowY, 64, 24},
			{nullptr, 72 + 64 + 28, nRowY, 116, 24},
		};
		for (const PlacedCase_t &c : cases)
		{
			SCOPED_TRACE(c.m_pszChild ? c.m_pszChild : "new-control list");
			qgui::Panel *pChild = c.m_pszChild ? &Child(*pDialog, c.m_pszChild) : AddControlCombo(*pDialog);
			ASSERT_NE(pChild, nullptr);
			int x, y, w, t;
			pChild->GetBounds(x, y, w, t);
			EXPECT_EQ(x, c.m_nX);
			EXPECT_EQ(y, c.m_nY);
			EXPECT_EQ(w, c.m_nWide);
			EXPECT_EQ(t, c.m_nTall);
		}
	}
}

TEST_F(CBuildModeDialogTest, UndoWithoutAStoredStateDoesNothing)
{
	qgui::BuildModeDialog *pDialog = StartBuildMode();
	ASSERT_NE(pDialog, nullptr);
	Child(*pDialog, "SaveButton").SetEnabled(false);
	int x, y;
	m_pContext->GetPos(x, y);

	// Called before any control has been pressed, so no state is stored. The disabled save button,
	// the panel's position and the status line together show that nothing was changed or marked as
	// changed.
	pDialog->DoUndo();
	Settle();

	EXPECT_FALSE(Child(*pDialog, "SaveButton").IsEnabled());
	int xAfter, yAfter;
	m_pContext->GetPos(xAfter, yAfter);
	EXPECT_EQ(xAfter, x);
	EXPECT_EQ(yAfter, y);
	EXPECT_EQ(NarrowText(dynamic_cast<qgui::Label &>(Child(*pDialog, "StatusLabel"))), "EditablePanel: 'Dialog'");
}
} // namespace buildmodedialogtest
