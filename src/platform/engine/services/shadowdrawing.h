// How the engine's shadows are drawn on the world where they fall: a blob is a
// dark quad of the shadow's size on the surface its centre line meets; a
// silhouette is the shadow's frame carried along its direction onto that
// surface, showing the part of its material's texture (the shadow texture the
// casters were drawn into) that its texture rectangle picks, through its
// texture matrix. Both fade by the shadow's falloff.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqengineshadowmgr.h"

class IQMaterial;

// How dark a shadow is where it is not faded.
constexpr float SHADOW_OPACITY = 0.5f;

// The part of the shadow texture a silhouette shows, in fractions of the
// texture: x, y, width, height.
struct ShadowTextureRect_t
{
	float m_flRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// Adds the blob's quad to the item and shades it with the material (none:
// plain); nothing when the shadow meets no surface within its distance.
void AppendBlobShadow(const ShadowProjection_t &projection, IQMaterial *pMaterial, DrawItem_t &item);
// Adds the silhouette's quad to the item, shaded with the material's texture;
// nothing when the shadow meets no surface within its distance, meets it edge
// on, or its texture matrix cannot be inverted.
void AppendSilhouetteShadow(const ShadowProjection_t &projection, const ShadowTextureRect_t &rect,
							IQMaterial *pMaterial, DrawItem_t &item);
