// CLightGlow ("env_lightglow"): a glow the client draws around a light
// source, sized and faded by distance; its colour is the render colour.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CLightGlow : public CBaseEntity
{
public:
	CLASS_ALIASES(CLightGlow, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// The distances travel in 16 bits.
	static constexpr int MAX_GLOW_DISTANCE = 65535;

	void Spawn() override;
	// Clamps the distances to what the network carries, with a warning.
	void Activate() override;

	void InputColor(inputparams_t &params);

	int m_nHorizontalSize = 0;
	int m_nVerticalSize = 0;
	int m_nMinDist = 0;
	int m_nMaxDist = 0;
	int m_nOuterMaxDist = 0;
	float m_flGlowProxySize = 2.0f;
};
