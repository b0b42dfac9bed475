// CTriggerPush ("trigger_push"): pushes what touches it along a direction held
// in the trigger's own frame, so a parented push turns with its parent. Walking
// entities get a base velocity that overlapping pushes add to, physics objects
// a force, and with "push once" the first push removes the trigger.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

// Spawn flags of "trigger_push", besides the trigger base's.
enum TriggerPushSpawnFlags_t
{
	// Pushes once, then removes the trigger.
	kPushTriggerFlagOnce = 0x80,
	// Also pushes players that are on a ladder.
	kPushTriggerFlagPlayersOnLadders = 0x100,
};

class CTriggerPush : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerPush, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;

	Vector m_vecPushDir;
};
