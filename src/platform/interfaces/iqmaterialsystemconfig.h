// IMaterialSystemConfig, "QMaterialSystemConfig002": the material system's
// settings as one plain record that the shader plug-in reads field by field,
// so the fields keep their places.
#pragma once

#include <cstddef>

#define QMATERIALSYSTEMCONFIG_INTERFACE_VERSION "QMaterialSystemConfig002"

class IMaterialSystemConfig
{
public:
	// The shader model level, as 90 for 9.0.
	int m_nSupportLevel = 90;
	// Gamma of the screen and of the textures' pixels.
	float m_flScreenGamma = 2.2f;
	float m_flTextureGamma = 2.2f;
	// Largest side a texture is loaded at, and mip levels skipped below it.
	int m_nMaxTextureSide = 4096;
	int m_nSkippedMipLevels = 0;
	// Anisotropy of texture sampling (1: none) and samples per pixel.
	int m_nAnisotropy = 1;
	int m_nMultisamples = 1;
	// Frame copies kept for passes that read the frame.
	int m_nFrameCopies = 1;
	// Bits of the render targets' colour channels and depth.
	int m_nTargetChannelBits = 16;
	int m_nTargetDepthBits = 24;
	// Texture samplers a pass reads, and the largest side of a render target.
	int m_nSamplers = 3;
	int m_nMaxTargetSide = 4096;
	// Every face is drawn as lines.
	bool m_bWireframe = false;
	// Surfaces are drawn unlit.
	bool m_bFullbright = false;
	// Passes are drawn opaque and write depth, unless their material's flags
	// keep them as they are: a view of what translucency covers.
	bool m_bForceOpaque = false;
};

static_assert(offsetof(IMaterialSystemConfig, m_bForceOpaque) == 50, "the plug-in reads the option at byte 50");
