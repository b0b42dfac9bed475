// C_World: the client's entity of the level's world, entity 0. Traces that hit
// the level's brushes name it, so the predicted player stands on it as the
// server's player stands on the server's world. It keeps the level settings
// the server sends.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_World : public C_BaseEntity
{
public:
	DECLARE_CLASS(C_World, C_BaseEntity);
	DECLARE_CLIENTCLASS();

	// The new world becomes the client's world.
	C_World();
	~C_World() override;

	const char *GetClientClassName() override { return "C_World"; }

	float m_flWaveHeight = 0.0f;
	Vector m_WorldMins{0.0f, 0.0f, 0.0f};
	Vector m_WorldMaxs{0.0f, 0.0f, 0.0f};
	bool m_bStartDark = false;
	float m_flMaxOccludeeArea = 0.0f;
	float m_flMinOccluderArea = 0.0f;
	float m_flMinPropScreenSpaceWidth = 0.0f;
	float m_flMaxPropScreenSpaceWidth = 0.0f;
};

// The client's world entity; null while no level's world has arrived.
C_World *GetClientWorld();
