// What the shader side gathers of one pass: its fixed state, recorded through
// the shadow state, and what the draw of the pass gives through the dynamic
// state and the shader system.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/ishaderstate.h"

#include <string>
#include <vector>

struct ShaderSnapshot_t
{
	std::string m_strVertexProgram;
	std::string m_strPixelProgram;
	bool m_bSamplerEnabled[DrawShading_t::SAMPLER_COUNT] = {false, false, false};
	bool m_bDepthTest = true;
	bool m_bDepthWrite = true;
	bool m_bBlending = false;
	int m_eBlendSource = SHADER_BLEND_ONE;
	int m_eBlendDestination = SHADER_BLEND_ZERO;
	bool m_bCullBackFaces = true;
};

struct ShaderPassInputs_t
{
	// Four floats per register from register 0; registers never set are 0.
	std::vector<float> m_VertexConstants;
	std::vector<float> m_PixelConstants;
	// A sampler something was bound at, and what (unset: white).
	bool m_bBound[DrawShading_t::SAMPLER_COUNT] = {false, false, false};
	DrawTexture_t m_Textures[DrawShading_t::SAMPLER_COUNT];
};
