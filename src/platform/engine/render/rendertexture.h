// CRenderTexture: a GL texture a draw samples: a CTextureImage's levels, a
// copy of a render target's picture, or one texel of a colour. Its calls need
// a current CRenderScope.
#pragma once

#include <string>

class CRenderTarget;
class CTextureImage;

class CRenderTexture
{
public:
	CRenderTexture() = default;
	~CRenderTexture();
	CRenderTexture(const CRenderTexture &) = delete;
	CRenderTexture &operator=(const CRenderTexture &) = delete;

	// Uploads the image (at most CRenderTarget::MAX_SIDE a side) with its mip
	// levels (sampled between them when it has more than one); texture
	// coordinate (0, 0) is its top-left corner. False with the reason in error
	// when a level's size or pixel count is not what its place in the chain asks.
	bool Upload(const CTextureImage &image, std::string &error);
	// The colour of the target as it is now, at its size, clamped at the edges;
	// (0, 0) is the picture's top-left corner, as for an image.
	void CopyFrom(const CRenderTarget &target);
	// One texel of the colour (0 to 1 per channel).
	void MakeSolid(const float flColour[4]);
	bool IsValid() const { return m_nTexture != 0; }

	// Binds it to the texture unit.
	void Bind(int nUnit) const;

private:
	void Release();
	// Makes the texture object when there is none, and binds it to unit 0.
	void Prepare();

	unsigned int m_nTexture = 0;
	// The framebuffer a copy is drawn into; made at the first copy.
	unsigned int m_nCopyFramebuffer = 0;
	int m_nWidth = 0;
	int m_nHeight = 0;
};
