/*
 * Maps image addresses to uploaded textures, with weak pointers to notice a reused address.
 */
#include "engine/render/imagetextures.h"

#include "ostrum0/dbg.h"

const CRenderTexture *CImageTextures::Find(const std::shared_ptr<const CTextureImage> &pImage)
{
	Entry_t &entry = m_Entries[pImage.get()];
	// Pointers share an owner when neither orders before the other. A new entry's empty pointer
	// fails this test, so its image is uploaded.
	if (entry.m_pImage.owner_before(pImage) || pImage.owner_before(entry.m_pImage) || entry.m_pImage.expired())
	{
		entry.m_pImage = pImage;
		entry.m_pTexture = std::make_unique<CRenderTexture>();
		std::string error;
		if (!entry.m_pTexture->Upload(*pImage, error))
		{
			Warning("render: %s; it is sampled as white\n", error.c_str());
			// The null stays as the answer, so later draws do not retry the upload.
			entry.m_pTexture.reset();
		}
	}
	return entry.m_pTexture.get();
}

void CImageTextures::ReleaseUnused()
{
	std::erase_if(m_Entries, [](const auto &entry) { return entry.second.m_pImage.expired(); });
}
