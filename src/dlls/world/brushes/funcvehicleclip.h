// CFuncVehicleClip ("func_vehicleclip"): an invisible brush only vehicles bump into.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncVehicleClip : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncVehicleClip, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	bool CreatePhysics() override;
};
