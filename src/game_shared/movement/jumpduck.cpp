// The vertical life of a walking player: the jump button, ducking with its
// timed transition and the crouch-jump, and the landing after a fall.
#include "game_shared/movement/gamemovement.h"

#include "game_shared/movement/movementaccess.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <algorithm>

namespace
{
constexpr float DUCK_TIME_BASE = 1000.0f;
constexpr float TIME_TO_DUCK = 0.4f;
constexpr float UNDUCK_SECONDS = 0.2f;
// Also the number of one-unit lifts RaiseOutOfCrouch tries.
constexpr float DUCK_JUMP_PROBE = 36.0f;
constexpr float DUCKED_INPUT_SCALE = 0.33333334f;
constexpr float JUMP_SPEED = 160.0f;
constexpr float JUMP_TIME = 700.0f;
// The client lands by its own thresholds.
#ifdef CLIENT_DLL
constexpr float LANDING_FALL_SPEED = 350.0f;
constexpr float FLOATING_GROUND_ALLOWANCE = 200.0f;
constexpr float FALL_DAMAGE_SPEED = 580.0f;
constexpr float LOUD_LANDING_SPEED = 290.0f;
#else
// On dry, solid ground a landing that passes this limit also passes LOUD_LANDING_SPEED, so the
// quieter volumes in HandleLanding come from water or floating ground.
constexpr float LANDING_FALL_SPEED = 303.0f;
constexpr float FLOATING_GROUND_ALLOWANCE = 173.0f;
constexpr float FALL_DAMAGE_SPEED = 526.5f;
constexpr float LOUD_LANDING_SPEED = 263.25f;
#endif
constexpr float LANDING_STEP_SOUND_TIME = 400.0f;
constexpr float LANDING_PUNCH_PER_SPEED = 0.013f;
constexpr float LANDING_PUNCH_LIMIT = 8.0f;

// Player animations the movement asks for.
constexpr int ANIM_LAND = 1;
constexpr int ANIM_JUMP = 2;

// Seconds elapsed of a millisecond timer counting down from 1000.
float ElapsedSeconds(float timer)
{
	// A timer that has run out reads as a full second, longer than either transition, so callers
	// treat it as finished. A timer above 1000 reads as 0.
	return std::max(0.0f, DUCK_TIME_BASE - timer) * 0.001f;
}
} // namespace

// Returns true only when a jump off the ground starts. Swimming upwards and a running water jump
// are handled here too, but return false.
bool CGameMovement::TryJump()
{
	PlayerMoveData *mv = m_pMoveData;
	CPlayerLocalData &local = m_pPlayer->m_Local;

	if (m_pPlayer->pl.deadflag)
	{
		mv->m_nOldButtons |= BUTTON_JUMP;
		return false;
	}

	if (m_pPlayer->m_flWaterJumpTime != 0.0f)
	{
		m_pPlayer->m_flWaterJumpTime = std::max(m_pPlayer->m_flWaterJumpTime - movement::FrameTime(), 0.0f);
		return false;
	}

	if (m_pPlayer->m_nWaterLevel >= 2)
	{
		// Being in deep water replaces the jump with a steady upward speed, set anew on each call;
		// liquids other than water and slime leave the speed alone.
		ChangeGroundEntity(nullptr);
		if (m_pPlayer->m_nWaterType == CONTENTS_WATER)
			mv->m_vecVelocity.z = 100.0f;
		else if (m_pPlayer->m_nWaterType == CONTENTS_SLIME)
			mv->m_vecVelocity.z = 80.0f;
		if (m_pPlayer->m_flSwimSoundTime <= 0.0f)
		{
			m_pPlayer->m_flSwimSoundTime = 1000.0f;
			movement::MoveHelper()->PlaySoundScript(mv->m_vecOrigin, "Player.Swim");
		}
		return false;
	}

	if (!m_pPlayer->GetGroundEntity())
	{
		// Marking the button as already held makes the test below refuse it after landing, so a
		// press made in the air does not turn into a jump while the mark stands.
		mv->m_nOldButtons |= BUTTON_JUMP;
		return false;
	}

	// Ducking together with the ducked flag means the player is partway through standing up (see
	// UpdateDuck); no jump starts until that ends. A running m_flDuckJumpTime blocks it in the
	// same way.
	const bool bInDuck = (m_pPlayer->GetFlags() & movement::FLAG_DUCKING) != 0;
	if (local.m_bSlowMovement || (mv->m_nOldButtons & BUTTON_JUMP) || (local.m_bDucking && bInDuck) ||
		local.m_flDuckJumpTime > 0.0f)
		return false;

	ChangeGroundEntity(nullptr);
	m_pPlayer->PlayStepSound(mv->m_vecOrigin, m_pGroundSurfaceData, 1.0f, true);
	movement::MoveHelper()->SetPlayerAnimation(ANIM_JUMP);

	const float startSpeed = mv->m_vecVelocity.z;
	const float jumpSpeed = GroundJumpFactor() * JUMP_SPEED;
	// A ducked jump replaces the vertical speed and a standing one adds to it: with a jump factor
	// of 1 and a speed of -4, the results are 160 and 156.
	if (local.m_bDucking || bInDuck)
		mv->m_vecVelocity.z = jumpSpeed;
	else
		mv->m_vecVelocity.z += jumpSpeed;

	if (movement::IsSinglePlayer())
	{
		Vector forward;
		AnglesToForward(mv->m_angView, forward);
		// Flattened and normalized again so that looking up or down does not weaken the push. A
		// forward input of 400 adds 200 units of speed, or 40 when sprinting or ducked.
		forward.z = 0.0f;
		VectorNormalize(forward);
		const float boost = (mv->m_bSprinting || local.m_bDucked) ? 0.1f : 0.5f;
		mv->m_vecVelocity.x += forward.x * (mv->m_flForwardInput * boost);
		mv->m_vecVelocity.y += forward.y * (mv->m_flForwardInput * boost);
	}

	// Must come before the next line, so that the reported jump velocity includes this gravity
	// step.
	FinishHalfGravity();
	mv->m_vecJumpVelocityOut.z += mv->m_vecVelocity.z - startSpeed;
	mv->m_flStepHeightOut += 0.15f;

	if (movement::IsSinglePlayer())
	{
		// Opens the window in which UpdateDuck performs a crouch-jump; it reads m_flJumpTime above
		// zero as that state.
		movement::SetLocal(m_pPlayer, local.m_flJumpTime, JUMP_TIME);
		movement::SetLocal(m_pPlayer, local.m_bInDuckJump, true);
	}

	mv->m_nOldButtons |= BUTTON_JUMP;
	return true;
}

void CGameMovement::SlowDuckedMovement()
{
	// m_bMoveScaled keeps a second call in the same move from scaling again: an input of 450
	// becomes 150, not 50.
	if (m_bMoveScaled || !(m_pPlayer->GetFlags() & movement::FLAG_DUCKING) || !m_pPlayer->GetGroundEntity())
		return;
	m_pMoveData->m_flForwardInput *= DUCKED_INPUT_SCALE;
	m_pMoveData->m_flSideInput *= DUCKED_INPUT_SCALE;
	m_pMoveData->m_flUpInput *= DUCKED_INPUT_SCALE;
	m_bMoveScaled = true;
}

void CGameMovement::SetDuckedEyeHeight(float fraction)
{
	// The origin does not shift until the duck completes, so the ducked eye is expressed from the
	// standing origin. A fraction of 0 gives the standing eye and 1 the ducked one; with eyes at
	// 64 and 28 and equal hull floors, 0.5 gives 46.
	const float duckedEye = GetEyeOffset(true).z - (GetHullMins(true).z - GetHullMins(false).z);
	Vector offset = m_pPlayer->m_vecViewOffset;
	offset.z = duckedEye * fraction + (1.0f - fraction) * GetEyeOffset(false).z;
	m_pPlayer->SetViewOffset(offset);
}

// Raises the eye back to standing height after EndDuckJump has already restored the standing hull.
// A timer of 900 means 0.1 of the 0.2 seconds have passed, so the spline is entered at 0.5.
void CGameMovement::UpdateDuckJumpView()
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	if (local.m_flDuckJumpTime == 0.0f)
		return;
	const float elapsed = ElapsedSeconds(local.m_flDuckJumpTime);
	if (elapsed > UNDUCK_SECONDS)
		movement::SetLocal(m_pPlayer, local.m_flDuckJumpTime, 0.0f);
	else
		SetDuckedEyeHeight(EaseSpline(1.0f - elapsed / UNDUCK_SECONDS));
}

// Chooses between ducking, the crouch-jump and standing up. The states below are read once at the
// top, so later branches still see the values from before this call changed anything.
void CGameMovement::UpdateDuck()
{
	PlayerMoveData *mv = m_pMoveData;
	CPlayerLocalData &local = m_pPlayer->m_Local;
	const int pressed = mv->m_nButtons & ~mv->m_nOldButtons;
	const int released = mv->m_nOldButtons & ~mv->m_nButtons;
	const bool bInAir = m_pPlayer->GetGroundEntity() == nullptr;
	const bool bInDuck = (m_pPlayer->GetFlags() & movement::FLAG_DUCKING) != 0;
	const bool bDuckJump = local.m_flJumpTime > 0.0f;
	const bool bDuckJumpTime = local.m_flDuckJumpTime > 0.0f;
	const bool bDuckHeld = (mv->m_nButtons & BUTTON_DUCK) != 0;

	// Done after the edges are computed and before any return, so each press or release of duck is
	// seen once, even when the rest is skipped.
	mv->m_nOldButtons = (mv->m_nOldButtons & ~BUTTON_DUCK) | (mv->m_nButtons & BUTTON_DUCK);

	if (m_pPlayer->GetHealth() < 1)
		return;

	SlowDuckedMovement();

	if (!bDuckHeld && !local.m_bDucking && !bInDuck && !bDuckJump)
		return;

	if (bDuckHeld || bDuckJump)
	{
		if ((pressed & BUTTON_DUCK) && !bInDuck && !bDuckJump && !bDuckJumpTime)
		{
			movement::SetLocal(m_pPlayer, local.m_flDucktime, DUCK_TIME_BASE);
			movement::SetLocal(m_pPlayer, local.m_bDucking, true);
		}

		if (local.m_bDucking && !bDuckJump)
		{
			if (bDuckJumpTime)
				return;
			const float elapsed = ElapsedSeconds(local.m_flDucktime);
			// In the air, or with the ducked flag already set, the duck completes at once. On the
			// ground the eye sinks first: 0.1 seconds in, the spline is entered at 0.25.
			if (elapsed > TIME_TO_DUCK || bInDuck || bInAir)
				CompleteDuck();
			else
				SetDuckedEyeHeight(EaseSpline(elapsed / TIME_TO_DUCK));
			return;
		}

		if (!bDuckJump)
			return;

		// Inside the jump window the hull ducks at once, whether or not duck is held. With duck
		// released, later moves try to stand up again as soon as the ground is near.
		if (!bInDuck)
		{
			BeginDuckJump();
		}
		else if (!bDuckHeld)
		{
			traceresult_t trace;
			if (CanEndDuckJump(trace))
			{
				EndDuckJump(trace);
				// Has to follow EndDuckJump, which clears this timer. The further the hull could
				// drop, the less eye movement remains: a fraction of 0 gives 1000 and the full 0.2
				// seconds, 0.5 gives 900 and half of it.
				movement::SetLocal(m_pPlayer, local.m_flDuckJumpTime, 200.0f * (1.0f - trace.m_flFraction) + 800.0f);
			}
		}
		return;
	}

	// Reached with duck released and the jump window over, for a crouch-jump that has not yet
	// found ground to stand on.
	if (local.m_bInDuckJump)
	{
		traceresult_t trace;
		if (CanEndDuckJump(trace))
		{
			EndDuckJump(trace);
			if (trace.m_flFraction < 1.0f)
				movement::SetLocal(m_pPlayer, local.m_flDuckJumpTime, 200.0f * (1.0f - trace.m_flFraction) + 800.0f);
		}
	}

	if (bDuckJumpTime)
		return;

	// On the ground, a player without automatic movement stays as they are; in the air standing up
	// goes on.
	if (!local.m_bAllowAutoMovement && !bInAir)
		return;

	if ((released & BUTTON_DUCK) && bInDuck)
		movement::SetLocal(m_pPlayer, local.m_flDucktime, DUCK_TIME_BASE);

	if (HasRoomToStand())
	{
		if (local.m_bDucking || local.m_bDucked)
		{
			const float elapsed = ElapsedSeconds(local.m_flDucktime);
			if (elapsed > UNDUCK_SECONDS || bInAir)
			{
				CompleteUnduck();
			}
			else
			{
				// Only the eye moves during the rise. The ducked flag and hull stay until
				// CompleteUnduck, and m_bDucking marks the transition, which also holds off
				// TryJump.
				SetDuckedEyeHeight(EaseSpline(1.0f - elapsed / UNDUCK_SECONDS));
				movement::SetLocal(m_pPlayer, local.m_bDucking, true);
			}
		}
	}
	else
	{
		// Restarted on every blocked move, so that once there is room the rise takes its full
		// time; an expired timer would snap the player upright.
		movement::SetLocal(m_pPlayer, local.m_flDucktime, DUCK_TIME_BASE);
	}
}

void CGameMovement::TraceStandingHull(const Vector &start, const Vector &end, traceresult_t &trace)
{
	// The ducked flag chooses the hull; it is cleared for this one trace only,
	// without a change notice.
	CPlayerLocalData &local = m_pPlayer->m_Local;
	const bool bDucked = local.m_bDucked;
	local.m_bDucked = false;
	TracePlayerBBox(start, end, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	local.m_bDucked = bDucked;
}

Vector CGameMovement::DuckHullLowOffset() const
{
	return GetHullMins(true) - GetHullMins(false);
}

Vector CGameMovement::DuckHullSizeDifference() const
{
	return (GetHullMaxs(false) - GetHullMins(false)) - (GetHullMaxs(true) - GetHullMins(true));
}

// The ducked state is set before RaiseOutOfCrouch because that tests the current hull, and the
// position is classified last, once the origin is final.
void CGameMovement::CompleteDuck()
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	m_pPlayer->AddFlag(movement::FLAG_DUCKING);
	movement::SetLocal(m_pPlayer, local.m_bDucked, true);
	movement::SetLocal(m_pPlayer, local.m_bDucking, false);
	m_pPlayer->SetViewOffset(GetEyeOffset(true));
	// On the ground the hull's floor stays in place. In the air the legs are pulled up instead:
	// with equal hull floors and heights of 72 and 36, the origin rises 36 and the top of the hull
	// stays where it was.
	if (m_pPlayer->GetGroundEntity())
		m_pMoveData->m_vecOrigin -= DuckHullLowOffset();
	else
		m_pMoveData->m_vecOrigin += DuckHullSizeDifference();
	RaiseOutOfCrouch(true);
	ClassifyPosition();
}

// Undoes the origin shift of CompleteDuck without testing for space, so HasRoomToStand must have
// succeeded first.
void CGameMovement::CompleteUnduck()
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	Vector newOrigin = m_pMoveData->m_vecOrigin;
	if (m_pPlayer->GetGroundEntity())
		newOrigin += DuckHullLowOffset();
	else
		newOrigin -= DuckHullSizeDifference();
	movement::SetLocal(m_pPlayer, local.m_bDucked, false);
	m_pPlayer->RemoveFlag(movement::FLAG_DUCKING);
	movement::SetLocal(m_pPlayer, local.m_bDucking, false);
	m_pPlayer->SetViewOffset(GetEyeOffset(false));
	movement::SetLocal(m_pPlayer, local.m_flDucktime, 0.0f);
	m_pMoveData->m_vecOrigin = newOrigin;
	ClassifyPosition();
}

bool CGameMovement::HasRoomToStand()
{
	const Vector &origin = m_pMoveData->m_vecOrigin;
	// Has to be the same destination CompleteUnduck moves to, or the test would vouch for a
	// different spot.
	const Vector target =
		m_pPlayer->GetGroundEntity() ? origin + DuckHullLowOffset() : origin - DuckHullSizeDifference();
	traceresult_t trace;
	TraceStandingHull(origin, target, trace);
	return !trace.m_bStartSolid && trace.m_flFraction == 1.0f;
}

// Always uses the airborne shift of CompleteDuck, pulling the legs up without asking about the
// ground.
void CGameMovement::BeginDuckJump()
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	m_pPlayer->AddFlag(movement::FLAG_DUCKING);
	movement::SetLocal(m_pPlayer, local.m_bDucked, true);
	movement::SetLocal(m_pPlayer, local.m_bDucking, false);
	m_pPlayer->SetViewOffset(GetEyeOffset(true));
	m_pMoveData->m_vecOrigin += DuckHullSizeDifference();
	RaiseOutOfCrouch(true);
	ClassifyPosition();
}

// Succeeds when ground lies within the probe below the ducked hull and the standing hull fits
// there. A fraction of 0.5 puts the landing 18 units down. The trace is handed back because
// EndDuckJump and the view timer need its fraction.
bool CGameMovement::CanEndDuckJump(traceresult_t &trace)
{
	const Vector &origin = m_pMoveData->m_vecOrigin;
	TracePlayerBBox(origin, origin - Vector(0.0f, 0.0f, DUCK_JUMP_PROBE), MASK_PLAYER_MOVE,
					COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction >= 1.0f)
		return false;

	const Vector landing(origin.x, origin.y, origin.z - DUCK_JUMP_PROBE * trace.m_flFraction);
	traceresult_t standing;
	TraceStandingHull(landing, landing, standing);
	return !standing.m_bStartSolid;
}

void CGameMovement::EndDuckJump(const traceresult_t &trace)
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	Vector drop = DuckHullSizeDifference();
	// Taken before the drop is scaled. With a height difference of 36 and a fraction of 0.25, the
	// origin goes down 9 and the eye starts 27 below standing height, which UpdateDuckJumpView
	// then makes up. The spot tested by CanEndDuckJump matches this drop only while the hulls
	// differ by the probe's 36 units.
	const float eyeCompensation = drop.z * (1.0f - trace.m_flFraction);
	drop.z *= trace.m_flFraction;

	m_pPlayer->RemoveFlag(movement::FLAG_DUCKING);
	movement::SetLocal(m_pPlayer, local.m_bDucked, false);
	movement::SetLocal(m_pPlayer, local.m_bDucking, false);
	movement::SetLocal(m_pPlayer, local.m_bInDuckJump, false);
	movement::SetLocal(m_pPlayer, local.m_flDucktime, 0.0f);
	movement::SetLocal(m_pPlayer, local.m_flDuckJumpTime, 0.0f);
	movement::SetLocal(m_pPlayer, local.m_flJumpTime, 0.0f);

	Vector eye = GetEyeOffset(false);
	eye.z -= eyeCompensation;
	m_pPlayer->SetViewOffset(eye);
	m_pMoveData->m_vecOrigin -= drop;
	ClassifyPosition();
}

// Does nothing when the current hull is free. Otherwise it climbs one unit at a time and keeps the
// first free height; if none is found, the origin is put back and the player remains blocked.
void CGameMovement::RaiseOutOfCrouch(bool bUpward)
{
	traceresult_t trace;
	if (!TestHullPosition(m_pMoveData->m_vecOrigin, COLGROUP_PLAYER_MOVE, trace).IsValid())
		return;
	const Vector start = m_pMoveData->m_vecOrigin;
	const float lift = bUpward ? 1.0f : 0.0f;
	for (int attempt = 0; attempt < static_cast<int>(DUCK_JUMP_PROBE); ++attempt)
	{
		m_pMoveData->m_vecOrigin.z += lift;
		if (!TestHullPosition(m_pMoveData->m_vecOrigin, COLGROUP_PLAYER_MOVE, trace).IsValid())
			return;
	}
	m_pMoveData->m_vecOrigin = start;
}

void CGameMovement::HandleLanding()
{
	PlayerMoveData *mv = m_pMoveData;
	CPlayerLocalData &local = m_pPlayer->m_Local;
	CBaseEntity *pGround = m_pPlayer->GetGroundEntity();
	if (pGround && m_pPlayer->GetHealth() > 0 && local.m_flFallVelocity >= LANDING_FALL_SPEED)
	{
		float volume = 0.5f;
		bool bAlive = true;
		// Any water at all skips the damage and keeps the middle volume.
		if (m_pPlayer->m_nWaterLevel == 0)
		{
#ifndef CLIENT_DLL
			// Client entities never float, so the client skips the test.
			if (pGround->IsFloating())
				movement::SetLocal(m_pPlayer, local.m_flFallVelocity, local.m_flFallVelocity - FLOATING_GROUND_ALLOWANCE);
#endif
			const float fallSpeed = local.m_flFallVelocity;
			if (fallSpeed > FALL_DAMAGE_SPEED)
			{
				bAlive = movement::MoveHelper()->ApplyFallDamage();
				volume = 1.0f;
			}
			else if (fallSpeed > LOUD_LANDING_SPEED)
			{
				volume = 0.85f;
			}
			else if (fallSpeed < FLOATING_GROUND_ALLOWANCE)
			{
				// Only a fall reduced by floating ground gets this low: on the server 320 becomes
				// 147, which lands without sound or view punch.
				volume = 0.0f;
			}
		}

		if (volume > 0.0f)
		{
			m_pPlayer->m_flStepSoundTime = LANDING_STEP_SOUND_TIME;
			m_pPlayer->PlayStepSound(mv->m_vecOrigin, m_pGroundSurfaceData, volume, true);
			// The roll follows the fall; the bound holds the pitch, not the roll.
			Vector punch = local.m_vecPunchAngle;
			punch.z = local.m_flFallVelocity * LANDING_PUNCH_PER_SPEED;
			punch.x = std::min(punch.x, LANDING_PUNCH_LIMIT);
			movement::SetPunchAngle(m_pPlayer, punch);
		}

		// Fall damage may just have killed the player, in which case the landing animation is not
		// played.
		if (bAlive)
			movement::MoveHelper()->SetPlayerAnimation(ANIM_LAND);
	}

	// Also covers falls too slow for the effects above, so their speed does not linger on the
	// ground; in the air it is kept for the landing.
	if (m_pPlayer->GetGroundEntity())
		movement::SetLocal(m_pPlayer, local.m_flFallVelocity, 0.0f);
}
