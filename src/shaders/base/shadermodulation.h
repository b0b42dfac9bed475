// How a material's colour and alpha modulate what its shader draws.
#pragma once

class IQMaterialVar;

// Bits of ModulationFlags.
enum ShaderModulation_t
{
	SHADER_MODULATION_COLOUR = 0x1,
	SHADER_MODULATION_ALPHA = 0x2,
	SHADER_MODULATION_VERTEX = 0x4,
	SHADER_MODULATION_VERTEX_ALPHA = 0x8,
};

// The material's "$alpha" clamped to 0 .. 1, from the array given or else the
// call context's; 1 without either, and 1 when "$flags" asks that alpha not
// modulate.
float ShaderAlpha(IQMaterialVar **ppParams);
// Alpha below 1, a "$color" component below 1, bVertexModulated, and "$flags"
// with both the alpha-test and vertex-alpha bits.
int ShaderModulationFlags(IQMaterialVar **ppParams, bool bVertexModulated);
