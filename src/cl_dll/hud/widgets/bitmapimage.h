// BitmapImage: a material drawn as an image, tinted by its colour and faded by
// an alpha factor, whole or as a rectangle of the texture, upright or turned
// about its centre. It fills the panel it paints for, or its own drawing size
// when it paints for none.
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/image.h"

class KeyValues;

namespace qgui
{
class Panel;
}

class BitmapImage : public qgui::Image
{
public:
	BitmapImage();
	// Sets the material at once.
	BitmapImage(HPanel parent, const char *pszMaterialName);
	~BitmapImage() override;

	// Binds the material to the surface texture of its file (made, filtered,
	// the first time the file is asked for) and takes the texture's size as the
	// drawing size; the parent is the panel painted for when Paint is called.
	bool SetMaterial(HPanel parent, const char *pszMaterialName);
	// "material" (required) and "color" (white when it does not scan).
	bool Init(HPanel parent, KeyValues *pValues);
	// The image's Init from the block, or from its sub-block of that name when
	// one is given (false when that sub-block is missing).
	static bool InitializeImage(KeyValues *pValues, const char *pszSectionName, qgui::Panel *pPanel,
								BitmapImage *pImage);

	void SetColor(Color color) override;
	Color GetColor() override;
	void SetPos(int x, int y) override;
	// The texture's size as the surface reports it.
	void GetSize(int &wide, int &tall) override;
	// The drawing size used when painting for no panel.
	void SetSize(int wide, int tall) override;
	// Draws only that part of the texture (coordinates 0..1) while on.
	void SetSubRect(bool bOn, float s0, float t0, float s1, float t1);

	// For the parent, upright and unfaded.
	void Paint() override;
	// Over the panel's size from the position (the drawing size for no panel),
	// turned by the yaw in degrees, its alpha scaled by the factor.
	virtual void PaintImage(HPanel panel, float flYaw, float flAlphaFactor);

private:
	int m_nTextureId = NO_TEXTURE_ID;
	Color m_clr{255, 255, 255, 255};
	int m_nPos[2] = {0, 0};
	int m_nSize[2] = {0, 0};
	HPanel m_hParent = 0;
	bool m_bUseSubRect = false;
	float m_flSubRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
