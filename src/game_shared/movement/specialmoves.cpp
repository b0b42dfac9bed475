// The move types other than walking: ladders, noclip flight, the observer and
// the fly types with and without gravity.
#include "game_shared/movement/gamemovement.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/movementaccess.h"
#include "game_shared/movement/usableladder.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>

namespace
{
constexpr float LADDER_REACH = 2.0f;
constexpr float CLIMB_SPEED = 200.0f;
constexpr float LADDER_PUSH_OFF = 270.0f;
constexpr float LADDER_FLOOR_PUSH = 200.0f;
// Usable ladders: how near the axis a player gets on, how far off it one
// falls off, the height below which the climbing direction follows the keys
// alone, how far the view may lean before forward climbs down, the jump off,
// and how far from the top a dismount point is taken.
constexpr float USABLE_LADDER_REACH = 16.0f;
constexpr float USABLE_LADDER_HOLD_DISTANCE_SQR = 36.0f;
constexpr float SHORT_LADDER_HEIGHT = 64.0f;
constexpr float LADDER_CHANGEOVER = 0.3f;
constexpr float LADDER_JUMP_OFF_SPEED = 200.0f;
constexpr float LADDER_JUMP_OFF_LIFT = 50.0f;
constexpr float USABLE_LADDER_DISMOUNT_REACH = 100.0f;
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

// Slides the player with whatever velocity is already set; UpdateLadder is what turns the keys
// into a climbing velocity.
void CGameMovement::RunLadderFrame()
{
	PlayerMoveData *mv = m_pMoveData;
	UpdateWaterLevel();
	if (mv->m_nButtons & BUTTON_JUMP)
		TryJump();
	else
		mv->m_nOldButtons &= ~BUTTON_JUMP;
	// The base velocity takes part in the slide only. Left in afterwards, it would be added again
	// next frame and build up in the player's own velocity.
	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	SlideMove(nullptr, nullptr);
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
}

// The contents bit settles it first; otherwise the surface's own data decides, and a surface
// without data is not climbable.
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

// Tries the usable ladders first, then probes for a climbable brush. True means a ladder handled
// this frame, even one in which the player jumps off the brush. When the brush probe misses, the
// move type stays as it was.
bool CGameMovement::UpdateLadder()
{
	PlayerMoveData *mv = m_pMoveData;
	if (m_pPlayer->GetMoveType() == MOVETYPE_NOCLIP)
	{
		// Clearing the ladder here lets it hear PlayerGotOff when a mounted player switches to
		// noclip.
		SetUsableLadder(nullptr);
		return false;
	}
	if (UpdateUsableLadder())
		return true;

	Vector direction;
	if (m_pPlayer->GetMoveType() == MOVETYPE_CLIMB)
	{
		// A player already climbing is probed for along the stored normal, so it stays attached
		// with no key held. Anyone else has to move towards the ladder.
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
	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin + direction * GetLadderReach(), MASK_PLAYER_MOVE,
					COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction == 1.0f || !IsClimbableSurface(trace))
		return false;

	m_pPlayer->SetMoveType(MOVETYPE_CLIMB, MOVECOLLIDE_STANDARD);
	m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
	const Vector normal = trace.m_Plane.m_vecNormal;
	m_pPlayer->m_vecLadderNormal = normal;

	// A point one unit below the hull's bottom. The contents must equal CONTENTS_SOLID exactly, so
	// a value with further bits does not count as floor.
	const Vector feet(mv->m_vecOrigin.x, mv->m_vecOrigin.y, mv->m_vecOrigin.z + GetCurrentHullMins().z - 1.0f);
	const bool bOnFloor = g_pEngineTrace && g_pEngineTrace->GetPointContents(feet) == CONTENTS_SOLID;

	m_pPlayer->m_flGravity = 0.0f;

	// Speeds come from the buttons, not the analogue inputs, and opposite keys cancel out. Forward
	// and right together give a wish of about 283 units per second, as the sum is not limited
	// here.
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
		// Replaces the whole velocity, so no climbing speed is carried into the jump.
		mv->m_vecVelocity = normal * LADDER_PUSH_OFF;
	}
	else if (forwardSpeed != 0.0f || rightSpeed != 0.0f)
	{
		const Vector wish = m_vecViewForward * forwardSpeed + m_vecViewRight * rightSpeed;
		Vector perp = CrossProduct(Vector(0.0f, 0.0f, 1.0f), normal);
		VectorNormalize(perp);
		// Splits the wish into a part along the ladder's face and a part through it, and turns the
		// latter into climbing. With normal (1, 0, 0) and the view along (-1, 0, 0), forward gives
		// intoLadder -200; the cross product of normal and perp is (0, 0, 1), so the velocity
		// becomes (0, 0, 200). Facing away, the same key climbs down.
		const float intoLadder = DotProduct(wish, normal);
		const Vector lateral = wish - normal * intoLadder;
		mv->m_vecVelocity = lateral - CrossProduct(normal, perp) * intoLadder;
		// A player at the foot of the ladder who moves away from it would only be driven down into
		// the floor; the extra push along the normal takes it off.
		if (bOnFloor && intoLadder > 0.0f)
			mv->m_vecVelocity += normal * LADDER_FLOOR_PUSH;
	}
	else
	{
		mv->m_vecVelocity.Init();
	}
	return true;
}

// Usable ladders, beside the brush ladders: a player walking into one's axis
// gets on, climbs along it between its mount points, steps off at a dismount
// point past its top, walks off below its bottom, or jumps off.

IUsableLadder *CGameMovement::GetUsableLadder()
{
	// The stored handle is looked up among the listed ladders rather than followed, so a ladder
	// that has left the list yields null. Indices outside 1 to STUCK_CHECK_PLAYERS - 1 hold no
	// ladder.
	const int index = m_pPlayer->entindex();
	if (index <= 0 || index >= movement::STUCK_CHECK_PLAYERS || !m_hUsableLadder[index].IsValid())
		return nullptr;
	for (IUsableLadder *pLadder : UsableLadders())
	{
		if (pLadder->GetLadderEntity()->GetRefEHandle() == m_hUsableLadder[index])
			return pLadder;
	}
	return nullptr;
}

// Keeps the handle and the ladders' notifications in step: the old ladder hears PlayerGotOff
// before the handle changes, the new one PlayerGotOn after it. Setting the same ladder again
// notifies nobody.
void CGameMovement::SetUsableLadder(IUsableLadder *pLadder)
{
	const int index = m_pPlayer->entindex();
	if (index <= 0 || index >= movement::STUCK_CHECK_PLAYERS)
		return;
	IUsableLadder *pPrevious = GetUsableLadder();
	if (pPrevious && pPrevious != pLadder)
		pPrevious->PlayerGotOff(m_pPlayer);
	m_hUsableLadder[index] = pLadder ? pLadder->GetLadderEntity()->GetRefEHandle() : CEntityHandleBase();
	if (pLadder && pLadder != pPrevious)
		pLadder->PlayerGotOn(m_pPlayer);
}

void CGameMovement::LeaveUsableLadder(const Vector &velocity)
{
	SetUsableLadder(nullptr);
	m_pPlayer->SetMoveType(MOVETYPE_WALKING, MOVECOLLIDE_STANDARD);
	m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
	m_pMoveData->m_vecVelocity = velocity;
}

// Picks the enabled ladder whose axis is nearest to the origin, within 16 units. mountPoint is
// written only when a ladder is returned.
IUsableLadder *CGameMovement::FindUsableLadderToMount(Vector &mountPoint)
{
	PlayerMoveData *mv = m_pMoveData;
	if (mv->m_flForwardInput <= 0.0f)
		return nullptr;
	IUsableLadder *pBest = nullptr;
	float bestDistance = USABLE_LADDER_REACH;
	for (IUsableLadder *pLadder : UsableLadders())
	{
		if (!pLadder->IsEnabled())
			continue;
		Vector top;
		Vector bottom;
		pLadder->GetTopPosition(top);
		pLadder->GetBottomPosition(bottom);
		Vector closest;
		ClosestPointOnSegment(mv->m_vecOrigin, bottom, top, closest);
		const float distance = (closest - mv->m_vecOrigin).Length();
		// bestDistance shrinks with each match: after a ladder at 10 units, one at 14 is passed
		// over. At equal distance the later one in the list wins.
		if (distance > bestDistance)
			continue;
		// Height is left out of both directions, so only the heading counts: a ladder more than 90
		// degrees off the view is refused.
		Vector toLadder(closest.x - mv->m_vecOrigin.x, closest.y - mv->m_vecOrigin.y, 0.0f);
		Vector facing(m_vecViewForward.x, m_vecViewForward.y, 0.0f);
		VectorNormalize(toLadder);
		VectorNormalize(facing);
		if (DotProduct(toLadder, facing) < 0.0f)
			continue;
		pBest = pLadder;
		bestDistance = distance;
		mountPoint = closest;
	}
	return pBest;
}

// Drops a ladder that no longer holds, mounts a new one if the player walks into it, then climbs.
// False lets UpdateLadder go on to the brush ladders.
bool CGameMovement::UpdateUsableLadder()
{
	PlayerMoveData *mv = m_pMoveData;
	IUsableLadder *pLadder = GetUsableLadder();
	// Another move type means something else took the player off the ladder. The search below
	// still runs, so a new ladder can be mounted in the same frame.
	if (pLadder && (m_pPlayer->GetMoveType() != MOVETYPE_CLIMB || !pLadder->IsEnabled()))
	{
		SetUsableLadder(nullptr);
		pLadder = nullptr;
	}
	if (!pLadder)
	{
		Vector mountPoint;
		pLadder = FindUsableLadderToMount(mountPoint);
		if (!pLadder)
			return false;
		traceresult_t trace;
		// A fake ladder, or a mount point where the hull does not fit, ends the attempt; no
		// farther ladder is tried this frame.
		if (pLadder->IsFake() || TestHullPosition(mountPoint, COLGROUP_PLAYER_MOVE, trace).IsValid())
			return false;
		// The snap onto the axis is needed because mounting reaches 16 units but holding only 6: a
		// player left 10 units away would be dropped at once by ClimbUsableLadder.
		mv->m_vecOrigin = mountPoint;
		SetUsableLadder(pLadder);
	}
	// Set before the climb, as its exits switch back to walking and a later call would undo that.
	// The check above also expects this move type next frame.
	m_pPlayer->SetMoveType(MOVETYPE_CLIMB, MOVECOLLIDE_STANDARD);
	m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
	m_pPlayer->m_flGravity = 0.0f;
	return ClimbUsableLadder(pLadder);
}

// Chooses up or down along the axis and sets the velocity for it. It returns false when the player
// drifts off or jumps, and true otherwise, even in the frame it leaves by either end.
bool CGameMovement::ClimbUsableLadder(IUsableLadder *pLadder)
{
	PlayerMoveData *mv = m_pMoveData;
	Vector top;
	Vector bottom;
	pLadder->GetTopPosition(top);
	pLadder->GetBottomPosition(bottom);
	// Measured to the line through both ends, with 36 being 6 units squared. Passing an end is
	// judged further down by t.
	if (DistanceSqrToLine(mv->m_vecOrigin, bottom, top) > USABLE_LADDER_HOLD_DISTANCE_SQR)
	{
		LeaveUsableLadder(mv->m_vecVelocity);
		return false;
	}
	if (mv->m_nButtons & BUTTON_JUMP)
	{
		// Jumps along the view, or against it while moving back. A level view gives 200 units per
		// second outwards and 50 up; looking below the horizon gives no lift.
		Vector away = mv->m_flForwardInput < 0.0f ? -m_vecViewForward : m_vecViewForward;
		VectorNormalize(away);
		Vector velocity = away * LADDER_JUMP_OFF_SPEED;
		if (m_vecViewForward.z >= 0.0f)
			velocity.z += LADDER_JUMP_OFF_LIFT;
		LeaveUsableLadder(velocity);
		return false;
	}

	float forwardSpeed = 0.0f;
	float rightSpeed = 0.0f;
	if (mv->m_nButtons & BUTTON_BACK)
		forwardSpeed = -CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_FORWARD)
		forwardSpeed += CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_MOVELEFT)
		rightSpeed = -CLIMB_SPEED;
	if (mv->m_nButtons & BUTTON_MOVERIGHT)
		rightSpeed = CLIMB_SPEED;
	if (forwardSpeed == 0.0f && rightSpeed == 0.0f)
	{
		mv->m_vecVelocity.Init();
		return true;
	}

	Vector wish = m_vecViewForward * forwardSpeed + m_vecViewRight * rightSpeed;
	VectorNormalize(wish);
	Vector up = top - bottom;
	VectorNormalize(up);
	// Going down takes a wish that points against the axis by more than the changeover; any other
	// wish climbs up. On a tall upright ladder, forward with the view 10 degrees down gives along
	// -0.17 and still climbs, while 20 degrees gives -0.34 and descends. Below 64 units of height
	// the threshold is 0, so 10 degrees is enough.
	const float changeover = top.z - bottom.z < SHORT_LADDER_HEIGHT ? 0.0f : LADDER_CHANGEOVER;
	const float along = DotProduct(wish, up);
	const bool bDown = wish.z >= 0.0f ? along < -changeover : -along > changeover;
	mv->m_vecVelocity = up * (bDown ? -CLIMB_SPEED : CLIMB_SPEED);

	// t is the next position along the axis, 0 at the bottom and 1 at the top. On a 128 unit
	// ladder, a player 127 units up with a 0.015 s frame would reach 130, so t is about 1.02 and
	// it steps off now. The direction is tested too, so a player just past an end can climb back.
	float t = 0.0f;
	Vector next = mv->m_vecOrigin + mv->m_vecVelocity * movement::FrameTime();
	DistanceSqrToLine(next, bottom, top, &t);
	if (t > 1.0f && !bDown)
		StepOffUsableLadder(pLadder, top);
	else if (t < 0.0f && bDown)
		LeaveUsableLadder(Vector(0.0f, 0.0f, 0.0f));
	return true;
}

// Moves the player to the free dismount point nearest the top, within 100 units.
void CGameMovement::StepOffUsableLadder(IUsableLadder *pLadder, const Vector &top)
{
	PlayerMoveData *mv = m_pMoveData;
	float bestDistanceSqr = USABLE_LADDER_DISMOUNT_REACH * USABLE_LADDER_DISMOUNT_REACH;
	bool bFound = false;
	Vector best;
	for (int index = 0; index < pLadder->DismountCount(); ++index)
	{
		Vector point;
		if (!pLadder->GetDismountPosition(index, point))
			continue;
		point.z += 1.0f;
		const float distanceSqr = (point - top).LengthSqr();
		traceresult_t trace;
		// The distance is compared first, so the hull test runs only for points that would beat
		// the best so far.
		if (distanceSqr >= bestDistanceSqr || TestHullPosition(point, COLGROUP_PLAYER_MOVE, trace).IsValid())
			continue;
		bestDistanceSqr = distanceSqr;
		best = point;
		bFound = true;
	}
	if (!bFound)
	{
		// With no usable point the player stays mounted, held still at the top, and can climb down
		// again.
		mv->m_vecOrigin = top;
		mv->m_vecVelocity.Init();
		return;
	}
	mv->m_vecOrigin = best;
	LeaveUsableLadder(Vector(0.0f, 0.0f, 0.0f));
}

// Moves the origin without any trace. The sign of acceleration picks the mode: above 0 speeds up
// and applies friction, 0 takes the wish as the velocity, below 0 does the same but keeps no
// velocity after the move.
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
	// The speed button halves the wish, not the limit. With sv_maxspeed 320 and factor 5 the limit
	// is 1600: an input of 400 asks for 2000 and is cut, with the button it asks for 1000 and
	// passes.
	if (wishSpeed > limit)
	{
		wish *= limit / wishSpeed;
		wishSpeed = limit;
	}

	if (acceleration > 0.0f)
	{
		ApplyAcceleration(wishDir, wishSpeed, acceleration);
		const float speed = mv->m_vecVelocity.Length();
		// Stops a crawl and also keeps the division by speed below away from zero.
		if (speed < 1.0f)
		{
			mv->m_vecVelocity.Init();
			return;
		}
		// Friction acts as if the speed were at least a quarter of the limit, so slow flight comes
		// to a stop rather than fading. At limit 1600, speed 100, friction 4, surface friction 1
		// and 0.015 s, the loss is 400 * 4 * 0.015 = 24.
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

// Copies the target's position, angles and velocity in the first-person and follow modes; without
// a target nothing changes. Only the free mode flies, either through the world or sliding along
// it.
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
	// Unlike in RunNoclipFrame, the loss is purely proportional: speed 100 with friction 4 and
	// 0.015 s drops to 94. The cut-off at 1 above is what ends the glide.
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

	// Leaving the ground through ChangeGroundEntity folds the ground's velocity into the base
	// velocity, so a rising player keeps the motion of what it stood on.
	if (mv->m_vecVelocity.z > 0.0f)
		ChangeGroundEntity(nullptr);

	// A player at rest on the ground skips the move, and with it gravity.
	if (m_pPlayer->GetGroundEntity() && m_pPlayer->GetBaseVelocity() == Vector(0.0f, 0.0f, 0.0f) &&
		mv->m_vecVelocity == Vector(0.0f, 0.0f, 0.0f))
		return;

	ClampVelocity();
	if (m_pPlayer->GetMoveType() == MOVETYPE_BALLISTIC)
		ApplyFullGravity();

	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	ClampVelocity();
	// The base velocity counts towards the distance moved, but is taken out before the collision,
	// which then works on the player's own velocity alone.
	const Vector move = mv->m_vecVelocity * movement::FrameTime();
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();

	traceresult_t trace;
	PushHull(move, trace);
	ClampVelocity();

	// Stuck for the whole trace: the blocker becomes the ground and the player stops.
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

// Goes as far as the trace allows, without sliding; the caller reads the trace to deal with what
// was hit.
void CGameMovement::PushHull(const Vector &move, traceresult_t &trace)
{
	PlayerMoveData *mv = m_pMoveData;
	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin + move, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE,
					trace);
	mv->m_vecOrigin = trace.m_vecEndPos;
	if (trace.m_flFraction < 1.0f && !trace.m_bAllSolid)
		movement::MoveHelper()->AddTouch(trace, mv->m_vecVelocity);
}

// Clips the velocity by the collide type, then decides whether a floor stops the player or lets it
// bounce on.
void CGameMovement::ResolveFlyCollision(const traceresult_t &trace, const Vector &)
{
	PlayerMoveData *mv = m_pMoveData;
	const int moveCollide = m_pPlayer->m_MoveCollide;
	if (moveCollide == MOVECOLLIDE_STANDARD)
		ClipToPlane(mv->m_vecVelocity, trace.m_Plane.m_vecNormal, mv->m_vecVelocity, 1.0f);
	else if (moveCollide == MOVECOLLIDE_BOUNCE)
		ClipToPlane(mv->m_vecVelocity, trace.m_Plane.m_vecNormal, mv->m_vecVelocity, 2.0f - m_flSurfaceFriction);

	// Walls and slopes steeper than about 45 degrees cannot become ground.
	if (trace.m_Plane.m_vecNormal.z <= 0.7f)
		return;

	// An upward speed that one frame of gravity would cancel counts as landed. At gravity 800 and
	// 0.015 s the bound is 12, so 10 lands and 50 does not.
	if (sv_gravity.GetFloat() * movement::FrameTime() > mv->m_vecVelocity.z)
	{
		ChangeGroundEntity(trace.m_pEntity);
		mv->m_vecVelocity.z = 0.0f;
	}

	// Any type but the bounce stops dead on a floor; a bounce stops below 30 units per second, the
	// root of 900.
	if (mv->m_vecVelocity.LengthSqr() < FLY_BOUNCE_STOP_SPEED_SQR || moveCollide != MOVECOLLIDE_BOUNCE)
	{
		ChangeGroundEntity(trace.m_pEntity);
		mv->m_vecVelocity.Init();
		return;
	}

	// Spends 0.9 of the frame time left after the hit. A hit at fraction 0.6 of 0.015 s leaves
	// 0.0054 s, or 0.54 units at 100 units per second. A second hit is not resolved here.
	const Vector bounce = mv->m_vecVelocity * ((1.0f - trace.m_flFraction) * movement::FrameTime() * FLY_BOUNCE_REPUSH);
	traceresult_t bounceTrace;
	PushHull(bounce, bounceTrace);
}
