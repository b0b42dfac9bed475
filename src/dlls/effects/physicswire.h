// CPhysicsWire ("env_physwire"): a placeholder a level may hold; it keeps
// its "Density" and does nothing.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CPhysicsWire : public CBaseEntity
{
public:
	CLASS_ALIASES(CPhysicsWire, CBaseEntity);
	DATADESC_DECLARE();

	int m_nDensity = 0;
};
