// qgui::CheckImage: the box and check mark a check button draws in front of
// its text, as glyphs of the symbol font: the box face, its two border shades
// and, while the button is selected, the mark.
#pragma once

#include "qgui2/controls/textimage.h"

namespace qgui
{
class CheckButton;

class CheckImage : public TextImage
{
public:
	// Shows the box glyph; the button owns the image and outlives it.
	explicit CheckImage(CheckButton *pCheckButton);
	~CheckImage() override;

	void Paint() override;

	void SetBoxColors(Color border1, Color border2, Color check, Color background);

private:
	Color m_BorderColor1;
	Color m_BorderColor2;
	Color m_CheckColor;
	Color m_BgColor;
	CheckButton *m_pCheckButton = nullptr;
};
} // namespace qgui
