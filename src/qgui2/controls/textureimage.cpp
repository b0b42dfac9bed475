/*
 * Draws one named scheme texture, shared by name and filtering through FindOrLoad. ResolveTexture
 * looks the handle up afresh for each measurement or paint instead of caching it. Paint takes its
 * rectangle from GetSize, which switches from the texture's own size to the stored one once
 * SetSize has run.
 */
#include "qgui2/controls/textureimage.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <map>
#include <memory>
#include <utility>

namespace qgui
{
TextureImage::TextureImage(const char *pszName, bool bHardwareFiltered)
	: m_strName(pszName ? pszName : ""), m_bFiltered(bHardwareFiltered)
{
}

TextureImage *TextureImage::FindOrLoad(const char *pszName, bool bHardwareFiltered)
{
	if (!pszName || !*pszName)
		return nullptr;
	static std::map<std::pair<std::string, bool>, std::unique_ptr<TextureImage>> s_Images;
	// The filtering flag is part of the key, so one name can yield two images. A new key starts as
	// an empty slot, filled below.
	std::unique_ptr<TextureImage> &pImage = s_Images[{pszName, bHardwareFiltered}];
	if (!pImage)
		pImage = std::make_unique<TextureImage>(pszName, bHardwareFiltered);
	return pImage.get();
}

HTextureId TextureImage::ResolveTexture() const
{
	if (!scheme())
		return NO_TEXTURE_ID;
	return scheme()->GetImageTexture(m_strName.c_str(), m_bFiltered);
}

void TextureImage::Paint()
{
	const HTextureId id = ResolveTexture();
	if (id == NO_TEXTURE_ID || !surface())
		return;
	int x, y;
	GetPos(x, y);
	int wide, tall;
	GetSize(wide, tall);
	DrawSetTexture(id);
	DrawTexturedRect(x, y, x + wide, y + tall);
}

void TextureImage::GetContentSize(int &wide, int &tall)
{
	wide = tall = 0;
	const HTextureId id = ResolveTexture();
	if (id != NO_TEXTURE_ID && surface())
		surface()->GetTextureSize(id, wide, tall);
}

void TextureImage::GetSize(int &wide, int &tall)
{
	if (m_bSized)
		Image::GetSize(wide, tall);
	else
		GetContentSize(wide, tall);
}

void TextureImage::SetSize(int wide, int tall)
{
	// Even 0x0 counts as a set size from here on, for every control sharing the image.
	m_bSized = true;
	Image::SetSize(wide, tall);
}
} // namespace qgui
