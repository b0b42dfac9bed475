// CRenderTarget: a framebuffer to draw into: RGBA 16-bit float colour and
// 24-bit depth, at most 4096 pixels a side. Its calls need a CRenderScope
// that is current.
#pragma once

#include "engine/render/renderpicture.h"

#include <string>

class CRenderTarget
{
public:
	static constexpr int MAX_SIDE = 4096;

	CRenderTarget() = default;
	~CRenderTarget();
	CRenderTarget(const CRenderTarget &) = delete;
	CRenderTarget &operator=(const CRenderTarget &) = delete;

	// Makes (or remakes) the framebuffer; false with the reason in error when
	// the size is refused or there is no context.
	bool Create(int nWidth, int nHeight, std::string &error);
	bool IsValid() const { return m_nFramebuffer != 0; }
	int Width() const { return m_nWidth; }
	int Height() const { return m_nHeight; }
	// The GL framebuffer object (0 until made), for copies out of it.
	unsigned int Framebuffer() const { return m_nFramebuffer; }

	// Makes it the framebuffer drawn into, with a viewport over all of it.
	void Bind() const;
	void Clear(const float flColour[4], float flDepth) const;
	// The colour, each channel clamped to [0, 1] and rounded to 8 bits.
	CRenderPicture ReadBack() const;

private:
	void Release();

	unsigned int m_nFramebuffer = 0;
	unsigned int m_nColour = 0;
	unsigned int m_nDepth = 0;
	int m_nWidth = 0;
	int m_nHeight = 0;
};
