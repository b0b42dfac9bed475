// C_SpotlightEnd: the invisible far end of a spotlight (network class
// "CSpotlightEnd"). Every frame it keeps a short-lived light a little above
// itself, sized by its light scale and coloured by its render colour.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

struct DynamicLight_t;

class C_SpotlightEnd : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_SpotlightEnd, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// The light sits this far above the end and lives this long unless renewed.
	static constexpr float LIGHT_HEIGHT = 5.0f;
	static constexpr float LIGHT_SECONDS = 0.05f;
	// The light's radius per unit of light scale.
	static constexpr float RADIUS_PER_SCALE = 3.0f;

	const char *GetClientClassName() override { return "C_SpotlightEnd"; }
	bool ShouldDraw() override { return false; }
	// Starts thinking every frame once created.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Renews the light while the light scale is above 0.
	void ClientThink() override;
	bool Interpolate(float currentTime) override;

	float m_flLightScale = 100.0f;
	float m_Radius = 0.0f;
	DynamicLight_t *m_pDynamicLight = nullptr;
};

// A light colour byte: the render colour byte while the render alpha is above
// 0, else 0. The spotlight sets the alpha as its end's brightness: 1 while the
// end lies within reach, 0 past it (and its own alpha when it makes the end).
unsigned char SpotlightLightByte(int colorByte, int alpha);
