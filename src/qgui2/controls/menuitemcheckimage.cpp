/*
 * Prints the check mark straight from the row's state and colours at each paint, so a repaint
 * after a change is enough.
 */
#include "qgui2/controls/menuitemcheckimage.h"

#include "qgui2/controls/menuitem.h"

namespace qgui
{
MenuItemCheckImage::MenuItemCheckImage(MenuItem *pItem)
	: TextImage("g")
	, m_pMenuItem(pItem)
{
}

MenuItemCheckImage::~MenuItemCheckImage() = default;

void MenuItemCheckImage::Paint()
{
	DrawSetTextFont(GetFont());
	DrawSetTextColor(m_pMenuItem->GetBgColor());
	DrawPrintChar(0, 0, L'g');
	if (!m_pMenuItem->IsChecked())
		return;
	if (m_pMenuItem->IsEnabled())
	{
		DrawSetTextColor(m_pMenuItem->GetButtonFgColor());
		DrawPrintChar(0, 2, L'a');
		return;
	}
	// This first print lies one pixel right and down of the second, which partly covers it.
	DrawSetTextColor(m_pMenuItem->GetDisabledFgColor1());
	DrawPrintChar(1, 3, L'a');
	DrawSetTextColor(m_pMenuItem->GetDisabledFgColor2());
	DrawPrintChar(0, 2, L'a');
}
} // namespace qgui
