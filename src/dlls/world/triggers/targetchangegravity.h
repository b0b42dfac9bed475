// CTargetChangeGravity ("target_changegravity"): "ChangeGrav" gives the
// activating player the entity's gravity factor, remembering the player's own
// the first time; "ResetGrav" gives that back. The remembered factor is kept
// whole (0.5 stays 0.5) with a flag of its own, so any factor, 0 included, can
// be restored.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CTargetChangeGravity : public CPointEntity
{
public:
	CLASS_ALIASES(CTargetChangeGravity, CPointEntity);
	DATADESC_DECLARE();

	void InputChangeGrav(inputparams_t &params);
	void InputResetGrav(inputparams_t &params);

	int m_iGravity = 0;
	float m_flOldGravity = 0.0f;
	bool m_bOldGravityStored = false;
};
