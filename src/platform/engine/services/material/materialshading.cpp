#include "engine/services/materialshading.h"

#include "engine/services/material/material.h"
#include "engine/services/materialsystem.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "qstdlib/strtools.h"

namespace
{
// Shaders that are the plain unlit one under other names.
constexpr const char *UNLIT_SHADERS[] = {"UnlitGeneric", "UnlitGeneric_DX6"};
// Fallbacks followed from one shader to the next, at most.
constexpr int MAX_FALLBACKS = 4;

DrawTexture_t SampledTexture(IQTexture *pTexture)
{
	auto *pOurs = dynamic_cast<CTexture *>(pTexture);
	return pOurs ? pOurs->Sampled() : DrawTexture_t();
}

bool IsUnlitShader(const char *pszName)
{
	for (const char *pszUnlit : UNLIT_SHADERS)
	{
		if (Q_stricmp(pszName, pszUnlit) == 0)
			return true;
	}
	return false;
}

// The plug-in's shader of the material's shader name, loading the plug-in the
// first time a material names a shader that is not the plain unlit one.
IShader *FindPluginShader(const char *pszName)
{
	if (IsUnlitShader(pszName))
		return nullptr;
	CShaderPlugin &plugin = CShaderPlugin::Get();
	return plugin.Load() ? plugin.FindShader(pszName) : nullptr;
}

// The shader's parameters as the material's variables, each the material's own
// setting or else the shader's default.
std::vector<IQMaterialVar *> ShaderParams(CMaterial &material, IShader *pShader)
{
	CShaderPlugin &plugin = CShaderPlugin::Get();
	std::vector<IQMaterialVar *> params;
	for (int nParam = 0; nParam < plugin.ParamCount(pShader); ++nParam)
	{
		bool bFound = false;
		IQMaterialVar *pVar = material.FindVar(plugin.ParamName(pShader, nParam), &bFound, false);
		const char *pszDefault = plugin.ParamDefault(pShader, nParam);
		if (pVar && !bFound && pszDefault && pszDefault[0])
			pVar->SetStringValue(pszDefault);
		params.push_back(pVar);
	}
	return params;
}

// The plug-in shader the material draws with now (its fallback when it names
// one), chosen and set up again when the plug-in's answer changed; null for a
// material of the plain unlit shader, and for one whose shader falls back to it.
IShader *BoundPluginShader(CMaterial &material)
{
	IShader *pNamed = FindPluginShader(material.GetShaderName());
	MaterialShaderBinding_t &binding = material.ShaderBinding();
	if (!pNamed || pNamed == binding.m_pNamed)
		return pNamed ? binding.m_pShader : nullptr;
	CShaderPlugin &plugin = CShaderPlugin::Get();
	IShader *pShader = pNamed;
	std::vector<IQMaterialVar *> params = ShaderParams(material, pShader);
	for (int nFallback = 0; pShader && nFallback < MAX_FALLBACKS; ++nFallback)
	{
		const char *pszFallback = plugin.FallbackName(pShader, params.data());
		if (pszFallback && IsUnlitShader(pszFallback))
		{
			pShader = nullptr;
			params.clear();
			break;
		}
		IShader *pFallback = pszFallback ? plugin.FindShader(pszFallback) : nullptr;
		if (!pFallback || pFallback == pShader)
			break;
		pShader = pFallback;
		params = ShaderParams(material, pShader);
	}
	if (pShader)
		plugin.InitMaterial(pShader, params.data(), material.GetName(), material.GetTextureGroupName());
	binding.m_pNamed = pNamed;
	binding.m_pShader = pShader;
	binding.m_Params = std::move(params);
	return pShader;
}

bool IsSet(const CMaterial &material, const char *pszName)
{
	const CMaterialVar *pVar = material.DefinedVar(pszName);
	return pVar && pVar->GetFloatValue() != 0.0f;
}

void SetColour(DrawShading_t &pass, const float (&colour)[4])
{
	pass.m_PixelConstants.assign((UNLIT_COLOUR_REGISTER + 1) * 4, 0.0f);
	for (int i = 0; i < 4; ++i)
		pass.m_PixelConstants[UNLIT_COLOUR_REGISTER * 4 + i] = colour[i];
}

// The error material: its checkerboard, opaque, seen from both sides.
DrawShading_t ErrorPass(const CMaterialSystem &materials)
{
	DrawShading_t pass;
	pass.m_Textures[0] = materials.ErrorTexture()->Sampled();
	SetColour(pass, {1.0f, 1.0f, 1.0f, 1.0f});
	return pass;
}

// "$basetexture" in unit 0, tinted by "$color" and faded by "$alpha", blended
// by "$additive" or else "$translucent" (or an alpha below 1), drawn from both
// sides with "$nocull" and over everything with "$ignorez".
DrawShading_t UnlitPass(const CMaterial &material)
{
	DrawShading_t pass;
	if (const CMaterialVar *pBase = material.DefinedVar("$basetexture"))
	{
		if (auto *pTexture = dynamic_cast<CTexture *>(pBase->GetTextureValue()))
			pass.m_Textures[0] = pTexture->Sampled();
	}
	float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	if (const CMaterialVar *pColour = material.DefinedVar("$color"))
		pColour->GetVecValue(colour, pColour->GetType() == MATERIAL_VAR_TYPE_VECTOR ? pColour->GetVecSize() : 3);
	if (const CMaterialVar *pAlpha = material.DefinedVar("$alpha"))
		colour[3] = pAlpha->GetFloatValue();
	colour[3] = colour[3] < 0.0f ? 0.0f : (colour[3] > 1.0f ? 1.0f : colour[3]);
	SetColour(pass, colour);
	if (IsSet(material, "$additive"))
		pass.m_eBlend = RENDER_BLEND_ADDITIVE;
	else if (IsSet(material, "$translucent") || colour[3] < 1.0f)
		pass.m_eBlend = RENDER_BLEND_ALPHA;
	pass.m_bDepthWrite = pass.m_eBlend == RENDER_BLEND_OPAQUE;
	pass.m_bCullBackFaces = !IsSet(material, "$nocull");
	if (IsSet(material, "$ignorez"))
	{
		pass.m_bDepthTest = false;
		pass.m_bDepthWrite = false;
	}
	return pass;
}
} // namespace

std::vector<DrawShading_t> ShadeMaterial(IQMaterial *pMaterial, void *pProxyData)
{
	auto *pOurs = dynamic_cast<CMaterial *>(pMaterial);
	if (!pOurs || pOurs->Owner().DrawsNothing())
		return {};
	if (pOurs->IsErrorMaterial())
		return {ErrorPass(pOurs->Owner())};
	pOurs->Proxies().Bind(pOurs, pOurs->Owner().ClientFactory(), pProxyData);
	if (IShader *pShader = BoundPluginShader(*pOurs))
	{
		CShaderPlugin &plugin = CShaderPlugin::Get();
		plugin.SetTextureSource(SampledTexture);
		return plugin.DrawMaterial(pShader, pOurs->ShaderBinding().m_Params.data(), pOurs->GetName());
	}
	return {UnlitPass(*pOurs)};
}
