// CImageTextures: the GL textures of the images draws sample, uploaded at the
// first draw of each image and kept while the image lives. An image that
// cannot be uploaded is said once (each time it is made). Its calls need a
// current CRenderScope.
#pragma once

#include "engine/render/rendertexture.h"
#include "engine/render/textureimage.h"

#include <map>
#include <memory>

class CImageTextures
{
public:
	// The image's texture; null when it cannot be uploaded.
	const CRenderTexture *Find(const std::shared_ptr<const CTextureImage> &pImage);
	// Releases the textures of images that are gone.
	void ReleaseUnused();

private:
	struct Entry_t
	{
		// Tells a living image from a new one at the address of a freed one.
		std::weak_ptr<const CTextureImage> m_pImage;
		std::unique_ptr<CRenderTexture> m_pTexture;
	};

	std::map<const CTextureImage *, Entry_t> m_Entries;
};
