/*
 * Turns the recorded fixed state and the gathered inputs of one pass into the shading of a draw.
 * PassShading copies programs, constants, depth and culling state as they are and filters the
 * textures by enabled sampler. BlendOf reduces the two blend factors to one of the renderer's
 * blend modes.
 */
#include "engine/services/shaderside/passshading.h"

#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/shaderside/shaderpass.h"
#include "ostrum0/dbg.h"

#include <mutex>
#include <set>
#include <utility>

namespace
{
struct BlendPair_t
{
	int m_eSource;
	int m_eDestination;
	RenderBlend_t m_eBlend;
};

// A pair must match in both factors. The two modulate rows are the same sum: source times
// destination plus zero, written from either side.
constexpr BlendPair_t BLEND_PAIRS[] = {
	{SHADER_BLEND_ONE, SHADER_BLEND_ZERO, RENDER_BLEND_OPAQUE},
	{SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE_MINUS_SRC_ALPHA, RENDER_BLEND_ALPHA},
	{SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE, RENDER_BLEND_ADDITIVE},
	{SHADER_BLEND_ONE, SHADER_BLEND_ONE, RENDER_BLEND_ADDITIVE},
	{SHADER_BLEND_DST_COLOUR, SHADER_BLEND_ZERO, RENDER_BLEND_MODULATE},
	{SHADER_BLEND_ZERO, SHADER_BLEND_SRC_COLOUR, RENDER_BLEND_MODULATE},
};

RenderBlend_t BlendOf(const ShaderSnapshot_t &snapshot)
{
	// The factors are ignored while blending is off, so an unusual pair left in them causes no
	// warning.
	if (!snapshot.m_bBlending)
		return RENDER_BLEND_OPAQUE;
	for (const BlendPair_t &pair : BLEND_PAIRS)
		if (pair.m_eSource == snapshot.m_eBlendSource && pair.m_eDestination == snapshot.m_eBlendDestination)
			return pair.m_eBlend;
	static std::mutex s_Mutex;
	static std::set<std::pair<int, int>> s_Said;
	// The set is shared by all callers, so the lock covers the insertion; emplace reports true
	// just the first time a pair is seen.
	std::lock_guard<std::mutex> lock(s_Mutex);
	if (s_Said.emplace(snapshot.m_eBlendSource, snapshot.m_eBlendDestination).second)
		DevWarning("Shader pass: blend factors %d, %d are drawn as alpha blending\n", snapshot.m_eBlendSource,
				   snapshot.m_eBlendDestination);
	return RENDER_BLEND_ALPHA;
}
} // namespace

DrawShading_t PassShading(const ShaderSnapshot_t &snapshot, const ShaderPassInputs_t &inputs)
{
	DrawShading_t shading;
	shading.m_strVertexProgram = snapshot.m_strVertexProgram;
	shading.m_strPixelProgram = snapshot.m_strPixelProgram;
	shading.m_VertexConstants = inputs.m_VertexConstants;
	shading.m_PixelConstants = inputs.m_PixelConstants;
	for (int i = 0; i < DrawShading_t::SAMPLER_COUNT; ++i)
	{
		// A texture bound at a disabled sampler is dropped here; the shading keeps its default
		// texture.
		if (!snapshot.m_bSamplerEnabled[i])
			continue;
		if (inputs.m_bBound[i])
			shading.m_Textures[i] = inputs.m_Textures[i];
		else if (i == 0)
			shading.m_Textures[i].m_strTarget = CMatRenderContext::Get().GetFrameBufferCopyTexture(0);
	}
	shading.m_eBlend = BlendOf(snapshot);
	shading.m_bDepthTest = snapshot.m_bDepthTest;
	shading.m_bDepthWrite = snapshot.m_bDepthWrite;
	shading.m_bCullBackFaces = snapshot.m_bCullBackFaces;
	return shading;
}
