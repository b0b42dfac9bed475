// How a surface of the level looks: the material that names it, or, when the
// game has no material of that name, a colour of its own that the name alone
// decides; and whether it is drawn among the translucent things.
#pragma once

class IQMaterial;

struct SurfaceLook_t
{
	// Null for a surface without a material.
	IQMaterial *m_pMaterial = nullptr;
	// The colour the surface's light is multiplied by.
	float m_flColour[3] = {1.0f, 1.0f, 1.0f};
	bool m_bTranslucent = false;
};

SurfaceLook_t LookOfSurface(const char *pszSurface);
// The same colour for the same name (letter case ignored), 0.35 .. 0.95 a channel.
void StableSurfaceColour(const char *pszSurface, float flColour[3]);
