/*
 * Feeds heat to the fires around it at a steady rate while switched on. TurnOn makes the think due
 * at once and TurnOff cancels it; Spawn and the inputs both go through them.
 */
#include "dlls/effects/fire/envfiresource.h"

#include "dlls/effects/fire/firesystem.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"

ENTITY_FACTORY(env_firesource, CEnvFireSource);

DATADESC_BEGIN(CEnvFireSource)
	DATADESC_MEMBER(m_bEnabled, FIELD_BOOLEAN),
	DATADESC_KEY(m_radius, FIELD_FLOAT, "fireradius"),
	DATADESC_KEY(m_damage, FIELD_FLOAT, "firedamage"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CEnvFireSource)

void CEnvFireSource::Spawn()
{
	if (HasSpawnFlags(SF_FIRESOURCE_START_ON))
		TurnOn();
	else
		TurnOff();
}

void CEnvFireSource::Think()
{
	if (!m_bEnabled)
		return;
	SetNextThink(CurrentTime() + HEAT_INTERVAL);
	CFire *fires[MAX_FIRES];
	// Passing false includes unlit fires, so the source can ignite them through AddHeat.
	const int count = FireSystem_GetFiresInSphere(fires, MAX_FIRES, false, GetAbsOrigin(), m_radius);
	// The damage key is a rate per second: 40 gives 10 units per think. AddHeat treats it as
	// outside heat.
	for (int i = 0; i < count; ++i)
		fires[i]->AddHeat(m_damage * HEAT_INTERVAL, false);
}

void CEnvFireSource::TurnOn()
{
	if (m_bEnabled)
		return;
	m_bEnabled = true;
	SetNextThink(CurrentTime());
}

void CEnvFireSource::TurnOff()
{
	m_bEnabled = false;
	SetNextThink(NEVER_THINK_TIME);
}

void CEnvFireSource::InputEnable(inputparams_t &)
{
	TurnOn();
}

void CEnvFireSource::InputDisable(inputparams_t &)
{
	if (m_bEnabled)
		TurnOff();
}
