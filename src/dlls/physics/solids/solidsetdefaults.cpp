/*
 * Gives a solid its starting parameters before its keys are read, and picks up the "contents" key
 * along the way.
 */
#include "dlls/physics/solids/solidsetdefaults.h"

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
	// The cast is unchecked: pData must point to a physsoliddesc_t.
	static_cast<physsoliddesc_t *>(pData)->params = g_PhysDefaultObjectParams;
	// Resets the contents too, so a value parsed earlier does not carry over.
	m_nContents = 1;
}

CSolidSetDefaults &PhysSolidSetDefaults()
{
	static CSolidSetDefaults s_SolidSetDefaults;
	return s_SolidSetDefaults;
}
