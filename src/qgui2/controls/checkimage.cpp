/*
 * Draws the check box as glyphs stacked on one spot, face first and mark last, with stored colours
 * and the button's state read at paint time.
 */
#include "qgui2/controls/checkimage.h"

#include "qgui2/controls/checkbutton.h"

namespace qgui
{
CheckImage::CheckImage(CheckButton *pCheckButton)
	: TextImage("g")
	, m_pCheckButton(pCheckButton)
{
}

CheckImage::~CheckImage() = default;

void CheckImage::SetBoxColors(Color border1, Color border2, Color check, Color background)
{
	m_BorderColor1 = border1;
	m_BorderColor2 = border2;
	m_CheckColor = check;
	m_BgColor = background;
}

void CheckImage::Paint()
{
	DrawSetTextFont(GetFont());

	const bool bLive = m_pCheckButton->IsEnabled() && m_pCheckButton->IsCheckButtonCheckable();
	// A disabled or uncheckable button's face blends into its background; borders and mark keep
	// their colours.
	DrawSetTextColor(bLive ? m_BgColor : m_pCheckButton->GetBgColor());
	DrawPrintChar(0, 1, L'g');
	DrawSetTextColor(m_BorderColor1);
	DrawPrintChar(0, 1, L'e');
	DrawSetTextColor(m_BorderColor2);
	DrawPrintChar(0, 1, L'f');
	if (m_pCheckButton->IsSelected())
	{
		DrawSetTextColor(m_CheckColor);
		DrawPrintChar(0, 2, L'b');
	}
}
} // namespace qgui
