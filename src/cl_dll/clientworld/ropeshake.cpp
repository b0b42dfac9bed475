// The client effect "ShakeRopes": every rope's nodes within the effect's
// radius of its origin take an upward push of its magnitude, less with distance.
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "game_shared/effectdata.h"

namespace
{
void ShakeRopesCallback(const CEffectData &data)
{
	for (C_RopeKeyframe *pRope = C_RopeKeyframe::FirstRope(); pRope; pRope = pRope->NextRope())
		pRope->ShakeRopesNear(data.m_vOrigin, data.m_flRadius, data.m_flMagnitude);
}

CClientEffectRecord s_ShakeRopesEffect("ShakeRopes", ShakeRopesCallback);
} // namespace
