/*
 * Owns one GL texture that can be filled in three ways: from an image's levels, by copying a
 * render target, or with a single colour. Each way goes through Prepare, which creates the texture
 * name once and binds it to unit 0, so refilling keeps the same name. Image rows and copied
 * pictures both end up with their top row at v = 0, so shaders can sample them alike. Apart from
 * the destructor, the methods need a scope already current.
 */
#include "engine/render/rendertexture.h"

#include "engine/render/rendercontext.h"
#include "engine/render/rendertarget.h"
#include "engine/render/textureimage.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>

namespace
{
// The size a level must have: each half the one before, rounded down, at least 1.
int ImageLevelSide(int nSide, size_t iLevel)
{
	// A side of 5 gives 5, 2, 1, 1. The shift is capped at 30 because shifting an int by its full
	// width or more is undefined.
	return std::max(1, nSide >> std::min<size_t>(iLevel, 30));
}

// Refuses an image unless its levels form a proper mip chain and hold exactly the bytes that
// Upload will let GL read. An 8 x 2 image may have 8 x 2, 4 x 1, 2 x 1 and 1 x 1; the chain may
// stop early but not skip a size.
bool CheckImageLevels(const CTextureImage &image, std::string &error)
{
	if (image.m_Levels.empty() || image.Width() < 1 || image.Height() < 1 || image.Width() > CRenderTarget::MAX_SIDE ||
		image.Height() > CRenderTarget::MAX_SIDE)
	{
		error = "texture \"" + image.m_strName + "\" has no picture of a size from 1 to " +
				std::to_string(CRenderTarget::MAX_SIDE) + " a side";
		return false;
	}
	for (size_t i = 0; i < image.m_Levels.size(); ++i)
	{
		const CTextureImage::Level &level = image.m_Levels[i];
		const int nWidth = ImageLevelSide(image.Width(), i), nHeight = ImageLevelSide(image.Height(), i);
		// ImageLevelSide keeps answering 1 past the end of the chain, so surplus 1 x 1 levels
		// would pass the size test below.
		if (i > 0 && image.m_Levels[i - 1].m_nWidth == 1 && image.m_Levels[i - 1].m_nHeight == 1)
		{
			error = "texture \"" + image.m_strName + "\" has levels past 1 x 1";
			return false;
		}
		if (level.m_nWidth != nWidth || level.m_nHeight != nHeight ||
			level.m_Pixels.size() != static_cast<size_t>(nWidth) * nHeight * 4)
		{
			error = "texture \"" + image.m_strName + "\" level " + std::to_string(i) + " is not " +
					std::to_string(nWidth) + " x " + std::to_string(nHeight) + " RGBA";
			return false;
		}
	}
	return true;
}
} // namespace

CRenderTexture::~CRenderTexture()
{
	CRenderScope scope;
	if (scope.IsCurrent())
		Release();
}

void CRenderTexture::Release()
{
	glDeleteTextures(1, &m_nTexture);
	glDeleteFramebuffers(1, &m_nCopyFramebuffer);
	m_nTexture = m_nCopyFramebuffer = 0;
	m_nWidth = m_nHeight = 0;
}

void CRenderTexture::Prepare()
{
	if (!m_nTexture)
		glGenTextures(1, &m_nTexture);
	// Leaves unit 0 active with this texture bound, replacing what was bound there.
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, m_nTexture);
}

bool CRenderTexture::Upload(const CTextureImage &image, std::string &error)
{
	// Runs before any GL call, so a refused image leaves the texture's former content in place.
	if (!CheckImageLevels(image, error))
		return false;
	Prepare();
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	// The image's rows run from the top; texture coordinate v = 0 is its top row.
	for (size_t i = 0; i < image.m_Levels.size(); ++i)
	{
		const CTextureImage::Level &level = image.m_Levels[i];
		glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, level.m_nWidth, level.m_nHeight, 0, GL_RGBA,
					 GL_UNSIGNED_BYTE, level.m_Pixels.data());
	}
	const bool bMipMapped = image.m_Levels.size() > 1;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
	// Tells GL where the chain ends. Without it a chain that stops before 1 x 1 would count as
	// incomplete under the mipmap filter and could not be sampled properly.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(image.m_Levels.size() - 1));
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bMipMapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	const GLint nWrap = image.m_bClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, nWrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, nWrap);
	m_nWidth = image.Width();
	m_nHeight = image.Height();
	return true;
}

void CRenderTexture::CopyFrom(const CRenderTarget &target)
{
	Prepare();
	// Storage and framebuffer are set up on the first copy and when the size changes; repeated
	// copies of one size go straight to the blit.
	if (m_nWidth != target.Width() || m_nHeight != target.Height() || !m_nCopyFramebuffer)
	{
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, target.Width(), target.Height(), 0, GL_RGBA, GL_FLOAT, nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
		// Limits sampling to level 0, as an earlier Upload may have left smaller levels behind.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		if (!m_nCopyFramebuffer)
			glGenFramebuffers(1, &m_nCopyFramebuffer);
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nCopyFramebuffer);
		glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_nTexture, 0);
		m_nWidth = target.Width();
		m_nHeight = target.Height();
	}
	// The picture's top row goes to v = 0, as an image's does: GL's rows start
	// at the bottom, so the copy is flipped.
	glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_nCopyFramebuffer);
	// A scissor box left enabled would cut off part of the blit. It stays disabled afterwards.
	glDisable(GL_SCISSOR_TEST);
	// The destination's y runs from m_nHeight down to 0, which does the flip: at height 4, source
	// row 3 (the top) lands in row 0. The sizes are equal, so GL_NEAREST copies pixel for pixel.
	glBlitFramebuffer(0, 0, m_nWidth, m_nHeight, 0, m_nHeight, m_nWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	// Neither framebuffer stays bound, so the caller must bind its target again before drawing on.
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// One texel gives the same colour at every coordinate. The 8-bit format clamps each channel to [0,
// 1].
void CRenderTexture::MakeSolid(const float flColour[4])
{
	Prepare();
	const float texel[4] = {flColour[0], flColour[1], flColour[2], flColour[3]};
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_FLOAT, texel);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	m_nWidth = m_nHeight = 1;
}

void CRenderTexture::Bind(int nUnit) const
{
	// Texture unit names are consecutive, so unit 2 is GL_TEXTURE0 + 2. That unit stays active
	// afterwards.
	glActiveTexture(GL_TEXTURE0 + nUnit);
	glBindTexture(GL_TEXTURE_2D, m_nTexture);
}
