/*
 * Shows one row of a sectioned list as a label whose images are the cells, one for each column of
 * the row's section. SetItemData stores the record; PerformLayout matches the cells to the
 * columns, fills them from the record and places them from left to right. A scheme change clears
 * the cells so that the next layout builds new ones, and a focus change asks for a layout because
 * the text colours are chosen there. Mouse presses become messages posted through the list, which
 * is also told to select the row.
 */
#include "qgui2/controls/itembutton.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/imagelist.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/sectionedlistpanel.h"
#include "qgui2/controls/textimage.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <string>

namespace qgui
{
// The list is the row's parent and is used without a null test throughout, so a row cannot do
// without one.
CItemButton::CItemButton(SectionedListPanel *pList, int itemID)
	: Label(pList, nullptr, "< item >"), m_pList(pList), m_nItemID(itemID)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("CItemButton", "Label");
		RegisterPanelAnimationMap("CItemButton", "Label");
		return true;
	}();
	(void)s_bRegistered;
	ResetRow();
}

CItemButton::~CItemButton()
{
	if (m_pData)
		m_pData->Destroy();
	m_pData = nullptr;
	// Rows emptied by the list keep their text images too: they go here whatever the section.
	DeleteCellTextImages();
}

PanelMessageMap *CItemButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("CItemButton");
	return s_pMap;
}

PanelAnimationMap *CItemButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("CItemButton");
	return s_pMap;
}

// The record and the cell text images outlive a reset: ClearImages only takes the images out of
// the label, and DeleteCellTextImages frees them.
void CItemButton::ResetRow()
{
	m_bSelected = false;
	m_bOverrideColors = false;
	m_nSectionID = -1;
	SetPaintBackgroundEnabled(false);
	SetTextImageIndex(-1);
	ClearImages();
}

// The label lets go of the images before they are deleted, so it holds no dangling pointers.
// Pictures from the list's ImageList are not in m_CellTextImages and are not freed here.
void CItemButton::DeleteCellTextImages()
{
	ClearImages();
	for (TextImage *pImage : m_CellTextImages)
		delete pImage;
	m_CellTextImages.RemoveAll();
}

// The row owns a deep copy, so later changes to the caller's record do not show until it is set
// again. No layout is requested here; the cells change at the next one.
void CItemButton::SetItemData(KeyValues *pData)
{
	if (m_pData)
		m_pData->Destroy();
	// A null record is kept as no data: the row then shows "< unset >".
	m_pData = pData ? pData->DeepCopy() : nullptr;
}

void CItemButton::SetOverrideColors(bool bState)
{
	m_bOverrideColors = bState;
}

void CItemButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Label::ApplySchemeSettings(pScheme);
	m_TextColor = GetSchemeColor("SectionedListPanel.TextColor", pScheme);
	m_BrightTextColor = GetSchemeColor("SectionedListPanel.BrightTextColor", pScheme);
	m_SelectedTextColor = GetSchemeColor("SectionedListPanel.SelectedTextColor", pScheme);
	m_OutOfFocusSelectedTextColor = GetSchemeColor("SectionedListPanel.OutOfFocusSelectedTextColor", pScheme);
	m_SelectedBgColor = GetSchemeColor("SectionedListPanel.SelectedBgColor", pScheme);
	m_OutOfFocusSelectedBgColor = GetSchemeColor("SectionedListPanel.OutOfFocusSelectedBgColor", pScheme);
	m_BgColor = GetSchemeColorDefault("SectionedListPanel.BgColor", GetBgColor(), pScheme);
	// The next layout makes the cells again with the new font and colours.
	ClearImages();
	InvalidateLayout();
}

void CItemButton::OnSetFocus()
{
	InvalidateLayout();
	Repaint();
}

void CItemButton::OnKillFocus()
{
	InvalidateLayout();
	Repaint();
}

// The message is posted before the row is selected. Buttons other than left and right only select.
void CItemButton::OnMousePressed(MouseCode_t code)
{
	if (code == MOUSE_LEFT)
	{
		m_pList->PostActionSignal(new KeyValues("ItemLeftClick", "itemID", m_nItemID));
	}
	else if (code == MOUSE_RIGHT)
	{
		KeyValues *pMessage = new KeyValues("ItemContextMenu", "itemID", m_nItemID);
		pMessage->SetPointer("SubPanel", static_cast<Panel *>(this));
		m_pList->PostActionSignal(pMessage);
	}
	m_pList->SetSelectedItem(m_nItemID);
}

void CItemButton::OnMouseDoublePressed(MouseCode_t code)
{
	if (code == MOUSE_LEFT)
	{
		m_pList->PostActionSignal(new KeyValues("ItemDoubleLeftClick", "itemID", m_nItemID));
		// Enter reaches the list's parent at once, which may remove this row or
		// delete the list: then the row does not go on to select itself.
		const SafePanelRef row(this);
		const SafePanelRef list(m_pList);
		m_pList->OnKeyCodeTyped(KEY_ENTER);
		// The references are tested first: if the row or the list is gone, the short circuit keeps
		// IsMarkedForDeletion from being called on it.
		if (!row.Get() || !list.Get() || IsMarkedForDeletion() || m_pList->IsMarkedForDeletion())
			return;
	}
	else
	{
		OnMousePressed(code);
	}
	m_pList->SetSelectedItem(m_nItemID);
}

// Focus counts when it is on this row or on a panel under the list, such as another row. Without
// an input service the focus is 0 and the answer is false.
bool CItemButton::IsFocusInsideList()
{
	if (HasFocus())
		return true;
	IQGuiInput *pInput = input();
	const HPanel focus = pInput ? pInput->GetFocus() : 0;
	return focus != 0 && PanelTree().HasParent(focus, m_pList->GetPanelHandle());
}

// The override is tested first: a selected row out of focus then keeps its own foreground colour,
// where it would otherwise get m_OutOfFocusSelectedTextColor. The column flags matter only without
// an override, for a row that is unselected or whose list is in edit mode.
Color CItemButton::ComputeCellTextColor(int columnFlags, bool bFocusInside)
{
	if (m_bOverrideColors)
		return m_bSelected && bFocusInside ? m_SelectedTextColor : GetFgColor();
	if (m_bSelected && !m_pList->IsInEditMode())
		return bFocusInside ? m_SelectedTextColor : m_OutOfFocusSelectedTextColor;
	return (columnFlags & SectionedListPanel::COLUMN_BRIGHT) ? m_BrightTextColor : m_TextColor;
}

// While the list is in edit mode a selected row gets the plain background, like an unselected one.
void CItemButton::PaintBackground()
{
	Color color = m_BgColor;
	if (m_bSelected && !m_pList->IsInEditMode())
		color = IsFocusInsideList() ? m_SelectedBgColor : m_OutOfFocusSelectedBgColor;
	surface()->DrawSetColor(color);
	surface()->DrawFilledRect(0, 0, GetWide(), GetTall());
}

void CItemButton::PerformLayout()
{
	const CUtlVector<SectionedListPanel::SectionedListColumn_t> *pColumns = m_pList->FindSectionColumns(m_nSectionID);
	const int columns = pColumns ? pColumns->Count() : 0;
	if (!m_pData || columns == 0)
	{
		// The cells of earlier data would go on drawing over the text: the row
		// shows its label text alone. The text is set only when it changes, as
		// setting it asks for another layout.
		if (GetImageCount() != 1 || GetImageAtIndex(0) != GetTextImage())
		{
			ClearImages();
			SetTextImageIndex(0);
		}
		// The text "< unset >" has 9 characters and fits in the buffer; a longer label text may be
		// cut but still compares as different.
		char text[16] = {};
		GetText(text, sizeof(text));
		if (std::strcmp(text, "< unset >") != 0)
			SetText("< unset >");
		Label::PerformLayout();
		return;
	}

	// The cells are made afresh, the old ones deleted: cells kept past a change
	// of the columns would stay drawn, and each layout would make more.
	if (GetImageCount() != columns || GetImageAtIndex(0) == GetTextImage())
	{
		DeleteCellTextImages();
		for (int i = 0; i < columns; ++i)
		{
			if ((*pColumns)[i].m_nFlags & SectionedListPanel::COLUMN_IMAGE)
				continue;
			TextImage *pImage = new TextImage("");
			pImage->SetFont(GetFont());
			m_CellTextImages.AddToTail(pImage);
			SetImageAtIndex(i, pImage, 0);
		}
		// Image columns were skipped above, so trailing ones have no slot yet: for text, image,
		// image only index 0 was set and two nulls are added. Without them the count would differ
		// from the columns and each layout would rebuild the cells.
		while (GetImageCount() < columns)
			AddImage(nullptr, 0);
	}

	ImageList *pImageList = m_pList->GetImageList();
	const bool bFocusInside = IsFocusInsideList();
	int x = 0;
	for (int i = 0; i < columns; ++i)
	{
		const SectionedListPanel::SectionedListColumn_t &column = (*pColumns)[i];
		const char *pszName = column.m_szName;
		const int flags = column.m_nFlags;
		const int columnWide = column.m_nWidth;
		const bool bImageColumn = (flags & SectionedListPanel::COLUMN_IMAGE) != 0;
		if (bImageColumn)
		{
			// Without a usable index the cell keeps whatever image it showed.
			if (pImageList)
			{
				const int imageIndex = m_pData->GetInt(pszName, 0);
				// Index 0 is the image list's blank image, so it counts as no picture here.
				if (imageIndex >= 1 && pImageList->IsValidIndex(imageIndex))
					SetImageAtIndex(i, pImageList->GetImage(imageIndex), 0);
			}
		}
		else if (TextImage *pText = dynamic_cast<TextImage *>(GetImageAtIndex(i)))
		{
			// The text goes in before the resize, which measures it; the content size is read
			// further down for the placement.
			pText->SetText(m_pData->GetString(pszName, ""));
			pText->ResizeImageToContent();
			pText->SetColor(ComputeCellTextColor(flags, bFocusInside));
		}

		int contentWide = 0;
		int contentTall = 0;
		if (IImage *pImage = GetImageAtIndex(i))
			pImage->GetContentSize(contentWide, contentTall);
		// A negative column width means as wide as the content.
		const int wide = columnWide < 0 ? contentWide : columnWide;
		// A text cell in the first column ignores the alignment flags: with x 0 and width 60 it
		// gets 6 and 52. For a later column at x 100, width 60 and content 20, COLUMN_RIGHT gives
		// 140 and 158, and no flag gives 100 and 158. COLUMN_CENTER wins if both flags are set.
		if (i == 0 && !bImageColumn)
			SetImageBounds(i, x + 6, x + wide - 8);
		else if (flags & SectionedListPanel::COLUMN_CENTER)
			SetImageBounds(i, x + contentWide / 2, x + wide - contentWide / 2 - 2);
		else if (flags & SectionedListPanel::COLUMN_RIGHT)
			SetImageBounds(i, x + wide - contentWide, x + wide - 2);
		else
			SetImageBounds(i, x, x + wide - 2);
		x += wide;
	}
	Label::PerformLayout();
}
// Answers "GetText" from the record and not from the cells, so it works before any layout; other
// requests go to Label. Image columns are left out: "Bob", a picture and "12" give "Bob | 12".
bool CItemButton::RequestInfo(KeyValues *pOutputData)
{
	const CUtlVector<SectionedListPanel::SectionedListColumn_t> *pColumns = m_pList->FindSectionColumns(m_nSectionID);
	if (!pOutputData || !m_pData || !pColumns || pColumns->Count() == 0 ||
		Q_stricmp(pOutputData->GetName(), "GetText") != 0)
		return Label::RequestInfo(pOutputData);
	std::string text;
	for (int i = 0; i < pColumns->Count(); ++i)
	{
		const SectionedListPanel::SectionedListColumn_t &column = (*pColumns)[i];
		if (column.m_nFlags & SectionedListPanel::COLUMN_IMAGE)
			continue;
		// The separator depends on the text so far: an empty first cell adds none, while an empty
		// later one still does, so "a" and "" give "a | ".
		if (!text.empty())
			text += " | ";
		text += m_pData->GetString(column.m_szName, "");
	}
	pOutputData->SetString("text", text.c_str());
	return true;
}
} // namespace qgui
