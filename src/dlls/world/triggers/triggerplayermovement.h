// CTriggerPlayerMovement ("trigger_playermovement"): with spawn flag 0x80 it
// switches off the automatic movement of the players inside it.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

class CTriggerPlayerMovement : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerPlayerMovement, CBaseTrigger);

	static constexpr int SF_DISABLE_AUTO_MOVEMENT = 0x80;
	// The older flag for the same; moved to the new one at spawn.
	static constexpr int SF_DISABLE_AUTO_MOVEMENT_OBSOLETE = 0x10;

	void Spawn() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;

private:
	// Sets the player's automatic movement when this volume governs it and it differs.
	void SetAutoMovement(CBaseEntity *pOther, bool bAllow);
};
