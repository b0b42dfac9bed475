// qgui::CBitmapImagePanel: a panel showing one scheme picture in a tint
// colour, stretched over the panel or kept in its proportions and placed by
// one of the nine content alignments, with the panel's border drawn around
// the picture rather than the panel.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class KeyValues;

namespace qgui
{
class IImage;

class CBitmapImagePanel : public Panel
{
public:
	CBitmapImagePanel(Panel *pParent, const char *pszName, const char *pszImageName = nullptr);
	~CBitmapImagePanel() override;

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void PaintBackground() override;
	void PaintBorder() override;

	// Added after the Panel's operations, in this order.
	// A null or empty name clears the picture.
	virtual void SetImage(const char *pszImageName, bool bHardwareFiltered);
	virtual void SetContentAlignment(int alignment);
	// The picture's rectangle inside the panel; all 0 without a picture.
	virtual void ComputeImagePosition(int &x, int &y, int &w, int &h);

	IImage *GetImage() const { return m_pImage; }
	int GetContentAlignment() const { return m_nAlignment; }
	void SetPreserveAspectRatio(bool bState) { m_bPreserveAspectRatio = bState; }
	bool IsPreserveAspectRatio() const { return m_bPreserveAspectRatio; }
	bool IsFiltered() const { return m_bFiltered; }
	Color GetTintColor() const { return m_TintColor; }

private:
	int m_nAlignment = 4;
	bool m_bPreserveAspectRatio = false;
	bool m_bFiltered = false;
	IImage *m_pImage = nullptr;
	Color m_TintColor{255, 255, 255, 255};
	char *m_pszImageName = nullptr;
	char *m_pszTintColorName = nullptr;
};
} // namespace qgui
