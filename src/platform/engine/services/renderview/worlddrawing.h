// The draw items of the world and of brush models: triangles in world units
// (brush models in their own space under their placement's model matrix),
// each vertex coloured by its light (sun, level lights and the frame's
// dynamic lights, each channel at most 1) times the surface's own colour, and
// one item for each pass the surface's material draws.
#pragma once

#include "engine/level/modelfaces.h"
#include "engine/render/drawlist.h"
#include "engine/services/renderview/levelscene.h"
#include "engine/services/renderview/surfacelook.h"

#include <span>
#include <vector>

// The passes of a surface: its material's (its proxies bound with pProxyData,
// the renderable drawn or null), or one of the plain unlit shader.
std::vector<DrawShading_t> SurfacePasses(const SurfaceLook_t &look, void *pProxyData = nullptr);

// DRAW_ITEM_WORLD_FACE items of a batch of the world's faces; a water batch's
// surface is raised by flWaterZAdjust.
void AppendWorldBatchItems(const WorldFaceBatch_t &batch, const SurfaceLook_t &look,
						   std::span<const SceneLight_t> dynamicLights, float flWaterZAdjust,
						   std::vector<DrawItem_t> &items);

// Where and how a brush model is drawn.
struct BrushModelDraw_t
{
	int m_nEntity = -1;
	int m_nModel = -1;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	float m_flBlend = 1.0f;
	float m_flColourModulation[3] = {1.0f, 1.0f, 1.0f};
	// One flat colour, unlit, over what is there (a shadow's silhouette).
	bool m_bFlat = false;
	// The client renderable drawn, given to the materials' proxies (null: none).
	void *m_pProxyData = nullptr;
};

// DRAW_ITEM_BRUSH_MODEL items of a brush model's faces, one for each surface
// and pass; blended by alpha when its blend is below 1. With bLightsFixed (no
// light but the level's own reaches it), the lit faces of an entity drawn
// where it was drawn before are the scene's, built once. A material with a
// "$basetexturetransform" matrix moves its faces' texture coordinates by it,
// and its items' text names the offset ("texture offset S T").
void AppendBrushModelItems(CLevelScene &scene, const CModelFaces &faces, const BrushModelDraw_t &draw,
						   std::span<const SceneLight_t> lights, bool bLightsFixed, std::vector<DrawItem_t> &items);
