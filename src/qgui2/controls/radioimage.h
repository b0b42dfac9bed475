// qgui::RadioImage: the round mark a radio button draws in front of its
// text, as glyphs of the symbol font: the face, its two border shades and,
// while the button is selected, the dot.
#pragma once

#include "interfaces/qguihandles.h"
#include "qgui2/controls/image.h"

class IQGuiScheme;

namespace qgui
{
class RadioButton;

class RadioImage : public Image
{
public:
	// The button owns the image and outlives it.
	explicit RadioImage(RadioButton *pRadioButton);
	~RadioImage() override;

	void Paint() override;

	// Added after the Image's operations.
	// Colours through the owning button, font "Marlett".
	virtual void ApplySchemeSettings(IQGuiScheme *pScheme, bool bProportional);

	HFont GetFont() const { return m_Font; }

private:
	RadioButton *m_pRadioButton = nullptr;
	Color m_BorderColor1;
	Color m_BorderColor2;
	Color m_CheckColor;
	Color m_BgColor;
	HFont m_Font = 0;
};
} // namespace qgui
