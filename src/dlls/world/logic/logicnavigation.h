// CLogicNavigation ("logic_navigation"): while on, AI navigation ignores the
// entities it targets, also those of that name created later.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"

// What a logic_navigation does to its targets ("navprop").
enum NavProperty_t
{
	NAV_PROPERTY_NONE = 0,
	NAV_PROPERTY_IGNORE = 1,
};

class CLogicNavigation : public CLogicalEntity, public IEntityListener
{
public:
	CLASS_ALIASES(CLogicNavigation, CLogicalEntity);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Activate() override;
	void UpdateOnRemove() override;
	void OnEntitySpawned(CBaseEntity *pEntity) override;

	void TurnOn();
	void TurnOff();
	// Applies the on or off state to every targeted entity.
	void UpdateProperty();

	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	bool m_isOn = false;
	int m_navProperty = NAV_PROPERTY_NONE;
};
