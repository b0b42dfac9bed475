// Render modes and effects the pool's creation operations give their entities,
// and the roll they set.
#pragma once

#include "cl_dll/clienteffects/tempents/c_localtempentity.h"

constexpr int TEMPENT_RENDER_NORMAL = 0;
constexpr int TEMPENT_RENDER_TRANS_COLOR = 2;
constexpr int TEMPENT_RENDER_GLOW = 3;
constexpr int TEMPENT_RENDER_TRANS_ALPHA = 4;
constexpr int TEMPENT_RENDER_TRANS_ADD = 5;
constexpr int TEMPENT_RENDERFX_NO_DISSIPATION = 14;
constexpr int TEMPENT_RENDERFX_CLAMP_MIN_SCALE = 19;

inline void SetTempEntRoll(C_LocalTempEntity *pTemp, float flRoll)
{
	QAngle angles = pTemp->GetLocalAngles();
	angles.z = flRoll;
	pTemp->SetLocalAngles(angles);
}
