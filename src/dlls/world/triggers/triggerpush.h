// CTriggerPush ("trigger_push"): pushes what touches it along a direction held
// in the trigger's own frame, so a parented push turns with its parent. Walking
// entities get a base velocity that overlapping pushes add to, physics objects
// a force, and with "push once" the first push removes the trigger.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

enum TriggerPushSpawnFlags_t
{
	kPushTriggerFlagOnce = 0x80,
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
