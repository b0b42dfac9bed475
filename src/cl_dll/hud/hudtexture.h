// CHudTexture: one HUD icon the HUD looks up by name: the rectangle it takes
// of its texture (its natural size) and the drawing of it at a point.
#pragma once

class Color;

class CHudTexture
{
public:
	virtual ~CHudTexture() = default;

	const char *GetName() const { return m_pszShortName; }
	int Width() const { return m_nRight - m_nLeft; }
	int Height() const { return m_nBottom - m_nTop; }
	// Draws the icon with its top left corner at (x, y), at its own width and
	// height, in the colour.
	virtual void DrawSelfNaturalSize(int x, int y, const Color &clr) const = 0;

	// The name the HUD finds the icon by; static text.
	const char *m_pszShortName = "";
	// The icon's rectangle of its texture, in texels.
	int m_nLeft = 0;
	int m_nTop = 0;
	int m_nRight = 0;
	int m_nBottom = 0;
};
