// The render state every shader's pass starts and ends with, from the
// material's "$flags".
#pragma once

class IShaderShadowState;

// Bits of "$flags" read here and by ModulationFlags and ShaderAlpha.
enum ShaderMaterialFlags_t
{
	SHADER_FLAG_KEEP_TRANSLUCENT = 0x2,
	// With it the standard fog is towards black (the pass adds light).
	SHADER_FLAG_ADDITIVE = 0x80,
	SHADER_FLAG_VERTEX_ALPHA = 0x200,
	SHADER_FLAG_DEPTH_LESS_EQUAL = 0x400,
	SHADER_FLAG_ALPHA_TEST = 0x800,
	SHADER_FLAG_NO_CULL = 0x2000,
	SHADER_FLAG_NO_FOG = 0x4000,
	SHADER_FLAG_IGNORE_Z = 0x8000,
	SHADER_FLAG_DECAL = 0x10000,
	SHADER_FLAG_NO_ALPHA_MOD = 0x40000,
	SHADER_FLAG_WIREFRAME = 0x10000000,
};

// Reset to defaults, then what the bits ask for, in this order: no depth test
// or write (ignore z), depth bias without write (decal), the alpha test (when
// the hardware has more than one sampler), no back-face culling, depth
// compare less-or-equal, both faces as lines.
void SetInitialRenderState(IShaderShadowState *pShadow, int nFlags);
// The standard choice of the pass's fog: none with SHADER_FLAG_NO_FOG, else
// towards black for an additive pass and towards the scene's fog otherwise.
void SetStandardFogMode(IShaderShadowState *pShadow, int nFlags);
// Ends the pass: with a shadow state, the forced-opaque option (unless the
// flags keep translucency) writes depth and drops blending, and the snapshot
// is finished; without one the pass is drawn.
void EndShaderPass(IShaderShadowState *pShadow, int nFlags);
