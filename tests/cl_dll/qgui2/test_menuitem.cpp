// The menu's rows driven through the host's input and frames: check-able rows
// toggled by clicks, the three kinds and what their clicks send, arming and
// disarming, the check mark's painting and size, and the user data a
// cascading row answers for.
#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"

#include <memory>
#include <string>
#include <vector>

namespace menuitemtest
{
// The rows a test builds its menu from.
enum RowKind_t
{
	ROW_PLAIN,
	ROW_CHECKABLE,
	ROW_CASCADING,
};

// MakeRow builds the menu, the helpers below drive it, and the tests then read the row itself, the
// target and the holder. Nothing in this class clears the received messages between steps, so the
// counts add up over a whole test.
class CMenuItemTest : public qguitest::CMenuHolderTest
{
protected:
	// A menu in the holder at (100, 100) with one row of that kind, "go" sent to the target; answers the row.
	qgui::MenuItem &MakeRow(RowKind_t kind)
	{
		// Assigning here deletes the menu of an earlier call. A test that makes two rows must be
		// done with the first before it asks for the second, because the first reference no longer
		// points to a live row.
		m_pMenu = std::make_unique<qgui::Menu>(nullptr, "menu");
		m_pMenu->SetParentHandle(m_pHolder->GetPanelHandle());
		m_pMenu->SetPos(100, 100);
		int itemID = -1;
		if (kind == ROW_PLAIN)
			itemID = m_pMenu->AddMenuItem("Row", "go", nullptr);
		else if (kind == ROW_CHECKABLE)
			itemID = m_pMenu->AddCheckableMenuItem("Row", "go", nullptr);
		else
		{
			// Set only for a cascading row, so after a later plain or checkable row this pointer
			// is not renewed and must not be used.
			m_pSub = new qgui::Menu(nullptr, "sub");
			m_pSub->AddMenuItem("Inner", "inner", nullptr);
			itemID = m_pMenu->AddCascadingMenuItem("Row", "go", nullptr, m_pSub);
		}
		qgui::MenuItem *pItem = m_pMenu->GetMenuItem(itemID);
		pItem->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		ShowMenu();
		return *pItem;
	}
	void ShowMenu()
	{
		m_pMenu->SetVisible(true);
		RunFrame();
	}
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	// Press and release over the first row, then a frame for the menu to pass the selection on.
	void ClickRow()
	{
		MoveTo(110, 110);
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
		RunFrame();
	}
	void PostToRow(qgui::MenuItem &item, const char *pszMessage)
	{
		// The message is posted, not sent: the row sees it only when the next frame runs, so its
		// state may be read only after RunFrame. Nothing here destroys the KeyValues, which is
		// handed over with the post.
		GuiUiSystem().PostMessage(item.GetPanelHandle(), new KeyValues(pszMessage), 0);
		RunFrame();
	}
	// The two counts look at different receivers: the row signals the target directly, while the
	// menu tells its parent, the holder, that a row was selected.
	size_t Commands() const { return m_pTarget->MessagesNamed("Command").size(); }
	size_t Selections() const { return m_pHolder->MessagesNamed("MenuItemSelected").size(); }
	// The check mark glyphs the row drew in the last frames.
	std::vector<qguitest::SurfaceCall_t> MarksDrawnBy(qgui::MenuItem &item) const
	{
		std::vector<qguitest::SurfaceCall_t> marks;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			// The row's own label, "Row", has no "a" in it, so an "a" drawn by this panel can only
			// be the mark. Changing the label to a text with that letter would upset the counts.
			if (call.m_hPanel == item.GetPanelHandle() && call.m_Text == L"a")
				marks.push_back(call);
		}
		return marks;
	}

	qgui::Menu *m_pSub = nullptr;
};

TEST_F(CMenuItemTest, ARowAnswersItsOwnClassNameAndDrawsNoBorder)
{
	qgui::MenuItem &item = MakeRow(ROW_PLAIN);
	EXPECT_STREQ(item.GetClassName(), "MenuItem");
	EXPECT_FALSE(item.CanBeDefaultButton());
	EXPECT_EQ(item.GetBorder(true, true, true, true), nullptr);
}

TEST_F(CMenuItemTest, ACheckableRowClickedTwiceTogglesItsMarkAndSendsEachTime)
{
	qgui::MenuItem &item = MakeRow(ROW_CHECKABLE);
	ASSERT_TRUE(item.IsCheckable());
	ASSERT_FALSE(item.IsChecked());
	ClickRow();
	EXPECT_TRUE(item.IsChecked());
	EXPECT_EQ(Commands(), 1u);
	EXPECT_EQ(Selections(), 1u) << "the menu passes the selection to its parent";
	EXPECT_FALSE(m_pMenu->IsVisible()) << "the selection closed the menu";

	// The first click closed the menu, so it has to be shown again before the row can paint its
	// mark or take a second click.
	ShowMenu();
	// Dropping the calls recorded so far leaves only the next frame's drawing to count; marks
	// painted in earlier frames would otherwise be added to it.
	m_Surface.Forget();
	RunFrame();
	EXPECT_EQ(MarksDrawnBy(item).size(), 1u) << "the mark shows";

	ClickRow();
	EXPECT_FALSE(item.IsChecked());
	EXPECT_EQ(Commands(), 2u);
	EXPECT_EQ(Selections(), 2u);
}

TEST_F(CMenuItemTest, OnlyACheckableRowTakesTheCheckedState)
{
	struct CheckCase_t
	{
		RowKind_t m_eKind;
		bool m_bChecked;
	};
	const CheckCase_t cases[] = {{ROW_PLAIN, false}, {ROW_CHECKABLE, true}, {ROW_CASCADING, false}};
	for (const CheckCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_eKind);
		qgui::MenuItem &item = MakeRow(c.m_eKind);
		item.SetChecked(true);
		EXPECT_EQ(item.IsChecked(), c.m_bChecked);
		// The same state is tried again by way of the menu. ID 0 is the row's, since each turn
		// builds a new menu with a single row in it.
		m_pMenu->SetMenuItemChecked(0, true);
		EXPECT_EQ(m_pMenu->IsChecked(0), c.m_bChecked);
	}
}

TEST_F(CMenuItemTest, ACascadingRowNeverFiresAndAKeyboardClickOpensItsMenu)
{
	qgui::MenuItem &item = MakeRow(ROW_CASCADING);
	ASSERT_TRUE(item.HasMenu());
	ASSERT_EQ(item.GetMenu(), m_pSub);
	ClickRow();
	EXPECT_EQ(Commands(), 0u);
	EXPECT_EQ(Selections(), 0u);
	EXPECT_TRUE(m_pSub->IsVisible()) << "the pointer over it opened the sub-menu";

	// The pointer has already opened the sub-menu. It must be closed again first, or the final
	// visibility check would pass even if DoClick did nothing.
	item.CloseCascadeMenu();
	m_pMenu->OnKeyModeSet();
	ASSERT_EQ(m_pMenu->GetMenuMode(), qgui::MENU_MODE_KEYBOARD);
	ASSERT_FALSE(m_pSub->IsVisible());
	item.DoClick();
	RunFrame();
	EXPECT_TRUE(m_pSub->IsVisible());
	EXPECT_EQ(Commands(), 0u);
	EXPECT_EQ(Selections(), 0u);
}

TEST_F(CMenuItemTest, ACascadingRowStaysArmedOnDisarmItemAndAPlainRowDisarms)
{
	struct ArmCase_t
	{
		RowKind_t m_eKind;
		bool m_bArmedAfter;
	};
	for (const ArmCase_t &c : {ArmCase_t{ROW_PLAIN, false}, ArmCase_t{ROW_CASCADING, true}})
	{
		SCOPED_TRACE(c.m_eKind);
		qgui::MenuItem &item = MakeRow(c.m_eKind);
		// The row is armed by message and checked before DisarmItem, so the plain row's false is a
		// real change and the cascading row's true means that it kept the state.
		PostToRow(item, "ArmItem");
		ASSERT_TRUE(item.IsItemArmed());
		PostToRow(item, "DisarmItem");
		EXPECT_EQ(item.IsItemArmed(), c.m_bArmedAfter);
	}
}

TEST_F(CMenuItemTest, ADisabledCheckedRowEmbossesItsMarkInTheTwoDisabledColours)
{
	qgui::MenuItem &item = MakeRow(ROW_CHECKABLE);
	item.SetChecked(true);
	item.SetEnabled(false);
	m_Surface.Forget();
	RunFrame();
	const std::vector<qguitest::SurfaceCall_t> marks = MarksDrawnBy(item);
	ASSERT_EQ(marks.size(), 2u);
	// The first mark drawn lies one pixel right of and below the second, which is painted over it:
	// with the second at (10, 5) the first is at (11, 6). Swapping the two drawing calls would
	// fail these checks.
	EXPECT_EQ(marks[0].m_n[0], marks[1].m_n[0] + 1);
	EXPECT_EQ(marks[0].m_n[1], marks[1].m_n[1] + 1);
	EXPECT_EQ(marks[0].m_Color, item.GetDisabledFgColor1());
	EXPECT_EQ(marks[1].m_Color, item.GetDisabledFgColor2());
	// The fixed values back up the two getters: if both getters answered the same wrong colour,
	// the comparisons above would still hold.
	EXPECT_EQ(marks[0].m_Color, Color(120, 120, 120, 255));
	EXPECT_EQ(marks[1].m_Color, Color(80, 80, 80, 255));

	item.SetEnabled(true);
	m_Surface.Forget();
	RunFrame();
	ASSERT_EQ(MarksDrawnBy(item).size(), 1u);
	EXPECT_EQ(MarksDrawnBy(item)[0].m_Color, item.GetButtonFgColor());
}

TEST_F(CMenuItemTest, TheCheckImageSizeIsTheMarksContentWidthPlusSix)
{
	qgui::MenuItem &checkable = MakeRow(ROW_CHECKABLE);
	int wide = 0;
	int tall = 0;
	checkable.GetCheckImageSize(wide, tall);
	EXPECT_EQ(wide, qguitest::CControlsSurface::CHAR_WIDE + 6) << "one glyph \"g\" and the gap before it";
	EXPECT_EQ(tall, qguitest::CControlsSurface::FONT_TALL);

	qgui::MenuItem &plain = MakeRow(ROW_PLAIN);
	// The variables still hold the checkable row's size, so the zeros below prove that a plain row
	// writes both results and does not leave them untouched.
	plain.GetCheckImageSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
}

TEST_F(CMenuItemTest, ACascadingRowAnswersTheUserDataOfItsSubMenusActiveRow)
{
	qgui::MenuItem &item = MakeRow(ROW_CASCADING);
	// The row's own data says 1 and the sub-menu's second row says 2, so the number read back
	// tells which of them answered.
	KeyValues *pOwn = new KeyValues("own", "which", 1);
	item.SetUserData(pOwn);
	pOwn->Destroy();
	KeyValues *pInner = new KeyValues("inner", "which", 2);
	const int second = m_pSub->AddMenuItem("Second", "second", nullptr, pInner);
	pInner->Destroy();
	m_pSub->ActivateItem(second);
	RunFrame();
	ASSERT_NE(item.GetUserData(), nullptr);
	EXPECT_EQ(item.GetUserData()->GetInt("which"), 2);

	qgui::MenuItem &plain = MakeRow(ROW_PLAIN);
	KeyValues *pData = new KeyValues("plain", "which", 3);
	plain.SetUserData(pData);
	// The caller destroys its KeyValues straight after handing it over. The 3 read below therefore
	// has to come from data the row keeps for itself.
	pData->Destroy();
	ASSERT_NE(plain.GetUserData(), nullptr);
	EXPECT_EQ(plain.GetUserData()->GetInt("which"), 3);
	plain.SetUserData(nullptr);
	EXPECT_EQ(plain.GetUserData(), nullptr);
}

TEST_F(CMenuItemTest, ARowGivenItsOwnUserDataKeepsIt)
{
	qgui::MenuItem &item = MakeRow(ROW_PLAIN);
	KeyValues *pData = new KeyValues("plain", "which", 4);
	item.SetUserData(pData);
	pData->Destroy();
	// The argument is the very object the row already stores. A setter that freed the old data
	// before copying the new would read freed memory here.
	item.SetUserData(item.GetUserData());
	ASSERT_NE(item.GetUserData(), nullptr);
	EXPECT_STREQ(item.GetUserData()->GetName(), "plain");
	EXPECT_EQ(item.GetUserData()->GetInt("which"), 4);
}

TEST_F(CMenuItemTest, ACascadeMenuDeletedByItsOwnerReadsAsNone)
{
	qgui::MenuItem &item = MakeRow(ROW_CASCADING);
	KeyValues *pOwn = new KeyValues("own", "which", 1);
	item.SetUserData(pOwn);
	pOwn->Destroy();
	item.OpenCascadeMenu();
	RunFrame();
	ASSERT_TRUE(m_pSub->IsVisible());
	// The sub-menu is deleted while it is open, the hardest moment for the row, which must notice
	// by itself that the panel is gone.
	delete m_pSub;
	m_pSub = nullptr;
	RunFrame();
	EXPECT_FALSE(item.HasMenu());
	EXPECT_EQ(item.GetMenu(), nullptr);
	ASSERT_NE(item.GetUserData(), nullptr);
	EXPECT_EQ(item.GetUserData()->GetInt("which"), 1) << "the row's own data once the sub-menu is gone";
	// These calls come after the deletion on purpose. A row that still kept the bare pointer and
	// passed a close, a colour or a hide on to the sub-menu would touch freed memory.
	item.CloseCascadeMenu();
	m_pMenu->SetBgColor(Color(1, 2, 3, 255));
	m_pMenu->SetFgColor(Color(4, 5, 6, 255));
	m_pMenu->SetVisible(false);
	RunFrame();
	EXPECT_FALSE(item.IsItemArmed());
	// Destroying the menu inside the test, with one more frame after it, brings out a leftover
	// reference to the sub-menu here and not in the fixture's teardown.
	m_pMenu.reset();
	RunFrame();
}
} // namespace menuitemtest
