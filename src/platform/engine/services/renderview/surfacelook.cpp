/*
 * Decides between a surface's material and a fallback colour hashed from its name. LookOfSurface
 * asks the material system first and calls StableSurfaceColour when no usable material comes back,
 * leaving the material pointer null in that case.
 */
#include "engine/services/renderview/surfacelook.h"

#include "engine/services/materialsystem.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr const char *SURFACE_TEXTURE_GROUP = "Level";
constexpr float STABLE_COLOUR_LOW = 0.35f;
constexpr float STABLE_COLOUR_SPAN = 0.6f;

bool IsSetTo(const IQMaterial &material, const char *pszName)
{
	const char *pszValue = material.GetVariableText(pszName);
	return pszValue && std::atof(pszValue) != 0.0;
}

bool IsTranslucentMaterial(const IQMaterial &material)
{
	// A missing "$alpha" counts as opaque; "0.5" makes the material translucent.
	const char *pszAlpha = material.GetVariableText("$alpha");
	return IsSetTo(material, "$translucent") || IsSetTo(material, "$additive") ||
		   (pszAlpha && std::atof(pszAlpha) < 1.0);
}
} // namespace

void StableSurfaceColour(const char *pszSurface, float flColour[3])
{
	// 32-bit FNV-1a over the lower-cased name; a null name hashes like an empty one.
	std::uint32_t nHash = 2166136261u;
	for (const char *p = pszSurface ? pszSurface : ""; *p; ++p)
		nHash = (nHash ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(*p)))) * 16777619u;
	// Each channel takes its own byte of the hash: 0 gives 0.35 and 255 gives 0.95.
	for (int i = 0; i < 3; ++i)
		flColour[i] = STABLE_COLOUR_LOW + STABLE_COLOUR_SPAN * static_cast<float>((nHash >> (8 * i)) & 0xFF) / 255.0f;
}

SurfaceLook_t LookOfSurface(const char *pszSurface)
{
	SurfaceLook_t look;
	IQMaterial *pMaterial = MaterialSystem().FindMaterial(pszSurface ? pszSurface : "", SURFACE_TEXTURE_GROUP, false);
	// Must come before the next test, which would give this error material a fallback colour.
	if (pMaterial && pMaterial->IsErrorMaterial() && MaterialSystem().HasUnreadableFile(pszSurface))
	{
		// A material file that does not read draws as the error material.
		look.m_pMaterial = pMaterial;
		return look;
	}
	if (!pMaterial || pMaterial->IsErrorMaterial())
	{
		StableSurfaceColour(pszSurface, look.m_flColour);
		return look;
	}
	look.m_pMaterial = pMaterial;
	look.m_bTranslucent = IsTranslucentMaterial(*pMaterial);
	return look;
}
