/*
 * Works out the draw flags of the water passes from its arguments alone, keeping no state. Each
 * function starts from a fixed set and changes single bits. In both main-pass functions a scene
 * without a refraction pass must build its own lists, and the far side of the surface joins the
 * pass only if the water neither refracts nor is opaque.
 */
#include "cl_dll/view/viewwaterpassflags.h"

#include "cl_dll/view/viewrender.h"

int WaterReflectionPassFlags(const WaterRenderInfo_t &info)
{
	return WATER_REFLECTION_PASS_FLAGS | (info.m_bReflectEntities ? VDF_ENTITIES : 0);
}

int AboveWaterMainPassFlags(const WaterRenderInfo_t &info, bool bDrawSkybox, bool bRefracted, bool bNearPlaneInWater,
							bool bClipQuery)
{
	int nFlags = VDF_WORLD_BIT31 | VDF_ENTITIES | VDF_CLEAR_DEPTH | VDF_ABOVEWATER;
	if (!bRefracted)
		nFlags |= VDF_CLEAR_COLOR | VDF_BUILD_WORLD_LISTS;
	if (bNearPlaneInWater && !bClipQuery)
		nFlags |= VDF_CLIP_Z | VDF_CLIP_BELOW;
	// The sky box replaces the colour clear, so this has to follow the step that may set
	// VDF_CLEAR_COLOR.
	if (bDrawSkybox)
		nFlags = (nFlags & ~VDF_CLEAR_COLOR) | VDF_SKYBOX;
	if (info.m_bDrawWater)
		nFlags |= VDF_WATER;
	if (!info.m_bRefract && !info.m_bOpaqueWater)
		nFlags |= VDF_UNDERWATER;
	return nFlags;
}

int UnderWaterMainPassFlags(const WaterRenderInfo_t &info, bool bRefracted, bool bClipQuery)
{
	int nFlags = VDF_WORLD_BIT31 | VDF_ENTITIES | VDF_CLIP_RAISED | VDF_CLEAR_DEPTH | VDF_UNDERWATER;
	if (!bClipQuery)
		nFlags |= VDF_CLIP_Z;
	if (!bRefracted)
		nFlags |= VDF_CLEAR_COLOR | VDF_BUILD_WORLD_LISTS;
	if (info.m_bDrawWater)
		nFlags |= VDF_WATER;
	if (!info.m_bRefract && !info.m_bOpaqueWater)
		nFlags |= VDF_ABOVEWATER;
	return nFlags;
}

int NoWaterPassFlags(const WaterRenderInfo_t &info, bool bDrawSkybox, bool bEyeInWater, bool bNearPlaneInWater)
{
	int nFlags = VDF_ENTITIES | VDF_BUILD_WORLD_LISTS | VDF_CLEAR_DEPTH | VDF_ABOVEWATER | VDF_UNDERWATER;
	// Opaque water hides its far side: an eye in water loses VDF_ABOVEWATER, a dry one
	// VDF_UNDERWATER. A near plane in the water sees both, so both stay.
	if (info.m_bOpaqueWater && !bNearPlaneInWater)
		nFlags &= ~(bEyeInWater ? VDF_ABOVEWATER : VDF_UNDERWATER);
	if (info.m_bDrawWater)
		nFlags |= VDF_WATER;
	// In water the colour clear takes the place of the sky box, even when one was asked for.
	if (bEyeInWater)
		nFlags |= VDF_CLEAR_COLOR;
	else if (bDrawSkybox)
		nFlags |= VDF_SKYBOX;
	return nFlags;
}
