// qgui::PanelListPanel: a vertically scrolling list whose rows are whole panels,
// each with an optional label panel in a first column. The rows live in an
// embedded panel that the list slides up and down under its scroll bar.
#pragma once

#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

namespace qgui
{
class EditablePanel;
class ScrollBar;

class PanelListPanel : public Panel
{
public:
	PanelListPanel(Panel *pParent, const char *pszName);
	~PanelListPanel() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnMouseWheeled(int delta) override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order.
	// Both panels move into the embedded panel; answers the new item's id.
	virtual int AddItem(Panel *pLabel, Panel *pPanel);
	virtual int GetItemCount();
	// Null for an id that is not a live item.
	virtual Panel *GetItemLabel(int itemID);
	virtual Panel *GetItemPanel(int itemID);
	// Marks both panels of the item for deletion and forgets the item.
	virtual void RemoveItem(int itemID);
	// Deletes every row panel at once; the labels stay where they are.
	virtual void DeleteAllItems();
	// The row panel at that display position; null outside the list.
	virtual Panel *GetItemPanelAt(int position);
	virtual void OnSliderMoved(int position);

	// Forgets every item without touching its panels.
	void RemoveAll();
	int ComputeVPixelsNeeded();
	void MoveScrollBarToTop();
	void SetFirstColumnWidth(int width);
	int GetFirstColumnWidth();
	// Tells the old row it lost the selection and the new one it has it.
	void SetSelectedPanel(Panel *pPanel);
	Panel *GetSelectedPanel();

private:
	struct PanelListRow_t
	{
		Panel *m_pPanel = nullptr;
		Panel *m_pLabel = nullptr;
	};

	bool IsLiveRow(int itemID) const;

	CUtlLinkedList<PanelListRow_t> m_RowList;
	CUtlVector<int> m_RowOrder;
	ScrollBar *m_pRowScrollBar = nullptr;
	EditablePanel *m_pRowHolder = nullptr;
	SafePanelRef m_SelectedRow;
	int m_nFirstColumnWide = 100;
	int m_nRowGap = 5;
};
} // namespace qgui
