// qgui::SectionedListPanel: a vertical list divided into sections, each with a
// header row of column titles, its own columns and an optional sort rule. Items
// carry a key-value record whose keys fill the cells by column name; the list
// scrolls, keeps one selected item, moves it with the arrow and page keys,
// reports clicks and selection as action signals and can lay a caller's edit
// panel over an item.
// Choices of this list:
// - a re-sort is a stable merge sort, so ties keep their order of addition;
// - the edit panel covers the column EnterEditMode was given;
// - the arrow and page keys without a selection start from the first row (Up: the last);
// - a null record is kept as no data, and such a row shows "< unset >";
// - AddItem answers -1 when the item pool is full;
// - a removed item's row is hidden at once and ends edit mode on it, as does DeleteAllItems;
// - "linespacing" is kept between 1 and 1024;
// - SetImageList deletes an owned image list it replaces.
#pragma once

#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

class KeyValues;

namespace qgui
{
class CItemButton;
class CSectionHeader;
class ImageList;
class ScrollBar;
class SectionedListPanel;

// True when item a must come before item b.
using SectionSortFunc_t = bool (*)(SectionedListPanel *pList, int itemID1, int itemID2);

class SectionedListPanel : public Panel
{
public:
	// Flag bits of a column.
	static constexpr int COLUMN_HIDDEN = 1 << 0;
	static constexpr int COLUMN_IMAGE = 1 << 1;
	static constexpr int COLUMN_BRIGHT = 1 << 2;
	static constexpr int COLUMN_CENTER = 1 << 3;
	static constexpr int COLUMN_RIGHT = 1 << 4;

	SectionedListPanel(Panel *pParent, const char *pszName);

	void OnSizeChanged(int newWide, int newTall) override;
	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	~SectionedListPanel() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void OnSetFocus() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseWheeled(int delta) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void PerformLayout() override;
	void SetProportional(bool bState) override;

	// Added after the Panel's operations, in this order.
	virtual void AddSection(int sectionID, const wchar_t *pwszName, SectionSortFunc_t pfnSort = nullptr);
	virtual void AddSection(int sectionID, const char *pszName, SectionSortFunc_t pfnSort = nullptr);
	virtual void RemoveAllSections();
	// Sections are addressed by position here (0 = the first added), not by ID.
	virtual void SetSectionFgColor(int sectionPosition, Color color);
	virtual void SetSectionAlwaysVisible(int sectionPosition, bool bState = true);
	virtual bool AddColumnToSection(int sectionID, const char *pszColumnName, const wchar_t *pwszColumnText,
									int columnFlags, int width);
	// The text is tried as a localization token first.
	virtual bool AddColumnToSection(int sectionID, const char *pszColumnName, const char *pszColumnText,
									int columnFlags, int width);
	virtual bool ModifyColumn(int sectionID, const char *pszColumnName, const wchar_t *pwszColumnText);
	// The new item's ID; -1 when the item pool is full.
	virtual int AddItem(int sectionID, KeyValues *pData);
	// The list keeps a copy of the record; a null record means no data.
	virtual bool ModifyItem(int itemID, int sectionID, KeyValues *pData);
	virtual bool RemoveItem(int itemID);
	virtual void DeleteAllItems();
	virtual void SetItemFgColor(int itemID, Color color);
	virtual int GetColumnCountBySection(int sectionID);
	virtual const char *GetColumnNameBySection(int sectionID, int columnIndex);
	virtual const wchar_t *GetColumnTextBySection(int sectionID, int columnIndex);
	virtual int GetColumnFlagsBySection(int sectionID, int columnIndex);
	virtual int GetColumnWidthBySection(int sectionID, int columnIndex);
	virtual int GetSelectedItem();
	virtual void SetSelectedItem(int itemID);
	virtual KeyValues *GetItemData(int itemID);
	virtual int GetItemSection(int itemID);
	virtual void InvalidateItem(int itemID);
	virtual bool IsItemIDValid(int itemID);
	virtual int GetHighestItemID();
	virtual int GetItemCount();
	virtual int GetItemIDFromRow(int row);
	virtual bool GetCellBounds(int itemID, int column, int &x, int &y, int &wide, int &tall);
	virtual void EnterEditMode(int itemID, int column, Panel *pEditPanel);
	virtual void LeaveEditMode();
	virtual bool IsInEditMode();
	virtual void SetVerticalScrollbar(bool bState);
	// Brings a pending layout up to date first.
	virtual void GetContentSize(int &wide, int &tall);
	virtual void SetImageList(ImageList *pImageList, bool bDeleteWhenDone);
	virtual void ScrollToItem(int itemID);
	virtual void OnSliderMoved();

	struct SectionedListColumn_t
	{
		char m_szName[32];
		wchar_t m_wszText[64];
		int m_nFlags;
		int m_nWidth;
	};

	ImageList *GetImageList() const { return m_pImageList; }
	// The columns of the first section with the ID, null when there is none.
	const CUtlVector<SectionedListColumn_t> *FindSectionColumns(int sectionID);
	// Rebuilds the display order now, as the next layout would after a change.
	void RebuildSortedRows();

private:
	struct SectionedListSection_t
	{
		int m_nID = 0;
		bool m_bAlwaysVisible = false;
		CSectionHeader *m_pHeader = nullptr;
		CUtlVector<SectionedListColumn_t> m_Columns;
		SectionSortFunc_t m_pfnSort = nullptr;
		// The section's rows in the sorted array, as the last re-sort placed them.
		int m_nFirstSortedRow = 0;
		int m_nSortedRowCount = 0;
	};
	using ItemIndex_t = CUtlLinkedList<CItemButton *>::IndexType_t;

	void FinishSection(int sectionID, CSectionHeader *pHeader, SectionSortFunc_t pfnSort);
	SectionedListSection_t *FindSectionByID(int sectionID);
	SectionedListColumn_t *FindColumn(int sectionID, int columnIndex);
	CItemButton *GetItemRow(int itemID);
	// The cell's x inside the row and its width, walking the columns with an image entry in the row.
	void ComputeCellSpan(CItemButton *pRow, int column, int &x, int &wide);
	// -1 when the pool has no room left.
	int TakeItemRow();
	void MergeSortSectionRows(int first, int count, SectionSortFunc_t pfnSort, CUtlVector<CItemButton *> &scratch);
	void LayoutItemRows(int &contentTall);
	int ComputeHeaderTall();
	// Null clears the selection; "ItemSelected" goes out either way.
	void SelectItemRow(CItemButton *pRow);
	int FindSortedRow(CItemButton *pRow);
	void SelectAndShowSortedRow(int row);
	void PageSelect(int direction);

	SafePanelRef m_SelectedItem;
	CUtlVector<SectionedListSection_t *> m_Sections;
	CUtlLinkedList<CItemButton *> m_ItemRows;
	CUtlLinkedList<CItemButton *> m_FreeRows;
	CUtlVector<CItemButton *> m_SortedRows;
	SafePanelRef m_EditPanel;
	int m_nEditItem = -1;
	int m_nEditColumn = 0;
	int m_nContentTall = 0;
	int m_nLineSpacing = 20;
	ScrollBar *m_pScrollBar = nullptr;
	ImageList *m_pImageList = nullptr;
	bool m_bDeleteImageList = false;
	bool m_bSortNeeded = false;
	bool m_bVerticalScrollbarAllowed = true;
};
} // namespace qgui
