/*
 * Registers the entity and its density key; no behaviour is added.
 */
#include "dlls/effects/physicswire.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(env_physwire, CPhysicsWire);

DATADESC_BEGIN(CPhysicsWire)
	DATADESC_KEY(m_nDensity, FIELD_INTEGER, "Density"),
DATADESC_END(CPhysicsWire)
