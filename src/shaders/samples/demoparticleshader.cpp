/*
 * Draws alpha-blended particles with a bump map lit by one directional light, and names a fallback
 * where that cannot work. Preparing the material sets a marker variable and loads the bump map;
 * the snapshot pass records blending, programs and fog; the draw pass loads the light's position
 * and colour into vertex registers 38 to 40.
 */
#include "shaders/samples/demoparticleshader.h"

#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderregisters.h"
#include "shaders/base/shaderrenderstate.h"
#include "shaders/base/shadertextures.h"
#include "shaders/shaderlibrary/shaderlibrary.h"

#include <algorithm>

namespace
{
// The light's colour is split into a hue and an intensity of at least this.
constexpr float MIN_LIGHT_INTENSITY = 0.01f;
// The scene's fog mode below a water surface selects pixel variant 1.
constexpr int FOG_MODE_BELOW_WATER = 2;

// By their places the rows get indices 12 to 16, which the class's PARAM_ constants must match.
ShaderParamRecord s_DemoParticleParams[] = {
	{"$USINGPIXELSHADER", "Tells to client code whether the shader is using DX8 vertex/pixel shaders or not",
	 SHADER_PARAM_TYPE_BOOL, "0"},
	{"$BUMPMAP", "base texture", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture"},
	{"$LIGHTS", "array of lights", SHADER_PARAM_TYPE_LIGHTS, ""},
	{"$LIGHT_POSITION", "This is the directional light position.", SHADER_PARAM_TYPE_VECTOR3, "0 0 0"},
	{"$LIGHT_COLOR", "This is the directional light color.", SHADER_PARAM_TYPE_VECTOR3, "1 1 1"},
};

// Sizes of the one texture-coordinate set of the particle's vertices.
const int s_nTexCoordSizes[1] = {2};

// Splits the light's colour into a hue, with its largest component at 1, and an intensity. A
// colour of (2, 1, 0.5) gives the hue (1, 0.5, 0.25) and the intensity 2; their product is the
// colour again.
void SetLightColour(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	float flColour[3] = {0.0f, 0.0f, 0.0f};
	if (const IQMaterialVar *pColour = ShaderParam(ppParams, CDemoParticleShader::PARAM_LIGHT_COLOR))
		pColour->GetVecValue(flColour, 3);
	// The minimum avoids a division by zero: black gives the hue (0, 0, 0) and the intensity 0.01,
	// still black when multiplied.
	const float flIntensity = std::max({flColour[0], flColour[1], flColour[2], MIN_LIGHT_INTENSITY});
	SetVertexRegister(pDynamic, 39, flColour[0] / flIntensity, flColour[1] / flIntensity, flColour[2] / flIntensity);
	SetVertexRegister(pDynamic, 40, flIntensity, flIntensity, flIntensity);
}
} // namespace

// Help: "Help for Demo_Particle".
CDemoParticleShader::CDemoParticleShader() : ShaderBase(s_DemoParticleParams) {}

const char *CDemoParticleShader::ShaderName() const
{
	return "Demo_Particle";
}

const char *CDemoParticleShader::FallbackName(IQMaterialVar **ppParams) const
{
	// Null, meaning no fallback, needs both a defined "$BUMPMAP" and pixel programs; a missing
	// hardware configuration counts as no support.
	const IQMaterialVar *pBumpMap = ShaderParam(ppParams, PARAM_BUMPMAP);
	const bool bPixelPrograms = g_pHardwareConfig && g_pHardwareConfig->SupportsPixelPrograms();
	return pBumpMap && pBumpMap->IsDefined() && bPixelPrograms ? nullptr : "UnlitGeneric_DX6";
}

void CDemoParticleShader::OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *, const char *)
{
	// Replaces the default of 0 to record in the material that this shader is in use.
	if (IQMaterialVar *pUsing = ShaderParam(ppParams, PARAM_USINGPIXELSHADER))
		pUsing->SetIntValue(1);
	LoadShaderBumpMap(PARAM_BUMPMAP);
}

void CDemoParticleShader::OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow,
								 IShaderDynamicState *pDynamic)
{
	if (pShadow)
	{
		pShadow->EnableSampler(0, true);
		pShadow->SetVertexLayout(SHADER_VERTEX_POSITION | SHADER_VERTEX_COLOUR, 1, s_nTexCoordSizes, 0, 0);
		// An alpha of 0.25 mixes a quarter of the particle with three quarters of what lies
		// behind. Depth is not written, so a particle does not hide others drawn later behind it.
		pShadow->EnableBlending(true);
		pShadow->SetBlendFactors(SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE_MINUS_SRC_ALPHA);
		pShadow->EnableDepthWrite(false);
		pShadow->SetVertexProgram("demo_particle_vs11", 0);
		pShadow->SetPixelProgram("demo_particle_ps11", 0);
		// Unlike SetStandardFogMode this ignores the additive bit, since the pass blends by alpha.
		const bool bNoFog = ShaderParamInt(ppParams, STANDARD_PARAM_FLAGS) & SHADER_FLAG_NO_FOG;
		pShadow->SetFogMode(bNoFog ? SHADER_FOG_NONE : SHADER_FOG_SCENE);
	}
	if (pDynamic)
	{
		// No frame parameter is given, so frame 0 is bound.
		BindShaderTexture(0, PARAM_BUMPMAP);
		SetVertexRegisterParam(pDynamic, 38, ppParams, PARAM_LIGHT_POSITION, 3);
		SetLightColour(ppParams, pDynamic);
		pDynamic->SetPixelVariant(pDynamic->SceneFogMode() == FOG_MODE_BELOW_WATER ? 1 : 0);
	}
}
