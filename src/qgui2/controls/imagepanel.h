// qgui::ImagePanel: a panel showing one scheme picture over an optional fill
// colour. Unscaled, the panel takes the picture's size; scaled, the picture
// follows every size of the panel.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class KeyValues;

namespace qgui
{
class IImage;

class ImagePanel : public Panel
{
public:
	ImagePanel(Panel *pParent, const char *pszName);
	~ImagePanel() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void PaintBackground() override;

	// Added after the Panel's operations, in this order.
	// Keeps the name; the picture is fetched at the next scheme application.
	virtual void SetImage(const char *pszImageName);
	virtual void SetImage(IImage *pImage);
	virtual IImage *GetImage();

	void SetShouldScaleImage(bool bState);
	void SetFillColor(Color color);
	Color GetFillColor();

private:
	IImage *m_pImage = nullptr;
	char *m_pszImageName = nullptr;
	char *m_pszFillColorName = nullptr;
	bool m_bScaleImage = false;
	Color m_FillColor;
};
} // namespace qgui
