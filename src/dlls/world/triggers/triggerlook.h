// CTriggerLook ("trigger_look"): a once-trigger that fires when a player inside
// it has looked at its target for long enough, or fires "OnTimeout" instead when
// the player stays inside too long without doing so.
#pragma once

#include "dlls/world/triggers/triggermultiple.h"

// Spawn flags of "trigger_look", besides the trigger base's.
enum TriggerLookSpawnFlags_t
{
	// Removes the trigger once it has fired either output.
	kLookTriggerFlagRemoveWhenFired = 0x80,
	// Looks along the player's direction of movement instead of the eyes.
	kLookTriggerFlagUseMovement = 0x100,
};

class CTriggerLook : public CTriggerOnce
{
public:
	CLASS_ALIASES(CTriggerLook, CTriggerOnce);
	DATADESC_DECLARE();

	void Spawn() override;
	void StartTouch(CBaseEntity *pOther) override;
	void Touch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;
	int DrawDebugTextOverlays() override;
	void TimeoutThink();

	EHANDLE m_hLookTarget;
	float m_flFieldOfView = 0.0f;
	float m_flLookTime = 0.0f;
	float m_flLookTimeTotal = -1.0f;
	float m_flLookTimeLast = 0.0f;
	float m_flTimeoutDuration = 0.0f;
	bool m_bTimeoutFired = false;
	COutputNoValue m_OnTimeout;

private:
	// The direction the player is looking (or moving, by the spawn flag).
	Vector ViewDirection(CBaseEntity *pPlayer);
	void FireLook(CBaseEntity *pPlayer, bool bTimeout);
};
