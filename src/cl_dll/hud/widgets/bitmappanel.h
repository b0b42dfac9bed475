// CBitmapPanel: a panel showing one BitmapImage over its whole area, in the
// panel's colour, with a mouse hint text; the in-world screens' "MaterialImage"
// control. The image it makes from its settings is its own; one given to it is
// the giver's.
#pragma once

#include "qgui2/controls/panel.h"

class BitmapImage;
class KeyValues;

class CBitmapPanel : public qgui::Panel
{
public:
	CBitmapPanel();
	CBitmapPanel(qgui::Panel *pParent, const char *pszName);
	~CBitmapPanel() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	// "color" ("r g b a", white when it does not scan, with a warning) and a
	// new image of "material".
	void ApplySettings(KeyValues *pInResourceData) override;
	// "color", "position" (on the 640 x 480 layout), "mousehint" and an image
	// of "material"; false when a colour or rectangle does not scan.
	bool Init(KeyValues *pValues);
	// Shows that image, which stays the caller's, in its colour; null lets the
	// panel make its own again from its settings.
	virtual void SetImage(BitmapImage *pImage);
	const char *GetMouseOverText() const { return m_szMouseOverText; }

	void Paint() override;
	// Nothing: the image is the whole panel.
	void PaintBackground() override;

private:
	static constexpr int MOUSE_HINT_SIZE = 256;

	void ConstructBitmapPanel();
	void ReleaseImage();
	// A new image of its own from the material.
	void MakeOwnImage(const char *pszMaterial);

	BitmapImage *m_pImage = nullptr;
	int m_r = 255;
	int m_g = 255;
	int m_b = 255;
	int m_a = 255;
	bool m_bOwnsImage = true;
	char m_szMouseOverText[MOUSE_HINT_SIZE] = {};
};
