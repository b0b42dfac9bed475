// qgui::CItemButton: one item row of a SectionedListPanel. It shows a cell per
// column of its section (the text under the column's name in the item's
// record, or an icon of the list's image list), coloured by selection and
// focus, and reports clicks to the list's action-signal targets.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/label.h"

class KeyValues;

namespace qgui
{
class SectionedListPanel;
class TextImage;

class CItemButton : public Label
{
public:
	CItemButton(SectionedListPanel *pList, int itemID);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	~CItemButton() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnSetFocus() override;
	void OnKillFocus() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void PaintBackground() override;
	void PerformLayout() override;
	// "GetText" of a row with data answers its text cells, " | " between them.
	bool RequestInfo(KeyValues *pOutputData) override;

	// Added after the Label's operations: with it on, the row's own fg colour
	// replaces the unselected text colours.
	virtual void SetOverrideColors(bool bState);

	void SetItemID(int itemID) { m_nItemID = itemID; }
	int GetItemID() const { return m_nItemID; }
	void SetSectionID(int sectionID) { m_nSectionID = sectionID; }
	int GetSectionID() const { return m_nSectionID; }
	// Keeps a copy of the record (null for none) in place of the old one.
	void SetItemData(KeyValues *pData);
	KeyValues *GetItemRecord() const { return m_pData; }
	void SetSelected(bool bState) { m_bSelected = bState; }
	bool IsSelected() const { return m_bSelected; }
	// Back to a row without section, selection or images, as a new row starts.
	void ResetRow();
	// Drops the cells' images and deletes every text image the row made.
	void DeleteCellTextImages();

private:
	bool IsFocusInsideList();
	Color ComputeCellTextColor(int columnFlags, bool bFocusInside);

	SectionedListPanel *m_pList;
	int m_nItemID;
	int m_nSectionID = -1;
	KeyValues *m_pData = nullptr;
	Color m_TextColor;
	Color m_BgColor;
	Color m_BrightTextColor;
	Color m_SelectedTextColor;
	Color m_OutOfFocusSelectedTextColor;
	Color m_SelectedBgColor;
	Color m_OutOfFocusSelectedBgColor;
	CUtlVector<TextImage *> m_CellTextImages;
	bool m_bSelected = false;
	bool m_bOverrideColors = false;
};
} // namespace qgui
