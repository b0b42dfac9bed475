// qgui::CGrid: columns and rows start after their spacing and follow each
// other with it; the layout puts each cell's panel on its cell; a row can be
// as tall as its tallest panel and carry a divider line under it; the grid
// answers which cell's panel holds a point.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/hud/widgets/grid.h"
#include "qgui2/controls/panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gridtest
{
// Lays out panels in a grid of three columns and two rows and compares cell boxes, fitted sizes,
// hit tests and the drawn divider with sums worked out by hand. Column widths 10, 20, 30 with
// spacing 2 start the columns at 2, 14 and 36; row heights 5 and 7 with spacing 3 start the rows
// at 3 and 11. The fixture owns the cell panels while the grid is their parent, so they are
// destroyed before it.
class GridTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pGrid = std::make_unique<qgui::CGrid>(nullptr, "grid");
		m_pGrid->SetParentHandle(Root());
		m_pGrid->SetBounds(0, 0, 200, 100);
		m_pGrid->SetDimensions(3, 2);
		m_pGrid->SetSpacing(2, 3);
		const int widths[3] = {10, 20, 30};
		for (int c = 0; c < 3; ++c)
			m_pGrid->SetColumnWidth(c, widths[c]);
		m_pGrid->SetRowHeight(0, 5);
		m_pGrid->SetRowHeight(1, 7);
	}
	void TearDown() override
	{
		// The grid deletes the children it still has, so the panels go first; otherwise they would
		// be deleted twice.
		m_Cells.clear();
		m_pGrid.reset();
		qguitest::CControlsTest::TearDown();
	}
	// Makes a panel, puts it in the cell and returns a plain pointer that stays valid while
	// m_Cells holds it. The default size of 1 x 1 differs from every cell, so a layout that does
	// nothing is noticed.
	qgui::Panel *Cell(int nColumn, int nRow, int nWide = 1, int nTall = 1)
	{
		m_Cells.push_back(std::make_unique<qgui::Panel>(nullptr, "cell"));
		m_Cells.back()->SetSize(nWide, nTall);
		m_pGrid->SetEntry(nColumn, nRow, m_Cells.back().get());
		return m_Cells.back().get();
	}
	static std::vector<int> Bounds(qgui::Panel *pPanel)
	{
		int x, y, w, h;
		pPanel->GetBounds(x, y, w, h);
		return {x, y, w, h};
	}

	std::vector<std::unique_ptr<qgui::Panel>> m_Cells;
	std::unique_ptr<qgui::CGrid> m_pGrid;
};

TEST_F(GridTest, CellsFollowEachOtherWithTheSpacingAndTheLayoutPutsPanelsOnThem)
{
	struct Case
	{
		int m_nColumn, m_nRow;
		std::vector<int> m_Box;
	};
	const Case cases[] = {
		{0, 0, {2, 3, 10, 5}}, {1, 0, {14, 3, 20, 5}}, {2, 0, {36, 3, 30, 5}}, {2, 1, {36, 11, 30, 7}},
	};
	for (const Case &c : cases)
	{
		qgui::Panel *pPanel = Cell(c.m_nColumn, c.m_nRow);
		EXPECT_EQ(pPanel->GetParent(), m_pGrid.get());
		int x, y, w, h;
		ASSERT_TRUE(m_pGrid->GetEntryBox(c.m_nColumn, c.m_nRow, x, y, w, h));
		EXPECT_EQ(std::vector<int>({x, y, w, h}), c.m_Box);
		m_pGrid->PerformLayout();
		EXPECT_EQ(Bounds(pPanel), c.m_Box) << c.m_nColumn << "," << c.m_nRow;
	}
	int x, y, w, h;
	// Valid columns are 0 to 2, so 3 is refused.
	EXPECT_FALSE(m_pGrid->GetEntryBox(3, 0, x, y, w, h));
	// Spacing counts above, between and below the rows: 3 + 5 + 3 + 7 + 3 = 21.
	EXPECT_EQ(m_pGrid->CalcDrawHeight(), 21);
}

TEST_F(GridTest, ANewPanelInACellTakesThePlaceOfTheOldOne)
{
	qgui::Panel *pOld = Cell(1, 1);
	qgui::Panel *pNew = Cell(1, 1);
	// The replaced panel is still owned by m_Cells, so it can be asked for its parent, which the
	// grid has cleared.
	EXPECT_EQ(pOld->GetParent(), nullptr);
	EXPECT_EQ(pNew->GetParent(), m_pGrid.get());
	EXPECT_EQ(m_pGrid->GetEntry(1, 1), pNew);
	EXPECT_EQ(m_pGrid->GetEntry(5, 5), nullptr);
}

TEST_F(GridTest, ACellWhosePanelIsDeletedReadsEmpty)
{
	Cell(0, 0);
	qgui::Panel *pDoomed = Cell(1, 1, 4, 4);
	// Destroys the panel behind the grid's back. From here pDoomed is a dangling address and must
	// not be followed.
	std::erase_if(m_Cells, [pDoomed](const std::unique_ptr<qgui::Panel> &pCell) { return pCell.get() == pDoomed; });
	EXPECT_EQ(m_pGrid->GetEntry(1, 1), nullptr);
	EXPECT_EQ(m_pGrid->CalcRowFitHeight(1), 0);
	m_pGrid->PerformLayout();
	int nColumn = -1, nRow = -1;
	// The point 15, 12 is inside cell 1, 1, which spans 14 to 34 and 11 to 18, so only the lost
	// panel makes this fail.
	EXPECT_FALSE(m_pGrid->GetCellAtPoint(15, 12, nColumn, nRow));
	RunFrame();
}

TEST_F(GridTest, NewDimensionsEmptyTheCellsAndLeaveTheirPanelsToTheGrid)
{
	qgui::Panel *pPanel = Cell(2, 1);
	m_pGrid->SetDimensions(4, 4);
	EXPECT_EQ(m_pGrid->GetEntry(2, 1), nullptr);
	EXPECT_EQ(pPanel->GetParent(), m_pGrid.get()) << "still the grid's child, deleted with it";
}

TEST_F(GridTest, RowsCanTakeTheirTallestPanelsHeightAndColumnsKnowTheirWidest)
{
	Cell(0, 0, 4, 9);
	Cell(2, 0, 12, 6);
	Cell(2, 1, 25, 2);
	EXPECT_EQ(m_pGrid->CalcRowFitHeight(0), 9);
	EXPECT_EQ(m_pGrid->CalcColumnFitWidth(2), 25);
	EXPECT_EQ(m_pGrid->CalcColumnFitWidth(1), 0);
	// Replaces the fixture's heights 5 and 7 with the tallest panel of each row: 9 from 9 and 6,
	// and 2 from the single panel.
	m_pGrid->AutoSetRowHeights();
	EXPECT_EQ(m_pGrid->GetRowHeight(0), 9);
	EXPECT_EQ(m_pGrid->GetRowHeight(1), 2);
	int x, y, w, h;
	ASSERT_TRUE(m_pGrid->GetEntryBox(0, 1, x, y, w, h));
	EXPECT_EQ(y, 15) << "3 + 9 + 3";
}

TEST_F(GridTest, TheCellWhosePanelHoldsAPointIsFound)
{
	Cell(1, 0);
	Cell(2, 1);
	m_pGrid->PerformLayout();
	int nColumn = -1, nRow = -1;
	ASSERT_TRUE(m_pGrid->GetCellAtPoint(40, 15, nColumn, nRow));
	EXPECT_EQ(nColumn, 2);
	EXPECT_EQ(nRow, 1);
	// 14, 3 is the exact top left corner of cell 1, 0, so that edge belongs to the cell.
	ASSERT_TRUE(m_pGrid->GetCellAtPoint(14, 3, nColumn, nRow));
	EXPECT_EQ(nColumn, 1);
	EXPECT_EQ(nRow, 0);
	EXPECT_FALSE(m_pGrid->GetCellAtPoint(3, 4, nColumn, nRow)) << "an empty cell";
	EXPECT_FALSE(m_pGrid->GetCellAtPoint(1, 1, nColumn, nRow)) << "the spacing";
}

TEST_F(GridTest, ARowDividerIsALineAcrossTheGridUnderTheRow)
{
	m_pGrid->SetRowUnderline(1, true, 2, 9, 8, 7, 6);
	RunFrame();
	// The background would be filled under the same panel handle, so it is switched off to leave
	// the divider as the one rectangle.
	m_pGrid->SetPaintBackgroundEnabled(false);
	m_Surface.Forget();
	RunFrame();
	std::vector<qguitest::SurfaceCall_t> lines;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		if (call.m_hPanel == m_pGrid->GetPanelHandle())
			lines.push_back(call);
	}
	ASSERT_EQ(lines.size(), 1u);
	// Row 1: offset 11, height 7, spacing 3: bottom 21, raised by 2.
	EXPECT_EQ(std::vector<int>(lines[0].m_n, lines[0].m_n + 4), (std::vector<int>{0, 18, 200, 19}));
	// The last four arguments of SetRowUnderline are the colour's red, green, blue and alpha.
	EXPECT_EQ(lines[0].m_Color, Color(9, 8, 7, 6));
}
} // namespace gridtest
