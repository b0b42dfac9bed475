// qgui::BlankImage: an image that draws nothing and measures 0x0; it fills
// index 0 of an image list so that index 0 can mean no image.
#pragma once

#include "qgui2/controls/iimage.h"

namespace qgui
{
class BlankImage : public IImage
{
public:
	void Paint() override {}
	void SetPos(int, int) override {}
	void GetContentSize(int &wide, int &tall) override;
	void GetSize(int &wide, int &tall) override;
	void SetSize(int, int) override {}
	void SetColor(Color) override {}
};
} // namespace qgui
