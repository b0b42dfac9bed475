/*
 * Backs a texture with either a fixed picture or a render target known by name, as the constructor
 * used decides. A picture's size is taken once, while a target's is asked of the render context at
 * each size query. The reference count is only a tally: nothing is freed when it reaches zero.
 */
#include "engine/services/material/texture.h"

#include "ostrum0/dbg.h"

namespace
{
constexpr int CHECKER_SIZE = 16;
constexpr int CHECKER_SQUARE = 4;
} // namespace

CTexture::CTexture(std::string name, std::shared_ptr<const CTextureImage> pImage, bool bError)
	: m_strName(std::move(name)), m_nWidth(pImage ? pImage->Width() : 0), m_nHeight(pImage ? pImage->Height() : 0),
	  m_bError(bError)
{
	// Must follow the size reads in the initializer list, as the move empties pImage.
	m_Sampled.m_pImage = std::move(pImage);
}

CTexture::CTexture(std::string name, const IQMatRenderContext &targets)
	: m_strName(std::move(name)), m_nWidth(0), m_nHeight(0), m_pTargets(&targets), m_bError(false)
{
	m_Sampled.m_strTarget = m_strName;
}

void CTexture::Size(int &nWidth, int &nHeight) const
{
	nWidth = m_nWidth;
	nHeight = m_nHeight;
	// A failed lookup sets both sizes to zero, whatever the call left in them.
	if (m_pTargets && !m_pTargets->FindRenderTarget(m_strName.c_str(), nWidth, nHeight))
		nWidth = nHeight = 0;
}

int CTexture::GetActualWidth() const
{
	int nWidth, nHeight;
	Size(nWidth, nHeight);
	return nWidth;
}

int CTexture::GetActualHeight() const
{
	int nWidth, nHeight;
	Size(nWidth, nHeight);
	return nHeight;
}

std::shared_ptr<const CTextureImage> CTexture::CheckerboardImage()
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "__error";
	CTextureImage::Level level;
	level.m_nWidth = CHECKER_SIZE;
	level.m_nHeight = CHECKER_SIZE;
	level.m_Pixels.resize(CHECKER_SIZE * CHECKER_SIZE * 4);
	for (int y = 0; y < CHECKER_SIZE; ++y)
		for (int x = 0; x < CHECKER_SIZE; ++x)
		{
			// Colour follows the parity of square column plus row: texel (5, 2) lies in square 1 +
			// 0, odd, so black; (5, 6) in 1 + 1, even, so magenta.
			const bool bMagenta = ((x / CHECKER_SQUARE) + (y / CHECKER_SQUARE)) % 2 == 0;
			uint8_t *pTexel = &level.m_Pixels[(y * CHECKER_SIZE + x) * 4];
			pTexel[0] = bMagenta ? 255 : 0;
			pTexel[1] = 0;
			pTexel[2] = bMagenta ? 255 : 0;
			pTexel[3] = 255;
		}
	// The squares stay sharp from afar: no smaller levels.
	pImage->m_Levels.push_back(std::move(level));
	return pImage;
}

int CTexture::DecrementReferenceCount()
{
	if (m_nReferences > 0)
		--m_nReferences;
	else
		Warning("Texture %s: a reference was dropped that was never taken\n", m_strName.c_str());
	return m_nReferences;
}
