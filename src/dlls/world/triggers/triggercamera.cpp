/*
 * Lends a player's view to this entity. Enable picks the player, the target and the path, hands
 * over the view and takes the first step; Disable gives the view back. In between, FollowTarget
 * thinks each step: it aims through angular velocity, damps drift and calls Move, which checks for
 * an interrupting jump and steers along the path points with AdvancePath. m_state is 1 while the
 * camera is on and decides whether the entity is sent to clients. Player, target and path point
 * are handles, resolved again at each use because they may be removed during the shot.
 */
#include "dlls/world/triggers/triggercamera.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/rendermodes.h"
#include "interfaces/edict.h"
#include "interfaces/icollideable.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdlib>

namespace
{
// How fast the camera turns towards its goal: degrees a second per degree off.
constexpr float TURN_RATE = 40.0f;
// The share of its velocity a camera not holding the player keeps each step,
// and the speed below which it stops.
constexpr float DRIFT_DAMPING = 0.8f;
constexpr float DRIFT_STOP_SPEED = 10.0f;

// A number from level text; what is not a finite number reads as 0.
float ReadNumber(const char *pszValue)
{
	// atof gives 0 for text without a number but accepts "nan" and "inf", which would spread
	// through every later speed and time.
	const float value = static_cast<float>(std::atof(pszValue));
	return std::isfinite(value) ? value : 0.0f;
}

// The angle brought once into [-180, 180].
float AngleDifference(float difference)
{
	// One turn is enough for differences within 540 degrees: from 10 to 350 is 340, which becomes
	// -20, the short way round.
	if (difference < -180.0f)
		difference += 360.0f;
	if (difference > 180.0f)
		difference -= 360.0f;
	return difference;
}
} // namespace

ENTITY_FACTORY(point_viewcontrol, CTriggerCamera);

DATADESC_BEGIN(CTriggerCamera)
	DATADESC_MEMBER(m_hPlayer, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pPath, FIELD_EHANDLE),
	DATADESC_MEMBER(m_sPath, FIELD_STRING),
	DATADESC_MEMBER(m_flWait, FIELD_FLOAT),
	DATADESC_MEMBER(m_flReturnTime, FIELD_TIME),
	DATADESC_MEMBER(m_flStopTime, FIELD_TIME),
	DATADESC_MEMBER(m_moveDistance, FIELD_FLOAT),
	DATADESC_MEMBER(m_targetSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_initialSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_acceleration, FIELD_FLOAT),
	DATADESC_MEMBER(m_deceleration, FIELD_FLOAT),
	DATADESC_MEMBER(m_state, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecMoveDir, FIELD_VECTOR),
	DATADESC_KEY(m_iszTargetAttachment, FIELD_STRING, "targetattachment"),
	DATADESC_MEMBER(m_iAttachmentIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_bSnapToGoal, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nPlayerButtons, FIELD_INTEGER),
	DATADESC_OUTPUT(m_OnEndFollow, "OnEndFollow"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_THINK(FollowTarget),
DATADESC_END(CTriggerCamera)

void CTriggerCamera::Spawn()
{
	BaseClass::Spawn();
	SetMoveType(MOVETYPE_NOCLIP);
	SetSolid(SOLIDTYPE_NONE);
	SetRenderAlpha(0);
	SetNetworked(m_nRenderMode, RENDERMODE_TRANS_TEXTURE);
	// m_flSpeed changes during the ride, so the starting speed is kept apart and each Enable
	// begins from it again.
	m_initialSpeed = m_flSpeed;
	m_state = 0;
	// With a rate of 0 the speed could never change, so 0 counts as not set.
	if (m_acceleration == 0.0f)
		m_acceleration = DEFAULT_ACCELERATION;
	if (m_deceleration == 0.0f)
		m_deceleration = DEFAULT_ACCELERATION;
	UpdateTransmitState();
}

bool CTriggerCamera::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// These keys have no entry in the data description; reading them here passes the numbers
	// through ReadNumber.
	if (Q_stricmp(pszKeyName, "wait") == 0)
		m_flWait = ReadNumber(pszValue);
	else if (Q_stricmp(pszKeyName, "moveto") == 0)
		m_sPath = AllocPooledString(pszValue);
	else if (Q_stricmp(pszKeyName, "acceleration") == 0)
		m_acceleration = ReadNumber(pszValue);
	else if (Q_stricmp(pszKeyName, "deceleration") == 0)
		m_deceleration = ReadNumber(pszValue);
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

int CTriggerCamera::UpdateTransmitState()
{
	// The answer depends on m_state, so Enable and Disable call this again after changing it.
	return SetTransmitState(m_state == 1 ? EDICTSTATE_ALWAYS : EDICTSTATE_DONTSEND);
}

void CTriggerCamera::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t useType, float)
{
	if (!ShouldToggle(useType, m_state != 0))
		return;
	if (m_state != 0)
	{
		Disable();
		return;
	}
	// The activator need not be a player; Enable replaces one that is not with the local player.
	m_hPlayer = pActivator;
	Enable();
}

void CTriggerCamera::UpdateOnRemove()
{
	if (m_state != 0)
		Disable();
	BaseClass::UpdateOnRemove();
}

void CTriggerCamera::InputEnable(inputparams_t &params)
{
	m_hPlayer = params.pActivator;
	Enable();
}

void CTriggerCamera::InputDisable(inputparams_t &)
{
	Disable();
}

CBasePlayer *CTriggerCamera::ViewPlayer() const
{
	CBaseEntity *pEntity = m_hPlayer.Get();
	return pEntity && pEntity->IsPlayer() ? static_cast<CBasePlayer *>(pEntity) : nullptr;
}

void CTriggerCamera::Enable()
{
	m_state = 1;
	CBasePlayer *pPlayer = ViewPlayer();
	if (!pPlayer)
	{
		pPlayer = UTIL_GetLocalPlayer();
		m_hPlayer = pPlayer;
	}
	if (!pPlayer)
	{
		UpdateTransmitState();
		return;
	}
	// The buttons held now are the starting point for the interrupt check in Move, so a jump
	// already held down is not by itself a new press.
	m_nPlayerButtons = pPlayer->m_nButtons;
	if (HasSpawnFlags(kViewControlFlagNotSolid))
		pPlayer->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_flReturnTime = CurrentTime() + m_flWait;
	m_flSpeed = m_initialSpeed;
	m_targetSpeed = m_initialSpeed;
	if (HasSpawnFlags(kViewControlFlagSnapTo))
		m_bSnapToGoal = true;
	FindTarget(pPlayer);
	if (HasSpawnFlags(kViewControlFlagTakeControl))
		pPlayer->AddFlag(PLAYER_FL_FROZEN);
	StartPath(pPlayer);

	// The starting velocity has to be in place before Move below, which blends the path's motion
	// into it.
	if (HasSpawnFlags(kViewControlFlagPosition))
	{
		UTIL_SetOrigin(this, pPlayer->EyePosition());
		const QAngle &eyes = pPlayer->EyeAngles();
		SetLocalAngles(QAngle(eyes.x, eyes.y, 0.0f));
		SetAbsVelocity(pPlayer->GetAbsVelocity());
	}
	else
	{
		SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	}
	pPlayer->SetViewEntity(this);
	// The hold time, the turning, the damping and the later path steps all run from this think,
	// which only a camera with a target gets.
	if (m_hTarget.Get())
	{
		SetThink(&CTriggerCamera::FollowTarget);
		SetNextThink(CurrentTime());
	}
	// With no distance left, this first Move takes the point named by "moveto" as already reached:
	// it gets "InPass" and the camera heads for the point after it.
	m_moveDistance = 0.0f;
	Move();
	UpdateTransmitState();
}

void CTriggerCamera::FindTarget(CBasePlayer *pPlayer)
{
	m_hTarget = HasSpawnFlags(kViewControlFlagTarget) ? pPlayer : GetNextTarget();
	CBaseEntity *pTarget = m_hTarget.Get();
	if (!pTarget)
		return;
	// An index of 0 means aiming at the target's origin. It is reset because an earlier Enable may
	// have found an attachment on another target.
	m_iAttachmentIndex = 0;
	if (m_iszTargetAttachment == STRING_NONE)
		return;
	CBaseAnimating *pAnimating = pTarget->GetBaseAnimating();
	if (!pAnimating)
	{
		Warning("%s tried to target an attachment (%s) on target %s, which has no model.\n", GetClassname(),
				STRING(m_iszTargetAttachment), STRING(pTarget->GetEntityName()));
		return;
	}
	m_iAttachmentIndex = pAnimating->FindAttachment(STRING(m_iszTargetAttachment));
	// A failed lookup only warns, since FollowTarget ignores an index that is not above 0 and aims
	// at the origin.
	if (m_iAttachmentIndex <= 0)
		Warning("%s could not find attachment %s on target %s.\n", GetClassname(), STRING(m_iszTargetAttachment),
				STRING(pTarget->GetEntityName()));
}

void CTriggerCamera::StartPath(CBasePlayer *pPlayer)
{
	m_pPath = m_sPath != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(m_sPath), pPlayer) : nullptr;
	m_flStopTime = CurrentTime();
	CBaseEntity *pPath = m_pPath.Get();
	if (!pPath)
		return;
	// A point with speed 0 leaves the target speed as it was.
	if (pPath->m_flSpeed != 0.0f)
		m_targetSpeed = pPath->m_flSpeed;
	m_flStopTime += pPath->GetDelay();
}

void CTriggerCamera::Disable()
{
	// A dead player gets its view and its freedom back too, or it could never
	// press the jump that respawns it; its body stays non-solid.
	if (CBasePlayer *pPlayer = ViewPlayer())
	{
		if (HasSpawnFlags(kViewControlFlagNotSolid) && pPlayer->m_lifeState == LIFESTATE_LIVING)
			pPlayer->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
		pPlayer->SetViewEntity(pPlayer);
		pPlayer->RemoveFlag(PLAYER_FL_FROZEN);
	}
	// The state is off before the output fires, so whatever reacts to it at once finds the camera
	// off.
	m_state = 0;
	m_flReturnTime = CurrentTime();
	SetThink(nullptr);
	m_OnEndFollow.FireOutput(this, this);
	// The last TurnTowards leaves a turning speed behind, which would keep the camera rotating now
	// that no think corrects it.
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	UpdateTransmitState();
}

void CTriggerCamera::FollowTarget()
{
	if (!m_hPlayer.Get())
		return;
	CBaseEntity *pTarget = m_hTarget.Get();
	// A target that is gone ends the shot even with the infinite flag. Otherwise the first think
	// past the hold time does: enabled at 10 s with a wait of 3, the camera stays on up to and
	// including 13 s.
	if (!pTarget || (!HasSpawnFlags(kViewControlFlagInfiniteWait) && CurrentTime() > m_flReturnTime))
	{
		Disable();
		return;
	}

	Vector aimPoint = pTarget->GetLocalOrigin();
	if (m_iAttachmentIndex > 0)
	{
		if (CBaseAnimating *pAnimating = pTarget->GetBaseAnimating())
			pAnimating->GetAttachmentVectors(m_iAttachmentIndex, aimPoint, nullptr, nullptr, nullptr);
	}
	QAngle goal;
	VectorToAngles(aimPoint - GetLocalOrigin(), goal);
	TurnTowards(goal);

	// Without a path, a drift of 100 units a second falls to 80, then 64, and so on; the eleventh
	// step would leave about 8.6, which is below the limit and becomes 0.
	if (!HasSpawnFlags(kViewControlFlagTakeControl))
	{
		Vector velocity = GetAbsVelocity() * DRIFT_DAMPING;
		if (velocity.Length() < DRIFT_STOP_SPEED)
			velocity.Init();
		SetAbsVelocity(velocity);
	}
	SetNextThink(CurrentTime());
	Move();
}

void CTriggerCamera::TurnTowards(const QAngle &goal)
{
	// The flag is used up by the first aim, so later steps turn smoothly until another Enable sets
	// it again.
	if (m_bSnapToGoal)
	{
		SetAbsAngles(goal);
		m_bSnapToGoal = false;
		return;
	}
	QAngle angles = GetLocalAngles();
	// Bringing the yaw into one turn keeps the difference to the goal small enough for the single
	// correction in AngleDifference.
	if (angles.y >= 360.0f)
		angles.y -= 360.0f;
	if (angles.y < 0.0f)
		angles.y += 360.0f;
	SetLocalAngles(angles);
	const float dx = AngleDifference(goal.x - angles.x);
	const float dy = AngleDifference(goal.y - angles.y);
	// The step length is part of the rate: at 0.015 s a step the factor is 0.6, so a camera 90
	// degrees off turns at 54 degrees a second and slows as it closes in. Roll speed is left as it
	// is.
	const float rate = FrameTime() * TURN_RATE;
	SetLocalAngularVelocity(QAngle(dx * rate, dy * rate, GetLocalAngularVelocity().z));
}

void CTriggerCamera::Move()
{
	if (HasSpawnFlags(kViewControlFlagInterrupt))
	{
		if (CBasePlayer *pPlayer = ViewPlayer())
		{
			// The command's own buttons: a player held still moves with none.
			const int buttons = pPlayer->m_nCmdButtons;
			// Any change of buttons while jump is down counts, so pressing another button with
			// jump held ends the shot too.
			if (buttons != m_nPlayerButtons && buttons != 0 && (buttons & BUTTON_JUMP))
			{
				Disable();
				return;
			}
			m_nPlayerButtons = buttons;
		}
	}
	if (!m_pPath.Get())
	{
		// A path point removed during the ride ends the path there, as its
		// last point would.
		if (m_pPath.IsValid())
		{
			m_pPath = nullptr;
			SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
		}
		return;
	}

	// The distance left is counted down from the speed, not measured. AdvancePath sets it anew
	// from the real position, so the error does not add up from point to point.
	m_moveDistance -= FrameTime() * m_flSpeed;
	if (m_moveDistance <= 0.0f)
		AdvancePath();

	const float dt = FrameTime();
	// A point's delay works as a pause: at speed 100 with a deceleration of 500 and a delay of 2
	// s, the camera's speed reaches 0 after 0.2 s and stays there for the other 1.8 s before it
	// climbs again.
	if (CurrentTime() < m_flStopTime)
		m_flSpeed = ApproachValue(0.0f, m_flSpeed, m_deceleration * dt);
	else
		m_flSpeed = ApproachValue(m_targetSpeed, m_flSpeed, m_acceleration * dt);
	// The direction changes gradually, which rounds the corners of the path: a step of 0.015 s
	// keeps 97% of the old velocity and takes 3% from the new heading.
	const float blend = 2.0f * dt;
	SetAbsVelocity(GetAbsVelocity() * (1.0f - blend) + m_vecMoveDir * (m_flSpeed * blend));
}

void CTriggerCamera::AdvancePath()
{
	CBaseEntity *pReached = m_pPath.Get();
	variant_t empty;
	pReached->AcceptInput("InPass", this, this, empty, 0);
	CBaseEntity *pNext = pReached->GetNextTarget();
	m_pPath = pNext;
	if (!pNext)
	{
		SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
		return;
	}
	if (pNext->m_flSpeed != 0.0f)
		m_targetSpeed = pNext->m_flSpeed;
	m_vecMoveDir = pNext->GetLocalOrigin() - GetLocalOrigin();
	// Normalizing in place returns the length, so a point 300 units away leaves a unit direction
	// and a distance of 300.
	m_moveDistance = VectorNormalize(m_vecMoveDir);
	m_flStopTime = CurrentTime() + pNext->GetDelay();
}
