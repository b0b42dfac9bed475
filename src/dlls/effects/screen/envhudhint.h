// CEnvHudHint ("env_hudhint"): keeps a hint text and finds the player it is
// for; no message carries the text to the client yet.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CEnvHudHint : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvHudHint, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// The activator when it is a player, else the local player.
	CBaseEntity *HintTarget(CBaseEntity *pActivator) const;
	void InputShowHudHint(inputparams_t &params);

	string_t m_iszMessage;
};
