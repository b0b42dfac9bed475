/*
 * Paints the mark as glyphs laid over one another, with colours and font that ApplySchemeSettings
 * fetches beforehand, the colours through the borrowed button. The button's enabled and selected
 * states are read at each paint, so nothing has to be pushed to the image when they change.
 */
#include "qgui2/controls/radioimage.h"

#include "interfaces/iqguischeme.h"
#include "qgui2/controls/radiobutton.h"

namespace qgui
{
RadioImage::RadioImage(RadioButton *pRadioButton)
	: m_pRadioButton(pRadioButton)
{
}

RadioImage::~RadioImage() = default;

void RadioImage::ApplySchemeSettings(IQGuiScheme *pScheme, bool bProportional)
{
	m_BgColor = m_pRadioButton->GetSchemeColorDefault("CheckButton.BgColor", Color(150, 150, 150, 0), pScheme);
	m_BorderColor1 = m_pRadioButton->GetSchemeColorDefault("CheckButton.Border1", Color(20, 20, 20, 0), pScheme);
	m_BorderColor2 = m_pRadioButton->GetSchemeColorDefault("CheckButton.Border2", Color(90, 90, 90, 0), pScheme);
	m_CheckColor = m_pRadioButton->GetSchemeColorDefault("CheckButton.Check", Color(20, 20, 20, 0), pScheme);
	m_Font = pScheme->GetFont("Marlett", bProportional);
}

void RadioImage::Paint()
{
	DrawSetTextFont(m_Font);

	// The glyphs share one position, so the face must come first and the dot last.
	DrawSetTextColor(m_pRadioButton->IsEnabled() ? m_BgColor : m_pRadioButton->GetBgColor());
	DrawPrintChar(0, 1, L'n');
	DrawSetTextColor(m_BorderColor1);
	DrawPrintChar(0, 1, L'j');
	DrawSetTextColor(m_BorderColor2);
	DrawPrintChar(0, 1, L'k');
	if (m_pRadioButton->IsSelected())
	{
		DrawSetTextColor(m_CheckColor);
		DrawPrintChar(0, 1, L'h');
	}
}
} // namespace qgui
