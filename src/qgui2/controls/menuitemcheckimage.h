// qgui::MenuItemCheckImage: the check mark of a check-able menu row, drawn as
// glyphs of the symbol font: the box in the row's background colour and, while
// the row is checked, the mark in the row's text colour (embossed when the row
// is disabled).
#pragma once

#include "qgui2/controls/textimage.h"

namespace qgui
{
class MenuItem;

class MenuItemCheckImage : public TextImage
{
public:
	// The row owns the image and outlives it.
	explicit MenuItemCheckImage(MenuItem *pItem);
	~MenuItemCheckImage() override;

	void Paint() override;

private:
	MenuItem *m_pMenuItem = nullptr;
};
} // namespace qgui
