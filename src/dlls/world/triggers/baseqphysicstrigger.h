// CBaseQPhysicsTrigger: the base of the volumes that act on physics objects
// through motion controllers. Its volume is a physics object made a trigger,
// so the physics system tells it of the objects that enter and leave it as
// touches; it admits them as a trigger does and is switched by "Enable",
// "Disable" and "Toggle".
#pragma once

#include "dlls/entities/base/baseentity.h"

class CBaseQPhysicsTrigger : public CBaseEntity
{
public:
	CLASS_ALIASES(CBaseQPhysicsTrigger, CBaseEntity);
	DATADESC_DECLARE();

	// The volume's physics object follows its parent as a shadow instead of standing still.
	static constexpr int SF_QPHYSICS_TRIGGER_MOVING = 0x1000;

	void Spawn() override;
	void Activate() override;
	void UpdateOnRemove() override;

	// Only physics-moved entities and players, then the trigger's admission test.
	virtual bool PassesTriggerFilters(CBaseEntity *pOther);

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	bool m_bDisabled = false;
	string_t m_iFilterName;
	EHANDLE m_hFilter;

	// The volume's physics object made a trigger; subclasses add their controllers.
	bool CreatePhysics() override;

private:
	void SetEnabled(bool bEnabled);
};
