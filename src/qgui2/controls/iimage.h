// qgui::IImage: anything a control draws as a picture element of its own
// (text images, check marks, bitmaps, list column images). The owning control
// places and sizes it, gives it a colour and paints it from its own paint code.
#pragma once

#include "ostrum1/mathlib/color.h"

namespace qgui
{
class IImage
{
public:
	// Draws the image at its position inside the panel being painted.
	virtual void Paint() = 0;
	// Position relative to the panel being painted.
	virtual void SetPos(int x, int y) = 0;
	// The size the content needs.
	virtual void GetContentSize(int &wide, int &tall) = 0;
	virtual void GetSize(int &wide, int &tall) = 0;
	virtual void SetSize(int wide, int tall) = 0;
	virtual void SetColor(Color color) = 0;
	virtual ~IImage() = default;
};
} // namespace qgui
