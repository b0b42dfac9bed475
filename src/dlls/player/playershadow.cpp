// The player's physics shadow: two boxes (standing and crouching) that a player
// controller of the physics library drives toward wherever the player's own
// movement took it, so that the player pushes and rides physics objects. After
// each physics step the two are compared and, when they disagree by too much,
// one of them is corrected.
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physmodelcreate.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/movement/gamemovement.h"
#include "game_shared/movement/playermovedata.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicsplayercontroller.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <vector>

// Keeps a physics body beside the player and settles differences between the two in both
// directions. PostCommandPhysicsShadowUpdate picks the box for the stance and records a target
// position and velocity, UpdatePhysicsShadow hands a target to the controller, and
// PhysicsShadowUpdate compares the simulated result with the player. The two halves share
// m_bPhysContactThisCmd, which decides how the next target is built, and m_oldOrigin, which is
// both the start of the next move and a fallback when the hull is stuck. InitPhysicsShadow must
// have succeeded first; without a controller the update methods return at once.
ConVar physicsshadowupdate_render("physicsshadowupdate_render", "0", 0);

namespace
{
constexpr float PLAYER_SHADOW_MASS = 85.0f;
constexpr float PLAYER_PUSH_MASS_LIMIT = 350.0f;
constexpr float PLAYER_PUSH_SPEED_LIMIT = 50.0f;
// The share of the shadow's impact energy a player feels.
constexpr float PLAYER_IMPACT_ENERGY_SCALE = 0.125f;
// Frame times outside (0, this] count as this.
constexpr float MAX_SHADOW_FRAME_TIME = 0.1f;
// A step taller than this moves the shadow at once instead of stepping it.
constexpr float SHADOW_TELEPORT_STEP = 4.0f;
constexpr float SHADOW_MIN_STEP = 0.1f;
// A motion controller drives the player (m_afPhysicsFlags).
constexpr int PFLAG_QPHYSICS_MOTIONCONTROLLER = 0x10;
// Squared position and velocity errors the reconciliation lets pass.
constexpr float POSITION_ERROR_LIMIT = 4.0f;
// Squared like the limit above, so 100 allows a difference of 10 units per second and 4 allows 2
// units.
constexpr float VELOCITY_ERROR_LIMIT = 100.0f;
// Heavy moving ground carries the player, so the tolerances are tighter: 1 unit and, from the 25
// below, 5 units per second.
constexpr float HEAVY_GROUND_POSITION_ERROR_LIMIT = 1.0f;
constexpr float HEAVY_GROUND_VELOCITY_ERROR_LIMIT = 25.0f;
constexpr float MOTION_CONTROLLER_GIVE_BACK = 0.1f;
constexpr float RENDER_SECONDS = 15.0f;

// "phys_timescale", 1 while the physics system has not defined it.
float PhysicsTimeScale()
{
	const ConVar *pVar = FindConsoleVariable("phys_timescale");
	return pVar ? pVar->GetFloat() : 1.0f;
}

// The trace starts and ends at the same point, so it tests overlap at that position and not
// movement.
bool IsHullStuckAt(CBasePlayer *pPlayer, const Vector &position)
{
	traceresult_t trace;
	UTIL_TraceHull(position, position, pPlayer->GetPlayerMins(), pPlayer->GetPlayerMaxs(), MASK_PLAYER_MOVE, pPlayer,
				   COLGROUP_PLAYER_MOVE, &trace);
	return trace.m_bStartSolid || trace.m_bAllSolid;
}

// The physics object of the ground when it moves by physics and may move.
IPhysicsObject *MovableGroundPhysics(const CBaseEntity *pGround)
{
	if (!pGround || pGround->GetMoveType() != MOVETYPE_QPHYSICS)
		return nullptr;
	IPhysicsObject *pObject = pGround->GetPhysicsObject();
	return pObject && pObject->IsMoveable() ? pObject : nullptr;
}

// A box of the player's "player" material, named for its stance, that reports shadow collisions.
IPhysicsObject *CreateShadowBox(CBasePlayer *pPlayer, const Vector &mins, const Vector &maxs, const char *pszName)
{
	IPhysicsObject *pObject = PhysModelCreateBoxOfSurface(pPlayer, mins, maxs, pPlayer->GetLocalOrigin(),
														  pPlayer->GetLocalAngles(), "player", pszName, false);
	if (!pObject)
		return nullptr;
	pObject->SetMass(PLAYER_SHADOW_MASS);
	// OR-ed into the existing flags so that the callbacks the box was created with stay on.
	pObject->SetCallbackFlags(pObject->GetCallbackFlags() | PHYSCALLBACKFLAG_SHADOW_COLLISIONS);
	// Moved by the player's controller, never by gravity, whichever hull is in use.
	pObject->SetShadow(0.0f, 0.0f, true, false);
	return pObject;
}
} // namespace

// Builds both boxes or neither. The controller is created on the standing box, and the last call
// then moves it to the box that matches the ducking flag.
void CBasePlayer::InitPhysicsShadow()
{
	// Runs before the check for a physics environment, so a repeated call cannot leave old boxes
	// or an old controller behind.
	DestroyPhysicsObject();
	if (!physenv)
		return;
	const ViewVectors &view = GameViewVectors();
	m_pShadowStand = CreateShadowBox(this, GetPlayerMins(), GetPlayerMaxs(), "player_stand");
	m_pShadowCrouch = CreateShadowBox(this, view.m_vDuckHullMin, view.m_vDuckHullMax, "player_crouch");
	if (!m_pShadowStand || !m_pShadowCrouch)
	{
		// One box may have been created before the other failed; this releases it and clears both
		// pointers.
		DestroyPhysicsObject();
		return;
	}
	// Must come before the refresh below, because UpdatePhysicsShadow weighs the ground against
	// GetPhysicsObject().
	SetPhysicsObject(m_pShadowStand);
	PhysAddShadowEntity(this);
	m_pPhysicsController = physenv->CreatePlayerController(m_pShadowStand);
	m_pPhysicsController->SetPushMassLimit(PLAYER_PUSH_MASS_LIMIT);
	m_pPhysicsController->SetPushSpeedLimit(PLAYER_PUSH_SPEED_LIMIT);
	RefreshPhysicsShadow();
	SetPhysicsShadowState((GetFlags() & PLAYER_FL_DUCKING) ? PHYSICS_SHADOW_CROUCHING : PHYSICS_SHADOW_STANDING);
}

void CBasePlayer::RefreshPhysicsShadow()
{
	UpdatePhysicsShadow(GetAbsOrigin(), Vector(0.0f, 0.0f, 0.0f), g_pFrameState->m_flFrameTime);
}

// Makes one box the solid, driven one and switches off the other. Any state other than crouching
// or no collisions selects the standing box.
void CBasePlayer::SetPhysicsShadowState(int state)
{
	// Stored even when the boxes are missing, since PostCommandPhysicsShadowUpdate compares
	// against it to detect a change.
	m_vphysicsCollisionState = state;
	if (!m_pShadowStand || !m_pShadowCrouch)
		return;
	if (state == PHYSICS_SHADOW_NO_COLLISIONS)
	{
		m_pShadowStand->EnableCollisions(false);
		m_pShadowCrouch->EnableCollisions(false);
		return;
	}
	IPhysicsObject *pActive = state == PHYSICS_SHADOW_CROUCHING ? m_pShadowCrouch : m_pShadowStand;
	IPhysicsObject *pInactive = pActive == m_pShadowStand ? m_pShadowCrouch : m_pShadowStand;
	const Vector velocity = GetAbsVelocity();
	// The idle box stayed where it was last used, so it takes the player's place and velocity
	// before its collisions come on.
	pActive->SetPosition(GetAbsOrigin(), QAngle(0.0f, 0.0f, 0.0f), true);
	pActive->SetVelocity(&velocity, nullptr);
	// Switched off before the other is switched on, so that the two overlapping boxes are not
	// solid together.
	pInactive->EnableCollisions(false);
	pActive->EnableCollisions(true);
	if (m_pPhysicsController)
		m_pPhysicsController->SetObject(pActive);
	SwapPhysicsObject(pActive);
}

void CBasePlayer::UpdatePhysicsShadow(const Vector &position, const Vector &velocity, float seconds)
{
	if (!m_pPhysicsController)
		return;
	IPhysicsObject *pGround = MovableGroundPhysics(GetGroundEntity());
	IPhysicsObject *pOwn = GetPhysicsObject();
	// Ground counts only when it is more than twice the player's mass; with the 85 of
	// CreateShadowBox that means above 170. Lighter objects are passed to the controller as no
	// ground.
	if (pGround && (!pOwn || pGround->GetMass() <= 2.0f * pOwn->GetMass()))
		pGround = nullptr;
	m_pPhysicsController->Update(position, velocity, seconds, (GetFlags() & FL_GROUNDED) != 0, pGround);
}

// Turns the result of a movement command into the target for the shadow. It reads the wish
// velocity and step height that the movement code left in g_pMoveData.
void CBasePlayer::PostCommandPhysicsShadowUpdate()
{
	if (!m_pPhysicsController)
		return;
	PlayerMoveData &move = *g_pMoveData;
	Vector newPosition = GetAbsOrigin();
	float frameTime = g_pFrameState->m_flFrameTime;
	if (frameTime <= 0.0f || frameTime > MAX_SHADOW_FRAME_TIME)
		frameTime = MAX_SHADOW_FRAME_TIME;

	IPhysicsObject *pGroundPhysics = MovableGroundPhysics(GetGroundEntity());
	// In contact, the target lies halfway between where the player wanted to go and where it got.
	// From 0 with a wish of 200 over 0.1 seconds it wanted 20; if it was stopped at 10, the target
	// is 15, so the shadow keeps pressing on the obstacle.
	if (!pGroundPhysics && m_bPhysContactThisCmd && move.m_flStepHeightOut <= 0.0f && (GetFlags() & FL_GROUNDED))
		newPosition = (m_oldOrigin + move.m_vecWishVelocityOut * frameTime + GetAbsOrigin()) * 0.5f;

	int wantedState = PHYSICS_SHADOW_STANDING;
	if (GetMoveType() == MOVETYPE_NOCLIP || GetMoveType() == MOVETYPE_SPECTATE)
		wantedState = PHYSICS_SHADOW_NO_COLLISIONS;
	else if (GetFlags() & PLAYER_FL_DUCKING)
		wantedState = PHYSICS_SHADOW_CROUCHING;
	// Done on a change alone, because the switch repositions the box and overwrites its velocity.
	if (wantedState != m_vphysicsCollisionState)
		SetPhysicsShadowState(wantedState);

	// With no contact and no moving ground, the recorded velocity is the top speed on each axis
	// instead of the wish.
	if (!m_bPhysContactThisCmd && !pGroundPhysics)
		move.m_vecWishVelocityOut = Vector(MaxSpeed(), MaxSpeed(), MaxSpeed());

	if (move.m_flStepHeightOut > SHADOW_MIN_STEP)
	{
		IPhysicsObject *pActive = GetPhysicsObject();
		if (move.m_flStepHeightOut > SHADOW_TELEPORT_STEP)
			pActive->SetPosition(GetAbsOrigin(), QAngle(0.0f, 0.0f, 0.0f), true);
		else
		{
			Vector position;
			QAngle angles;
			pActive->GetPosition(&position, &angles);
			const Vector end = position + Vector(0.0f, 0.0f, move.m_flStepHeightOut);
			traceresult_t trace;
			// Sweeps the hull up from the box's own position, so a low ceiling shortens the step:
			// a step of 3 with 2 units free raises the shadow by 2.
			UTIL_TraceHull(position, end, GetPlayerMins(), GetPlayerMaxs(), MASK_PLAYER_MOVE, this,
						   COLGROUP_PLAYER_MOVE, &trace);
			m_pPhysicsController->StepUp(trace.m_vecEndPos.z - position.z);
		}
		m_pPhysicsController->Jump();
	}
	// Cleared once consumed, so that the same step is not applied again after the next command.
	move.m_flStepHeightOut = 0.0f;

	m_vNewQPhysicsPosition = newPosition;
	m_vNewQPhysicsVelocity = move.m_vecWishVelocityOut;
	m_oldOrigin = GetAbsOrigin();
}

// Reconciles the player with the simulated shadow. Within the limits the player keeps its place;
// beyond them its own movement still wins if nothing touches it, and otherwise the shadow's
// position and push are taken over.
void CBasePlayer::PhysicsShadowUpdate(IPhysicsObject *pPhysics)
{
	if (!m_pPhysicsController || !pPhysics)
		return;
	Vector newPosition;
	const bool bUpdated = m_pPhysicsController->GetShadowPosition(&newPosition, nullptr) != 0;

	bool bContact = m_pPhysicsController->IsInContact() || (m_afPhysicsFlags & PFLAG_QPHYSICS_MOTIONCONTROLLER) ||
					FollowsPhysics();
	// The penetration list is gathered only if nothing else has reported contact, and it counts
	// only when it holds an entity that moves by physics.
	if (!bContact && (pPhysics->GetGameFlags() & PHYSGAME_PENETRATING))
	{
		std::vector<CBaseEntity *> penetrating;
		PhysGetPenetratingEntities(this, penetrating);
		bContact = std::any_of(penetrating.begin(), penetrating.end(),
							   [](const CBaseEntity *pOther) { return pOther->GetMoveType() == MOVETYPE_QPHYSICS; });
	}
	// This method sets the flag but does not clear it; PostCommandPhysicsShadowUpdate reads it
	// when choosing its target.
	if (bContact)
		m_bPhysContactThisCmd = true;

	if (GetMoveType() == MOVETYPE_NOCLIP)
	{
		// A noclipping player is not corrected, but the old origin must follow it or the next
		// comparison would start from a stale place.
		m_oldOrigin = GetAbsOrigin();
		return;
	}
	// With physics time stopped, or no new shadow position, there is no simulated result to
	// compare with.
	if (PhysicsTimeScale() == 0.0f || !bUpdated)
		return;

	if (physicsshadowupdate_render.GetBool())
	{
		DebugDrawBox(GetAbsOrigin(), GetPlayerMins(), GetPlayerMaxs(), 255, 0, 0, 24, RENDER_SECONDS);
		DebugDrawBox(newPosition, GetPlayerMins(), GetPlayerMaxs(), 0, 0, 255, 24, RENDER_SECONDS);
	}

	Vector newVelocity;
	m_pPhysicsController->GetShadowVelocity(&newVelocity);
	Vector positionError = GetAbsOrigin() - newPosition;
	// In free flight height differences count half: 3 units become 1.5, whose square of 2.25
	// passes the limit of 4.
	if (!bContact && !(GetFlags() & FL_GROUNDED))
		positionError.z *= 0.5f;
	const Vector velocityError = newVelocity - GetAbsVelocity();

	IPhysicsObject *pGroundPhysics = MovableGroundPhysics(GetGroundEntity());
	const bool bHeavyGround = pGroundPhysics && pGroundPhysics->GetMass() > 2.0f * pPhysics->GetMass();
	const float positionLimit = bHeavyGround ? HEAVY_GROUND_POSITION_ERROR_LIMIT : POSITION_ERROR_LIMIT;
	const float velocityLimit = bHeavyGround ? HEAVY_GROUND_VELOCITY_ERROR_LIMIT : VELOCITY_ERROR_LIMIT;

	if (positionError.LengthSqr() <= positionLimit && velocityError.LengthSqr() <= velocityLimit)
	{
		// Even when the two agree, contact can leave the hull embedded. The shadow's place is
		// tried first, then the last recorded origin.
		if (bContact && IsHullStuckAt(this, GetAbsOrigin()))
		{
			SetAbsOrigin(newPosition);
			if (IsHullStuckAt(this, newPosition))
				SetAbsOrigin(m_oldOrigin);
		}
	}
	else if (!bContact && !pGroundPhysics)
	{
		// Without contact or moving ground the shadow's error is ignored unless the player's own
		// position is blocked.
		if (IsHullStuckAt(this, GetAbsOrigin()))
			SetAbsOrigin(newPosition);
	}
	else
	{
		if (velocityError.LengthSqr() > velocityLimit)
		{
			// Splits the shadow's velocity into the part along the player's motion and the rest,
			// so that the player is not credited twice for speed it already has. Moving at 200
			// along x with a shadow at 250 along x and 30 along y, along is 200 and push is 50 and
			// 30.
			Vector direction = GetAbsVelocity();
			const float speed = direction.Length();
			float along = 0.0f;
			// A standing player has no direction to divide by; along stays 0 and push is the
			// shadow's whole velocity.
			if (speed > 0.0f)
			{
				direction = direction / speed;
				along = std::min(newVelocity.Dot(direction), speed);
			}
			Vector push = newVelocity - direction * along;
			const bool bMotionController = (m_afPhysicsFlags & PFLAG_QPHYSICS_MOTIONCONTROLLER) != 0;
			// A motion controller also gives back a tenth of the shared part, so 150 along the
			// motion adds 15.
			if (bMotionController)
				push += direction * (along * MOTION_CONTROLLER_GIVE_BACK);
			// On heavy ground the velocity is left alone; the position below is still corrected.
			if (!bHeavyGround)
			{
				if (!bMotionController && IsSimulatingOnAlternateTicks())
					push = push * 0.5f;
				SetAbsVelocity(GetAbsVelocity() + push);
			}
		}
		// Tested apart from the velocity, so a blocked shadow position does not cancel the push
		// already applied.
		if (!IsHullStuckAt(this, newPosition))
			SetAbsOrigin(newPosition);
	}
	m_oldOrigin = GetAbsOrigin();
}

void CBasePlayer::DestroyPhysicsObject()
{
	// The entity lets go of the active box first, so that the base class call at the end does not
	// meet a box already destroyed here.
	if (GetPhysicsObject())
		SwapPhysicsObject(nullptr);
	// The controller goes before the boxes, since it still refers to one of them.
	if (m_pPhysicsController && physenv)
		physenv->DestroyPlayerController(m_pPhysicsController);
	m_pPhysicsController = nullptr;
	PhysDestroyObject(m_pShadowStand, this);
	PhysDestroyObject(m_pShadowCrouch, this);
	m_pShadowStand = nullptr;
	m_pShadowCrouch = nullptr;
	BaseClass::DestroyPhysicsObject();
}

// Lowers the impact scale just for the base class call: a scale of 1 acts as 0.125 there. The
// saved copy is put back rather than dividing, so no rounding error builds up.
void CBasePlayer::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	const float savedScale = m_impactEnergyScale;
	m_impactEnergyScale *= PLAYER_IMPACT_ENERGY_SCALE;
	BaseClass::PhysicsObjectUpdate(pPhysics);
	m_impactEnergyScale = savedScale;
}
