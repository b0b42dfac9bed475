/*
 * Stacks row panels with optional labels in a holder panel and scrolls them by moving that holder.
 * Adding, removing, resizing and slider movement only invalidate the layout; PerformLayout then
 * sizes the scroll bar from the total row height, reads its value back and places the holder and
 * rows from it. Rows are stored in a linked list whose indexes serve as item ids, while a separate
 * vector of those ids gives the display order, so both must change together.
 */
#include "qgui2/controls/panellistpanel.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/scrollbar.h"

namespace qgui
{
namespace panellistimpl
{
// Pixels scrolled by one notch of the mouse wheel.
constexpr int PANEL_LIST_WHEEL_STEP = 24;
constexpr int PANEL_LIST_DEFAULT_GAP = 5;
constexpr int PANEL_LIST_DEFAULT_COLUMN = 100;
} // namespace panellistimpl

PanelListPanel::PanelListPanel(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	// The static's initialiser runs once, at the first construction, so later lists do not append
	// the message entry again.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("PanelListPanel", "Panel");
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &PanelListPanel::OnSliderMoved, "position"));
		RegisterPanelAnimationMap("PanelListPanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	SetBounds(0, 0, 100, 100);

	m_pRowScrollBar = new ScrollBar(this, "PanelListPanelVScroll", true);
	m_pRowScrollBar->SetVisible(false);
	// The bar reports slider movement to its signal targets, which is how ScrollBarSliderMoved
	// reaches OnSliderMoved.
	m_pRowScrollBar->AddActionSignalTarget(this);

	m_pRowHolder = new EditablePanel(this, "PanelListEmbedded");
	m_pRowHolder->SetBounds(0, 0, 20, 20);
	m_pRowHolder->SetPaintBackgroundEnabled(false);
	m_pRowHolder->SetPaintBorderEnabled(false);

	m_nFirstColumnWide = panellistimpl::PANEL_LIST_DEFAULT_COLUMN;
	m_nRowGap = panellistimpl::PANEL_LIST_DEFAULT_GAP;
	// The gap is scaled for proportional panels; the first column's width is kept as given.
	if (IsProportional() && scheme())
		m_nRowGap = scheme()->ScaleProportional(m_nRowGap);
}

PanelListPanel::~PanelListPanel()
{
	DeleteAllItems();
}

PanelMessageMap *PanelListPanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("PanelListPanel");
	return s_pMap;
}

PanelAnimationMap *PanelListPanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("PanelListPanel");
	return s_pMap;
}

bool PanelListPanel::IsLiveRow(int itemID) const
{
	// The range is tested before the cast, which could otherwise turn a negative or too large id
	// into the index of a real row.
	if (itemID < 0 || itemID >= CUtlLinkedList<PanelListRow_t>::InvalidIndex())
		return false;
	const auto nIndex = static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(itemID);
	return m_RowList.IsValidIndex(nIndex) && m_RowList.IsInList(nIndex);
}

// Sums each row panel's height plus one gap, then adds a closing gap. With a gap of 5, panels 20
// and 30 tall need 25 + 35 + 5 = 65 pixels.
int PanelListPanel::ComputeVPixelsNeeded()
{
	int nPixels = 0;
	for (int i = 0; i < m_RowOrder.Count(); ++i)
	{
		Panel *pPanel = m_RowList[static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(m_RowOrder[i])].m_pPanel;
		if (pPanel)
			nPixels += pPanel->GetTall() + m_nRowGap;
	}
	return nPixels + m_nRowGap;
}

int PanelListPanel::AddItem(Panel *pLabel, Panel *pPanel)
{
	if (pLabel)
		pLabel->SetParent(m_pRowHolder);
	if (pPanel)
		pPanel->SetParent(m_pRowHolder);

	PanelListRow_t row;
	row.m_pPanel = pPanel;
	row.m_pLabel = pLabel;
	const int itemID = m_RowList.AddToTail(row);
	// The id is an index into m_RowList, a display position an index into m_RowOrder. Removing a
	// row shifts later positions but leaves the other ids unchanged.
	m_RowOrder.AddToTail(itemID);
	InvalidateLayout();
	return itemID;
}

int PanelListPanel::GetItemCount()
{
	return m_RowList.Count();
}

Panel *PanelListPanel::GetItemLabel(int itemID)
{
	if (!IsLiveRow(itemID))
		return nullptr;
	return m_RowList[static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(itemID)].m_pLabel;
}

Panel *PanelListPanel::GetItemPanel(int itemID)
{
	if (!IsLiveRow(itemID))
		return nullptr;
	return m_RowList[static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(itemID)].m_pPanel;
}

void PanelListPanel::RemoveItem(int itemID)
{
	if (!IsLiveRow(itemID))
		return;
	const auto nIndex = static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(itemID);
	PanelListRow_t &row = m_RowList[nIndex];
	// Both panels are marked before the list's Remove, because row refers to the slot released
	// there.
	if (row.m_pPanel)
		row.m_pPanel->MarkForDeletion();
	if (row.m_pLabel)
		row.m_pLabel->MarkForDeletion();
	m_RowList.Remove(nIndex);
	m_RowOrder.FindAndRemove(itemID);
	InvalidateLayout();
}

void PanelListPanel::DeleteAllItems()
{
	for (auto i = m_RowList.Head(); i != m_RowList.InvalidIndex(); i = m_RowList.Next(i))
	{
		// Deletion is immediate here, unlike in RemoveItem, so pointers to row panels are dead
		// once this returns.
		delete m_RowList[i].m_pPanel;
		m_RowList[i].m_pPanel = nullptr;
	}
	m_RowList.RemoveAll();
	m_RowOrder.RemoveAll();
	InvalidateLayout();
}

void PanelListPanel::RemoveAll()
{
	// The forgotten panels remain children of m_pRowHolder; placing or deleting them is then up to
	// the caller.
	m_RowList.RemoveAll();
	m_RowOrder.RemoveAll();
	m_pRowScrollBar->SetValue(0);
	InvalidateLayout();
}

Panel *PanelListPanel::GetItemPanelAt(int position)
{
	if (position < 0 || position >= m_RowOrder.Count())
		return nullptr;
	return GetItemPanel(m_RowOrder[position]);
}

void PanelListPanel::MoveScrollBarToTop()
{
	m_pRowScrollBar->SetValue(0);
}

void PanelListPanel::SetFirstColumnWidth(int width)
{
	m_nFirstColumnWide = width;
}

int PanelListPanel::GetFirstColumnWidth()
{
	return m_nFirstColumnWide;
}

void PanelListPanel::SetSelectedPanel(Panel *pPanel)
{
	// Selecting the current row again posts nothing. A null panel clears the selection, and then
	// only the old row is told.
	if (m_SelectedRow.Get() == pPanel)
		return;
	if (Panel *pOld = m_SelectedRow.Get())
		PostMessage(pOld, new KeyValues("PanelSelected", "state", 0));
	if (pPanel)
		PostMessage(pPanel, new KeyValues("PanelSelected", "state", 1));
	m_SelectedRow = pPanel;
}

Panel *PanelListPanel::GetSelectedPanel()
{
	return m_SelectedRow.Get();
}

void PanelListPanel::OnSliderMoved(int)
{
	// The position argument is not needed, since PerformLayout reads the value from the bar
	// itself.
	InvalidateLayout();
	Repaint();
}

void PanelListPanel::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	InvalidateLayout();
}

void PanelListPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
	SetBgColor(GetSchemeColorDefault("ListPanel.BgColor", GetBgColor(), pScheme));
}

void PanelListPanel::OnMouseWheeled(int delta)
{
	// A positive delta scrolls up: from value 100, a delta of 2 gives 100 - 48 = 52.
	m_pRowScrollBar->SetValue(m_pRowScrollBar->GetValue() - delta * panellistimpl::PANEL_LIST_WHEEL_STEP);
}

void PanelListPanel::PerformLayout()
{
	int wide = 0;
	int tall = 0;
	GetSize(wide, tall);

	const int nNeeded = ComputeVPixelsNeeded();
	const int nBarWide = m_pRowScrollBar->GetWide();
	m_pRowScrollBar->SetVisible(true);
	// Range and window are set before the value is read below, so the rows are placed by the
	// offset the bar holds for the present content.
	m_pRowScrollBar->SetRange(0, nNeeded);
	m_pRowScrollBar->SetRangeWindow(tall);
	m_pRowScrollBar->SetButtonPressedScrollValue(tall / 4);
	m_pRowScrollBar->SetPos(wide - nBarWide - 2, 0);
	m_pRowScrollBar->SetSize(nBarWide, tall - 2);

	const int nTop = m_pRowScrollBar->GetValue();
	// A scroll value of 30 puts the holder at y = -30, which moves every row up together without
	// changing its place inside the holder.
	m_pRowHolder->SetPos(1, -nTop);
	m_pRowHolder->SetSize(wide - nBarWide - 2, nNeeded);

	int y = 0;
	int nRowsTall = 0;
	for (int i = 0; i < m_RowOrder.Count(); ++i)
	{
		PanelListRow_t &row = m_RowList[static_cast<CUtlLinkedList<PanelListRow_t>::IndexType_t>(m_RowOrder[i])];
		// A row takes its height from its panel alone; without a panel the height is 0, and the
		// label gets that height too.
		const int h = row.m_pPanel ? row.m_pPanel->GetTall() : 0;
		nRowsTall += h;
		// The sum leaves out the gaps, and rows whose sum is below the scroll value keep their
		// earlier bounds. With rows 20 tall and a value of 50 the sums are 20, 40 and 60, so the
		// third row is the first one placed.
		if (nRowsTall >= nTop)
		{
			if (row.m_pLabel)
				row.m_pLabel->SetBounds(0, y + m_nRowGap, m_nFirstColumnWide, h);
			// With a list 400 wide, a column of 100, a gap of 5 and a bar of 16, the panel starts
			// at x = 105 and is 400 - 100 - 5 - 16 - 12 = 267 wide.
			if (row.m_pPanel)
				row.m_pPanel->SetBounds(m_nFirstColumnWide + m_nRowGap, y + m_nRowGap,
					wide - m_nFirstColumnWide - m_nRowGap - nBarWide - 12, h);
		}
		// Skipped rows advance y as well, so later rows keep their true place in the holder.
		y += m_nRowGap + h;
	}
}
} // namespace qgui
