/*
 * Arranges child panels in rows and columns and draws optional divider lines under rows. Cells
 * live in one flat array, with widths, heights and the offsets derived from them in parallel
 * arrays that SetDimensions sizes together. Changes to size, spacing or content recompute the
 * offsets they affect and mark the grid dirty; PerformLayout then copies offsets and sizes into
 * the panels' bounds. Paint runs that layout itself if it is still due, then draws the dividers.
 */
#include "cl_dll/hud/widgets/grid.h"

#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>

namespace qgui
{
CGrid::CGrid(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("CGrid", "qgui::Panel");
		RegisterPanelAnimationMap("CGrid", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
}

CGrid::~CGrid() = default;

PanelMessageMap *CGrid::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("CGrid");
	return s_pMap;
}

PanelAnimationMap *CGrid::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("CGrid");
	return s_pMap;
}

bool CGrid::IsValidCell(int nColumn, int nRow) const
{
	return nColumn >= 0 && nColumn < m_nColumns && nRow >= 0 && nRow < m_nRows;
}

CGrid::GridEntry_t *CGrid::Cell(int nColumn, int nRow)
{
	// Cells are stored row by row: with 4 columns, column 1 of row 2 is entry 2 * 4 + 1 = 9.
	// Positions outside the grid give null, which the callers rely on as their range check.
	return IsValidCell(nColumn, nRow) ? &m_Entries[static_cast<size_t>(nRow * m_nColumns + nColumn)] : nullptr;
}

const CGrid::GridEntry_t *CGrid::Cell(int nColumn, int nRow) const
{
	return IsValidCell(nColumn, nRow) ? &m_Entries[static_cast<size_t>(nRow * m_nColumns + nColumn)] : nullptr;
}

void CGrid::MarkDirty()
{
	// The flag lets Paint catch up by itself if it runs before the requested layout does.
	m_bDirty = true;
	InvalidateLayout();
}

void CGrid::SetDimensions(int nColumns, int nRows)
{
	// Negative counts become 0, which leaves an empty grid. The arrays must be resized together,
	// since the loops index them by these counts without further checks.
	m_nColumns = std::max(nColumns, 0);
	m_nRows = std::max(nRows, 0);
	m_Entries.assign(static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows), GridEntry_t{});
	m_Widths.assign(static_cast<size_t>(m_nColumns), 0);
	m_ColumnOffsets.assign(static_cast<size_t>(m_nColumns), 0);
	m_Heights.assign(static_cast<size_t>(m_nRows), 0);
	m_RowOffsets.assign(static_cast<size_t>(m_nRows), 0);
	MarkDirty();
}

void CGrid::CalcColumnOffsets()
{
	// Spacing comes before the first column and after each one. With a spacing of 5 and widths 30
	// and 40, the offsets are 5 and 5 + 30 + 5 = 40.
	int nOffset = m_nXSpacing;
	for (int i = 0; i < m_nColumns; ++i)
	{
		m_ColumnOffsets[static_cast<size_t>(i)] = nOffset;
		nOffset += m_Widths[static_cast<size_t>(i)] + m_nXSpacing;
	}
}

void CGrid::CalcRowOffsets()
{
	int nOffset = m_nYSpacing;
	for (int i = 0; i < m_nRows; ++i)
	{
		m_RowOffsets[static_cast<size_t>(i)] = nOffset;
		nOffset += m_Heights[static_cast<size_t>(i)] + m_nYSpacing;
	}
}

void CGrid::SetSpacing(int nXSpacing, int nYSpacing)
{
	m_nXSpacing = nXSpacing;
	m_nYSpacing = nYSpacing;
	CalcColumnOffsets();
	CalcRowOffsets();
	MarkDirty();
}

void CGrid::SetEntry(int nColumn, int nRow, Panel *pPanel)
{
	GridEntry_t *pEntry = Cell(nColumn, nRow);
	if (!pEntry)
		return;
	// The old panel is detached before the new one is attached, so setting the same panel again
	// still ends with the grid as its parent. The old panel is not deleted.
	if (Panel *pOld = pEntry->m_hPanel.Get())
		pOld->SetParent(nullptr);
	pEntry->m_hPanel = pPanel;
	if (pPanel)
		pPanel->SetParent(this);
	MarkDirty();
}

Panel *CGrid::GetEntry(int nColumn, int nRow) const
{
	const GridEntry_t *pEntry = Cell(nColumn, nRow);
	return pEntry ? pEntry->m_hPanel.Get() : nullptr;
}

void CGrid::SetColumnWidth(int nColumn, int nWidth)
{
	if (nColumn < 0 || nColumn >= m_nColumns)
		return;
	m_Widths[static_cast<size_t>(nColumn)] = nWidth;
	// All the offsets are recomputed because a new width moves the columns to its right.
	CalcColumnOffsets();
	MarkDirty();
}

void CGrid::SetRowHeight(int nRow, int nHeight)
{
	if (nRow < 0 || nRow >= m_nRows)
		return;
	m_Heights[static_cast<size_t>(nRow)] = nHeight;
	CalcRowOffsets();
	MarkDirty();
}

int CGrid::GetColumnWidth(int nColumn) const
{
	return nColumn >= 0 && nColumn < m_nColumns ? m_Widths[static_cast<size_t>(nColumn)] : 0;
}

int CGrid::GetRowHeight(int nRow) const
{
	return nRow >= 0 && nRow < m_nRows ? m_Heights[static_cast<size_t>(nRow)] : 0;
}

int CGrid::CalcColumnFitWidth(int nColumn) const
{
	int nWidest = 0;
	for (int nRow = 0; nRow < m_nRows; ++nRow)
	{
		// Measures the panels as they are now. PerformLayout sets them to their cell's size, so
		// after a layout this reports the laid-out widths rather than the ones the panels came
		// with.
		if (Panel *pPanel = GetEntry(nColumn, nRow))
			nWidest = std::max(nWidest, pPanel->GetWide());
	}
	return nWidest;
}

int CGrid::CalcRowFitHeight(int nRow) const
{
	int nTallest = 0;
	for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
	{
		if (Panel *pPanel = GetEntry(nColumn, nRow))
			nTallest = std::max(nTallest, pPanel->GetTall());
	}
	return nTallest;
}

void CGrid::AutoSetRowHeights()
{
	// The fit uses the panels' current heights, so a row without panels collapses to 0.
	for (int nRow = 0; nRow < m_nRows; ++nRow)
		m_Heights[static_cast<size_t>(nRow)] = CalcRowFitHeight(nRow);
	CalcRowOffsets();
	MarkDirty();
}

void CGrid::SetRowUnderline(int nRow, bool bUnderline, int nOffset, int r, int g, int b, int a)
{
	// The divider is kept in the row's first cell, so a grid without columns cannot have one, and
	// SetDimensions clears it. No layout is requested, as Paint reads these values directly.
	GridEntry_t *pEntry = Cell(0, nRow);
	if (!pEntry)
		return;
	pEntry->m_bUnderline = bUnderline;
	pEntry->m_nUnderlineOffset = nOffset;
	const int components[4] = {r, g, b, a};
	for (int i = 0; i < 4; ++i)
		pEntry->m_UnderlineColor[i] = static_cast<short>(components[i]);
}

bool CGrid::GetEntryBox(int nColumn, int nRow, int &x, int &y, int &w, int &h) const
{
	// On false the outputs are left untouched.
	if (!IsValidCell(nColumn, nRow))
		return false;
	x = m_ColumnOffsets[static_cast<size_t>(nColumn)];
	y = m_RowOffsets[static_cast<size_t>(nRow)];
	w = m_Widths[static_cast<size_t>(nColumn)];
	h = m_Heights[static_cast<size_t>(nRow)];
	return true;
}

bool CGrid::GetCellAtPoint(int x, int y, int &nColumn, int &nRow) const
{
	for (int r = 0; r < m_nRows; ++r)
	{
		for (int c = 0; c < m_nColumns; ++c)
		{
			// Tests the panels' actual bounds, not the cell boxes, so empty cells are never hit
			// and changes count only once they are laid out.
			Panel *pPanel = GetEntry(c, r);
			if (!pPanel)
				continue;
			int nX, nY, nW, nH;
			pPanel->GetBounds(nX, nY, nW, nH);
			// The right and bottom edges are excluded: a panel at 5 with width 30 covers 5 to 34,
			// so touching neighbours never both claim a point.
			if (x >= nX && x < nX + nW && y >= nY && y < nY + nH)
			{
				nColumn = c;
				nRow = r;
				return true;
			}
		}
	}
	return false;
}

int CGrid::CalcDrawHeight() const
{
	if (m_nRows == 0)
		return 0;
	const size_t last = static_cast<size_t>(m_nRows - 1);
	// With a spacing of 4 and heights 20 and 30, the last offset is 28 and the result 28 + 30 + 4
	// = 62.
	return m_RowOffsets[last] + m_Heights[last] + m_nYSpacing;
}

void CGrid::PerformLayout()
{
	Panel::PerformLayout();
	for (int nRow = 0; nRow < m_nRows; ++nRow)
	{
		for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
		{
			if (Panel *pPanel = GetEntry(nColumn, nRow))
				pPanel->SetBounds(m_ColumnOffsets[static_cast<size_t>(nColumn)],
								  m_RowOffsets[static_cast<size_t>(nRow)], m_Widths[static_cast<size_t>(nColumn)],
								  m_Heights[static_cast<size_t>(nRow)]);
		}
	}
	m_bDirty = false;
}

void CGrid::Paint()
{
	// The dividers below use the row offsets, but the panels need their bounds as well, so an
	// outstanding layout is done first.
	if (m_bDirty)
		PerformLayout();
	IQGuiSurface *pSurface = surface();
	if (!pSurface)
		return;
	const int nWide = GetWide();
	for (int nRow = 0; nRow < m_nRows; ++nRow)
	{
		const GridEntry_t *pFirst = Cell(0, nRow);
		if (!pFirst || !pFirst->m_bUnderline)
			continue;
		const short *clr = pFirst->m_UnderlineColor;
		pSurface->DrawSetColor(clr[0], clr[1], clr[2], clr[3]);
		const size_t row = static_cast<size_t>(nRow);
		// The bottom includes the spacing after the row. For a row at 28, 30 high, with a spacing
		// of 4 it is 62, so an offset of 0 fills 61 to 62 and an offset of 2 fills 59 to 60.
		const int nBottom = m_RowOffsets[row] + m_Heights[row] + m_nYSpacing;
		const int nOffset = pFirst->m_nUnderlineOffset;
		pSurface->DrawFilledRect(0, nBottom - nOffset - 1, nWide, nBottom - nOffset);
	}
}
} // namespace qgui
