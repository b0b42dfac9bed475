// The build group of an editable panel: loading resource files into existing
// and new controls, writing them back, and the layout editor's selection,
// dragging, nudging, cursors, rulers and posts to its editor dialog.
#include "controlsfixture.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/safepanelref.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace buildgrouptest
{
// A resource file naming one control the code builds and one it does not.
const char *const TWO_CONTROLS_RES = R"("resource/twocontrols.res"
{
	"Existing"
	{
		"ControlName"	"Label"
		"fieldName"	"Existing"
		"xpos"		"10"
		"ypos"		"12"
		"wide"		"50"
		"tall"		"20"
	}
	"Created"
	{
		"ControlName"	"Label"
		"fieldName"	"Created"
		"xpos"		"30"
		"ypos"		"40"
		"wide"		"60"
		"tall"		"24"
	}
	"JustAValue"	"skipped"
	"Unknown"
	{
		"ControlName"	"NoSuchControl"
		"xpos"		"5"
	}
}
)";

// Holds a key down for as long as it lives.
class CHeldKey
{
public:
	// The press goes through the input service, so code that asks whether the key is down sees it
	// held until the end of the enclosing scope.
	explicit CHeldKey(KeyCode_t code) : m_Code(code) { GuiInput().InternalKeyCodePressed(code); }
	// Releasing in the destructor also covers an early return from a failed ASSERT, so the key
	// does not stay down for later steps or tests.
	~CHeldKey() { GuiInput().InternalKeyCodeReleased(m_Code); }
	// A copy would release the key a second time, and the first of the two releases would end the
	// hold too early.
	CHeldKey(const CHeldKey &) = delete;
	CHeldKey &operator=(const CHeldKey &) = delete;

private:
	KeyCode_t m_Code;
};

// An input context holding the root, active while it lives: the input service
// finds the panel under the cursor among the panels of the active context.
class CActiveInputContext
{
public:
	explicit CActiveInputContext(HPanel root) : m_hContext(GuiInput().CreateInputContext())
	{
		// The root joins the context before the context becomes active, so there is no moment when
		// the active context has no panels to search.
		GuiInput().AssociatePanelWithInputContext(m_hContext, root);
		GuiInput().ActivateInputContext(m_hContext);
	}
	~CActiveInputContext()
	{
		// The default context takes over first, so the one destroyed next is no longer the active
		// one.
		GuiInput().ActivateInputContext(DEFAULT_INPUT_CONTEXT);
		GuiInput().DestroyInputContext(m_hContext);
	}
	// The handle has one owner; a copy would destroy the same context twice.
	CActiveInputContext(const CActiveInputContext &) = delete;
	CActiveInputContext &operator=(const CActiveInputContext &) = delete;

private:
	HInputContext m_hContext;
};

// The editor dialog's stand-in: keeps the name of every message and command it gets.
class CEditorDialogRecorder : public qgui::Panel
{
public:
	// Built without a parent. The panel that answers the "BuildDialog" request sets the parent
	// handle afterwards.
	CEditorDialogRecorder() : qgui::Panel(nullptr, "BuildDialog") {}

	// Notes the name before handing the message on, so a message the base class does not know is
	// recorded as well. For "SetActiveControl" it also keeps the panel pointer carried in the
	// message.
	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		m_Received.push_back(pParams->GetName());
		if (!std::strcmp(pParams->GetName(), "SetActiveControl"))
			m_pLastActive = pParams->GetPointer("PanelPtr");
		qgui::Panel::OnMessage(pParams, from);
	}
	// The "command " prefix keeps commands apart from messages in the one list: closing shows up
	// as "command Close", which a message named "Close" would not match. The command is recorded
	// and not acted on, so the recorder does not close itself.
	void OnCommand(const char *pszCommand) override { m_Received.push_back(std::string("command ") + pszCommand); }

	// Counts exact, case-sensitive matches since the list was last cleared.
	int CountOf(const std::string &name) const
	{
		return static_cast<int>(std::count(m_Received.begin(), m_Received.end(), name));
	}

	// Messages and commands in order of arrival. Tests clear it between steps to look at one edit
	// alone.
	std::vector<std::string> m_Received;
	// Compared by address and not dereferenced here, so it may outlive the panel it names. Null
	// until the first "SetActiveControl" arrives.
	void *m_pLastActive = nullptr;
};

// An editable panel whose "BuildDialog" request makes a recording dialog.
class CDialogAnsweringPanel : public qgui::EditablePanel
{
public:
	explicit CDialogAnsweringPanel(HPanel parent) : qgui::EditablePanel(nullptr, "Dialog") { SetParentHandle(parent); }

	// Answers the group's request by handing over a new dialog through "PanelPtr"; true tells the
	// caller it was answered. Other requests go to the base class. Every "BuildDialog" request
	// makes another recorder, so a reopened editor is a different object from the one before.
	bool RequestInfo(KeyValues *pOutputData) override
	{
		if (!std::strcmp(pOutputData->GetName(), "BuildDialog"))
		{
			m_pDialog = new CEditorDialogRecorder;
			// The editor becomes a sibling of the edited panel and not its child, so it does not
			// count among the controls being laid out.
			m_pDialog->SetParentHandle(GetParentHandle());
			// The pointer travels without its type, so it is turned into a Panel pointer first;
			// the reader must get the address of the Panel part.
			pOutputData->SetPointer("PanelPtr", static_cast<qgui::Panel *>(m_pDialog));
			return true;
		}
		return qgui::EditablePanel::RequestInfo(pOutputData);
	}

	// The latest dialog made. It is a plain pointer that is not cleared on deletion, so tests that
	// wait for the dialog to go hold a SafePanelRef of their own.
	CEditorDialogRecorder *m_pDialog = nullptr;
};

class CBuildGroupTest : public qguitest::CControlsTest
{
protected:
	// The settings block of that control in a freshly loaded file, or null.
	static KeyValues *SectionOf(KeyValues *pFile, const char *pszName) { return pFile->FindKey(pszName); }

	// Gives the place on disk of a file named relative to the game folder, for tests that create
	// folders or remove files directly.
	std::filesystem::path GamePath(const std::string &relativePath) const { return m_Files.GameDir() / relativePath; }
};

// One load takes both routes. "Existing" matches a child by name and only gets its values changed,
// while "Created" matches nothing and is built from its "ControlName". The deletable flag tells
// the two apart afterwards.
TEST_F(CBuildGroupTest, AFileUpdatesTheExistingControlAndCreatesTheMissingOne)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.SetBounds(0, 0, 300, 200);
	qgui::Label existing(&dialog, "Existing", "code");

	dialog.LoadControlSettings("resource/twocontrols.res");

	int x, y, w, h;
	existing.GetBounds(x, y, w, h);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 12);
	EXPECT_EQ(w, 50);
	EXPECT_EQ(h, 20);
	// A control the code built stays undeletable in the editor even though the file names it.
	EXPECT_FALSE(existing.IsBuildModeDeletable());

	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	// Asked for in lower case although the file says "Created": the lookup ignores letter case,
	// and the control keeps the file's spelling.
	qgui::Panel *pCreated = pGroup->FindControlByName("created");
	ASSERT_NE(pCreated, nullptr);
	EXPECT_STREQ(pCreated->GetName(), "Created");
	EXPECT_STREQ(pCreated->GetClassName(), "Label");
	EXPECT_EQ(pCreated->GetParentHandle(), dialog.GetPanelHandle());
	EXPECT_TRUE(pCreated->IsBuildModeDeletable());
	// Nothing in the test owns this control, so it has to go with its parent.
	EXPECT_TRUE(pCreated->IsAutoDeleteSet());
	pCreated->GetBounds(x, y, w, h);
	EXPECT_EQ(x, 30);
	EXPECT_EQ(y, 40);
	EXPECT_EQ(w, 60);
	EXPECT_EQ(h, 24);
	// The value entry and the unknown class made nothing.
	EXPECT_EQ(pGroup->FindControlByName("JustAValue"), nullptr);
	EXPECT_EQ(pGroup->FindControlByName("Unknown"), nullptr);
	EXPECT_STREQ(pGroup->GetResourceName(), "resource/twocontrols.res");
	// After a load the panel itself is the active control, not the last one the file touched.
	EXPECT_EQ(pGroup->GetActiveControl(), &dialog);
}

// A second load first deletes what the file made and then makes it again, while the label on the
// stack is kept and gets its values once more.
TEST_F(CBuildGroupTest, LoadingAgainRecreatesTheFilesControlsAndKeepsTheCodesOwn)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Label existing(&dialog, "Existing", "code");
	dialog.LoadControlSettings("resource/twocontrols.res");
	// The reference turns false when its panel is deleted, which a plain pointer could not show.
	const qgui::SafePanelRef firstCreated(dialog.GetBuildGroup()->FindControlByName("Created"));
	ASSERT_TRUE(firstCreated);
	// Moved away from the file's 10, 12, so the positions checked below can only come from the
	// second load.
	existing.SetPos(99, 98);

	dialog.LoadControlSettings("resource/twocontrols.res");

	EXPECT_FALSE(firstCreated) << "the control the first load made is deleted";
	qgui::Panel *pSecond = dialog.GetBuildGroup()->FindControlByName("Created");
	ASSERT_NE(pSecond, nullptr);
	EXPECT_TRUE(pSecond->IsBuildModeDeletable());
	int x, y;
	existing.GetPos(x, y);
	EXPECT_EQ(x, 10);
	EXPECT_EQ(y, 12);
	// The code's label plus one created label. A leftover from the first load would make three.
	EXPECT_EQ(dialog.GetChildCount(), 2);
}

// "Twin" and "twin" count as one name because case is ignored. The section goes to the control
// that was added first, and the second keeps its 3, 4.
TEST_F(CBuildGroupTest, OnlyTheFirstOfTwoControlsOfOneNameGetsTheSection)
{
	WriteGameFile("resource/twins.res", R"("resource/twins.res" { "Twin" { "xpos" "50" "ypos" "7" } })");
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel first(&dialog, "Twin");
	qgui::Panel second(&dialog, "twin");
	second.SetPos(3, 4);

	dialog.LoadControlSettings("resource/twins.res");

	int x, y;
	first.GetPos(x, y);
	EXPECT_EQ(x, 50);
	EXPECT_EQ(y, 7);
	second.GetPos(x, y);
	EXPECT_EQ(x, 3);
	EXPECT_EQ(y, 4);
}

TEST_F(CBuildGroupTest, WithoutAPathIdTheSkinPathIsReadFirst)
{
	// The skin folder lies inside the game folder, so the same helper can write both copies of the
	// file.
	std::filesystem::create_directories(GamePath("skin/resource"));
	ASSERT_TRUE(m_Files.Get()->AddSearchPath("skin", "SKIN"));
	WriteGameFile("resource/skinned.res", R"("resource/skinned.res" { "Target" { "xpos" "11" } })");
	WriteGameFile("skin/resource/skinned.res", R"("resource/skinned.res" { "Target" { "xpos" "22" } })");
	WriteGameFile("resource/plain.res", R"("resource/plain.res" { "Target" { "xpos" "33" } })");
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel target(&dialog, "Target");

	struct Case_t
	{
		const char *m_pszFile;
		const char *m_pszPathId;
		int m_nExpectedX;
	};
	// The same file name gives 22 from the skin folder without a path id and 11 when "GAME" is
	// asked for. The plain file has no skin copy, so the search falls through to the game folder
	// and gives 33.
	const Case_t cases[] = {
		{"resource/skinned.res", nullptr, 22},
		{"resource/skinned.res", "GAME", 11},
		{"resource/plain.res", nullptr, 33},
	};
	for (const Case_t &test : cases)
	{
		// Reset for each case, so a load that finds nothing shows 0 and not the value of the case
		// before.
		target.SetPos(0, 0);
		dialog.LoadControlSettings(test.m_pszFile, test.m_pszPathId);
		int x, y;
		target.GetPos(x, y);
		EXPECT_EQ(x, test.m_nExpectedX) << test.m_pszFile << " " << (test.m_pszPathId ? test.m_pszPathId : "none");
	}
}

// The old controls are removed whether or not the new file can be read, and the group takes on the
// missing file's name. A later save would therefore go to that name.
TEST_F(CBuildGroupTest, AMissingFileStillRemovesTheFilesControls)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.LoadControlSettings("resource/twocontrols.res");
	const qgui::SafePanelRef created(dialog.GetBuildGroup()->FindControlByName("Created"));
	ASSERT_TRUE(created);

	dialog.LoadControlSettings("resource/nosuchfile.res");

	EXPECT_FALSE(created);
	EXPECT_STREQ(dialog.GetBuildGroup()->GetResourceName(), "resource/nosuchfile.res");
}

// Follows one group through a revert and a switch of files, watching the file's control, the
// code's control and the editor dialog.
TEST_F(CBuildGroupTest, RevertingReloadsTheFileAndSwitchingLoadsAnother)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	WriteGameFile("resource/other.res", R"("resource/other.res" { "Existing" { "xpos" "77" } })");
	CDialogAnsweringPanel dialog(Root());
	qgui::Label existing(&dialog, "Existing", "code");
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	dialog.LoadControlSettings("resource/twocontrols.res");
	const qgui::SafePanelRef created(pGroup->FindControlByName("Created"));
	ASSERT_TRUE(created);
	// Turning build mode on sends the "BuildDialog" request, which fills m_pDialog.
	pGroup->SetEnabled(true);
	// Kept apart from m_pDialog, which the reload overwrites with the new editor.
	const qgui::SafePanelRef firstEditor(dialog.m_pDialog);
	ASSERT_TRUE(firstEditor);
	existing.SetPos(1, 1);

	pGroup->ReloadControlSettings();

	EXPECT_FALSE(created);
	ASSERT_TRUE(firstEditor) << "the old editor goes at the end of the frame";
	EXPECT_TRUE(firstEditor->IsMarkedForDeletion());
	// The old editor still exists at this point, so the new one cannot have been given the same
	// address and the comparison is reliable.
	EXPECT_NE(dialog.m_pDialog, firstEditor.Get()) << "a new editor is opened";
	// Panels marked for deletion are deleted in the frame, so the old editor is gone only after
	// this.
	RunFrame();
	EXPECT_FALSE(firstEditor);
	ASSERT_TRUE(dialog.m_pDialog);
	EXPECT_TRUE(dialog.m_pDialog->IsVisible());
	EXPECT_NE(pGroup->FindControlByName("Created"), nullptr);
	int x, y;
	existing.GetPos(x, y);
	// Back from 1 to the file's 10.
	EXPECT_EQ(x, 10);

	// The other file names "Existing" alone, so "Created" is removed and not made again.
	pGroup->SwitchControlSettingsFile("resource/other.res");
	existing.GetPos(x, y);
	EXPECT_EQ(x, 77);
	EXPECT_EQ(pGroup->FindControlByName("Created"), nullptr);
	EXPECT_STREQ(pGroup->GetResourceName(), "resource/other.res");
	EXPECT_EQ(pGroup->GetActiveControl(), &dialog);
	// Each load registers its file. The reload of the first file adds no second entry.
	EXPECT_EQ(pGroup->GetRegisteredFileCount(), 2);
	pGroup->SetEnabled(false);
}

// Checks which children get a block in the saved settings: the panel itself and the named control
// do, the editor, the unnamed panel and the four ruler numbers do not.
TEST_F(CBuildGroupTest, SettingsLeaveOutTheEditorUnnamedControlsAndShownRulers)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel named(&dialog, "Named");
	// Spelled with a small b, so the editor is recognised by name without regard to case.
	qgui::Panel editor(&dialog, "buildDialog");
	qgui::Panel unnamed(&dialog, "");
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	// New children are appended, so the count before the rulers appear is also the index of the
	// first ruler.
	const int nBefore = dialog.GetChildCount();
	pGroup->ToggleRulers();
	ASSERT_EQ(dialog.GetChildCount(), nBefore + 4);
	qgui::Panel *pRuler = dialog.GetChild(nBefore);
	ASSERT_NE(pRuler, nullptr);
	// With a name of its own the ruler cannot be left out merely for being unnamed; what excludes
	// it must be that it is a shown ruler.
	pRuler->SetName("RulerNumber");

	KeyValues *pShown = new KeyValues("settings");
	pGroup->GetSettings(pShown);
	EXPECT_NE(pShown->FindKey("Named"), nullptr);
	EXPECT_NE(pShown->FindKey("Dialog"), nullptr);
	EXPECT_EQ(pShown->FindKey("buildDialog"), nullptr);
	EXPECT_EQ(pShown->FindKey("RulerNumber"), nullptr);
	int nBlocks = 0;
	for (KeyValues *pBlock = pShown->GetFirstSubKey(); pBlock; pBlock = pBlock->GetNextKey())
		++nBlocks;
	EXPECT_EQ(nBlocks, 2) << "only the dialog and the named control";
	// A KeyValues tree is freed through Destroy, which takes its sub keys along.
	pShown->Destroy();

	pGroup->ToggleRulers();
	KeyValues *pHidden = new KeyValues("settings");
	pGroup->GetSettings(pHidden);
	EXPECT_NE(pHidden->FindKey("RulerNumber"), nullptr) << "hidden rulers are ordinary controls";
	pHidden->Destroy();
}

// Arrow keys change the position by one pixel, and with shift the size by one pixel.
TEST_F(CBuildGroupTest, ArrowKeysMoveAndWithShiftResize)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.SetBounds(0, 0, 300, 200);
	qgui::Panel control(&dialog, "Control");
	control.SetBounds(20, 30, 40, 50);
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();

	struct Case_t
	{
		KeyCode_t m_Code;
		bool m_bShift;
		int m_nBounds[4];
	};
	// The cases build on each other, since the control is not reset. From 20, 30, 40, 50: right
	// gives x 21, shift and right width 41, down y 31, shift and up height 49, left x 20 again.
	// Delete leaves the bounds alone. Reordering the rows changes the expected numbers.
	const Case_t cases[] = {
		{KEY_RIGHT, false, {21, 30, 40, 50}},
		{KEY_RIGHT, true, {21, 30, 41, 50}},
		{KEY_DOWN, false, {21, 31, 41, 50}},
		{KEY_UP, true, {21, 31, 41, 49}},
		{KEY_LEFT, false, {20, 31, 41, 49}},
		{KEY_DELETE, false, {20, 31, 41, 49}},
	};
	for (const Case_t &test : cases)
	{
		if (test.m_bShift)
		{
			// Held in this block alone, so the next case starts without shift.
			CHeldKey shift(KEY_RIGHT_SHIFT);
			pGroup->KeyCodeTyped(test.m_Code, &control);
		}
		else
		{
			pGroup->KeyCodeTyped(test.m_Code, &control);
		}
		int bounds[4];
		control.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
		// Compared as vectors so that a failure prints all four numbers.
		EXPECT_EQ(std::vector<int>(bounds, bounds + 4), std::vector<int>(test.m_nBounds, test.m_nBounds + 4))
			<< "key " << static_cast<int>(test.m_Code) << (test.m_bShift ? " with shift" : "");
	}
}

TEST_F(CBuildGroupTest, ALeftPressSelectsOnlyThePanelUnlessShiftIsHeld)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel a(&dialog, "A");
	qgui::Panel b(&dialog, "B");
	qgui::Panel c(&dialog, "C");
	qgui::Panel unnamed(&dialog, "");
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	// Takes the selection as plain pointers in the group's order, so the expectations below check
	// the order as well as the members.
	const auto selection = [pGroup] {
		std::vector<qgui::Panel *> panels;
		for (const qgui::SafePanelRef &selected : *pGroup->GetSelection())
			panels.push_back(selected.Get());
		return panels;
	};

	pGroup->MousePressed(MOUSE_LEFT, &a);
	pGroup->MouseReleased(MOUSE_LEFT, &a);
	EXPECT_EQ(selection(), std::vector<qgui::Panel *>{&a});
	EXPECT_EQ(pGroup->GetActiveControl(), &a);
	{
		// With shift held, B joins A. Pressing A again neither drops it nor adds it a second time.
		CHeldKey shift(KEY_LEFT_SHIFT);
		pGroup->MousePressed(MOUSE_LEFT, &b);
		pGroup->MouseReleased(MOUSE_LEFT, &b);
		pGroup->MousePressed(MOUSE_LEFT, &a);
		pGroup->MouseReleased(MOUSE_LEFT, &a);
	}
	EXPECT_EQ(selection(), (std::vector<qgui::Panel *>{&a, &b}));
	// Without shift a press on a named control would replace the selection; here both A and B
	// stay.
	pGroup->MousePressed(MOUSE_LEFT, &unnamed);
	EXPECT_EQ(selection(), (std::vector<qgui::Panel *>{&a, &b})) << "an unnamed panel is ignored";
	pGroup->MousePressed(MOUSE_LEFT, &c);
	pGroup->MouseReleased(MOUSE_LEFT, &c);
	EXPECT_EQ(selection(), std::vector<qgui::Panel *>{&c});
	pGroup->MousePressed(MOUSE_RIGHT, &a);
	EXPECT_TRUE(selection().empty()) << "a right press clears the selection and selects nothing";
	// Clearing the selection does not touch the active control, which is still the last one
	// pressed with the left button.
	EXPECT_EQ(pGroup->GetActiveControl(), &c);
}

// Drives a whole drag through the input service rather than calling the group, so finding the
// panel under the cursor and capturing the mouse are tested too.
TEST_F(CBuildGroupTest, DraggingInBuildModeMovesEverySelectedControl)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.SetBounds(0, 0, 400, 300);
	qgui::Panel a(&dialog, "A");
	a.SetBounds(10, 10, 30, 30);
	qgui::Panel b(&dialog, "B");
	b.SetBounds(100, 50, 40, 40);
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	dialog.ActivateBuildMode();
	ASSERT_TRUE(a.IsBuildModeActive());
	// Lets the panels settle before the cursor is used to find them.
	RunFrame();

	const CActiveInputContext context(Root());

	// 15, 15 lies inside A, which covers 10 to 40 on both axes.
	GuiInput().InternalCursorMoved(15, 15);
	GuiInput().InternalMousePressed(MOUSE_LEFT);

	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	{
		// Shift is needed for the press alone. It is let go before the drag starts, and both
		// controls stay selected.
		CHeldKey shift(KEY_LEFT_SHIFT);
		// 110, 60 lies inside B, which starts at 100, 50 and is 40 wide and high. This is the
		// point the drag is measured from.
		GuiInput().InternalCursorMoved(110, 60);
		GuiInput().InternalMousePressed(MOUSE_LEFT);
	}
	ASSERT_EQ(pGroup->GetSelection()->Count(), 2);
	// The cursor goes from 110, 60 to 117, 55, a step of +7, -5. A moves from 10, 10 to 17, 5 and
	// B from 100, 50 to 107, 45.
	GuiInput().InternalCursorMoved(117, 55);
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	// Moves after the release must not drag any more; if they did, both positions below would be
	// far off.
	GuiInput().InternalCursorMoved(150, 150);
	RunFrame();

	int x, y;
	a.GetPos(x, y);
	EXPECT_EQ(x, 17);
	EXPECT_EQ(y, 5);
	b.GetPos(x, y);
	EXPECT_EQ(x, 107);
	EXPECT_EQ(y, 45);
	EXPECT_EQ(pGroup->GetActiveControl(), &b);
	EXPECT_EQ(GuiInput().GetMouseCapture(), 0u) << "the release gives the mouse back";
}

TEST_F(CBuildGroupTest, TheCursorShowsTheLeftEdgesResizeCodesAndMoveElsewhere)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.SetBounds(0, 0, 400, 300);
	qgui::Panel control(&dialog, "Control");
	control.SetBounds(100, 50, 40, 30);

	struct Case_t
	{
		int m_nLocalX;
		int m_nLocalY;
		int m_nCursor;
	};
	// The control is 40 by 30. Columns 0 and 1 are the left edge: rows 0 to 3 give 8, rows 4 to 25
	// give 10, rows 26 to 29 give 9. From column 2 on the answer is 12, even in the far corner at
	// 39, 29. The rows sit on both sides of each limit.
	const Case_t cases[] = {
		{0, 0, 8}, {1, 3, 8}, {1, 4, 10}, {0, 25, 10}, {1, 26, 9}, {0, 29, 9}, {2, 0, 12}, {39, 29, 12}, {20, 15, 12},
	};
	for (const Case_t &test : cases)
	{
		// GetCursor is given no position and works from the input service's cursor, so that has to
		// be moved first. The dialog starts at 0, 0, so adding the control's 100, 50 is enough.
		GuiInput().InternalCursorMoved(100 + test.m_nLocalX, 50 + test.m_nLocalY);
		EXPECT_EQ(dialog.GetBuildGroup()->GetCursor(&control), test.m_nCursor)
			<< test.m_nLocalX << ", " << test.m_nLocalY;
	}
}

// The control covers 10 to 40 across and 20 to 60 down in a panel of 200 by 100. The gaps are 10
// on the left, 20 above, 200 - 40 = 160 on the right and 100 - 60 = 40 below.
TEST_F(CBuildGroupTest, TheRulersShowTheFourGapsOfTheActiveControl)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	dialog.SetBounds(0, 0, 200, 100);
	qgui::Label control(&dialog, "Control", "text");
	control.SetBounds(10, 20, 30, 40);
	RunFrame();
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	// The rulers measure the active control, so it is made active by a press first.
	pGroup->MousePressed(MOUSE_LEFT, &control);
	pGroup->MouseReleased(MOUSE_LEFT, &control);
	const int nBefore = dialog.GetChildCount();
	pGroup->ToggleRulers();
	ASSERT_TRUE(pGroup->AreRulersShown());
	// Drops the calls recorded so far, so the eight rectangles counted below all come from
	// PaintRulers.
	m_Surface.Forget();

	pGroup->PaintRulers();

	std::vector<std::string> numbers;
	// The children from nBefore on are the ruler numbers, in the order left, top, right, bottom.
	for (int i = nBefore; i < dialog.GetChildCount(); ++i)
	{
		qgui::Label *pLabel = dynamic_cast<qgui::Label *>(dialog.GetChild(i));
		ASSERT_NE(pLabel, nullptr);
		EXPECT_TRUE(pLabel->IsVisible());
		char szText[16];
		pLabel->GetText(szText, sizeof(szText));
		numbers.push_back(szText);
	}
	EXPECT_EQ(numbers, (std::vector<std::string>{"10", "20", "160", "40"}));
	const std::vector<qguitest::SurfaceCall_t> rects = m_Surface.CallsNamed("FillRect");
	// Asserted and not merely expected, because the loop below indexes all eight.
	ASSERT_EQ(rects.size(), 8u);
	// Each row is left, top, right, bottom of a line one pixel thick. The first four run sideways
	// from the control to the panel's edges at its top row 20 and last row 59; the other four run
	// up and down at its first column 10 and last column 39.
	const int expected[8][4] = {{0, 20, 10, 21}, {40, 20, 200, 21}, {0, 59, 10, 60},   {40, 59, 200, 60},
								{10, 0, 11, 20}, {39, 0, 40, 20},   {10, 60, 11, 100}, {39, 60, 40, 100}};
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(std::vector<int>(rects[i].m_n, rects[i].m_n + 4), std::vector<int>(expected[i], expected[i] + 4));
		EXPECT_EQ(rects[i].m_hPanel, dialog.GetPanelHandle());
		EXPECT_EQ(rects[i].m_Color, Color(255, 255, 255, 255));
	}

	// With the dialog itself active the numbers hide and nothing is drawn.
	pGroup->MousePressed(MOUSE_LEFT, &dialog);
	pGroup->MouseReleased(MOUSE_LEFT, &dialog);
	m_Surface.Forget();
	pGroup->PaintRulers();
	EXPECT_TRUE(m_Surface.CallsNamed("FillRect").empty());
	EXPECT_FALSE(dialog.GetChild(nBefore)->IsVisible());
}

// A round trip: load, delete the file, save, then compare the new file with the original text.
TEST_F(CBuildGroupTest, SavingWritesWhatLoadingRead)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Label existing(&dialog, "Existing", "code");
	dialog.LoadControlSettings("resource/twocontrols.res");
	// With the old file gone, what is read back below can only have been written by the save.
	std::filesystem::remove(GamePath("resource/twocontrols.res"));

	ASSERT_TRUE(dialog.GetBuildGroup()->SaveControlSettings());

	KeyValues *pWritten = new KeyValues("written");
	ASSERT_TRUE(pWritten->LoadFromFile(m_Files.Get(), "resource/twocontrols.res"));
	KeyValues *pRead = new KeyValues("read");
	ASSERT_TRUE(pRead->LoadFromBuffer("resource/twocontrols.res", TWO_CONTROLS_RES));
	EXPECT_STREQ(pWritten->GetName(), "resource/twocontrols.res");
	for (const char *pszControl : {"Existing", "Created"})
	{
		KeyValues *pOriginal = SectionOf(pRead, pszControl);
		KeyValues *pSaved = SectionOf(pWritten, pszControl);
		ASSERT_NE(pSaved, nullptr) << pszControl;
		// Goes through the original's values, so the saved section may hold further keys but must
		// have each of these unchanged.
		for (KeyValues *pKey = pOriginal->GetFirstValueKey(); pKey; pKey = pKey->GetNextValueKey())
		{
			// The "(missing)" default makes an absent key fail visibly and not pass as an empty
			// string.
			EXPECT_STREQ(pSaved->GetString(pKey->GetName(), "(missing)"), pKey->GetString())
				<< pszControl << " " << pKey->GetName();
		}
	}
	// The save is built from the controls that exist. "Unknown" made none, so its section is not
	// carried over.
	EXPECT_EQ(SectionOf(pWritten, "Unknown"), nullptr);
	pWritten->Destroy();
	pRead->Destroy();
}

TEST_F(CBuildGroupTest, SavingFailsWithoutAFileOrWhereNoFileCanBeWritten)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	// No file has been loaded yet, so there is no name to save under.
	EXPECT_FALSE(dialog.GetBuildGroup()->SaveControlSettings());

	// The load finds nothing but still sets the name, and its folder does not exist, so the save
	// below has a target it cannot write.
	dialog.LoadControlSettings("no/such/folder/dialog.res");
	// Capturing starts after the load, so the text searched below comes from the save.
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(dialog.GetBuildGroup()->SaveControlSettings());
	EXPECT_NE(spew.Text().find("BuildMode - Error saving file: Error: Could not save changes.  File is most likely "
							   "read only."),
			  std::string::npos)
		<< spew.Text();
}

TEST_F(CBuildGroupTest, FilesAreRegisteredOnceEachWithTheirLetterCase)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	dialog.RegisterControlSettingsFile("resource/a.res");
	dialog.LoadControlSettings("resource/A.res");
	// The path id does not make an entry different: "resource/a.res" is already listed and is not
	// added again. "resource/A.res" counts as another file because of its letter case.
	dialog.RegisterControlSettingsFile("resource/a.res", "GAME");
	ASSERT_EQ(pGroup->GetRegisteredFileCount(), 2);
	EXPECT_STREQ(pGroup->GetRegisteredFileName(0), "resource/a.res");
	EXPECT_STREQ(pGroup->GetRegisteredFileName(1), "resource/A.res");
	// An index past the end gives null.
	EXPECT_EQ(pGroup->GetRegisteredFileName(2), nullptr);
}

TEST_F(CBuildGroupTest, ANewControlOfAClassGetsTheFirstFreeNumberedName)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Label taken(&dialog, "Label1", "taken");
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();

	// "Label1" is taken, so the counting goes on to 2. The name uses the class's own spelling
	// "Label", although "label" was asked for.
	qgui::Panel *pFirst = pGroup->NewControlOfClass("label", 5, 6);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_STREQ(pFirst->GetName(), "Label2");
	EXPECT_TRUE(pFirst->IsBuildModeDeletable());
	int x, y;
	pFirst->GetPos(x, y);
	EXPECT_EQ(x, 5);
	EXPECT_EQ(y, 6);
	qgui::Panel *pSecond = pGroup->NewControlOfClass("Label", 0, 0);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_STREQ(pSecond->GetName(), "Label3");
	// An unknown class gives null and no control.
	EXPECT_EQ(pGroup->NewControlOfClass("NoSuchControl", 0, 0), nullptr);

	// The selected deletable control goes; the code's own stays selected.
	const qgui::SafePanelRef first(pFirst);
	{
		// Selects both controls at once, the deletable one first and the code's own second.
		CHeldKey shift(KEY_LEFT_SHIFT);
		pGroup->MousePressed(MOUSE_LEFT, pFirst);
		pGroup->MousePressed(MOUSE_LEFT, &taken);
	}
	pGroup->MouseReleased(MOUSE_LEFT, &taken);
	pGroup->RemoveSelectedControls();
	EXPECT_FALSE(first);
	ASSERT_EQ(pGroup->GetSelection()->Count(), 1);
	EXPECT_EQ((*pGroup->GetSelection())[0].Get(), &taken);
	// The active control goes back to the panel, although "Label1" was pressed last and is still
	// selected.
	EXPECT_EQ(pGroup->GetActiveControl(), &dialog);
}

// Checks which posts each key and mouse action sends to the editor. Posts are delivered in a
// frame, hence a RunFrame before each look at what arrived.
TEST_F(CBuildGroupTest, TheEditorDialogHearsOfEachEditWhenItExists)
{
	CDialogAnsweringPanel dialog(Root());
	dialog.SetBounds(0, 0, 300, 200);
	qgui::Panel control(&dialog, "Control");
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();

	pGroup->SetEnabled(true);
	ASSERT_NE(dialog.m_pDialog, nullptr);
	CEditorDialogRecorder &editor = *dialog.m_pDialog;
	EXPECT_TRUE(editor.IsVisible());
	RunFrame();
	// Opening the editor tells it once which control is active, at first the panel itself.
	EXPECT_EQ(editor.CountOf("SetActiveControl"), 1);
	EXPECT_EQ(editor.m_pLastActive, static_cast<qgui::Panel *>(&dialog));

	struct Case_t
	{
		KeyCode_t m_Code;
		bool m_bControl;
		const char *m_pszMessage;
	};
	// Copy, paste and undo need the control key, delete and the arrows do not. The last row is the
	// counter-check: C without the control key must post nothing.
	const Case_t cases[] = {
		{KEY_DELETE, false, "DeletePanel"}, {KEY_C, true, "Copy"}, {KEY_V, true, "Paste"},
		{KEY_Z, true, "Undo"}, {KEY_RIGHT, false, "PanelMoved"}, {KEY_C, false, nullptr},
	};
	for (const Case_t &test : cases)
	{
		editor.m_Received.clear();
		if (test.m_bControl)
		{
			CHeldKey ctrl(KEY_LEFT_CONTROL);
			pGroup->KeyCodeTyped(test.m_Code, &control);
		}
		else
		{
			pGroup->KeyCodeTyped(test.m_Code, &control);
		}
		RunFrame();
		const std::vector<std::string> expected =
			test.m_pszMessage ? std::vector<std::string>{test.m_pszMessage} : std::vector<std::string>{};
		// The editor may get other messages in the same frame, so the comparison is limited to the
		// five names that stand for edits.
		std::vector<std::string> edits;
		for (const std::string &name : editor.m_Received)
		{
			const bool bEdit = name == "DeletePanel" || name == "Copy" || name == "Paste" || name == "Undo";
			if (bEdit || name == "PanelMoved")
				edits.push_back(name);
		}
		EXPECT_EQ(edits, expected) << "key " << static_cast<int>(test.m_Code);
	}

	editor.m_Received.clear();
	pGroup->MousePressed(MOUSE_LEFT, &control);
	pGroup->MouseReleased(MOUSE_LEFT, &control);
	RunFrame();
	EXPECT_EQ(editor.CountOf("HideNewControlMenu"), 1);
	EXPECT_EQ(editor.CountOf("StoreUndo"), 1);
	EXPECT_EQ(editor.m_pLastActive, static_cast<qgui::Panel *>(&control));
	pGroup->MousePressed(MOUSE_RIGHT, &control);
	// A left press on the editor itself also hides the menu, which makes the count 2: one from the
	// press on the control and one from here. The list is not cleared in between.
	pGroup->MousePressed(MOUSE_LEFT, &editor);
	RunFrame();
	EXPECT_EQ(editor.CountOf("ShowNewControlMenu"), 1);
	EXPECT_EQ(editor.CountOf("HideNewControlMenu"), 2);

	pGroup->SetEnabled(false);
	// No frame runs between the switch and this check, so the command is a direct call and not a
	// post.
	EXPECT_EQ(editor.CountOf("command Close"), 1);
	EXPECT_FALSE(pGroup->IsEnabled());
}

// An editable panel that leaves the group's "BuildDialog" request unanswered.
class CDialoglessPanel : public qgui::EditablePanel
{
public:
	explicit CDialoglessPanel(HPanel parent) : qgui::EditablePanel(nullptr, "Dialog") { SetParentHandle(parent); }

	// False says that no dialog was supplied, so the group enters build mode without an editor to
	// post to.
	bool RequestInfo(KeyValues *pOutputData) override
	{
		if (!std::strcmp(pOutputData->GetName(), "BuildDialog"))
			return false;
		return qgui::EditablePanel::RequestInfo(pOutputData);
	}
};

// Runs the edits that would normally post to the editor, including a press, move and release.
// Build mode must still turn on, and the edits that need no editor must still work.
TEST_F(CBuildGroupTest, WithoutAnEditorDialogEditsPostNothingAndDoNotFail)
{
	CDialoglessPanel dialog(Root());
	dialog.SetBounds(0, 0, 300, 200);
	qgui::Panel control(&dialog, "Control");
	control.SetBounds(5, 5, 20, 20);
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	pGroup->SetEnabled(true);
	ASSERT_TRUE(pGroup->IsEnabled());

	pGroup->MousePressed(MOUSE_RIGHT, &control);
	pGroup->MousePressed(MOUSE_LEFT, &control);
	pGroup->CursorMoved(0, 0, &control);
	pGroup->MouseReleased(MOUSE_LEFT, &control);
	for (KeyCode_t code : {KEY_DELETE, KEY_C, KEY_V, KEY_Z, KEY_LEFT})
		pGroup->KeyCodeTyped(code, &control);
	RunFrame();
	int x, y;
	control.GetPos(x, y);
	// 5 less the one step of KEY_LEFT. The mouse move between press and release did not shift the
	// control, and neither did the other keys.
	EXPECT_EQ(x, 4);
	pGroup->SetEnabled(false);
	EXPECT_FALSE(pGroup->IsEnabled());
}
} // namespace buildgrouptest

namespace buildgrouptest
{
// An editor dialog whose "Revert" command reloads the group, as the editor's button does.
class CRevertingEditor : public CEditorDialogRecorder
{
public:
	// The reload runs while this handler is still on the stack and replaces this very dialog.
	// Writing to m_Received afterwards relies on the old dialog being marked for deletion and not
	// deleted at once.
	void OnCommand(const char *pszCommand) override
	{
		CEditorDialogRecorder::OnCommand(pszCommand);
		if (!std::strcmp(pszCommand, "Revert") && m_pGroup)
			m_pGroup->ReloadControlSettings();
		// Still in the handler of a dialog the reload replaced.
		m_Received.push_back("after revert");
	}

	// Set by the panel that makes the editor. While it is null, "Revert" is recorded but reloads
	// nothing.
	qgui::BuildGroup *m_pGroup = nullptr;
};

class CRevertingDialogPanel : public qgui::EditablePanel
{
public:
	explicit CRevertingDialogPanel(HPanel parent) : qgui::EditablePanel(nullptr, "Dialog") { SetParentHandle(parent); }

	// Called again in the middle of the first editor's "Revert" handler, when the group opens the
	// replacement. From then on m_Editor refers to the new editor.
	bool RequestInfo(KeyValues *pOutputData) override
	{
		if (!std::strcmp(pOutputData->GetName(), "BuildDialog"))
		{
			auto *pEditor = new CRevertingEditor;
			pEditor->m_pGroup = GetBuildGroup();
			pEditor->SetParentHandle(GetParentHandle());
			m_Editor = pEditor;
			pOutputData->SetPointer("PanelPtr", static_cast<qgui::Panel *>(pEditor));
			return true;
		}
		return qgui::EditablePanel::RequestInfo(pOutputData);
	}

	// A reference and not a plain pointer, so it turns false once its editor is deleted.
	qgui::SafePanelRef m_Editor;
};

// Calls "Revert" on the first editor and checks that the old dialog finishes its handler, that a
// different one is in place, and that the old one goes with the next frame.
TEST_F(CBuildGroupTest, TheEditorMayRevertFromItsOwnHandler)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	CRevertingDialogPanel dialog(Root());
	dialog.LoadControlSettings("resource/twocontrols.res");
	dialog.GetBuildGroup()->SetEnabled(true);
	// A copy of its own, since the reload points m_Editor at the replacement.
	const qgui::SafePanelRef firstEditor(dialog.m_Editor.Get());
	ASSERT_TRUE(firstEditor);

	firstEditor->OnCommand("Revert");

	ASSERT_TRUE(firstEditor);
	const auto *pFirst = static_cast<CRevertingEditor *>(firstEditor.Get());
	// The last entry comes from after the reload, which shows that the handler ran to its end in a
	// live object.
	EXPECT_EQ(pFirst->m_Received.back(), "after revert");
	ASSERT_TRUE(dialog.m_Editor);
	EXPECT_NE(dialog.m_Editor.Get(), firstEditor.Get());
	RunFrame();
	EXPECT_FALSE(firstEditor);
	EXPECT_NE(dialog.GetBuildGroup()->FindControlByName("Created"), nullptr);
	dialog.GetBuildGroup()->SetEnabled(false);
}

// Names are matched section by section, so a rename by an earlier section counts for the later
// ones. "Alpha" sets x 11 and renames the first control to "Gamma"; "ALPHA" then reaches the
// second, and "gamma" finds the first again for y 33. "new" finds the control that "New" has just
// made.
TEST_F(CBuildGroupTest, SectionsGoToTheFirstControlOfTheirNameAsItIsAtThatSection)
{
	WriteGameFile("resource/names.res", R"("resource/names.res"
{
	"Alpha"	{ "xpos" "11" "fieldName" "Gamma" }
	"ALPHA"	{ "xpos" "22" }
	"gamma"	{ "ypos" "33" }
	"New"	{ "ControlName" "Panel" "xpos" "5" }
	"new"	{ "ypos" "6" }
	"Beta"	{ "xpos" "44" }
})");
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel first(&dialog, "Alpha");
	qgui::Panel second(&dialog, "alpha");
	auto *pGone = new qgui::Panel(&dialog, "Beta");
	qgui::Panel beta(&dialog, "beta");
	// Deleted before the load, so the "Beta" section has to pass over it and reach the live
	// control "beta".
	delete pGone;
	// Counted after the deletion, so one more child afterwards means exactly one created control.
	const int nChildren = dialog.GetChildCount();

	dialog.LoadControlSettings("resource/names.res");

	struct Case_t
	{
		qgui::Panel *m_pPanel;
		const char *m_pszName;
		int m_nX, m_nY;
	};
	qgui::Panel *pNew = dialog.GetBuildGroup()->FindControlByName("New");
	ASSERT_NE(pNew, nullptr);
	const Case_t cases[] = {
		{&first, "Gamma", 11, 33}, {&second, "alpha", 22, 0}, {pNew, "New", 5, 6}, {&beta, "beta", 44, 0}};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		int x, y;
		c.m_pPanel->GetPos(x, y);
		EXPECT_STREQ(c.m_pPanel->GetName(), c.m_pszName);
		EXPECT_EQ(x, c.m_nX);
		EXPECT_EQ(y, c.m_nY);
	}
	EXPECT_EQ(dialog.GetChildCount(), nChildren + 1) << "the second \"new\" section made no second control";
}

TEST_F(CBuildGroupTest, AManySectionFileReachesEveryControlOnce)
{
	// The sections name the group's controls last first: a search of every
	// control per section would take minutes here.
	constexpr int CONTROLS = 100000;
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	std::vector<std::unique_ptr<qgui::Panel>> controls;
	for (int i = 0; i < CONTROLS; ++i)
	{
		// Made without a parent and put into the group by hand, so the dialog's child count stays
		// 0 unless a section creates a control.
		controls.push_back(std::make_unique<qgui::Panel>(nullptr, ("c" + std::to_string(i)).c_str()));
		controls.back()->SetBuildGroup(pGroup);
	}
	std::string strText = "\"resource/many.res\"\n{\n";
	// The names are written with a capital C while the controls have a small c, so the fast lookup
	// has to ignore case too. Each x is the index plus one, so a control that was never reached,
	// still at 0, cannot pass.
	for (int i = CONTROLS - 1; i >= 0; --i)
		strText += "\"C" + std::to_string(i) + "\" { \"xpos\" \"" + std::to_string(i + 1) + "\" }\n";
	strText += "}\n";
	KeyValues *pFile = new KeyValues("resource/many.res");
	ASSERT_TRUE(pFile->LoadFromBuffer("resource/many.res", strText.c_str()));

	// Applies an already parsed tree without going through a file. The tree still belongs to the
	// test, which destroys it at the end.
	pGroup->ApplySettings(pFile);

	for (int i = 0; i < CONTROLS; ++i)
	{
		int x, y;
		controls[i]->GetPos(x, y);
		// Stops at the first wrong control, as a broken lookup would otherwise report up to 100000
		// failures.
		ASSERT_EQ(x, i + 1) << i;
	}
	EXPECT_EQ(dialog.GetChildCount(), 0) << "no section made a control";
	pFile->Destroy();
}

// If the slash were taken as a path, the second control's block would land inside the first one's
// "xpos" key. Both blocks must come out whole and side by side.
TEST_F(CBuildGroupTest, AControlNameHoldingASlashIsSavedAsItsOwnSection)
{
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Panel existing(&dialog, "Existing");
	existing.SetPos(10, 12);
	qgui::Panel slashed(&dialog, "Existing/xpos");
	slashed.SetPos(70, 80);

	KeyValues *pSaved = new KeyValues("settings");
	dialog.GetBuildGroup()->GetSettings(pSaved);

	KeyValues *pExisting = pSaved->FindKey("Existing");
	ASSERT_NE(pExisting, nullptr);
	EXPECT_EQ(pExisting->GetInt("xpos"), 10);
	EXPECT_STREQ(pExisting->GetString("fieldName"), "Existing");
	KeyValues *pSlashed = nullptr;
	for (KeyValues *pBlock = pSaved->GetFirstSubKey(); pBlock; pBlock = pBlock->GetNextKey())
	{
		// Looks through the top-level blocks by their full name, because a lookup of
		// "Existing/xpos" can be read as the key "xpos" within "Existing".
		if (!std::strcmp(pBlock->GetName(), "Existing/xpos"))
			pSlashed = pBlock;
	}
	ASSERT_NE(pSlashed, nullptr);
	EXPECT_EQ(pSlashed->GetInt("xpos"), 70);
	EXPECT_EQ(pSlashed->GetInt("ypos"), 80);
	pSaved->Destroy();
}

// A control could enter the group's list both when it gets its parent and when the group makes it.
// Counting each control in the list catches such a double entry on both routes, loading and making
// by class.
TEST_F(CBuildGroupTest, EveryNewControlIsRegisteredOnce)
{
	WriteGameFile("resource/twocontrols.res", TWO_CONTROLS_RES);
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	// The file makes both of its labels.
	dialog.LoadControlSettings("resource/twocontrols.res");
	qgui::Panel *pOfClass = pGroup->NewControlOfClass("Label", 0, 0);
	ASSERT_NE(pOfClass, nullptr);

	for (const char *pszName : {"Dialog", "Existing", "Created", pOfClass->GetName()})
	{
		SCOPED_TRACE(pszName);
		qgui::Panel *pControl = pGroup->FindControlByName(pszName);
		ASSERT_NE(pControl, nullptr);
		const CUtlVector<qgui::SafePanelRef> &controls = *pGroup->GetControls();
		EXPECT_EQ(std::count(controls.begin(), controls.end(), pControl), 1);
	}
	// The panel itself, the file's two labels and the label made by class.
	EXPECT_EQ(pGroup->GetControls()->Count(), 4);
}

// Covers the gap between marking an editor for deletion and its removal in the frame: the dialog
// still exists then, but build mode must not take it up again.
TEST_F(CBuildGroupTest, AnEditorDialogClosedInThisFrameIsReplacedWhenBuildModeReturns)
{
	CDialogAnsweringPanel dialog(Root());
	qgui::BuildGroup *pGroup = dialog.GetBuildGroup();
	pGroup->SetEnabled(true);
	const qgui::SafePanelRef firstEditor(dialog.m_pDialog);
	ASSERT_TRUE(firstEditor);
	// The recorder notes the close command without acting on it, so the test marks the dialog
	// itself.
	pGroup->SetEnabled(false);
	// As the editor does when it is closed.
	firstEditor->MarkForDeletion();

	pGroup->SetEnabled(true);
	ASSERT_NE(dialog.m_pDialog, firstEditor.Get()) << "a new editor was asked for";
	const qgui::SafePanelRef secondEditor(dialog.m_pDialog);
	// Removes the first editor and delivers the posts, which must reach the second one.
	RunFrame();

	EXPECT_FALSE(firstEditor);
	ASSERT_TRUE(secondEditor);
	EXPECT_TRUE(secondEditor->IsVisible());
	EXPECT_EQ(dialog.m_pDialog->CountOf("SetActiveControl"), 1);
	pGroup->SetEnabled(false);
}
} // namespace buildgrouptest
