/*
 * Supplies the starting values for solids as they are parsed and copies a parsed solid into the
 * record a physics object is created from. The contents live in the one shared handler, not in the
 * solid, so a caller has to read them before SetDefaults runs for the next solid and puts them
 * back to 1.
 */
#include "game_shared/physics/solidsetdefaults.h"

#include <cstdlib>
#include <strings.h>

namespace
{
physobjectparams_t DefaultObjectParams()
{
	physobjectparams_t params;
	params.pName = "DEFAULT";
	return params;
}
} // namespace

const physobjectparams_t g_PhysDefaultObjectParams = DefaultObjectParams();

void CSolidSetDefaults::ParseKeyValue(void *, const char *pKey, const char *pValue)
{
	if (!strcasecmp(pKey, "contents"))
		m_nContents = atoi(pValue);
}

void CSolidSetDefaults::SetDefaults(void *pData)
{
	static_cast<physsoliddesc_t *>(pData)->params = g_PhysDefaultObjectParams;
	m_nContents = 1;
}

CSolidSetDefaults &PhysSolidSetDefaults()
{
	// Built on the first call, so callers do not depend on the order in which source files
	// initialise their statics.
	static CSolidSetDefaults s_SolidSetDefaults;
	return s_SolidSetDefaults;
}

physobjectdesc_t PhysObjectDescOf(const physsoliddesc_t &solid, int surfaceIndex)
{
	physobjectdesc_t desc;
	desc.mass = solid.params.mass;
	desc.massCenterOverride = solid.params.pMassCenterOverride;
	desc.inertia = solid.params.inertia;
	desc.damping = solid.params.damping;
	desc.rotdamping = solid.params.rotdamping;
	desc.rotInertiaLimit = solid.params.rotInertiaLimit;
	desc.pName = solid.params.pName;
	desc.pGameData = solid.params.pGameData;
	desc.volume = solid.params.volume;
	desc.dragCoefficient = solid.params.dragCoefficient;
	desc.enableCollisions = solid.params.enableCollisions;
	// A negative surface index becomes 0, so the record never carries a negative material.
	desc.materialIndex = surfaceIndex >= 0 ? surfaceIndex : 0;
	return desc;
}
