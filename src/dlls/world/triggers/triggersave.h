// The autosave volumes: "trigger_autosave" (CTriggerSave) saves the game once,
// at the first player touch, and removes itself; "trigger_togglesave"
// (CTriggerToggleSave) saves at a player touch once per "Enable".
#pragma once

#include "dlls/world/triggers/basetrigger.h"

class CTriggerSave : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerSave, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;

	bool m_bForceNewLevelUnit = false;
};

class CTriggerToggleSave : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerToggleSave, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;
	void InputEnable(inputparams_t &params) override;
	void InputDisable(inputparams_t &params) override;

	// Whether the volume waits for an "Enable" before it saves again; the base
	// trigger's own flag is left to "Toggle".
	bool m_bSaveDisabled = false;
};
