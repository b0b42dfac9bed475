// qgui::TextureImage: a picture of the game directory's "materials/" tree as
// an image, shared by every control that shows it. The picture is looked up
// through the scheme manager each time it is measured or drawn, so the image
// stays valid when the UI services are bound again.
#pragma once

#include "qgui2/controls/image.h"

#include <string>

namespace qgui
{
class TextureImage : public Image
{
public:
	TextureImage(const char *pszName, bool bHardwareFiltered);

	// The one image of that name and filtering, made at the first request and
	// kept for the life of the program; null for a null or empty name.
	static TextureImage *FindOrLoad(const char *pszName, bool bHardwareFiltered);

	// The picture stretched over the image's rectangle, in the surface's
	// current drawing colour (the owning control tints it); nothing when the
	// picture cannot be loaded.
	void Paint() override;
	// The picture's own size; 0x0 when it cannot be loaded.
	void GetContentSize(int &wide, int &tall) override;
	// The size last set, or the picture's size until one is set.
	void GetSize(int &wide, int &tall) override;
	void SetSize(int wide, int tall) override;

	const char *GetName() const { return m_strName.c_str(); }
	bool IsHardwareFiltered() const { return m_bFiltered; }

private:
	HTextureId ResolveTexture() const;

	std::string m_strName;
	bool m_bFiltered = false;
	bool m_bSized = false;
};
} // namespace qgui
