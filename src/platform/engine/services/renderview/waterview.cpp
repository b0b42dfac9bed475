/*
 * Finds the water that matters to an eye point and builds the fog for a volume. WaterViewOf picks
 * a volume and reports its index, which BoxTouchesWaterVolume and WaterFogItem accept; both check
 * its range, so a negative index simply yields false. Surface materials come through
 * LookOfSurface, and fog settings a material lacks fall back to defaults.
 */
#include "engine/services/renderview/waterview.h"

#include "engine/services/renderview/surfacelook.h"
#include "interfaces/iqmaterialsystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Bounds are inclusive, so a point exactly on the top counts as in the water; LiesOver takes
// strictly higher points, and no point satisfies both for one volume.
bool HoldsPoint(const WaterVolume_t &volume, const Vector &point)
{
	return point.x >= volume.m_vecMins.x && point.x <= volume.m_vecMaxs.x && point.y >= volume.m_vecMins.y &&
		   point.y <= volume.m_vecMaxs.y && point.z >= volume.m_vecMins.z && point.z <= volume.m_vecMaxs.z;
}

bool LiesOver(const WaterVolume_t &volume, const Vector &point)
{
	return point.x >= volume.m_vecMins.x && point.x <= volume.m_vecMaxs.x && point.y >= volume.m_vecMins.y &&
		   point.y <= volume.m_vecMaxs.y && point.z > volume.m_vecMaxs.z;
}

// A number variable of the material, or the default without one.
float MaterialNumber(const IQMaterial *pMaterial, const char *pszName, float flDefault)
{
	const char *pszText = pMaterial ? pMaterial->GetVariableText(pszName) : nullptr;
	return pszText ? static_cast<float>(std::atof(pszText)) : flDefault;
}

// "$fogcolor" as three numbers 0 .. 255 (brackets or not).
bool MaterialFogColour(const IQMaterial *pMaterial, float flColour[3])
{
	const char *pszText = pMaterial ? pMaterial->GetVariableText("$fogcolor") : nullptr;
	if (!pszText)
		return false;
	std::string text(pszText);
	// Brackets become spaces so that sscanf can read the numbers: "{0 128 255}" ends as about 0,
	// 0.5 and 1.
	for (char &c : text)
	{
		if (c == '[' || c == ']' || c == '{' || c == '}')
			c = ' ';
	}
	// A partly read colour may already have written some channels, so the caller must replace all
	// three on false.
	if (std::sscanf(text.c_str(), "%f %f %f", &flColour[0], &flColour[1], &flColour[2]) != 3)
		return false;
	for (int i = 0; i < 3; ++i)
		flColour[i] /= 255.0f;
	return true;
}
} // namespace

WaterViewInfo_t WaterViewOf(const CLevelScene &scene, const Vector &point)
{
	WaterViewInfo_t info;
	const std::vector<WaterVolume_t> &volumes = scene.WaterVolumes();
	for (size_t i = 0; i < volumes.size(); ++i)
	{
		const WaterVolume_t &volume = volumes[i];
		const bool bInside = HoldsPoint(volume, point);
		if (!bInside && !LiesOver(volume, point))
			continue;
		// The first candidate is taken, then holding the point beats lying under it, then the
		// higher top wins; equal tops keep the earlier volume. For a point at z 50 over tops at 10
		// and 40 the second wins, at distance 10, unless some volume holds the point.
		const bool bBetter = info.m_nFogVolume < 0 || (bInside && !info.m_bEyeInWater) ||
							 (bInside == info.m_bEyeInWater && volume.m_vecMaxs.z > info.m_flWaterHeight);
		if (!bBetter)
			continue;
		info.m_nFogVolume = static_cast<int>(i);
		info.m_bEyeInWater = bInside;
		info.m_flWaterHeight = volume.m_vecMaxs.z;
	}
	if (info.m_nFogVolume < 0)
		return info;
	const WaterVolume_t &volume = volumes[static_cast<size_t>(info.m_nFogVolume)];
	// Measured vertically to the top and not negative on either side.
	info.m_flDistanceToWater = info.m_bEyeInWater ? info.m_flWaterHeight - point.z : point.z - info.m_flWaterHeight;
	// The leaf is looked up at the water's surface directly above or below the point, not at the
	// point itself.
	info.m_nWaterLeaf = scene.Grid().LeafOfPoint(Vector(point.x, point.y, info.m_flWaterHeight));
	info.m_pWaterMaterial = LookOfSurface(volume.m_pszSurface).m_pMaterial;
	return info;
}

bool BoxTouchesWaterVolume(const CLevelScene &scene, const Vector &mins, const Vector &maxs, int nVolume)
{
	if (nVolume < 0 || nVolume >= static_cast<int>(scene.WaterVolumes().size()))
		return false;
	const WaterVolume_t &volume = scene.WaterVolumes()[static_cast<size_t>(nVolume)];
	// Boxes that merely share a face count as touching.
	return mins.x <= volume.m_vecMaxs.x && maxs.x >= volume.m_vecMins.x && mins.y <= volume.m_vecMaxs.y &&
		   maxs.y >= volume.m_vecMins.y && mins.z <= volume.m_vecMaxs.z && maxs.z >= volume.m_vecMins.z;
}

bool WaterFogItem(const CLevelScene &scene, int nVolume, bool bHeightFog, DrawItem_t &item)
{
	if (nVolume < 0 || nVolume >= static_cast<int>(scene.WaterVolumes().size()))
		return false;
	const WaterVolume_t &volume = scene.WaterVolumes()[static_cast<size_t>(nVolume)];
	const SurfaceLook_t look = LookOfSurface(volume.m_pszSurface);
	float flColour[3];
	// Without a readable "$fogcolor", the fog takes the colour hashed from the surface's name,
	// even when the surface has a material.
	if (!MaterialFogColour(look.m_pMaterial, flColour))
		StableSurfaceColour(volume.m_pszSurface, flColour);
	// Clears whatever a reused item held; when the function returns false the item is left as it
	// was.
	item = DrawItem_t();
	item.m_eKind = DRAW_ITEM_FOG;
	item.m_strMaterial = volume.m_pszSurface;
	item.m_strText = bHeightFog ? "water height fog" : "water fog";
	item.m_Values = {MaterialNumber(look.m_pMaterial, "$fogstart", 0.0f),
					 MaterialNumber(look.m_pMaterial, "$fogend", WATER_FOG_END), flColour[0], flColour[1],
					 flColour[2]};
	// The height must come last, since the values are told apart by position.
	if (bHeightFog)
		item.m_Values.push_back(volume.m_vecMaxs.z);
	return true;
}
