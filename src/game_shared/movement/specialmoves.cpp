// The move types other than walking: ladders, noclip flight, the observer and
// the fly types with and without gravity.
#include "game_shared/movement/gamemovement.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/movementaccess.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>

namespace
{
constexpr float LADDER_REACH = 2.0f;
constexpr float CLIMB_SPEED = 200.0f;
constexpr float LADDER_PUSH_OFF = 270.0f;
constexpr float LADDER_FLOOR_PUSH = 200.0f;
constexpr float FLY_BOUNCE_STOP_SPEED_SQR = 900.0f;
constexpr float FLY_BOUNCE_REPUSH = 0.9f;

// The forward and right vectors of the view angles, each normalised.
void ViewDirections(const QAngle &angles, Vector &forward, Vector &right)
{
	AnglesToVectors(angles, &forward, &right, nullptr);
	VectorNormalize(forward);
	VectorNormalize(right);
}
} // namespace

void CGameMovement::RunLadderFrame()
{
	PlayerMoveData *mv = m_pMoveData;
	UpdateWaterLevel();
	if (mv->m_nButtons & BUTTON_JUMP)
		TryJump();
	else
		mv->m_nOldButtons &= ~BUTTON_JUMP;
	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	SlideMove(nullptr, nullptr);
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
}

bool CGameMovement::IsClimbableSurface(const traceresult_t &trace)
{
	if (static_cast<unsigned int>(trace.m_nContents) & CONTENTS_LADDER)
		return true;
	IQPhysicsSurfaceProps *pSurfaces = movement::MoveHelper()->GetSurfaceProperties();
	const surfaceprops_t *pData = pSurfaces ? pSurfaces->GetSurfaceData(trace.m_nSurfaceProps) : nullptr;
	return pData && pData->m_bClimbable;
}

float CGameMovement::GetLadderReach()
{
	return LADDER_REACH;
}

bool CGameMovement::UpdateLadder()
{
	PlayerMoveData *mv = m_pMoveData;
	if (m_pPlayer->GetMoveType() == MOVETYPE_NOCLIP)
		return false;

	Vector direction;
	if (m_pPlayer->GetMoveType() == MOVETYPE_CLIMB)
	{
		direction = -m_pPlayer->m_vecLadderNormal;
	}
	else
	{
		if (mv->m_flForwardInput == 0.0f && mv->m_flSideInput == 0.0f)
			return false;
		direction = m_vecViewRight * mv->m_flSideInput + m_vecViewForward * mv->m_flForwardInput;
		VectorNormalize(direction);
	}

	traceresult_t trace;
	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin + direction * GetLadderReach(), MASK_PLAYERSOLID,
					COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction == 1.0f || !IsClimbableSurface(trace))
		return false;

	m_pPlayer->SetMoveType(MOVETYPE_CLIMB, MOVECOLLIDE_STANDARD);
	m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
	const Vector normal = trace.m_Plane.m_vecNormal;
	m_pPlayer->m_vecLadderNormal = normal;

	const Vector feet(mv->m_vecOrigin.x, mv->m_vecOrigin.y, mv->m_vecOrigin.z + GetCurrentHullMins().z - 1.0f);
	const bool bOnFloor = g_pEngineTrace && g_pEngineTrace->GetPointContents(feet) == CONTENTS_SOLID;

	m_pPlayer->m_flGravity = 0.0f;

	float forwardSpeed = 0.0f;
	float rightSpeed = 0.0f;
	if (mv->m_nButtons & BUTTON_BACK)
		forwardSpeed -= CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_FORWARD)
		forwardSpeed += CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_MOVELEFT)
		rightSpeed -= CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_MOVERIGHT)
		rightSpeed += CLIMB_SPEED;

	if (mv->m_nButtons & BUTTON_JUMP)
	{
		m_pPlayer->SetMoveType(MOVETYPE_WALKING, MOVECOLLIDE_STANDARD);
		m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
		mv->m_vecVelocity = normal * LADDER_PUSH_OFF;
	}
	else if (forwardSpeed != 0.0f || rightSpeed != 0.0f)
	{
		const Vector wish = m_vecViewForward * forwardSpeed + m_vecViewRight * rightSpeed;
		Vector perp = CrossProduct(Vector(0.0f, 0.0f, 1.0f), normal);
		VectorNormalize(perp);
		const float intoLadder = DotProduct(wish, normal);
		const Vector lateral = wish - normal * intoLadder;
		mv->m_vecVelocity = lateral - CrossProduct(normal, perp) * intoLadder;
		if (bOnFloor && intoLadder > 0.0f)
			mv->m_vecVelocity += normal * LADDER_FLOOR_PUSH;
	}
	else
	{
		mv->m_vecVelocity.Init();
	}
	return true;
}

void CGameMovement::RunNoclipFrame(float speedFactor, float acceleration)
{
	PlayerMoveData *mv = m_pMoveData;
	const float t = movement::FrameTime();
	const float limit = sv_maxspeed.GetFloat() * speedFactor;
	float scale = speedFactor;
	if (mv->m_nButtons & BUTTON_SPEED)
		scale *= 0.5f;

	Vector forward;
	Vector right;
	ViewDirections(mv->m_angView, forward, right);
	Vector wish = forward * (mv->m_flForwardInput * scale) + right * (mv->m_flSideInput * scale);
	wish.z += mv->m_flUpInput * scale;

	Vector wishDir = wish;
	float wishSpeed = VectorNormalize(wishDir);
	if (wishSpeed > limit)
	{
		wish *= limit / wishSpeed;
		wishSpeed = limit;
	}

	if (acceleration > 0.0f)
	{
		ApplyAcceleration(wishDir, wishSpeed, acceleration);
		const float speed = mv->m_vecVelocity.Length();
		if (speed < 1.0f)
		{
			mv->m_vecVelocity.Init();
			return;
		}
		const float control = std::max(speed, limit * 0.25f);
		const float newSpeed = std::max(speed - control * sv_friction.GetFloat() * m_flSurfaceFriction * t, 0.0f);
		mv->m_vecVelocity *= newSpeed / speed;
	}
	else
	{
		mv->m_vecVelocity = wish;
	}

	mv->m_vecOrigin += mv->m_vecVelocity * t;

	if (acceleration < 0.0f)
		mv->m_vecVelocity.Init();
}

void CGameMovement::RunObserverFrame()
{
	PlayerMoveData *mv = m_pMoveData;
	const int mode = m_pPlayer->GetObserverMode();
	if (mode == SPECTATE_FIRST_PERSON || mode == SPECTATE_FOLLOW)
	{
		if (CBaseEntity *pTarget = m_pPlayer->GetObserverTarget())
		{
			mv->m_vecOrigin = pTarget->GetAbsOrigin();
			mv->m_angView = pTarget->GetAbsAngles();
			mv->m_vecVelocity = pTarget->GetAbsVelocity();
		}
		return;
	}
	if (mode != SPECTATE_FREE)
		return;

	if (sv_specnoclip.GetBool())
	{
		RunNoclipFrame(sv_specspeed.GetFloat(), sv_specaccelerate.GetFloat());
		return;
	}

	float scale = sv_specspeed.GetFloat();
	if (mv->m_nButtons & BUTTON_SPEED)
		scale *= 0.5f;
	Vector forward;
	Vector right;
	ViewDirections(mv->m_angView, forward, right);
	Vector wishDir = forward * (mv->m_flForwardInput * scale) + right * (mv->m_flSideInput * scale);
	wishDir.z += mv->m_flUpInput;
	const float wishSpeed = std::min(VectorNormalize(wishDir), sv_maxvelocity.GetFloat());
	ApplyAcceleration(wishDir, wishSpeed, sv_specaccelerate.GetFloat());

	const float speed = mv->m_vecVelocity.Length();
	if (speed < 1.0f)
	{
		mv->m_vecVelocity.Init();
		return;
	}
	const float newSpeed = std::max(speed - speed * sv_friction.GetFloat() * movement::FrameTime(), 0.0f);
	mv->m_vecVelocity *= newSpeed / speed;
	ClampVelocity();
	SlideMove(nullptr, nullptr);
}

void CGameMovement::RunFlyFrame()
{
	PlayerMoveData *mv = m_pMoveData;
	UpdateWaterLevel();

	if (mv->m_flForwardInput != 0.0f || mv->m_flSideInput != 0.0f || mv->m_flUpInput != 0.0f)
	{
		Vector forward;
		Vector right;
		ViewDirections(mv->m_angView, forward, right);
		Vector wishDir = forward * mv->m_flForwardInput + right * mv->m_flSideInput;
		wishDir.z += mv->m_flUpInput;
		const float wishSpeed = std::min(VectorNormalize(wishDir), mv->m_flSpeedLimit);
		ApplyAcceleration(wishDir, wishSpeed, sv_accelerate.GetFloat());
	}

	if (mv->m_vecVelocity.z > 0.0f)
		ChangeGroundEntity(nullptr);

	if (m_pPlayer->GetGroundEntity() && m_pPlayer->GetBaseVelocity() == Vector(0.0f, 0.0f, 0.0f) &&
		mv->m_vecVelocity == Vector(0.0f, 0.0f, 0.0f))
		return;

	ClampVelocity();
	if (m_pPlayer->GetMoveType() == MOVETYPE_BALLISTIC)
		ApplyFullGravity();

	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	ClampVelocity();
	const Vector move = mv->m_vecVelocity * movement::FrameTime();
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();

	traceresult_t trace;
	PushHull(move, trace);
	ClampVelocity();

	if (trace.m_bAllSolid)
	{
		ChangeGroundEntity(trace.m_pEntity);
		mv->m_vecVelocity.Init();
		return;
	}
	if (trace.m_flFraction != 1.0f)
	{
		ResolveFlyCollision(trace, move);
		UpdateWaterLevel();
	}
}

void CGameMovement::PushHull(const Vector &move, traceresult_t &trace)
{
	PlayerMoveData *mv = m_pMoveData;
	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin + move, MASK_PLAYERSOLID, COLGROUP_PLAYER_MOVE,
					trace);
	mv->m_vecOrigin = trace.m_vecEndPos;
	if (trace.m_flFraction < 1.0f && !trace.m_bAllSolid)
		movement::MoveHelper()->AddTouch(trace, mv->m_vecVelocity);
}

void CGameMovement::ResolveFlyCollision(const traceresult_t &trace, const Vector &)
{
	PlayerMoveData *mv = m_pMoveData;
	const int moveCollide = m_pPlayer->m_MoveCollide;
	if (moveCollide == MOVECOLLIDE_STANDARD)
		ClipToPlane(mv->m_vecVelocity, trace.m_Plane.m_vecNormal, mv->m_vecVelocity, 1.0f);
	else if (moveCollide == MOVECOLLIDE_BOUNCE)
		ClipToPlane(mv->m_vecVelocity, trace.m_Plane.m_vecNormal, mv->m_vecVelocity, 2.0f - m_flSurfaceFriction);

	if (trace.m_Plane.m_vecNormal.z <= 0.7f)
		return;

	if (sv_gravity.GetFloat() * movement::FrameTime() > mv->m_vecVelocity.z)
	{
		ChangeGroundEntity(trace.m_pEntity);
		mv->m_vecVelocity.z = 0.0f;
	}

	if (mv->m_vecVelocity.LengthSqr() < FLY_BOUNCE_STOP_SPEED_SQR || moveCollide != MOVECOLLIDE_BOUNCE)
	{
		ChangeGroundEntity(trace.m_pEntity);
		mv->m_vecVelocity.Init();
		return;
	}

	const Vector bounce = mv->m_vecVelocity * ((1.0f - trace.m_flFraction) * movement::FrameTime() * FLY_BOUNCE_REPUSH);
	traceresult_t bounceTrace;
	PushHull(bounce, bounceTrace);
}
