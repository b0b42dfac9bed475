/*
 * Stands between the player or NPC code and a drivable entity. SetVehicle must come first: it
 * stores the entity and its drivable interface, to which the move calls are forwarded and which is
 * asked for the driver. Around that forwarding the class hides and restores the driver's HUD and
 * view offset, tracks the ground material under the vehicle and handles the use key. NPC drivers
 * steer by setting button bits, with the turn angle kept beside them.
 */
#include "dlls/physics/vehicles/baseservervehicle.h"

#include "dlls/effects/playersurfacetrigger.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstdio>

ConVar g_debug_vehiclebase("g_debug_vehiclebase", "0", FCVAR_CHEAT);

namespace
{
// How far below the seated player the ground material is looked for.
constexpr float VEHICLE_GROUND_MATERIAL_DEPTH = 256.0f;
constexpr float NPC_WEAPON_RANGE_MIN = 64.0f;
constexpr float NPC_WEAPON_RANGE_MAX = 1024.0f;
} // namespace

CBaseServerVehicle::CBaseServerVehicle() = default;

CBaseServerVehicle::~CBaseServerVehicle()
{
	SoundShutdown(0.0f);
}

void CBaseServerVehicle::SetVehicle(CBaseEntity *pVehicle)
{
	m_pVehicleEntity = pVehicle;
	// Null when the entity is null or does not implement the interface; the calls that depend on
	// it then do nothing or report no driver.
	m_pDrivable = dynamic_cast<IDrivableVehicle *>(pVehicle);
}

CBaseAnimating *CBaseServerVehicle::GetAnimatedVehicle() const
{
	return m_pVehicleEntity ? m_pVehicleEntity->GetBaseAnimating() : nullptr;
}

void CBaseServerVehicle::SetVehicleVolume(float flVolume)
{
	m_flVehicleVolume = std::clamp(flVolume, 0.0f, 1.0f);
}

CBasePlayer *CBaseServerVehicle::GetPassenger(int)
{
	// The role is ignored: whichever is asked for, the answer is the driver.
	return m_pDrivable ? ToBasePlayer(m_pDrivable->GetDriver()) : nullptr;
}

int CBaseServerVehicle::GetPassengerRole(CBasePlayer *pPassenger)
{
	// Anyone but the current driver gets -1.
	return m_pDrivable && pPassenger && m_pDrivable->GetDriver() == pPassenger ? VEHICLE_ROLE_DRIVER : -1;
}

void CBaseServerVehicle::GetViewForRole(int, Vector *pOrigin, QAngle *pAngles)
{
	// Either output may be null. Angles are left untouched when there is no driver, and the origin
	// when there is no vehicle entity.
	if (CBasePlayer *pDriver = GetPassenger(VEHICLE_ROLE_DRIVER); pDriver && pAngles)
		*pAngles = pDriver->EyeAngles();
	if (pOrigin && m_pVehicleEntity)
		*pOrigin = m_pVehicleEntity->GetAbsOrigin();
}

void CBaseServerVehicle::SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *pHelper, PlayerMoveData *pMove)
{
	if (m_pDrivable)
		m_pDrivable->SetupMove(pPlayer, pCmd, pHelper, pMove);
}

void CBaseServerVehicle::ProcessMove(CBasePlayer *pPlayer, PlayerMoveData *pMove)
{
	if (m_pDrivable)
		m_pDrivable->ProcessMove(pPlayer, pMove);
	if (!pPlayer)
		return;
	const Vector start = pPlayer->GetAbsOrigin();
	traceresult_t trace;
	// The trace ignores the vehicle itself, which would otherwise be hit before the ground beneath
	// it.
	UTIL_TraceLine(start, start - Vector(0.0f, 0.0f, VEHICLE_GROUND_MATERIAL_DEPTH), MASK_PLAYER_MOVE,
				   m_pVehicleEntity, COLGROUP_ANY, &trace);
	const surfaceprops_t *pSurface =
		g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(trace.m_nSurfaceProps) : nullptr;
	// The material is the low byte of the surface's game material, or 0 when no surface data is
	// found.
	const char material = pSurface ? static_cast<char>(pSurface->m_nGameMaterial & 0xFF) : 0;
	// Triggers are told only of changes: driving from 'C' onto 'D' notifies once, and staying on
	// 'D' does not notify again.
	if (material != m_chPreviousTextureType)
		CEnvPlayerSurfaceTrigger::SetPlayerSurface(pPlayer, material);
	m_chPreviousTextureType = material;
}

void CBaseServerVehicle::FinishMove(CBasePlayer *pPlayer, CUserCmd *pCmd, PlayerMoveData *pMove)
{
	if (m_pDrivable)
		m_pDrivable->FinishMove(pPlayer, pCmd, pMove);
}

void CBaseServerVehicle::PostCommandFrame(CBasePlayer *pPlayer)
{
	if (!m_pDrivable || !pPlayer)
		return;
	m_pDrivable->PostCommandFrame(pPlayer);
	// The order matters: an exit is attempted only if the drivable allows one, and the player
	// hears a denial only if that attempt fails. A refusal by CanExitVehicle passes without
	// notice.
	if ((pPlayer->m_afButtonPressed & BUTTON_USE) && m_pDrivable->CanExitVehicle(pPlayer) && !HandlePassengerExit(pPlayer))
		pPlayer->NotifyUseDenied();
}

void CBaseServerVehicle::SetPassenger(int role, CBasePlayer *pPassenger)
{
	// A passenger means entering and null means leaving. The view offset is saved before it is
	// zeroed, and there is room for one only, so a second entry before an exit would overwrite the
	// first player's.
	if (pPassenger)
	{
		m_savedViewOffset = pPassenger->m_vecViewOffset;
		pPassenger->SetViewOffset(Vector(0.0f, 0.0f, 0.0f));
		pPassenger->ShowHudElement(false);
		if (m_pDrivable)
			m_pDrivable->EnterVehicle(pPassenger);
		return;
	}
	// The driver has to be looked up before ExitVehicle, because GetPassenger asks the drivable,
	// which may no longer know the driver afterwards.
	if (CBasePlayer *pDriver = GetPassenger(VEHICLE_ROLE_DRIVER))
	{
		pDriver->SetViewOffset(m_savedViewOffset);
		pDriver->ShowHudElement(true);
	}
	if (m_pDrivable)
	{
		m_pDrivable->ExitVehicle(role);
		m_pDrivable->SetVehicleEntryAnim(false);
	}
	// The exit blocker lasts only until the vehicle is left; clearing the handle drops the
	// reference to the removed entity.
	if (CBaseEntity *pBlocker = m_hExitBlocker.Get())
		UTIL_Remove(pBlocker);
	m_hExitBlocker = nullptr;
}

void CBaseServerVehicle::GetSeatPosition(int role, Vector *pOrigin, QAngle *pAngles)
{
	CBaseAnimating *pAnimating = GetAnimatedVehicle();
	if (pAnimating)
	{
		char szAttachment[64];
		// The role number completes the attachment name, so role 1 looks for
		// "vehicle_feet_passenger1".
		std::snprintf(szAttachment, sizeof(szAttachment), "vehicle_feet_passenger%d", role);
		const int attachment = pAnimating->FindAttachment(szAttachment);
		Vector origin;
		QAngle angles;
		// An index of 0 or less means that the model lacks the attachment. Both outputs are
		// written here, so neither pointer may be null.
		if (attachment > 0 && pAnimating->GetAttachment(attachment, origin, angles))
		{
			*pOrigin = origin;
			*pAngles = angles;
			return;
		}
	}
	// The fallback sets only the origin; the caller's angles stay as they were, so they should be
	// initialised beforehand.
	if (m_pVehicleEntity)
		*pOrigin = m_pVehicleEntity->GetAbsOrigin();
}

void CBaseServerVehicle::NPC_ThrottleCenter()
{
	// Brake, forward and reverse exclude one another: each throttle method clears the other bits
	// before setting its own, and this one clears all three. Turn and fire bits are not touched.
	m_nNPCButtons &= ~(VEHICLE_BUTTON_BRAKE | VEHICLE_BUTTON_FORWARD | VEHICLE_BUTTON_REVERSE);
}

void CBaseServerVehicle::NPC_ThrottleReverse()
{
	m_nNPCButtons = (m_nNPCButtons & ~(VEHICLE_BUTTON_BRAKE | VEHICLE_BUTTON_FORWARD)) | VEHICLE_BUTTON_REVERSE;
}

void CBaseServerVehicle::NPC_ThrottleForward()
{
	m_nNPCButtons = (m_nNPCButtons & ~(VEHICLE_BUTTON_BRAKE | VEHICLE_BUTTON_REVERSE)) | VEHICLE_BUTTON_FORWARD;
}

void CBaseServerVehicle::NPC_Brake()
{
	m_nNPCButtons = (m_nNPCButtons & ~(VEHICLE_BUTTON_FORWARD | VEHICLE_BUTTON_REVERSE)) | VEHICLE_BUTTON_BRAKE;
}

void CBaseServerVehicle::NPC_TurnLeft(float flDegrees)
{
	// Left is stored as negative and right as positive, so NPC_TurnLeft(15) stores -15. The
	// opposite turn bit is cleared so that both are never set together.
	m_flTurnDegrees = -flDegrees;
	m_nNPCButtons = (m_nNPCButtons & ~(VEHICLE_BUTTON_TURN_LEFT | VEHICLE_BUTTON_TURN_RIGHT)) | VEHICLE_BUTTON_TURN_LEFT;
}

void CBaseServerVehicle::NPC_TurnRight(float flDegrees)
{
	m_flTurnDegrees = flDegrees;
	m_nNPCButtons =
		(m_nNPCButtons & ~(VEHICLE_BUTTON_TURN_LEFT | VEHICLE_BUTTON_TURN_RIGHT)) | VEHICLE_BUTTON_TURN_RIGHT;
}

void CBaseServerVehicle::NPC_TurnCenter()
{
	// Only the buttons are cleared; m_flTurnDegrees keeps its last value.
	m_nNPCButtons &= ~(VEHICLE_BUTTON_TURN_LEFT | VEHICLE_BUTTON_TURN_RIGHT);
}

void CBaseServerVehicle::NPC_PrimaryFire()
{
	// The fire bits are added to the others, so an NPC can fire while driving and turning.
	m_nNPCButtons |= VEHICLE_BUTTON_PRIMARY_FIRE;
}

void CBaseServerVehicle::NPC_SecondaryFire()
{
	m_nNPCButtons |= VEHICLE_BUTTON_SECONDARY_FIRE;
}

void CBaseServerVehicle::NPC_GetPrimaryWeaponRange(float *pMin, float *pMax)
{
	*pMin = NPC_WEAPON_RANGE_MIN;
	*pMax = NPC_WEAPON_RANGE_MAX;
}

void CBaseServerVehicle::NPC_GetSecondaryWeaponRange(float *pMin, float *pMax)
{
	*pMin = NPC_WEAPON_RANGE_MIN;
	*pMax = NPC_WEAPON_RANGE_MAX;
}

float CBaseServerVehicle::NPC_GetPrimaryNextFireTime()
{
	// Returning the current time means that the weapon is ready now, with no delay between shots
	// at this level.
	return CurrentTime();
}

float CBaseServerVehicle::NPC_GetSecondaryNextFireTime()
{
	return CurrentTime();
}

CBasePlayer *VehicleDriver(CBaseEntity *pEntity)
{
	// Gives null for a null entity, for one that is no vehicle and for a vehicle without a driver.
	IServerVehicle *pVehicle = pEntity ? pEntity->GetServerVehicle() : nullptr;
	return pVehicle ? pVehicle->GetPassenger(VEHICLE_ROLE_DRIVER) : nullptr;
}
