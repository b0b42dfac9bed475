// CSpotlightEnd ("spotlight_end"): the invisible end of a spotlight's beam,
// where the client puts the spotlight's light and glow. Its owner places it
// and writes its light scale, radius and direction; it is never saved.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CSpotlightEnd : public CBaseEntity
{
public:
	CLASS_ALIASES(CSpotlightEnd, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr float DEFAULT_LIGHT_SCALE = 100.0f;

	void Spawn() override;
	int ObjectCaps() override;

	float m_flLightScale = 0.0f;
	float m_Radius = 0.0f;
	Vector m_vSpotlightDir{0.0f, 0.0f, 0.0f};
	Vector m_vSpotlightOrg{0.0f, 0.0f, 0.0f};
};
