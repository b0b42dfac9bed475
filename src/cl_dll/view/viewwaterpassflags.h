// The draw flags of the water variants' passes, from the water decision and
// what the earlier passes of the scene found.
#pragma once

#include "cl_dll/view/viewdrawflags.h"

struct WaterRenderInfo_t;

// The reflection pass: the world above the water, mirrored into its texture.
constexpr int WATER_REFLECTION_PASS_FLAGS =
	VDF_SKYBOX | VDF_BUILD_WORLD_LISTS | VDF_CLEAR_DEPTH | VDF_ABOVEWATER | VDF_CLIP_BELOW | VDF_CLIP_Z | VDF_REFLECTION;
// Eye above water: the world and what stands under the water into the
// refraction texture.
constexpr int WATER_REFRACTION_PASS_FLAGS = VDF_WORLD_BIT31 | VDF_CLEAR_COLOR | VDF_ENTITIES | VDF_CLIP_RAISED |
											VDF_BUILD_WORLD_LISTS | VDF_CLEAR_DEPTH | VDF_UNDERWATER | VDF_CLIP_Z |
											VDF_REFRACTION;
// Eye under water: the world and what stands above it, drawn and then copied
// for refraction.
constexpr int UNDERWATER_REFRACTION_PASS_FLAGS = VDF_CLIP_SKYBOX | VDF_WORLD_BIT31 | VDF_CLEAR_COLOR | VDF_ENTITIES |
												 VDF_SKYBOX | VDF_BUILD_WORLD_LISTS | VDF_CLEAR_DEPTH |
												 VDF_ABOVEWATER | VDF_CLIP_BELOW | VDF_CLIP_Z;
// Eye above water: what stands in the water over the near plane.
constexpr int NEAR_PLANE_WATER_PASS_FLAGS = VDF_ENTITIES | VDF_UNDERWATER | VDF_CLIP_Z;

int WaterReflectionPassFlags(const WaterRenderInfo_t &info);
// The main pass with the eye above water (bRefracted: a refraction pass ran
// and its lists are reused).
int AboveWaterMainPassFlags(const WaterRenderInfo_t &info, bool bDrawSkybox, bool bRefracted, bool bNearPlaneInWater,
							bool bClipQuery);
int UnderWaterMainPassFlags(const WaterRenderInfo_t &info, bool bRefracted, bool bClipQuery);
int NoWaterPassFlags(const WaterRenderInfo_t &info, bool bDrawSkybox, bool bEyeInWater, bool bNearPlaneInWater);
