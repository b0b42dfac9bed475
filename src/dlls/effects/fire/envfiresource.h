// CEnvFireSource ("env_firesource"): while enabled, heats every fire within its
// radius four times a second.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CEnvFireSource : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvFireSource, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int SF_FIRESOURCE_START_ON = 0x1;
	static constexpr float HEAT_INTERVAL = 0.25f;
	static constexpr int MAX_FIRES = 128;

	void Spawn() override;
	void Think() override;

	void TurnOn();
	void TurnOff();
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	bool m_bEnabled = false;
	float m_radius = 0.0f;
	float m_damage = 0.0f;
};
