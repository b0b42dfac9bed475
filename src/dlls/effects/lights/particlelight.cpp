/*
 * Registers env_particlelight and ties its four map keys to their fields; there are no inputs or
 * thinking here.
 */
#include "dlls/effects/lights/particlelight.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(env_particlelight, CParticleLight);

DATADESC_BEGIN(CParticleLight)
	DATADESC_KEY(m_flIntensity, FIELD_FLOAT, "Intensity"),
	DATADESC_KEY(m_vColor, FIELD_VECTOR, "Color"),
	DATADESC_KEY(m_PSName, FIELD_STRING, "PSName"),
	DATADESC_KEY(m_bDirectional, FIELD_BOOLEAN, "Directional"),
DATADESC_END(CParticleLight)
