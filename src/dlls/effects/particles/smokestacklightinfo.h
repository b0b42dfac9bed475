// CSmokeStackLightInfo: one light a smoke stack shades its smoke with (world
// position, colour 0..1, intensity). Held by the stack, whose network state
// its changes mark.
#pragma once

#include "dlls/player/playerlocaldata.h"
#include "ostrum1/mathlib/vector.h"

struct CSmokeStackLightInfo : CNetworkRecord
{
	DATADESC_DECLARE();

	Vector m_vPos{0.0f, 0.0f, 0.0f};
	Vector m_vColor{0.0f, 0.0f, 0.0f};
	float m_flIntensity = 0.0f;
};
