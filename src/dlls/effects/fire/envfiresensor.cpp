/*
 * Polls the heat of nearby fires while switched on and turns it into a pair of start and end
 * outputs. Think measures and counts how long the level has held, while TurnOn and TurnOff control
 * the schedule and reset the state. The m_bHeatAtLevel flag makes the outputs alternate, so each
 * end follows a start.
 */
#include "dlls/effects/fire/envfiresensor.h"

#include "dlls/effects/fire/firesystem.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"

#include <algorithm>
#include <cmath>

ENTITY_FACTORY(env_firesensor, CEnvFireSensor);

DATADESC_BEGIN(CEnvFireSensor)
	DATADESC_KEY(m_radius, FIELD_FLOAT, "fireradius"),
	DATADESC_KEY(m_targetLevel, FIELD_FLOAT, "heatlevel"),
	DATADESC_KEY(m_targetTime, FIELD_FLOAT, "heattime"),
	DATADESC_MEMBER(m_bEnabled, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bHeatAtLevel, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_levelTime, FIELD_FLOAT),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_OUTPUT(m_OnHeatLevelStart, "OnHeatLevelStart"),
	DATADESC_OUTPUT(m_OnHeatLevelEnd, "OnHeatLevelEnd"),
DATADESC_END(CEnvFireSensor)

void CEnvFireSensor::Spawn()
{
	if (HasSpawnFlags(SF_FIRESENSOR_START_ON))
		TurnOn();
	else
		TurnOff();
}

void CEnvFireSensor::Think()
{
	if (!m_bEnabled)
		return;
	// At least a tenth of a second, also for a time that is not a finite number.
	const float interval = std::isfinite(m_targetTime) ? std::max(m_targetTime * 0.25f, 0.1f) : 0.1f;
	// Set before any output fires, so that a TurnOff reached from an output is not overwritten.
	SetNextThink(CurrentTime() + interval);

	CFire *fires[MAX_FIRES];
	const int count = FireSystem_GetFiresInSphere(fires, MAX_FIRES, true, GetAbsOrigin(), m_radius);
	float heat = 0.0f;
	for (int i = 0; i < count; ++i)
		heat += fires[i]->GetHeatLevel();

	if (heat >= m_targetLevel)
	{
		// Each hot think counts as a whole interval, the first included. A heattime of 2 gives
		// thinks 0.5 seconds apart, and the fourth hot one in a row reaches 2.0 and reports.
		m_levelTime += interval;
		if (m_levelTime >= m_targetTime && !m_bHeatAtLevel)
		{
			m_bHeatAtLevel = true;
			m_OnHeatLevelStart.FireOutput(this, this);
		}
		return;
	}
	// One think below the level restarts the count from 0.
	m_levelTime = 0.0f;
	if (m_bHeatAtLevel)
	{
		m_bHeatAtLevel = false;
		m_OnHeatLevelEnd.FireOutput(this, this);
	}
}

void CEnvFireSensor::TurnOn()
{
	if (m_bEnabled)
		return;
	m_bEnabled = true;
	m_bHeatAtLevel = false;
	m_levelTime = 0.0f;
	SetNextThink(CurrentTime());
}

void CEnvFireSensor::TurnOff()
{
	m_bEnabled = false;
	SetNextThink(NEVER_THINK_TIME);
	// Switching off ends a running report, so listeners are not left with a start that has no end.
	if (m_bHeatAtLevel)
	{
		m_bHeatAtLevel = false;
		m_OnHeatLevelEnd.FireOutput(this, this);
	}
}

void CEnvFireSensor::InputEnable(inputparams_t &)
{
	TurnOn();
}

void CEnvFireSensor::InputDisable(inputparams_t &)
{
	if (m_bEnabled)
		TurnOff();
}
