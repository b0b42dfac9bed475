/*
 * Shows items as rows grouped under section headers, with an optional scroll bar. Items live in
 * m_ItemRows, whose indices are the item IDs; m_SortedRows is derived from it, section by section,
 * and each section remembers its first row and row count there. Adding, changing or removing an
 * item sets m_bSortNeeded and invalidates the layout; PerformLayout then rebuilds the sorted rows
 * before it places anything. The scroll bar's value shifts headers and rows during layout, and its
 * slider message asks for a new one. Edit mode lays a caller's panel over one cell, and the wheel
 * and keys then go to the parent.
 */
#include "qgui2/controls/sectionedlistpanel.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/imagelist.h"
#include "qgui2/controls/itembutton.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/sectionheader.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

namespace qgui
{
namespace sectionedlistimpl
{
constexpr int SECTIONED_LIST_DEFAULT_LINE_SPACING = 20;
constexpr int SECTIONED_LIST_DEFAULT_HEADER_TALL = 20;
// Added to the header font's height.
constexpr int SECTIONED_LIST_HEADER_PADDING = 7;
// Left and top margin of the rows; the width loses twice the margin.
constexpr int SECTIONED_LIST_MARGIN = 5;
// Left free below each section shown, the last one included, so it also counts in the content
// height.
constexpr int SECTIONED_LIST_SECTION_GAP = 8;
// Pixels scrolled by one notch of the mouse wheel.
constexpr int SECTIONED_LIST_WHEEL_STEP = 60;
// Line spacings outside this range (a resource file's choice) are pulled into it.
constexpr int SECTIONED_LIST_MIN_LINE_SPACING = 1;
// Even 65535 rows of this height come to about 67 million pixels, well inside an int.
constexpr int SECTIONED_LIST_MAX_LINE_SPACING = 1024;

// Sorts the rows stably by the list's sort function: a merge sort whose merge
// takes a later row before an earlier one only when the function says the
// later must come first. Built over runs of the rows in the order they came,
// it places every row as inserting the rows one by one in that order would
// (each before the first placed row it must precede, else at the end), for
// strict and non-strict functions alike, ties keeping their order of
// addition under a strict one. The work is n log n calls of the function,
// and a function that answers inconsistently only gives some order.
void MergeSortItemRows(SectionedListPanel *pList, SectionSortFunc_t pfnSort, CItemButton **ppRows,
					   CItemButton **ppScratch, int count)
{
	if (count < 2)
		return;
	// With an odd count the left half is the smaller: of 5 rows it has 2, so a scratch of count /
	// 2 rows is enough at each depth.
	const int half = count / 2;
	MergeSortItemRows(pList, pfnSort, ppRows, ppScratch, half);
	MergeSortItemRows(pList, pfnSort, ppRows + half, ppScratch, count - half);
	// Runs already in order need no merge.
	if (!pfnSort(pList, ppRows[half]->GetItemID(), ppRows[half - 1]->GetItemID()))
		return;
	// Only the left run is moved aside. The merge writes from the front and cannot overwrite an
	// unread right row, since there are as many free slots as left rows still waiting.
	std::copy(ppRows, ppRows + half, ppScratch);
	int left = 0;
	int right = half;
	int out = 0;
	while (left < half && right < count)
	{
		if (pfnSort(pList, ppRows[right]->GetItemID(), ppScratch[left]->GetItemID()))
			ppRows[out++] = ppRows[right++];
		else
			ppRows[out++] = ppScratch[left++];
	}
	// Left rows still waiting follow here; right rows still waiting already stand where they
	// belong.
	while (left < half)
		ppRows[out++] = ppScratch[left++];
}

// A column title keeps what fits of the text, always terminated; null counts as empty.
template <std::size_t N> void CopyColumnTitle(wchar_t (&wszTitle)[N], const wchar_t *pwszText)
{
	// wcsncpy writes no terminator when the text fills its limit, hence the explicit one after it.
	std::wcsncpy(wszTitle, pwszText ? pwszText : L"", N - 1);
	wszTitle[N - 1] = L'\0';
}
} // namespace sectionedlistimpl

SectionedListPanel::SectionedListPanel(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("SectionedListPanel", "Panel");
		// Bound without a parameter: the handler needs no position, because the layout reads the
		// scroll bar's value itself.
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &SectionedListPanel::OnSliderMoved));
		RegisterPanelAnimationMap("SectionedListPanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	m_pScrollBar = new ScrollBar(this, "SectionedScrollBar", true);
	// Hidden until PerformLayout finds the content taller than the panel.
	m_pScrollBar->SetVisible(false);
	m_pScrollBar->AddActionSignalTarget(this);
}

SectionedListPanel::~SectionedListPanel()
{
	// The rows, the headers and the scroll bar are child panels: the panel part deletes them.
	m_SortedRows.RemoveAll();
	m_ItemRows.RemoveAll();
	m_FreeRows.RemoveAll();
	// Sections are plain structures, not panels, so they must be deleted by hand.
	for (SectionedListSection_t *pSection : m_Sections)
		delete pSection;
	m_Sections.RemoveAll();
	if (m_bDeleteImageList)
		delete m_pImageList;
	m_pImageList = nullptr;
}

PanelMessageMap *SectionedListPanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("SectionedListPanel");
	return s_pMap;
}

PanelAnimationMap *SectionedListPanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("SectionedListPanel");
	return s_pMap;
}

void SectionedListPanel::AddSection(int sectionID, const wchar_t *pwszName, SectionSortFunc_t pfnSort)
{
	// A null wide name becomes an empty one before it reaches the header.
	FinishSection(sectionID, new CSectionHeader(this, pwszName ? pwszName : L"", sectionID), pfnSort);
}

void SectionedListPanel::AddSection(int sectionID, const char *pszName, SectionSortFunc_t pfnSort)
{
	FinishSection(sectionID, new CSectionHeader(this, pszName, sectionID), pfnSort);
}

void SectionedListPanel::FinishSection(int sectionID, CSectionHeader *pHeader, SectionSortFunc_t pfnSort)
{
	// The header shows the column titles only, not a text of its own.
	pHeader->SetTextImageIndex(-1);
	pHeader->ClearImages();
	pHeader->MakeReady();
	SectionedListSection_t *pSection = new SectionedListSection_t;
	pSection->m_nID = sectionID;
	pSection->m_pHeader = pHeader;
	pSection->m_pfnSort = pfnSort;
	// Sections are shown in the order they were added. An ID already in use is not refused, and
	// FindSectionByID then answers the earlier section.
	m_Sections.AddToTail(pSection);
}

void SectionedListPanel::RemoveAllSections()
{
	for (SectionedListSection_t *pSection : m_Sections)
	{
		// The header panel is only marked for deletion, so it is hidden to keep it from being
		// drawn until then. The section structure can go at once.
		pSection->m_pHeader->SetVisible(false);
		pSection->m_pHeader->MarkForDeletion();
		delete pSection;
	}
	m_Sections.RemoveAll();
	m_SortedRows.RemoveAll();
	InvalidateLayout();
	// The items stay in m_ItemRows with their section IDs. With no section left to match, the
	// rebuild leaves the sorted list empty; they come back at the first rebuild after a section
	// with their ID has been added.
	RebuildSortedRows();
}

void SectionedListPanel::SetSectionFgColor(int sectionPosition, Color color)
{
	// The argument is a position in the order of adding, not a section ID; a position out of range
	// is ignored.
	if (!m_Sections.IsValidIndex(sectionPosition))
		return;
	m_Sections[sectionPosition]->m_pHeader->SetTitleColor(color);
}

void SectionedListPanel::SetSectionAlwaysVisible(int sectionPosition, bool bState)
{
	if (!m_Sections.IsValidIndex(sectionPosition))
		return;
	// Nothing is invalidated here, so the change shows at the next layout.
	m_Sections[sectionPosition]->m_bAlwaysVisible = bState;
}

bool SectionedListPanel::AddColumnToSection(int sectionID, const char *pszColumnName, const wchar_t *pwszColumnText,
											int columnFlags, int width)
{
	SectionedListSection_t *pSection = FindSectionByID(sectionID);
	if (!pSection)
		return false;
	SectionedListColumn_t column;
	// A name longer than the buffer is stored cut, and ModifyColumn compares with the cut form.
	Q_strncpy(column.m_szName, pszColumnName ? pszColumnName : "", sizeof(column.m_szName));
	sectionedlistimpl::CopyColumnTitle(column.m_wszText, pwszColumnText);
	column.m_nFlags = columnFlags;
	column.m_nWidth = width;
	pSection->m_Columns.AddToTail(column);
	return true;
}

bool SectionedListPanel::AddColumnToSection(int sectionID, const char *pszColumnName, const char *pszColumnText,
											int columnFlags, int width)
{
	const char *pszText = pszColumnText ? pszColumnText : "";
	IQGuiLocalize *pLocalize = localize();
	// The text is tried as a localization token first; when none is found it is converted and used
	// as it stands.
	const wchar_t *pwszLocalized = pLocalize ? pLocalize->Find(pszText) : nullptr;
	if (pwszLocalized)
		return AddColumnToSection(sectionID, pszColumnName, pwszLocalized, columnFlags, width);
	// The buffer holds as many characters as a column title keeps, whatever the size of wchar_t.
	wchar_t wszText[sizeof(SectionedListColumn_t::m_wszText) / sizeof(wchar_t)] = {};
	// Without a localizer the zeroed buffer is passed on, which gives an empty title.
	if (pLocalize)
		pLocalize->ConvertANSIToUnicode(pszText, wszText, sizeof(wszText));
	return AddColumnToSection(sectionID, pszColumnName, wszText, columnFlags, width);
}

bool SectionedListPanel::ModifyColumn(int sectionID, const char *pszColumnName, const wchar_t *pwszColumnText)
{
	SectionedListSection_t *pSection = FindSectionByID(sectionID);
	if (!pSection || !pszColumnName)
		return false;
	for (SectionedListColumn_t &column : pSection->m_Columns)
	{
		// Names match without regard to case, and only the first matching column is changed.
		if (Q_stricmp(column.m_szName, pszColumnName) != 0)
			continue;
		sectionedlistimpl::CopyColumnTitle(column.m_wszText, pwszColumnText);
		pSection->m_pHeader->InvalidateLayout();
		return true;
	}
	return false;
}

int SectionedListPanel::TakeItemRow()
{
	// The pool numbers items with 16 bits; a full pool refuses the item
	// rather than ending the program.
	if (m_ItemRows.Count() >= m_ItemRows.InvalidIndex())
	{
		Warning("SectionedListPanel %s: no room for another item; it is not added.\n", GetName());
		return -1;
	}
	// The slot is taken before there is a row for it, because its index is the item ID that both a
	// reused and a new row must be given. It holds null until the row is stored below.
	const ItemIndex_t itemID = m_ItemRows.AddToTail(nullptr);
	CItemButton *pRow = nullptr;
	if (m_FreeRows.Count() > 0)
	{
		// Rows that DeleteAllItems set aside are used up before a new panel is made. They were
		// hidden there, so they must be shown again.
		const ItemIndex_t freeRow = m_FreeRows.Head();
		pRow = m_FreeRows[freeRow];
		m_FreeRows.Remove(freeRow);
		pRow->SetItemID(itemID);
		pRow->SetVisible(true);
	}
	else
	{
		pRow = new CItemButton(this, itemID);
		pRow->MakeReady();
	}
	m_ItemRows[itemID] = pRow;
	return itemID;
}

int SectionedListPanel::AddItem(int sectionID, KeyValues *pData)
{
	const int itemID = TakeItemRow();
	if (itemID < 0)
		return -1;
	ModifyItem(itemID, sectionID, pData);
	// Appended at once so that GetItemCount and the key handling know the row before the next
	// layout. Its place is provisional: the rebuild empties this list and fills it anew.
	m_SortedRows.AddToTail(GetItemRow(itemID));
	m_bSortNeeded = true;
	return itemID;
}

bool SectionedListPanel::ModifyItem(int itemID, int sectionID, KeyValues *pData)
{
	CItemButton *pRow = GetItemRow(itemID);
	if (!pRow)
		return false;
	InvalidateLayout();
	// The cell images are matched to columns by index, so those made for one section do not fit
	// another section's columns.
	if (pRow->GetSectionID() != sectionID)
	{
		pRow->DeleteCellTextImages();
		pRow->InvalidateLayout();
	}
	pRow->SetSectionID(sectionID);
	pRow->SetItemData(pData);
	pRow->InvalidateLayout();
	// Set even when the section stays the same, since the sort function may order the rows by the
	// data just replaced.
	m_bSortNeeded = true;
	return true;
}

bool SectionedListPanel::RemoveItem(int itemID)
{
	CItemButton *pRow = GetItemRow(itemID);
	if (!pRow)
		return false;
	// Taken out now rather than at the rebuild, because lookups by row and the arrow keys read
	// this list before the next layout and must not meet a row about to be deleted.
	m_SortedRows.FindAndRemove(pRow);
	m_bSortNeeded = true;
	// The ID is about to be handed out again: the selection must not answer it.
	if (m_SelectedItem == pRow)
		m_SelectedItem = nullptr;
	// Nor may the edit panel move onto the item that next takes the ID.
	if (m_nEditItem == itemID)
		LeaveEditMode();
	// The row goes at the next frame: until then it is neither drawn nor pressed.
	pRow->SetVisible(false);
	pRow->MarkForDeletion();
	m_ItemRows.Remove(static_cast<ItemIndex_t>(itemID));
	InvalidateLayout();
	return true;
}

void SectionedListPanel::DeleteAllItems()
{
	// The edited item goes too: edit mode ends with it.
	LeaveEditMode();
	// The row panels are emptied and kept in m_FreeRows instead of being deleted, so refilling the
	// list through TakeItemRow reuses them.
	for (ItemIndex_t i = m_ItemRows.Head(); i != m_ItemRows.InvalidIndex(); i = m_ItemRows.Next(i))
	{
		CItemButton *pRow = m_ItemRows[i];
		pRow->SetVisible(false);
		pRow->ResetRow();
		m_FreeRows.AddToTail(pRow);
	}
	m_ItemRows.RemoveAll();
	m_SortedRows.RemoveAll();
	m_SelectedItem = nullptr;
	InvalidateLayout();
	m_bSortNeeded = true;
}

void SectionedListPanel::SetItemFgColor(int itemID, Color color)
{
	CItemButton *pRow = GetItemRow(itemID);
	if (!pRow)
		return;
	pRow->SetFgColor(color);
	pRow->SetOverrideColors(true);
	pRow->InvalidateLayout();
}

SectionedListPanel::SectionedListSection_t *SectionedListPanel::FindSectionByID(int sectionID)
{
	for (SectionedListSection_t *pSection : m_Sections)
	{
		// The first match wins, which is the same choice RebuildSortedRows makes for a repeated
		// ID.
		if (pSection->m_nID == sectionID)
			return pSection;
	}
	return nullptr;
}

SectionedListPanel::SectionedListColumn_t *SectionedListPanel::FindColumn(int sectionID, int columnIndex)
{
	SectionedListSection_t *pSection = FindSectionByID(sectionID);
	if (!pSection || !pSection->m_Columns.IsValidIndex(columnIndex))
		return nullptr;
	// Points into the section's column vector, so it must not be kept across an
	// AddColumnToSection, which may move the columns.
	return &pSection->m_Columns[columnIndex];
}

const CUtlVector<SectionedListPanel::SectionedListColumn_t> *SectionedListPanel::FindSectionColumns(int sectionID)
{
	SectionedListSection_t *pSection = FindSectionByID(sectionID);
	return pSection ? &pSection->m_Columns : nullptr;
}

int SectionedListPanel::GetColumnCountBySection(int sectionID)
{
	SectionedListSection_t *pSection = FindSectionByID(sectionID);
	return pSection ? pSection->m_Columns.Count() : 0;
}

const char *SectionedListPanel::GetColumnNameBySection(int sectionID, int columnIndex)
{
	SectionedListColumn_t *pColumn = FindColumn(sectionID, columnIndex);
	return pColumn ? pColumn->m_szName : nullptr;
}

const wchar_t *SectionedListPanel::GetColumnTextBySection(int sectionID, int columnIndex)
{
	SectionedListColumn_t *pColumn = FindColumn(sectionID, columnIndex);
	return pColumn ? pColumn->m_wszText : nullptr;
}

int SectionedListPanel::GetColumnFlagsBySection(int sectionID, int columnIndex)
{
	SectionedListColumn_t *pColumn = FindColumn(sectionID, columnIndex);
	return pColumn ? pColumn->m_nFlags : 0;
}

int SectionedListPanel::GetColumnWidthBySection(int sectionID, int columnIndex)
{
	SectionedListColumn_t *pColumn = FindColumn(sectionID, columnIndex);
	return pColumn ? pColumn->m_nWidth : 0;
}

CItemButton *SectionedListPanel::GetItemRow(int itemID)
{
	return IsItemIDValid(itemID) ? m_ItemRows[static_cast<ItemIndex_t>(itemID)] : nullptr;
}

bool SectionedListPanel::IsItemIDValid(int itemID)
{
	// Tested before the narrowing cast: with 16-bit indices, 65541 would otherwise turn into 5 and
	// name some other item.
	if (itemID < 0 || itemID >= m_ItemRows.InvalidIndex())
		return false;
	const ItemIndex_t index = static_cast<ItemIndex_t>(itemID);
	// The slot must also be in use, as removed items leave free ones behind.
	return m_ItemRows.IsValidIndex(index) && m_ItemRows.IsInList(index);
}

int SectionedListPanel::GetSelectedItem()
{
	// SelectItemRow stores only CItemButton rows in this link, so the cast holds. A row deleted
	// meanwhile reads as null and gives -1.
	CItemButton *pRow = static_cast<CItemButton *>(m_SelectedItem.Get());
	return pRow ? pRow->GetItemID() : -1;
}

void SectionedListPanel::SetSelectedItem(int itemID)
{
	// An unknown ID leaves the selection as it is; it does not clear it.
	if (CItemButton *pRow = GetItemRow(itemID))
		SelectItemRow(pRow);
}

KeyValues *SectionedListPanel::GetItemData(int itemID)
{
	CItemButton *pRow = GetItemRow(itemID);
	return pRow ? pRow->GetItemRecord() : nullptr;
}

int SectionedListPanel::GetItemSection(int itemID)
{
	CItemButton *pRow = GetItemRow(itemID);
	return pRow ? pRow->GetSectionID() : -1;
}

void SectionedListPanel::InvalidateItem(int itemID)
{
	if (CItemButton *pRow = GetItemRow(itemID))
	{
		pRow->InvalidateLayout();
		pRow->Repaint();
	}
}

int SectionedListPanel::GetHighestItemID()
{
	// Removed items leave gaps in the IDs, so a loop over them has to test each one with
	// IsItemIDValid.
	return m_ItemRows.MaxElementIndex();
}

int SectionedListPanel::GetItemCount()
{
	// Counts sorted rows, so after a rebuild an item whose section ID matches no section is not
	// included, though its ID remains valid.
	return m_SortedRows.Count();
}

int SectionedListPanel::GetItemIDFromRow(int row)
{
	return m_SortedRows.IsValidIndex(row) ? m_SortedRows[row]->GetItemID() : -1;
}

// Adds up the widths of the columns before the wanted one, so x is relative to the row. Widths
// 100, content-sized 60 and 80 put column 2 at x 160 with width 80. A column that is missing or
// has no image ends with width 0.
void SectionedListPanel::ComputeCellSpan(CItemButton *pRow, int column, int &x, int &wide)
{
	x = 0;
	wide = 0;
	const int sectionID = pRow->GetSectionID();
	const int columns = GetColumnCountBySection(sectionID);
	for (int i = 0; i < columns; ++i)
	{
		// Columns without an image entry in the row take no room.
		IImage *pImage = pRow->GetImageAtIndex(i);
		if (!pImage)
			continue;
		int columnWide = GetColumnWidthBySection(sectionID, i);
		// A negative width means that the column is as wide as its image's content in this row.
		if (columnWide < 0)
		{
			int contentTall = 0;
			pImage->GetContentSize(columnWide, contentTall);
		}
		if (i == column)
		{
			wide = columnWide;
			return;
		}
		x += columnWide;
	}
}

bool SectionedListPanel::GetCellBounds(int itemID, int column, int &x, int &y, int &wide, int &tall)
{
	x = y = wide = tall = 0;
	CItemButton *pRow = GetItemRow(itemID);
	// A missing or hidden row answers false, with the four zeros set above.
	if (!pRow || !pRow->IsVisible())
		return false;
	pRow->GetBounds(x, y, wide, tall);
	ComputeCellSpan(pRow, column, x, wide);
	return true;
}

void SectionedListPanel::EnterEditMode(int itemID, int column, Panel *pEditPanel)
{
	if (!pEditPanel)
		return;
	m_EditPanel = pEditPanel;
	// The ID is not checked here: each layout looks the row up again, and leaves the edit panel
	// where it is when there is no such row.
	m_nEditItem = itemID;
	m_nEditColumn = column;
	pEditPanel->SetParent(this);
	pEditPanel->SetVisible(true);
	pEditPanel->RequestFocus();
	pEditPanel->MoveToFront();
	// The panel gets its place over the cell only in LayoutItemRows.
	InvalidateLayout();
}

void SectionedListPanel::LeaveEditMode()
{
	Panel *pEditPanel = m_EditPanel.Get();
	// Also the way out when the edit panel was deleted elsewhere, since the link then reads null.
	if (!pEditPanel)
		return;
	InvalidateItem(m_nEditItem);
	pEditPanel->SetVisible(false);
	// Unparented, not deleted: the panel came from the caller, and staying a child would let this
	// list delete it.
	pEditPanel->SetParent(static_cast<Panel *>(nullptr));
	m_EditPanel = nullptr;
}

bool SectionedListPanel::IsInEditMode()
{
	return m_EditPanel.Get() != nullptr;
}

void SectionedListPanel::SetVerticalScrollbar(bool bState)
{
	m_bVerticalScrollbarAllowed = bState;
}

void SectionedListPanel::GetContentSize(int &wide, int &tall)
{
	// A pending layout means the stored height may be stale, so it is worked out now instead of at
	// the next layout. PerformLayout still runs later and decides about the scroll bar.
	if (IsLayoutInvalid())
	{
		if (m_bSortNeeded)
			RebuildSortedRows();
		LayoutItemRows(m_nContentTall);
	}
	wide = GetWide();
	tall = m_nContentTall;
}

void SectionedListPanel::SetImageList(ImageList *pImageList, bool bDeleteWhenDone)
{
	// A list the panel owned and no longer uses is deleted here, not leaked.
	if (m_bDeleteImageList && m_pImageList != pImageList)
		delete m_pImageList;
	m_pImageList = pImageList;
	m_bDeleteImageList = bDeleteWhenDone;
}

void SectionedListPanel::ScrollToItem(int itemID)
{
	CItemButton *pRow = GetItemRow(itemID);
	if (!pRow)
		return;
	const int headerTall = ComputeHeaderTall();
	const int value = m_pScrollBar->GetValue();
	int rowX = 0;
	int rowY = 0;
	pRow->GetPos(rowX, rowY);
	// The row's y already has the scroll value taken off, so adding it back gives the position
	// within the content.
	const int position = rowY + value;
	const int tall = GetTall();
	// Scrolls as little as needed to show the row, with the header height as the room it gets at
	// the bottom. With a panel 200 tall, header 27 and value 0, a row at 305 lies past 173, so the
	// value becomes 132 and the row lands at 173.
	if (m_nContentTall <= tall)
		m_pScrollBar->SetValue(0);
	else if (position < value)
		m_pScrollBar->SetValue(position);
	else if (position > tall - headerTall + value)
		m_pScrollBar->SetValue(position - tall + headerTall);
	Repaint();
}

void SectionedListPanel::OnSliderMoved()
{
	// The rows move only when the next layout reads the new value.
	InvalidateLayout();
	Repaint();
}

void SectionedListPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	// The present color is the fallback, so a scheme without this entry changes nothing.
	SetBgColor(GetSchemeColorDefault("SectionedListPanel.BgColor", GetBgColor(), pScheme));
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
}

void SectionedListPanel::ApplySettings(KeyValues *pInResourceData)
{
	Panel::ApplySettings(pInResourceData);
	if (!pInResourceData)
		return;
	// A missing entry and an explicit 0 both select the default spacing.
	int lineSpacing = pInResourceData->GetInt("linespacing", 0);
	if (lineSpacing == 0)
		lineSpacing = sectionedlistimpl::SECTIONED_LIST_DEFAULT_LINE_SPACING;
	// Kept in range before and after scaling, so that the rows' y cannot overflow
	// nor a row be of no or negative height.
	const auto clampSpacing = [](int spacing) {
		return std::clamp(spacing, sectionedlistimpl::SECTIONED_LIST_MIN_LINE_SPACING,
						  sectionedlistimpl::SECTIONED_LIST_MAX_LINE_SPACING);
	};
	lineSpacing = clampSpacing(lineSpacing);
	if (IsProportional() && scheme())
		lineSpacing = clampSpacing(scheme()->ScaleProportional(lineSpacing));
	m_nLineSpacing = lineSpacing;
}

void SectionedListPanel::SetProportional(bool bState)
{
	Panel::SetProportional(bState);
	for (SectionedListSection_t *pSection : m_Sections)
		pSection->m_pHeader->SetProportional(bState);
	for (ItemIndex_t i = m_ItemRows.Head(); i != m_ItemRows.InvalidIndex(); i = m_ItemRows.Next(i))
		m_ItemRows[i]->SetProportional(bState);
	// The spare rows must follow too, as TakeItemRow hands them out later without setting this
	// flag.
	for (ItemIndex_t i = m_FreeRows.Head(); i != m_FreeRows.InvalidIndex(); i = m_FreeRows.Next(i))
		m_FreeRows[i]->SetProportional(bState);
}

void SectionedListPanel::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	// A resize returns the list to its top.
	if (m_pScrollBar)
		m_pScrollBar->SetValue(0);
	InvalidateLayout();
	Repaint();
}

void SectionedListPanel::OnSetFocus()
{
	// The selected row takes the focus in the panel's place; the panel keeps it only when nothing
	// is selected.
	if (Panel *pSelected = m_SelectedItem.Get())
		pSelected->RequestFocus();
	else
		Panel::OnSetFocus();
}

void SectionedListPanel::OnMousePressed(MouseCode_t)
{
	// The press landed on no row.
	SelectItemRow(nullptr);
}

void SectionedListPanel::OnMouseWheeled(int delta)
{
	// While a cell is edited the list does not scroll by the wheel; the parent gets the notch
	// instead.
	if (IsInEditMode())
	{
		SendMessageToParent(new KeyValues("MouseWheeled", "delta", delta));
		return;
	}
	// A positive delta scrolls towards the top: one notch takes 100 to 40. The slider clamps
	// results outside its range.
	m_pScrollBar->SetValue(m_pScrollBar->GetValue() - sectionedlistimpl::SECTIONED_LIST_WHEEL_STEP * delta);
}

int SectionedListPanel::FindSortedRow(CItemButton *pRow)
{
	return pRow ? m_SortedRows.Find(pRow) : -1;
}

// The row must be a valid index of m_SortedRows; the callers check that the list is not empty and
// stay inside it.
void SectionedListPanel::SelectAndShowSortedRow(int row)
{
	CItemButton *pRow = m_SortedRows[row];
	SelectItemRow(pRow);
	ScrollToItem(pRow->GetItemID());
}

void SectionedListPanel::PageSelect(int direction)
{
	const int rows = m_SortedRows.Count();
	if (rows == 0)
		return;
	// A page is counted in header heights, not in the row spacing. A panel 200 tall with headers
	// of 20 makes 10 lines, so a page that crosses one section boundary moves by 9 rows.
	const int lines = GetTall() / ComputeHeaderTall();
	// Without a selection the walk starts from the first row.
	int position = std::max(0, FindSortedRow(static_cast<CItemButton *>(m_SelectedItem.Get())));
	int counted = 0;
	while (counted < lines)
	{
		const int next = position + direction;
		if (next < 0)
		{
			// The top came first: the first row, with the list scrolled to its start.
			SelectItemRow(m_SortedRows[0]);
			m_pScrollBar->SetValue(0);
			return;
		}
		// The end came first: the walk stops at the last row, which is selected and shown below.
		if (next >= rows)
			break;
		// A section boundary counts as a second line, for the header between.
		counted += m_SortedRows[next]->GetSectionID() != m_SortedRows[position]->GetSectionID() ? 2 : 1;
		position = next;
	}
	SelectAndShowSortedRow(position);
}

void SectionedListPanel::OnKeyCodeTyped(KeyCode_t code)
{
	if (IsInEditMode())
	{
		// An edited cell's keys go to the parent, so the arrows do not move the selection under
		// the edit panel.
		SendMessageToParent(new KeyValues("KeyCodeTyped", "code", static_cast<int>(code)));
		return;
	}
	const int rows = m_SortedRows.Count();
	const int selected = FindSortedRow(static_cast<CItemButton *>(m_SelectedItem.Get()));
	switch (code)
	{
	case KEY_PAGE_UP:
		PageSelect(-1);
		return;
	case KEY_PAGE_DOWN:
		PageSelect(1);
		return;
	case KEY_UP:
		// Without a selection Up comes from below the end: the last row.
		if (rows > 0 && selected < 0)
			SelectAndShowSortedRow(rows - 1);
		else if (selected > 0)
			SelectAndShowSortedRow(selected - 1);
		return;
	case KEY_DOWN:
		// Without a selection Down starts from the first row, which it selects.
		if (rows > 0 && selected < 0)
			SelectAndShowSortedRow(0);
		else if (selected >= 0 && selected + 1 < rows)
			SelectAndShowSortedRow(selected + 1);
		return;
	// Swallowed: they move nothing and do not reach the base panel's handling.
	case KEY_LEFT:
	case KEY_RIGHT:
		return;
	default:
		Panel::OnKeyCodeTyped(code);
		return;
	}
}

void SectionedListPanel::SelectItemRow(CItemButton *pRow)
{
	CItemButton *pOld = static_cast<CItemButton *>(m_SelectedItem.Get());
	// Selecting the same row again changes nothing and posts no message.
	if (pOld == pRow)
		return;
	if (pOld && pOld->IsSelected())
	{
		pOld->SetSelected(false);
		pOld->SetPaintBackgroundEnabled(false);
		pOld->InvalidateLayout();
		pOld->Repaint();
	}
	// Stored before the row asks for the focus, so whatever runs on the focus change already reads
	// the new selection.
	m_SelectedItem = pRow;
	if (pRow && !pRow->IsSelected())
	{
		pRow->RequestFocus();
		pRow->SetSelected(true);
		pRow->SetPaintBackgroundEnabled(true);
		pRow->InvalidateLayout();
		pRow->Repaint();
	}
	// Posted after both rows are updated; clearing the selection reports -1.
	PostActionSignal(new KeyValues("ItemSelected", "itemID", pRow ? pRow->GetItemID() : -1));
}

// Sorts the items into their sections by counting, then sorts within each section. One pass counts
// the items per section, running sums turn the counts into start positions, and a second pass
// drops each row into its place.
void SectionedListPanel::RebuildSortedRows()
{
	m_bSortNeeded = false;
	m_SortedRows.RemoveAll();
	const int sections = m_Sections.Count();

	// Each section ID names the first section that has it; the items are
	// grouped by that section, each group in the order of the item list.
	std::vector<std::pair<int, int>> sectionKeys;
	sectionKeys.reserve(static_cast<std::size_t>(sections));
	for (int s = 0; s < sections; ++s)
		sectionKeys.emplace_back(m_Sections[s]->m_nID, s);
	// Pairs of section ID and position, sorted by ID for the binary search below. Stability keeps
	// equal IDs in order of position, so the first hit is the earliest section: IDs 7, 3, 7 become
	// (3,1), (7,0), (7,2), and looking up 7 gives 0.
	std::stable_sort(sectionKeys.begin(), sectionKeys.end(),
					 [](const std::pair<int, int> &a, const std::pair<int, int> &b) { return a.first < b.first; });
	auto firstSectionOf = [&sectionKeys](int sectionID) {
		const auto found = std::lower_bound(sectionKeys.begin(), sectionKeys.end(), sectionID,
											[](const std::pair<int, int> &key, int id) { return key.first < id; });
		return found != sectionKeys.end() && found->first == sectionID ? found->second : -1;
	};

	// One entry more than there are sections. Counts go one place to the right, so that after the
	// running sum entry s is the start of group s and entry s + 1 its end.
	std::vector<int> groupStart(static_cast<std::size_t>(sections) + 1, 0);
	std::vector<int> itemGroup;
	itemGroup.reserve(static_cast<std::size_t>(m_ItemRows.Count()));
	for (ItemIndex_t i = m_ItemRows.Head(); i != m_ItemRows.InvalidIndex(); i = m_ItemRows.Next(i))
	{
		const int group = firstSectionOf(m_ItemRows[i]->GetSectionID());
		itemGroup.push_back(group);
		if (group >= 0)
			++groupStart[static_cast<std::size_t>(group) + 1];
	}
	// Counts of 2, 0 and 3 become starts 0, 2, 2 with a final 5, the number of rows that have a
	// section.
	for (int s = 0; s < sections; ++s)
		groupStart[static_cast<std::size_t>(s) + 1] += groupStart[static_cast<std::size_t>(s)];
	std::vector<CItemButton *> grouped(static_cast<std::size_t>(groupStart.back()));
	// A second copy of the starts that moves on as rows are placed; groupStart itself must stay
	// intact for the loop over the sections.
	std::vector<int> groupFill(groupStart.begin(), groupStart.end() - 1);
	std::size_t item = 0;
	// Walks the items in the same order as the counting pass, so item stays in step with itemGroup
	// and each group keeps the item list's order.
	for (ItemIndex_t i = m_ItemRows.Head(); i != m_ItemRows.InvalidIndex(); i = m_ItemRows.Next(i), ++item)
	{
		if (itemGroup[item] >= 0)
			grouped[static_cast<std::size_t>(groupFill[static_cast<std::size_t>(itemGroup[item])]++)] = m_ItemRows[i];
	}

	// Items whose section ID matches no section are left out.
	std::vector<CItemButton *> scratch;
	for (int s = 0; s < sections; ++s)
	{
		SectionedListSection_t *pSection = m_Sections[s];
		// The lookup cannot fail here, because the ID comes from one of the sections that were put
		// into sectionKeys.
		const std::size_t group = static_cast<std::size_t>(firstSectionOf(pSection->m_nID));
		const int first = m_SortedRows.Count();
		const int count = groupStart[group + 1] - groupStart[group];
		m_SortedRows.EnsureCapacity(first + count);
		for (int k = groupStart[group]; k < groupStart[group + 1]; ++k)
			m_SortedRows.AddToTail(grouped[static_cast<std::size_t>(k)]);
		// LayoutItemRows finds a section's rows by these two numbers alone, so they are valid only
		// for the list built in this pass.
		pSection->m_nFirstSortedRow = first;
		pSection->m_nSortedRowCount = count;
		if (pSection->m_pfnSort && count > 1)
		{
			scratch.resize(static_cast<std::size_t>(count / 2));
			// The sort function is called while m_SortedRows is being filled and while a pointer
			// into it is in use, so it must not add or remove items.
			sectionedlistimpl::MergeSortItemRows(this, pSection->m_pfnSort, m_SortedRows.Base() + first,
												 scratch.data(), count);
		}
	}
}

int SectionedListPanel::ComputeHeaderTall()
{
	if (m_Sections.Count() == 0)
		return sectionedlistimpl::SECTIONED_LIST_DEFAULT_HEADER_TALL;
	const HFont font = m_Sections[0]->m_pHeader->GetFont();
	if (!font)
		return sectionedlistimpl::SECTIONED_LIST_DEFAULT_HEADER_TALL;
	// A font 13 pixels tall gives a header of 20.
	return surface()->GetFontTall(font) + sectionedlistimpl::SECTIONED_LIST_HEADER_PADDING;
}

// Places headers and rows from top to bottom and reports the height they take. It relies on the
// ranges of the last rebuild, so that has to run first when m_bSortNeeded is set.
void SectionedListPanel::LayoutItemRows(int &contentTall)
{
	using namespace sectionedlistimpl;
	int wide = GetWide() - 2 * SECTIONED_LIST_MARGIN;
	int y = SECTIONED_LIST_MARGIN;
	// The bar counts only while visible: it then takes its width from the rows, and its value
	// moves them up. A panel 300 wide gives rows of 290, and of 273 beside a bar 17 wide.
	const bool bScrolling = m_pScrollBar->IsVisible();
	const int scrollValue = bScrolling ? m_pScrollBar->GetValue() : 0;
	if (bScrolling)
	{
		y -= scrollValue;
		wide -= m_pScrollBar->GetWide();
	}
	const int headerTall = ComputeHeaderTall();
	for (SectionedListSection_t *pSection : m_Sections)
	{
		// An empty section takes no room at all, unless it is always shown.
		if (pSection->m_nSortedRowCount == 0 && !pSection->m_bAlwaysVisible)
		{
			pSection->m_pHeader->SetVisible(false);
			continue;
		}
		pSection->m_pHeader->SetVisible(true);
		pSection->m_pHeader->SetBounds(SECTIONED_LIST_MARGIN, y, wide, headerTall);
		y += headerTall;
		const int end = pSection->m_nFirstSortedRow + pSection->m_nSortedRowCount;
		// The section's range dates from the last rebuild; the second test keeps the walk inside
		// the list if it has become shorter.
		for (int row = pSection->m_nFirstSortedRow; row < end && row < m_SortedRows.Count(); ++row)
		{
			m_SortedRows[row]->SetBounds(SECTIONED_LIST_MARGIN, y, wide, m_nLineSpacing);
			y += m_nLineSpacing;
		}
		y += SECTIONED_LIST_SECTION_GAP;
	}

	// The edit panel covers the cell of the column edit mode was entered with.
	Panel *pEditPanel = m_EditPanel.Get();
	// Looked up by ID each time, so that the edit panel follows its row when sorting or scrolling
	// moves it.
	CItemButton *pEdited = GetItemRow(m_nEditItem);
	if (pEditPanel && pEdited)
	{
		int cellX = 0;
		int cellWide = 0;
		ComputeCellSpan(pEdited, m_nEditColumn, cellX, cellWide);
		int rowX = 0;
		int rowY = 0;
		pEdited->GetPos(rowX, rowY);
		pEditPanel->SetBounds(cellX, rowY, cellWide, headerTall);
	}
	// Adding the shift back makes the height independent of scrolling. One section with a header
	// of 20 and two rows of 20 gives 5 + 20 + 40 + 8 = 73; scrolled by 30, y ends at 43 and the
	// sum is 73 again.
	contentTall = y + scrollValue;
}

void SectionedListPanel::PerformLayout()
{
	// Must come before the rows are placed, as the layout walks the ranges that the rebuild stores
	// in the sections.
	if (m_bSortNeeded)
		RebuildSortedRows();
	Panel::PerformLayout();
	// This pass gives the content height that decides whether the scroll bar is needed.
	LayoutItemRows(m_nContentTall);
	int x = 0;
	int y = 0;
	int wide = 0;
	int tall = 0;
	GetBounds(x, y, wide, tall);
	if (tall < m_nContentTall && m_bVerticalScrollbarAllowed)
	{
		m_pScrollBar->SetVisible(true);
		m_pScrollBar->MoveToFront();
		// Keeps 2 pixels free at the right edge, and the size set next does the same at the
		// bottom.
		m_pScrollBar->SetPos(wide - m_pScrollBar->GetWide() - 2, 0);
		m_pScrollBar->SetSize(m_pScrollBar->GetWide(), tall - 2);
		// The window goes before the range, because SetRange clamps the value against max minus
		// window. Content 500 tall in a panel of 200 lets the value reach 300.
		m_pScrollBar->SetRangeWindow(tall);
		m_pScrollBar->SetRange(0, m_nContentTall);
		m_pScrollBar->InvalidateLayout();
		m_pScrollBar->Repaint();
		// A second pass, because the bar now visible narrows the rows and its clamped value sets
		// their shift.
		LayoutItemRows(m_nContentTall);
	}
	else
	{
		// With no bar in use the value goes back to 0, so the list starts at its top when the bar
		// next appears.
		m_pScrollBar->SetValue(0);
		m_pScrollBar->SetVisible(false);
	}
}
} // namespace qgui
