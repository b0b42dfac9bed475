// The panel list: its two children, the height it needs, the layout of labels
// and rows beside the scroll bar, wheel scrolling, the selection messages and
// removing and deleting rows, driven through the host's frames.
#include "controlsfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panellistpanel.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/scrollbar.h"

#include <cstring>
#include <memory>
#include <vector>

namespace panellisttest
{
// A row remembering the "state" of every "PanelSelected" it is sent.
class CSelectionRecordingRow : public qgui::Panel
{
public:
	// Made without a parent; adding it to the list gives it one.
	CSelectionRecordingRow() : qgui::Panel(nullptr, "row") {}
	void OnMessage(KeyValues *pParams, HPanel from) override
	{
		// The -1 marks a message without a "state" key, so it cannot pass for a deselection, which
		// sends 0.
		if (pParams && std::strcmp(pParams->GetName(), "PanelSelected") == 0)
			m_States.push_back(pParams->GetInt("state", -1));
		// The message still goes on to the base class, so recording does not change how the row
		// behaves.
		qgui::Panel::OnMessage(pParams, from);
	}
	std::vector<int> m_States;
};

class CPanelListTest : public qguitest::CControlsTest
{
protected:
	void TearDown() override
	{
		// The list must go before the fixture's own teardown, so that it does not outlive what the
		// base class set up.
		m_pList.reset();
		qguitest::CControlsTest::TearDown();
	}
	// A list 300 by 50 at (10, 10) below the root.
	qgui::PanelListPanel &MakeList()
	{
		m_pList = std::make_unique<qgui::PanelListPanel>(nullptr, "list");
		m_pList->SetParentHandle(Root());
		m_pList->SetBounds(10, 10, 300, 50);
		return *m_pList;
	}
	// A row 20 tall with a label, added to the list; answers the item id.
	int AddRow(qgui::Panel *pLabel = nullptr, qgui::Panel **ppRow = nullptr)
	{
		qgui::Panel *pRow = new qgui::Panel(nullptr, "row");
		// The height matters: each row takes its 20 pixels plus a gap of 5 in the height the list
		// needs.
		pRow->SetSize(40, 20);
		if (ppRow)
			*ppRow = pRow;
		return m_pList->AddItem(pLabel, pRow);
	}
	// The bar is a child of the list, found by its name; the answer is null if no child has that
	// name.
	qgui::ScrollBar *Bar()
	{
		return static_cast<qgui::ScrollBar *>(m_pList->FindChildByName("PanelListPanelVScroll"));
	}

	std::unique_ptr<qgui::PanelListPanel> m_pList;
};

TEST_F(CPanelListTest, ConstructsHiddenBarAndEmbeddedPanel)
{
	qgui::PanelListPanel &list = MakeList();
	qgui::ScrollBar *pBar = Bar();
	ASSERT_NE(pBar, nullptr);
	EXPECT_TRUE(pBar->IsVertical());
	EXPECT_FALSE(pBar->IsVisible());
	qgui::Panel *pEmbedded = list.FindChildByName("PanelListEmbedded");
	ASSERT_NE(pEmbedded, nullptr);
	int x = -1, y = -1, wide = -1, tall = -1;
	pEmbedded->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, 20);
	EXPECT_EQ(tall, 20);
	EXPECT_EQ(list.GetFirstColumnWidth(), 100);
	EXPECT_STREQ(list.GetClassName(), "PanelListPanel");
}

TEST_F(CPanelListTest, LaysOutRowsBesideTheScrollBar)
{
	qgui::PanelListPanel &list = MakeList();
	qgui::Panel *pLabel = new qgui::Panel(nullptr, "label");
	qgui::Panel *pRows[3] = {};
	AddRow(pLabel, &pRows[0]);
	AddRow(nullptr, &pRows[1]);
	AddRow(nullptr, &pRows[2]);
	// Three rows of 20 with a gap of 5 below each, plus 5 above the first: 3 * 25 + 5 = 80.
	EXPECT_EQ(list.ComputeVPixelsNeeded(), 80);
	EXPECT_EQ(pLabel->GetParent(), list.FindChildByName("PanelListEmbedded"));
	EXPECT_EQ(pRows[0]->GetParent(), pLabel->GetParent());
	// Adding rows does not place them; the bounds checked below come from the layout done in this
	// frame.
	RunFrame();

	qgui::ScrollBar *pBar = Bar();
	const int nBarWide = pBar->GetWide();
	int min = -1, max = -1;
	pBar->GetRange(min, max);
	EXPECT_TRUE(pBar->IsVisible());
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, 80);
	// The bar's range is the full 80 pixels and its window the list's height of 50, so it can
	// scroll by 30 at most.
	EXPECT_EQ(pBar->GetRangeWindow(), 50);
	int x = -1, y = -1, wide = -1, tall = -1;
	pBar->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 300 - nBarWide - 2);
	EXPECT_EQ(tall, 48);
	list.FindChildByName("PanelListEmbedded")->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 1);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, 300 - nBarWide - 2);
	EXPECT_EQ(tall, 80);

	pLabel->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 5);
	EXPECT_EQ(wide, 100);
	EXPECT_EQ(tall, 20);
	// The first row starts after the gap of 5, and each further one 20 + 5 lower.
	const int nRowTops[3] = {5, 30, 55};
	for (int i = 0; i < 3; ++i)
	{
		pRows[i]->GetBounds(x, y, wide, tall);
		// The first column's width of 100 plus a gap of 5, also for the rows that have no label.
		EXPECT_EQ(x, 105) << i;
		EXPECT_EQ(y, nRowTops[i]) << i;
		EXPECT_EQ(wide, 300 - 100 - 5 - nBarWide - 12) << i;
		EXPECT_EQ(tall, 20) << i;
		EXPECT_EQ(list.GetItemPanelAt(i), pRows[i]) << i;
	}
	EXPECT_EQ(list.GetItemPanelAt(3), nullptr);
	EXPECT_EQ(list.GetItemPanelAt(-1), nullptr);
}

TEST_F(CPanelListTest, RowsAboveTheScrolledTopKeepTheirBounds)
{
	qgui::PanelListPanel &list = MakeList();
	qgui::Panel *pRows[3] = {};
	for (qgui::Panel *&pRow : pRows)
		AddRow(nullptr, &pRow);
	RunFrame();
	// Bounds no layout would give, so it shows if the row is placed again. The height stays 20
	// because the positions of the rows below depend on it.
	pRows[0]->SetBounds(7, 7, 7, 20);
	// The slider tells the bar, the bar the list: two frames of messages.
	Bar()->SetValue(25);
	RunFrame();
	RunFrame();
	int x = -1, y = -1, wide = -1, tall = -1;
	list.FindChildByName("PanelListEmbedded")->GetPos(x, y);
	// Scrolling moves the embedded panel up by the bar's value; the rows keep their places inside
	// it, so the second is still at 30.
	EXPECT_EQ(y, -25);
	// This row would span 5 to 25 and so ends at the scrolled top of 25. Nothing of it shows, and
	// the layout leaves it alone.
	pRows[0]->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 7);
	EXPECT_EQ(y, 7);
	pRows[1]->GetPos(x, y);
	EXPECT_EQ(x, 105);
	EXPECT_EQ(y, 30);
}

struct WheelCase_t
{
	int m_nStart;
	int m_nDelta;
	int m_nExpected;
};

TEST_F(CPanelListTest, WheelScrollsTwentyFourPixelsANotch)
{
	// 30 - 24 = 6 and 0 + 24 = 24. Two notches up from 30 would pass 0 and stop there; three down
	// would reach 72 and stop at 80 - 50 = 30.
	const WheelCase_t cases[] = {{30, 1, 6}, {0, -1, 24}, {30, 2, 0}, {0, -3, 30}};
	qgui::PanelListPanel &list = MakeList();
	for (int i = 0; i < 3; ++i)
		AddRow();
	RunFrame();
	for (const WheelCase_t &test : cases)
	{
		Bar()->SetValue(test.m_nStart);
		list.OnMouseWheeled(test.m_nDelta);
		EXPECT_EQ(Bar()->GetValue(), test.m_nExpected) << test.m_nStart << " " << test.m_nDelta;
	}
}

TEST_F(CPanelListTest, SelectionTellsOldAndNewRowOnce)
{
	qgui::PanelListPanel &list = MakeList();
	auto *pFirst = new CSelectionRecordingRow();
	auto *pSecond = new CSelectionRecordingRow();
	list.AddItem(nullptr, pFirst);
	list.AddItem(nullptr, pSecond);
	list.SetSelectedPanel(pFirst);
	// The message is posted, so the row has it only after a frame.
	RunFrame();
	EXPECT_EQ(pFirst->m_States, std::vector<int>({1}));
	// Selecting the row that is already selected sends nothing, so the list of states does not
	// grow.
	list.SetSelectedPanel(pFirst);
	RunFrame();
	EXPECT_EQ(pFirst->m_States, std::vector<int>({1}));
	list.SetSelectedPanel(pSecond);
	RunFrame();
	EXPECT_EQ(pFirst->m_States, std::vector<int>({1, 0}));
	EXPECT_EQ(pSecond->m_States, std::vector<int>({1}));
	EXPECT_EQ(list.GetSelectedPanel(), pSecond);
	// Null clears the selection: the old row is told 0 and there is no new one to tell.
	list.SetSelectedPanel(nullptr);
	RunFrame();
	EXPECT_EQ(pSecond->m_States, std::vector<int>({1, 0}));
	EXPECT_EQ(list.GetSelectedPanel(), nullptr);
}

TEST_F(CPanelListTest, RemovingKeepsOrderAndMarksBothPanels)
{
	qgui::PanelListPanel &list = MakeList();
	qgui::Panel *pLabel = new qgui::Panel(nullptr, "label");
	qgui::Panel *pRows[3] = {};
	AddRow(nullptr, &pRows[0]);
	const int middle = AddRow(pLabel, &pRows[1]);
	AddRow(nullptr, &pRows[2]);
	list.RemoveItem(middle);
	// An id already removed and one never given out are both ignored, and the remaining rows stay
	// as they are.
	list.RemoveItem(middle);
	list.RemoveItem(999);
	// The panels are only marked, not yet deleted, so both pointers can still be read here.
	EXPECT_TRUE(pRows[1]->IsMarkedForDeletion());
	EXPECT_TRUE(pLabel->IsMarkedForDeletion());
	EXPECT_EQ(list.GetItemCount(), 2);
	EXPECT_EQ(list.GetItemPanel(middle), nullptr);
	EXPECT_EQ(list.GetItemLabel(middle), nullptr);
	EXPECT_EQ(list.GetItemPanelAt(0), pRows[0]);
	EXPECT_EQ(list.GetItemPanelAt(1), pRows[2]);
	// Two rows are left: 2 * 25 + 5 = 55.
	EXPECT_EQ(list.ComputeVPixelsNeeded(), 55);
	RunFrame();
}

TEST_F(CPanelListTest, DeleteAllDeletesRowsAndRemoveAllKeepsThem)
{
	qgui::PanelListPanel &list = MakeList();
	qgui::Panel *pLabel = new qgui::Panel(nullptr, "label");
	qgui::Panel *pRow = nullptr;
	AddRow(pLabel, &pRow);
	// These references answer null once their panel is gone, where a plain pointer would dangle.
	qgui::SafePanelRef row(pRow);
	qgui::SafePanelRef label(pLabel);
	list.DeleteAllItems();
	// The row is gone at once, without a frame in between, while its label is still alive.
	EXPECT_EQ(row.Get(), nullptr);
	EXPECT_EQ(label.Get(), pLabel);
	EXPECT_EQ(list.GetItemCount(), 0);

	AddRow(nullptr, &pRow);
	row.Set(pRow);
	// Three rows are needed for the bar to move: one alone takes 30 of the 50 pixels, and the
	// value 10 would not hold.
	AddRow();
	AddRow();
	RunFrame();
	Bar()->SetValue(10);
	ASSERT_EQ(Bar()->GetValue(), 10);
	list.RemoveAll();
	EXPECT_EQ(list.GetItemCount(), 0);
	EXPECT_EQ(list.GetItemPanelAt(0), nullptr);
	// Unlike the deletion above, the row survives being taken out; the bar returns to the top.
	EXPECT_EQ(row.Get(), pRow);
	EXPECT_EQ(Bar()->GetValue(), 0);
	EXPECT_EQ(list.ComputeVPixelsNeeded(), 5);
}
} // namespace panellisttest
