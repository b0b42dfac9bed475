// qgui::CGrid: a panel laying out child panels in a grid of columns and rows,
// each column and row of its own width and height, with spacing before each,
// and an optional divider line under a row.
#pragma once

#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

#include <vector>

namespace qgui
{
class CGrid : public Panel
{
public:
	CGrid(Panel *pParent, const char *pszName);
	~CGrid() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;

	// Empty cells, widths, heights and offsets all 0; the old cells' panels stay
	// the grid's children (deleted with it).
	void SetDimensions(int nColumns, int nRows);
	int GetColumnCount() const { return m_nColumns; }
	int GetRowCount() const { return m_nRows; }
	void SetSpacing(int nXSpacing, int nYSpacing);
	int GetXSpacing() const { return m_nXSpacing; }
	int GetYSpacing() const { return m_nYSpacing; }
	// The panel goes into the cell as the grid's child; the one there before loses its parent.
	// A cell whose panel is deleted reads empty.
	void SetEntry(int nColumn, int nRow, Panel *pPanel);
	Panel *GetEntry(int nColumn, int nRow) const;
	void SetColumnWidth(int nColumn, int nWidth);
	void SetRowHeight(int nRow, int nHeight);
	int GetColumnWidth(int nColumn) const;
	int GetRowHeight(int nRow) const;
	// Each row as tall as its tallest panel.
	void AutoSetRowHeights();
	// A divider one pixel high across the grid under the row, raised by the offset.
	void SetRowUnderline(int nRow, bool bUnderline, int nOffset, int r, int g, int b, int a);
	// The cell's place and size in the grid; false for a cell outside it.
	bool GetEntryBox(int nColumn, int nRow, int &x, int &y, int &w, int &h) const;
	// The cell whose panel holds the point (grid coordinates); false for none.
	bool GetCellAtPoint(int x, int y, int &nColumn, int &nRow) const;
	// From the top to below the last row and its spacing.
	int CalcDrawHeight() const;
	// The widest panel of the column and the tallest of the row (0 for none).
	int CalcColumnFitWidth(int nColumn) const;
	int CalcRowFitHeight(int nRow) const;

	void PerformLayout() override;
	void Paint() override;

private:
	struct GridEntry_t
	{
		SafePanelRef m_hPanel;
		bool m_bUnderline = false;
		short m_UnderlineColor[4] = {0, 0, 0, 0};
		int m_nUnderlineOffset = 0;
	};

	bool IsValidCell(int nColumn, int nRow) const;
	GridEntry_t *Cell(int nColumn, int nRow);
	const GridEntry_t *Cell(int nColumn, int nRow) const;
	void CalcColumnOffsets();
	void CalcRowOffsets();
	void MarkDirty();

	int m_nColumns = 0;
	int m_nRows = 0;
	std::vector<GridEntry_t> m_Entries;
	std::vector<int> m_Widths;
	std::vector<int> m_Heights;
	std::vector<int> m_ColumnOffsets;
	std::vector<int> m_RowOffsets;
	int m_nXSpacing = 0;
	int m_nYSpacing = 0;
	bool m_bDirty = false;
};
} // namespace qgui
