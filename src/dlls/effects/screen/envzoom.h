// CEnvZoom ("env_zoom"): sets the local player's field of view at a rate, and
// returns it to the default. A zoom with spawn flag 1 may be taken over by
// another requester, and the player's own un-zoom returns to it.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CEnvZoom : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvZoom, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_ZOOM_ALLOW_OVERRIDE = 0x0001;

	void InputZoom(inputparams_t &params);
	void InputUnZoom(inputparams_t &params);

	float m_flSpeed = 0.0f;
	int m_nFOV = 0;
};

// Whether another requester may take the player's zoom from the entity.
bool CanEnvZoomBeOverridden(CBaseEntity *pZoomOwner);
// The field of view the player's own un-zoom returns to; 0 for none.
int GetEnvZoomFOV(CBaseEntity *pZoomOwner);
