// Observer modes: a spectating player is a dead, non-solid, invulnerable camera
// that roams freely or follows another player.
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/movement/gamemovement.h"
#include "interfaces/globalvars.h"
#include "interfaces/icollideable.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

ConVar mp_forcecamera("mp_forcecamera", "0", FCVAR_SHARED_VALUE, "Restricts spectator modes for dead players");

namespace
{
// mp_forcecamera values.
constexpr int FORCECAMERA_TEAM_ONLY = 1;
constexpr int FORCECAMERA_NO_FREE_MODES = 2;
// What a spectator's HUD hides: everything but the spectator's own panels.
constexpr int HIDEHUD_SPECTATING = 0x8;
// A dead player stays watchable this long after its death.
constexpr float DEAD_TARGET_SECONDS = 3.0f;
// How far behind a roaming observer is placed from its new target's eyes.
constexpr float ROAMING_DISTANCE_BEHIND = 64.0f;
// The flags a first-person observer copies from its target.
constexpr int PLAYER_FL_GROUND_AND_DUCKING = FL_GROUNDED | PLAYER_FL_DUCKING;
} // namespace

bool CBasePlayer::StartObserverMode(int mode)
{
	// On first entry the origin rises to eye height and the offset drops to zero, so the camera
	// stays where the eyes were: origin height 0 with offset 64 becomes height 64 with offset 0.
	// The test matters because first-person mode copies the target's offset into this player, and
	// a repeated call would otherwise lift the origin again.
	if (!(m_afPhysicsFlags & PFLAG_SPECTATING))
	{
		SetAbsOrigin(GetAbsOrigin() + m_vecViewOffset);
		SetViewOffset(Vector(0.0f, 0.0f, 0.0f));
	}
	m_afPhysicsFlags |= PFLAG_SPECTATING;
	if (CBaseCombatWeapon *pWeapon = GetActiveWeapon())
		pWeapon->Holster();
	SetGroundEntity(nullptr);
	RemoveFlag(PLAYER_FL_DUCKING);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetObserverMode(mode, false);
	ShowViewPortPanel("specgui", true);
	m_Local.SetNetworked(m_Local.m_iHideHUD, HIDEHUD_SPECTATING);
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	m_iHealth = 1;
	m_lifeState = LIFESTATE_DEAD;
	pl.deadflag = true;
	return true;
}

void CBasePlayer::StopObserverMode()
{
	// These are cleared even when no observer mode is active, hence before the early return. The
	// function ends the mode and closes the panels; it leaves the solidity, health, life state and
	// move type set for observing as they are.
	m_afPhysicsFlags &= ~PFLAG_SPECTATING;
	m_bForcedObserverMode = false;
	m_bIsCameraMan = false;
	if (m_iObserverMode == SPECTATE_OFF)
		return;
	if (m_iObserverMode > SPECTATE_DEATH_VIEW)
		m_iObserverLastMode = m_iObserverMode;
	SetNetworked(m_iObserverMode, SPECTATE_OFF);
	ShowViewPortPanel("specmenu", false);
	ShowViewPortPanel("specgui", false);
	ShowViewPortPanel("overview", false);
}

bool CBasePlayer::SetObserverMode(int mode, bool bAllowAll)
{
	if (mode < SPECTATE_OFF || mode > SPECTATE_FREE)
		return false;
	// Players outside the spectator team have their choice overridden: 1 turns the request into
	// first person unless bAllowAll is set, and 2 turns it into the fixed spot even then.
	if (GetTeamNumber() != TEAM_SPECTATOR)
	{
		const int forceCamera = mp_forcecamera.GetInt();
		if (forceCamera == FORCECAMERA_TEAM_ONLY && !bAllowAll)
			mode = SPECTATE_FIRST_PERSON;
		else if (forceCamera == FORCECAMERA_NO_FREE_MODES)
			mode = SPECTATE_FIXED_SPOT;
	}
	// Remembered so that CheckObserverSettings can return to it; off and the death view are not
	// worth returning to.
	if (m_iObserverMode > SPECTATE_DEATH_VIEW)
		m_iObserverLastMode = m_iObserverMode;
	SetNetworked(m_iObserverMode, mode);

	switch (mode)
	{
	case SPECTATE_FIRST_PERSON:
	case SPECTATE_FOLLOW:
		// Setting the current target again refreshes what depends on the mode, such as the field
		// of view. An invalid target is refused here and dealt with by CheckObserverSettings
		// below.
		SetObserverTarget(m_hObserverTarget.Get());
		SetMoveType(MOVETYPE_SPECTATE);
		break;
	case SPECTATE_FREE:
		SetFieldOfView(this, 0);
		SetObserverTarget(m_hObserverTarget.Get());
		SetViewOffset(Vector(0.0f, 0.0f, 0.0f));
		SetMoveType(MOVETYPE_SPECTATE);
		break;
	default:
		SetFieldOfView(this, 0);
		SetViewOffset(Vector(0.0f, 0.0f, 0.0f));
		SetMoveType(MOVETYPE_NONE);
		break;
	}
	CheckObserverSettings();
	return true;
}

void CBasePlayer::ForceObserverMode(int mode)
{
	if (m_iObserverMode == mode)
		return;
	const bool bWasForced = m_bForcedObserverMode;
	const int restoreMode = bWasForced ? m_iObserverLastMode : SPECTATE_FREE;
	SetObserverMode(mode, false);
	// SetObserverMode records the mode being left, which here is itself a forced one; putting the
	// saved value back keeps the mode the player should return to.
	if (bWasForced)
		m_iObserverLastMode = restoreMode;
	m_bForcedObserverMode = true;
}

void CBasePlayer::CheckObserverSettings()
{
	if (m_bForcedObserverMode)
	{
		CBaseEntity *pTarget = m_hObserverTarget.Get();
		if (!IsValidObserverTarget(pTarget))
			pTarget = FindNextObserverTarget(false);
		if (pTarget)
		{
			// Must be cleared first: SetObserverMode calls this function again, and with the flag
			// still set it would enter this branch once more.
			m_bForcedObserverMode = false;
			SetObserverMode(m_iObserverLastMode, false);
			SetObserverTarget(pTarget);
		}
		return;
	}

	if (m_iObserverLastMode < SPECTATE_FIXED_SPOT)
		m_iObserverLastMode = SPECTATE_FREE;

	if (m_iObserverMode == SPECTATE_FIRST_PERSON || m_iObserverMode == SPECTATE_FOLLOW)
	{
		if (!IsValidObserverTarget(m_hObserverTarget.Get()))
		{
			if (CBaseEntity *pNext = FindNextObserverTarget(false))
				SetObserverTarget(pNext);
			else
				ForceObserverMode(mp_forcecamera.GetInt() == FORCECAMERA_TEAM_ONLY ? SPECTATE_FIXED_SPOT
																				 : SPECTATE_FREE);
		}
	}

	CBasePlayer *pTarget = ToBasePlayer(m_hObserverTarget.Get());
	if (m_iObserverMode != SPECTATE_FIRST_PERSON || !pTarget)
		return;
	// A stored field of view of 0 stands for the default, so it is resolved before being copied.
	const int targetFOV = pTarget->m_Local.m_iFOV ? pTarget->m_Local.m_iFOV : pTarget->GetDefaultFOV();
	m_Local.SetNetworked(m_Local.m_iFOV, targetFOV);
	// Own flags are kept except for the ground and ducking bits, which come from the target;
	// nothing is written when they already agree.
	const int flags = (GetFlags() & ~PLAYER_FL_GROUND_AND_DUCKING) | (pTarget->GetFlags() & PLAYER_FL_GROUND_AND_DUCKING);
	if (flags != GetFlags())
	{
		RemoveFlag(PLAYER_FL_GROUND_AND_DUCKING);
		AddFlag(flags & PLAYER_FL_GROUND_AND_DUCKING);
	}
	if (pTarget->m_vecViewOffset != m_vecViewOffset)
		SetViewOffset(pTarget->m_vecViewOffset);
}

bool CBasePlayer::IsValidObserverTarget(CBaseEntity *pTarget)
{
	CBasePlayer *pPlayer = ToBasePlayer(pTarget);
	if (!pPlayer || (pPlayer->GetEffects() & EF_HIDDEN))
		return false;
	if (pPlayer->m_lifeState == LIFESTATE_AWAITING_RESPAWN)
		return false;
	if (pPlayer->m_lifeState == LIFESTATE_DYING || pPlayer->m_lifeState == LIFESTATE_DEAD)
	{
		// With a death at time 100 the player can still be watched at 103 and is refused just
		// after.
		if (pPlayer->m_flDeathTime + DEAD_TARGET_SECONDS < g_pFrameState->m_flCurTime)
			return false;
	}
	switch (mp_forcecamera.GetInt())
	{
	case 0:
		return true;
	case FORCECAMERA_TEAM_ONLY:
		return GetTeamNumber() == TEAM_SPECTATOR || pPlayer->GetTeamNumber() == GetTeamNumber();
	// Every other value of the convar rules out all targets.
	default:
		return false;
	}
}

// Walks the player slots as a ring from the current target, or from this player's own slot without
// one. With four clients and a start at 3, the forward search tries 4, 1 and 2, then meets 3 and
// gives up with null.
CBaseEntity *CBasePlayer::FindNextObserverTarget(bool bReverse)
{
	const int maxClients = g_pFrameState->m_nMaxClients;
	if (maxClients < 1)
		return nullptr;
	CBaseEntity *pCurrent = m_hObserverTarget.Get();
	const int start = pCurrent ? pCurrent->entindex() : entindex();
	const int step = bReverse ? -1 : 1;
	int index = start;
	// Every other slot once; the one the search starts from is never taken.
	for (int visited = 0; visited < maxClients; ++visited)
	{
		index += step;
		if (index > maxClients)
			index = 1;
		else if (index < 1)
			index = maxClients;
		if (index == start)
			break;
		CBaseEntity *pCandidate = UTIL_PlayerByIndex(index);
		if (IsValidObserverTarget(pCandidate))
			return pCandidate;
	}
	return nullptr;
}

bool CBasePlayer::SetObserverTarget(CBaseEntity *pTarget)
{
	// A refused target leaves the previous one in place.
	if (!IsValidObserverTarget(pTarget))
		return false;
	SetNetworked(m_hObserverTarget, EHANDLE(pTarget));
	SetFieldOfView(this, 0);

	CBasePlayer *pPlayer = ToBasePlayer(pTarget);
	if (m_iObserverMode == SPECTATE_FREE)
	{
		const QAngle angles = pPlayer->EyeAngles();
		Vector forward;
		AnglesToVectors(angles, &forward, nullptr, nullptr);
		const Vector eyes = pPlayer->EyePosition();
		traceresult_t trace;
		// A player-sized hull is swept back from the target's eyes, ignoring the target, so the
		// camera stops short of a wall instead of landing inside it. With nothing in the way it
		// ends the full 64 units behind.
		UTIL_TraceHull(eyes, eyes - forward * ROAMING_DISTANCE_BEHIND, GameViewVectors().m_vHullMin,
					   GameViewVectors().m_vHullMax, MASK_PLAYER_MOVE, pTarget, COLGROUP_PLAYER_MOVE,
					   &trace);
		JumpToPosition(trace.m_vecEndPos, angles);
	}
	else if (m_iObserverMode == SPECTATE_FIRST_PERSON && pPlayer)
	{
		m_hObserverViewModel[0] = pPlayer->m_hViewModel[0];
		m_hObserverViewModel[1] = pPlayer->m_hViewModel[1];
		const int targetFOV = pPlayer->m_Local.m_iFOV ? pPlayer->m_Local.m_iFOV : pPlayer->GetDefaultFOV();
		m_Local.SetNetworked(m_Local.m_iFOV, targetFOV);
	}
	return true;
}

void CBasePlayer::JumpToPosition(const Vector &origin, const QAngle &angles)
{
	SetAbsOrigin(origin);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngles(angles);
	pl.v_angle = angles;
	// Makes RunCommand keep these angles instead of taking the next command's view.
	pl.fixmode = FIXANGLE_ABSOLUTE;
}

void CBasePlayer::SetPunchAngle(const Vector &angle)
{
	m_Local.SetNetworked(m_Local.m_vecPunchAngle, angle);
	// Only a living player's punch is passed on to watchers.
	if (m_lifeState != LIFESTATE_LIVING || !g_pFrameState)
		return;
	// Player slots start at 1, as index 0 is the world. First-person watchers of this player get
	// the same punch, so their view kicks along with it.
	for (int index = 1; index <= g_pFrameState->m_nMaxClients; ++index)
	{
		CBasePlayer *pWatcher = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (pWatcher && pWatcher != this && pWatcher->GetObserverMode() == SPECTATE_FIRST_PERSON &&
			pWatcher->GetObserverTarget() == this)
			pWatcher->m_Local.SetNetworked(pWatcher->m_Local.m_vecPunchAngle, angle);
	}
}
