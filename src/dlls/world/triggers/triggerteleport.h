// CTriggerTeleport ("trigger_teleport"): moves an admitted toucher to the
// entity its target names, keeping its offset from a landmark when one is
// named. "info_teleport_destination" is a plain point that marks a destination.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

// Spawn flags of "trigger_teleport", besides the trigger base's.
enum TriggerTeleportSpawnFlags_t
{
	// The toucher keeps its own angles instead of taking the destination's.
	kTeleportTriggerFlagKeepAngles = 0x20,
};

class CTriggerTeleport : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerTeleport, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;

	string_t m_iLandmark;
};
