// CEnvFireSensor ("env_firesensor"): while enabled, sums the heat of the
// burning fires within its radius and reports when the sum has held at its
// level for its time ("OnHeatLevelStart") and when it drops ("OnHeatLevelEnd").
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"

class CEnvFireSensor : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvFireSensor, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int SF_FIRESENSOR_START_ON = 0x1;
	static constexpr int MAX_FIRES = 128;

	void Spawn() override;
	void Think() override;

	void TurnOn();
	void TurnOff();
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	float m_radius = 0.0f;
	float m_targetLevel = 0.0f;
	float m_targetTime = 0.0f;
	bool m_bEnabled = false;
	bool m_bHeatAtLevel = false;
	float m_levelTime = 0.0f;
	COutputNoValue m_OnHeatLevelStart;
	COutputNoValue m_OnHeatLevelEnd;
};
