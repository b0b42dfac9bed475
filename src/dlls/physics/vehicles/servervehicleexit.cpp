// CBaseServerVehicle's getting in and out: the entry sequence, the choice of an
// exit animation whose landing point is free and in sight, the fallback exit
// points around and on top of the vehicle, and the exit blocker.
#include "dlls/physics/vehicles/baseservervehicle.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/collision/collisionproperty.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/viewvectors.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

// Seats a passenger and finds a place to put one down. Entry asks for a sequence, then the
// drivable's consent, then the seat, and only then starts the animation. Exit tries ChooseExitAnim
// first and falls back on GetExitPoint, which goes from an attachment through fixed points around
// the vehicle to its roof. ChooseExitAnim keeps the chosen index and landing point in members,
// because an animated exit ends later, in HandleEntryExitFinish. The probes ignore the vehicle
// itself, so its own body does not block them.
ConVar g_debug_vehicleexit("g_debug_vehicleexit", "0", FCVAR_CHEAT);

namespace
{
// The player-solid mask with water and slime: an exit never lands in them.
constexpr unsigned int VEHICLE_EXIT_LANDING_MASK = MASK_PLAYER_MOVE | CONTENTS_WATER | CONTENTS_SLIME;
// Used both above and below the exit point, so a full probe sweeps 128 units.
constexpr float VEHICLE_EXIT_PROBE_HEIGHT = 64.0f;
// Lifts the start of a hull trace off the ground the vehicle stands on.
constexpr float VEHICLE_EXIT_ORIGIN_RAISE = 12.0f;
constexpr float VEHICLE_EXIT_ROOF_CLEARANCE = 50.0f;
constexpr float VEHICLE_EXIT_DEBUG_TIME = 10.0f;

// The fallback exits: yaw from the vehicle's forward and distance.
struct VehicleFallbackExit_t
{
	float yaw;
	float distance;
};
// The order is the preference: left, right, ahead, then behind, where the distance is longest.
constexpr VehicleFallbackExit_t s_VehicleFallbackExits[] = {{90.0f, 90.0f}, {-90.0f, 90.0f}, {0.0f, 100.0f},
															{180.0f, 170.0f}};

bool VehicleExitDebug()
{
	return g_debug_vehicleexit.GetInt() != 0;
}

// Sweeps the standing player's hull. With start equal to end it is a plain test of whether the
// hull fits there.
void VehicleHullTrace(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pIgnore,
					  traceresult_t &trace)
{
	const ViewVectors &view = GameViewVectors();
	UTIL_TraceHull(start, end, view.m_vHullMin, view.m_vHullMax, mask, pIgnore, COLGROUP_ANY, &trace);
}
} // namespace

void CBaseServerVehicle::HandlePassengerEntry(CBasePlayer *pPassenger, bool bAllowEntryOutsideZone)
{
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	if (!pAnimating || !pPassenger)
		return;
	int sequence = GetEntryAnimForPoint(pPassenger->EyePosition());
	if (sequence == -1)
	{
		// The passenger's eyes are outside the entry boxes, which is no obstacle when the caller
		// allows entry from outside the zone.
		if (!bAllowEntryOutsideZone)
			return;
		sequence = m_EntryAnims.empty() ? 0 : pAnimating->FindSequence(m_EntryAnims.front().animName);
	}
	if (m_pDrivable && !m_pDrivable->CanEnterVehicle(pPassenger))
		return;
	// The seat is taken before the animation is touched, so a refused passenger leaves the
	// vehicle's sequence as it was.
	if (!pPassenger->GetInVehicle(this, VEHICLE_ROLE_DRIVER))
		return;
	pAnimating->SetCycle(0.0f);
	pAnimating->SetAnimTime(CurrentTime());
	pAnimating->ResetSequence(sequence);
	pAnimating->ResetSequenceInfo();
	pAnimating->ToggleClientSideFrameReset();
	if (m_pDrivable)
		m_pDrivable->SetVehicleEntryAnim(true);
}

// Returns true once the passenger is out or the exit animation has begun, and false when the
// passenger stays seated.
bool CBaseServerVehicle::HandlePassengerExit(CBasePlayer *pPassenger)
{
	if (!pPassenger)
		return false;
	// The engine shuts down only once the passenger really gets out.
	VehicleSoundUpdate shutdown = FreshSoundUpdate();
	shutdown.engineOff = true;
	// With engineOff set, NextSoundState returns before its crash test, so asking early changes
	// nothing. A state that is already off comes back unchanged, and no second shutdown sound is
	// played.
	const int shutdownState = NextSoundState(shutdown);

	Vector eyeEndpoint(0.0f, 0.0f, 0.0f);
	bool bAllBlocked = false;
	const int sequence = ChooseExitAnim(&eyeEndpoint, &bAllBlocked);
	Vector exitPoint = pPassenger->GetAbsOrigin();
	QAngle exitAngles = pPassenger->GetAbsAngles();
	const int role = GetPassengerRole(pPassenger);
	// A sequence of -1 without the blocked flag means there was no exit animation to try; both
	// cases go on to the fallback points.
	if (bAllBlocked || sequence == -1)
	{
		// With the roof blocked too nobody is put inside solid, whatever the
		// vehicle allows: the passenger stays seated.
		if (!GetExitPoint(role, &exitPoint, &exitAngles))
			return false;
	}
	if (shutdownState != m_soundState)
		SwitchSoundState(shutdownState);
	// Reached only when there is a way out, so the drivable is not told of an exit that then
	// fails.
	if (m_pDrivable)
		m_pDrivable->PreExitVehicle(pPassenger, role);

	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	// In an animated exit the passenger stays in the seat for now; HandleEntryExitFinish calls
	// LeaveVehicle at the end.
	if (sequence >= 0 && pAnimating)
	{
		pAnimating->SetCycle(0.0f);
		pAnimating->SetAnimTime(CurrentTime());
		pAnimating->ResetSequence(sequence);
		pAnimating->ResetSequenceInfo();
		pAnimating->ToggleClientSideFrameReset();
		if (m_pDrivable)
			m_pDrivable->SetVehicleExitAnim(true, eyeEndpoint);
		CBaseCombatWeapon *pWeapon = pPassenger->GetActiveWeapon();
		if (pPassenger->m_lifeState == LIFESTATE_LIVING && pWeapon)
		{
			pWeapon->Deploy();
			pPassenger->ShowHudElement(true);
		}
		const ViewVectors &view = GameViewVectors();
		// Holds the landing spot while the animation plays. Taking the view offset off the eye
		// endpoint gives back the hull position that was traced as free.
		CEntityBlocker *pBlocker =
			CEntityBlocker::Create(eyeEndpoint - view.m_vView, view.m_vHullMin, view.m_vHullMax, nullptr, false);
		m_hExitBlocker = pBlocker;
		return true;
	}
	pPassenger->LeaveVehicle(exitPoint, exitAngles);
	return true;
}

// Among the exits that suit the vehicle's attitude and have a free, visible landing, picks the one
// nearest to the driver's line of sight. An ordinary exit beats any escape exit. Returns the
// sequence, or -1 with the blocked flag set if each candidate failed.
int CBaseServerVehicle::ChooseExitAnim(Vector *pEyeExitEndpoint, bool *pAllPointsBlocked)
{
	*pAllPointsBlocked = false;
	ParseEntryExitAnims();
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	CBasePlayer *pPlayer = GetPassenger(VEHICLE_ROLE_DRIVER);
	if (m_ExitAnims.empty() || !pAnimating || !pAnimating->GetStudioHeader() || !pPlayer)
		return -1;

	const bool upright = IsVehicleUpright();
	const int role = GetPassengerRole(pPlayer);
	const Vector eye = pPlayer->EyePosition();
	Vector look;
	pPlayer->EyeVectors(&look);
	// Height is dropped here and from the exit's direction, so that the dot product compares
	// headings alone.
	look.z = 0.0f;
	VectorNormalize(look);
	const ViewVectors &view = GameViewVectors();

	int best = -1;
	// Lower than any dot product of two unit vectors, so the first usable exit is accepted.
	float bestDot = -2.0f;
	bool escapesAllowed = true;
	Vector bestLanding(0.0f, 0.0f, 0.0f);
	for (size_t i = 0; i < m_ExitAnims.size(); ++i)
	{
		const VehicleExitAnim &anim = m_ExitAnims[i];
		if (anim.upright != upright || (anim.escapeExit && !escapesAllowed))
			continue;
		Vector point;
		QAngle angles;
		pAnimating->GetAttachment(anim.attachment, point, angles);
		Vector dir = point - eye;
		dir.z = 0.0f;
		VectorNormalize(dir);
		const float dot = look.Dot(dir);
		// The first ordinary exit skips this test. If it is taken at -0.2, a later one at 0.5
		// replaces it and one at 0.3 after that is skipped; on a tie the later exit wins.
		if (!(escapesAllowed && !anim.escapeExit) && dot < bestDot)
			continue;
		// The attachment marks the eyes, while the hull is placed by its origin, a view offset
		// lower.
		point -= view.m_vView;
		const Vector up = point + Vector(0.0f, 0.0f, VEHICLE_EXIT_PROBE_HEIGHT);
		const Vector down = point - Vector(0.0f, 0.0f, VEHICLE_EXIT_PROBE_HEIGHT);
		traceresult_t trace;
		Vector start = up;
		VehicleHullTrace(up, up, MASK_PLAYER_MOVE, m_pVehicleEntity, trace);
		if (!trace.m_bStartSolid)
			VehicleHullTrace(up, down, VEHICLE_EXIT_LANDING_MASK, m_pVehicleEntity, trace);
		// The high start was in solid, for example under a low ceiling, so the probe is tried
		// again from the exit point itself.
		if (trace.m_bStartSolid)
		{
			start = point;
			VehicleHullTrace(point, point, MASK_PLAYER_MOVE, m_pVehicleEntity, trace);
			if (!trace.m_bStartSolid)
				VehicleHullTrace(point, down, VEHICLE_EXIT_LANDING_MASK, m_pVehicleEntity, trace);
		}
		if (VehicleExitDebug())
			DebugDrawSweptBox(start, down, view.m_vHullMin, view.m_vHullMax, QAngle(0, 0, 0), 0, 255, 0, 64,
							  VEHICLE_EXIT_DEBUG_TIME);
		if (trace.m_bStartSolid)
		{
			if (VehicleExitDebug())
				DebugDrawBox(point, view.m_vHullMin, view.m_vHullMax, 255, 0, 0, 64, VEHICLE_EXIT_DEBUG_TIME);
			continue;
		}
		// A full fraction means no ground within reach, which counts only for vehicles that allow
		// leaving in midair.
		if (trace.m_flFraction == 1.0f && !(m_pDrivable && m_pDrivable->AllowMidairExit(pPlayer, role)))
			continue;
		// With the point at height 100 the probe runs from 164 to 36, and a fraction of 0.5 lands
		// the hull at 100.
		const Vector landing = start + (down - start) * trace.m_flFraction;
		traceresult_t sight;
		// Rejects a landing that is free but lies behind a wall.
		UTIL_TraceLine(eye, landing, MASK_PLAYER_MOVE, m_pVehicleEntity, COLGROUP_ANY, &sight);
		if (sight.m_flFraction != 1.0f)
		{
			if (VehicleExitDebug())
				DebugDrawLine(eye, landing, 255, 0, 0, true, VEHICLE_EXIT_DEBUG_TIME);
			continue;
		}
		best = static_cast<int>(i);
		bestDot = dot;
		// Once an ordinary exit is held, this turns false and escape exits are no longer
		// considered.
		escapesAllowed = anim.escapeExit;
		bestLanding = landing;
	}
	if (best < 0)
	{
		*pAllPointsBlocked = true;
		return -1;
	}
	if (VehicleExitDebug())
	{
		DebugDrawCross3D(bestLanding, 16.0f, 0, 255, 0, true, VEHICLE_EXIT_DEBUG_TIME);
		DebugDrawBox(bestLanding, view.m_vHullMin, view.m_vHullMax, 255, 255, 255, 64, VEHICLE_EXIT_DEBUG_TIME);
	}
	// HandleEntryExitFinish reads both members later. The caller gets the same point raised to eye
	// height.
	m_vecCurrentExitEndPoint = bestLanding;
	*pEyeExitEndpoint = bestLanding + view.m_vView;
	m_iCurrentExitAnim = best;
	return pAnimating->FindSequence(m_ExitAnims[static_cast<size_t>(best)].animName);
}

// Stops at the first place that passes. Angles are written only for the attachment; for the other
// places the caller's values stay, which in HandlePassengerExit are the passenger's own.
bool CBaseServerVehicle::GetExitPoint(int, Vector *pOrigin, QAngle *pAngles)
{
	if (!m_pVehicleEntity)
		return false;
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	const int attachment = pAnimating ? pAnimating->FindAttachment("vehicle_driver_exit") : 0;
	if (attachment > 0)
	{
		Vector point;
		QAngle angles;
		pAnimating->GetAttachment(attachment, point, angles);
		traceresult_t trace;
		// The short sweep downwards sets the hull on a floor that lies slightly above the
		// attachment; only a start in solid rejects the place.
		VehicleHullTrace(point + Vector(0.0f, 0.0f, VEHICLE_EXIT_ORIGIN_RAISE), point, MASK_PLAYER_MOVE,
						 m_pVehicleEntity, trace);
		if (!trace.m_bStartSolid)
		{
			*pOrigin = trace.m_vecEndPos;
			*pAngles = angles;
			return true;
		}
	}
	for (const VehicleFallbackExit_t &exit : s_VehicleFallbackExits)
	{
		// A failed check has still written the origin, and the next candidate overwrites it.
		if (CheckExitPoint(exit.yaw, exit.distance, pOrigin))
			return true;
	}
	Vector mins;
	Vector maxs;
	const CCollisionProperty *pCollision = m_pVehicleEntity->CollisionProp();
	// World bounds follow the vehicle's present tilt. If their top is at height 80, the roof exit
	// is at 130.
	pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &mins, &maxs);
	const Vector centre = (mins + maxs) * 0.5f;
	*pOrigin = Vector(centre.x, centre.y, maxs.z + VEHICLE_EXIT_ROOF_CLEARANCE);
	traceresult_t trace;
	VehicleHullTrace(centre, *pOrigin, MASK_PLAYER_MOVE, m_pVehicleEntity, trace);
	return !trace.m_bStartSolid;
}

// The whole way from the vehicle's origin to the point must be free, not just the end. The end
// point is written whether or not the check passes.
bool CBaseServerVehicle::CheckExitPoint(float yaw, float distance, Vector *pEndPoint)
{
	if (!m_pVehicleEntity)
		return false;
	const Vector start = m_pVehicleEntity->GetAbsOrigin() + Vector(0.0f, 0.0f, VEHICLE_EXIT_ORIGIN_RAISE);
	QAngle angles = m_pVehicleEntity->GetAbsAngles();
	angles.y += yaw;
	Vector right;
	// The model faces +Y, so the way out is minus the right vector: with the vehicle at yaw 0, an
	// exit yaw of 0 leads along +Y, straight ahead, and 90 leads along -X, to its left.
	AnglesToVectors(angles, nullptr, &right, nullptr);
	*pEndPoint = start - right * distance;
	traceresult_t trace;
	VehicleHullTrace(start, *pEndPoint, MASK_PLAYER_MOVE, m_pVehicleEntity, trace);
	return trace.m_flFraction == 1.0f;
}
