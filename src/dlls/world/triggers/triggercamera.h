// CTriggerCamera ("point_viewcontrol"): takes over a player's view for a
// scripted shot. While on, the player sees through this entity; it can aim at
// a target (one of its attachments, or the player), ride a chain of path
// points with acceleration and deceleration, freeze the player and make it
// non-solid, and it ends after its hold time, on input or on a button press.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"
#include "game_shared/entitylist/ehandle.h"

class CBasePlayer;
struct inputparams_t;

class CTriggerCamera : public CBaseEntity
{
public:
	CLASS_ALIASES(CTriggerCamera, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Starts at the player's eye position and view angles, moving with the player.
	static constexpr int kViewControlFlagPosition = 0x1;
	// The player is the target.
	static constexpr int kViewControlFlagTarget = 0x2;
	// Freezes the player while on.
	static constexpr int kViewControlFlagTakeControl = 0x4;
	// No hold time: stays on until turned off.
	static constexpr int kViewControlFlagInfiniteWait = 0x8;
	// Snaps to the aim angles at the first step.
	static constexpr int kViewControlFlagSnapTo = 0x10;
	// Makes the player non-solid while on.
	static constexpr int kViewControlFlagNotSolid = 0x20;
	// A new button press that includes jump turns the camera off.
	static constexpr int kViewControlFlagInterrupt = 0x40;

	// The acceleration and deceleration a camera without them gets.
	static constexpr float DEFAULT_ACCELERATION = 500.0f;

	void Spawn() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	// Always sent while on, never while off.
	int UpdateTransmitState() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// A camera removed while on gives the player's view back first.
	void UpdateOnRemove() override;

	void Enable();
	void Disable();
	void FollowTarget();
	// One step along the path, and the button check of the interrupt flag.
	void Move();

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	EHANDLE m_hPlayer;
	EHANDLE m_hTarget;
	// A handle, so that a path point removed during the ride ends it.
	EHANDLE m_pPath;
	string_t m_sPath = STRING_NONE;
	float m_flWait = 0.0f;
	float m_flReturnTime = 0.0f;
	float m_flStopTime = 0.0f;
	float m_moveDistance = 0.0f;
	float m_targetSpeed = 0.0f;
	float m_initialSpeed = 0.0f;
	float m_acceleration = 0.0f;
	float m_deceleration = 0.0f;
	int m_state = 0;
	Vector m_vecMoveDir{0.0f, 0.0f, 0.0f};
	string_t m_iszTargetAttachment = STRING_NONE;
	int m_iAttachmentIndex = 0;
	bool m_bSnapToGoal = false;
	int m_nPlayerButtons = 0;
	COutputNoValue m_OnEndFollow;

private:
	// The player whose view is taken, when it still resolves to one.
	CBasePlayer *ViewPlayer() const;
	void FindTarget(CBasePlayer *pPlayer);
	void StartPath(CBasePlayer *pPlayer);
	// Turns towards the target's angles; with snapping, at once.
	void TurnTowards(const QAngle &goal);
	// Heads for the path point after the one just reached.
	void AdvancePath();
};
