/*
 * Owns an off-screen framebuffer with a float colour and a depth buffer, and turns its colour into
 * an 8-bit picture. Create must succeed before drawing; Bind or Clear then directs drawing to it,
 * and ReadBack fetches the result. Colours outside [0, 1] survive in the float buffer while
 * drawing and are clamped only in ReadBack. Create and the destructor open their own scope, while
 * the other GL calls rely on the caller's.
 */
#include "engine/render/rendertarget.h"

#include "engine/render/rendercontext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// 0.5 becomes 127.5 and rounds up to 128; 2.0 is clamped to 1 and gives 255.
uint8_t ToByte(float flValue)
{
	// NaN and below 0 go to 0.
	const float flClamped = flValue > 0.0f ? std::min(flValue, 1.0f) : 0.0f;
	return static_cast<uint8_t>(std::lround(flClamped * 255.0f));
}
} // namespace

CRenderTarget::~CRenderTarget()
{
	CRenderScope scope;
	if (scope.IsCurrent())
		Release();
}

void CRenderTarget::Release()
{
	// Names that are 0 are ignored by GL, so a partly made or empty target can be released too.
	glDeleteFramebuffers(1, &m_nFramebuffer);
	glDeleteRenderbuffers(1, &m_nColour);
	glDeleteRenderbuffers(1, &m_nDepth);
	m_nFramebuffer = m_nColour = m_nDepth = 0;
	m_nWidth = m_nHeight = 0;
}

bool CRenderTarget::Create(int nWidth, int nHeight, std::string &error)
{
	// Checked before anything is released: a refused size, like a missing context, leaves an
	// existing framebuffer as it was.
	if (nWidth < 1 || nHeight < 1 || nWidth > MAX_SIDE || nHeight > MAX_SIDE)
	{
		error = "render target " + std::to_string(nWidth) + " x " + std::to_string(nHeight) +
				" refused: each side must be 1 to " + std::to_string(MAX_SIDE);
		return false;
	}
	CRenderScope scope;
	if (!scope.IsCurrent())
	{
		error = "render target: no OpenGL context";
		return false;
	}
	// From here on the old picture is gone, even if the new framebuffer fails.
	Release();
	glGenRenderbuffers(1, &m_nColour);
	glBindRenderbuffer(GL_RENDERBUFFER, m_nColour);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA16F, nWidth, nHeight);
	glGenRenderbuffers(1, &m_nDepth);
	glBindRenderbuffer(GL_RENDERBUFFER, m_nDepth);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, nWidth, nHeight);
	glGenFramebuffers(1, &m_nFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_nColour);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_nDepth);
	if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
	{
		Release();
		error = "render target " + std::to_string(nWidth) + " x " + std::to_string(nHeight) +
				": OpenGL cannot make the framebuffer";
		return false;
	}
	// Set only on success, so a failed Create leaves the size at 0 x 0. The new framebuffer stays
	// bound.
	m_nWidth = nWidth;
	m_nHeight = nHeight;
	return true;
}

void CRenderTarget::Bind() const
{
	glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
	glViewport(0, 0, m_nWidth, m_nHeight);
}

void CRenderTarget::Clear(const float flColour[4], float flDepth) const
{
	Bind();
	// glClear obeys the write masks, and an earlier ApplyRenderState may have switched depth
	// writes off; without these two calls old depth could remain.
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	glClearColor(flColour[0], flColour[1], flColour[2], flColour[3]);
	glClearDepth(flDepth);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

CRenderPicture CRenderTarget::ReadBack() const
{
	CRenderPicture picture;
	picture.m_nWidth = m_nWidth;
	picture.m_nHeight = m_nHeight;
	const size_t nRow = static_cast<size_t>(m_nWidth) * 4;
	// A target that was never made has size 0 x 0 and gives an empty picture, which EncodePng
	// refuses.
	std::vector<float> values(nRow * m_nHeight);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_FLOAT, values.data());
	picture.m_Pixels.resize(values.size());
	// GL's rows start at the bottom.
	for (int y = 0; y < m_nHeight; ++y)
	{
		// With width 2 and height 3, nRow is 8: picture row 0 reads from values[16], the last row
		// GL delivered.
		const float *pSource = &values[(m_nHeight - 1 - y) * nRow];
		std::transform(pSource, pSource + nRow, &picture.m_Pixels[y * nRow], ToByte);
	}
	return picture;
}
