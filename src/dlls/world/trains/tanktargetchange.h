// CTankTargetChange ("tanktrain_aitarget"): when used, gives every tank train
// AI named by its "target" a new target entity by the name in "newtarget".
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/variant.h"

class CTankTargetChange : public CPointEntity
{
public:
	CLASS_ALIASES(CTankTargetChange, CPointEntity);
	DATADESC_DECLARE();

	void Precache() override;
	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	string_t m_newTargetName;
	// "newtarget" as the string the AIs' "TargetEntity" receives.
	variant_t m_value;
};
