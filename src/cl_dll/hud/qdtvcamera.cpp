/*
 * Works out the view for a spectator of a relay broadcast. Init registers the camera for game
 * events; FireGameEvent resets the settings and fills in the new shot, and CalcView turns that
 * state into an origin, angles and, in some modes, a field of view. A cameraman takes precedence
 * over the mode. The view methods also store their results in members, so a fixed or chase shot
 * carries its angles, and a chase its distance, from one frame to the next. The Spec methods
 * change only the target.
 */
#include "cl_dll/hud/qdtvcamera.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/angleutil.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/viewvectors.h"
#include "interfaces/contents.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ConVar qdtv_cam_distance("qdtv_cam_distance", "96", FCVAR_NONE, "Default QDTV chase camera distance");
ConVar qdtv_cam_offset("qdtv_cam_offset", "64", FCVAR_NONE, "Default QDTV chase camera offset");
ConVar qdtv_cam_theta("qdtv_cam_theta", "0", FCVAR_NONE, "Default QDTV chase camera theta angle");
ConVar qdtv_cam_phi("qdtv_cam_phi", "0", FCVAR_NONE, "Default QDTV chase camera phi angle");
ConVar qdtv_cam_fov("qdtv_cam_fov", "90", FCVAR_NONE, "Default QDTV chase camera FOV");
ConVar qdtv_cam_inertia("qdtv_cam_inertia", "100", FCVAR_NONE, "Default QDTV chase camera inertia");

namespace qdtvcamera
{
// The chase camera moves back out by this many units a second.
constexpr float CHASE_REGROW_SPEED = 32.0f;
// The half size of the box the chase camera is traced with.
constexpr float CHASE_CAMERA_HALF_SIZE = 6.0f;
// Players on this team may always be watched.
constexpr int SPECTATOR_TEAM = 1;

bool IsPlayingRelayTV()
{
	return g_pEngineClient && g_pEngineClient->IsWatchingRelayTV();
}

float FrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// Player indices run from 1 to this value; 0 without a frame state makes the player searches end
// at once.
int HighestPlayerIndex()
{
	return g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
}

C_BaseEntity *EntityAt(int nIndex)
{
	// Index 0 means no target, so it never reaches the entity list.
	return nIndex > 0 ? ClientEntityList().GetBaseEntity(nIndex) : nullptr;
}

C_BasePlayer *PlayerAt(int nIndex)
{
	C_BaseEntity *pEntity = EntityAt(nIndex);
	// The IsPlayer test is what makes the downcast valid, since a target index may name an entity
	// of another kind.
	return pEntity && pEntity->IsPlayer() ? static_cast<C_BasePlayer *>(pEntity) : nullptr;
}

// A player the spectator commands may pick.
bool IsWatchable(C_BasePlayer *pPlayer)
{
	return pPlayer && (pPlayer->IsAliveForView() || pPlayer->GetTeamNumber() == SPECTATOR_TEAM);
}

// An event's whole number as a coordinate or angle; 0 when absent.
float EventInteger(IGameEvent *pEvent, const char *pszKey)
{
	return static_cast<float>(pEvent->GetInt(pszKey, 0));
}

// An event's decimal, or the default when the key is absent or not a finite
// number (a camera placed at NaN would reach the traces and the renderer).
float EventDecimal(IGameEvent *pEvent, const char *pszKey, float flDefault)
{
	const float flValue = pEvent->GetFloat(pszKey, flDefault);
	return std::isfinite(flValue) ? flValue : flDefault;
}

// The share of the turn toward the wanted chase angles made this frame.
float ChaseTurnFraction(float flInertia)
{
	// An inertia of 25 gives 0.25, a quarter of the remaining turn; 100 or more gives 1, which
	// turns at once, as does a value that is not finite.
	return std::isfinite(flInertia) ? std::clamp(flInertia * 0.01f, 0.0f, 1.0f) : 1.0f;
}
} // namespace qdtvcamera

void C_QDTVCamera::Init()
{
	// Dropping an earlier registration first lets Init run again without listening twice.
	RemoveListener();
	if (g_pGameEventManager && g_pGameEventManager->AddListener(this, false))
		m_pListeningTo = g_pGameEventManager;
	m_vecOrigin = Vector(0.0f, 0.0f, 0.0f);
	m_angAngles = QAngle(0.0f, 0.0f, 0.0f);
	Reset();
}

void C_QDTVCamera::RemoveListener()
{
	// The manager that accepted the listener is remembered, so removal goes to that one even if
	// the global pointer has changed since.
	if (m_pListeningTo)
		m_pListeningTo->RemoveListener(this);
	m_pListeningTo = nullptr;
}

void C_QDTVCamera::Reset()
{
	// The origin and angles are left alone here: a new chase starts turning from the angles of the
	// previous shot.
	m_nMode = SPECTATE_FIXED_SPOT;
	m_nSecondTarget = 0;
	m_nTarget = 0;
	m_nCameraman = 0;
	m_flFOV = qdtv_cam_fov.GetFloat();
	m_flChaseDistance = qdtv_cam_distance.GetFloat();
	m_flCurrentChaseDistance = m_flChaseDistance;
	m_flInertia = qdtv_cam_inertia.GetFloat();
	m_flPhi = qdtv_cam_phi.GetFloat();
	m_flTheta = qdtv_cam_theta.GetFloat();
	m_flChaseOffset = qdtv_cam_offset.GetFloat();
}

void C_QDTVCamera::FireGameEvent(IGameEvent *pEvent)
{
	// Events outside a relay broadcast must not alter the camera.
	if (!pEvent || !qdtvcamera::IsPlayingRelayTV())
		return;
	const char *pszName = pEvent->GetName();
	if (std::strcmp(pszName, "game_newmap") == 0)
	{
		Reset();
	}
	else if (std::strcmp(pszName, "qdtv_cameraman") == 0)
	{
		Reset();
		m_nMode = SPECTATE_FREE;
		// With mode 0 the cameraman stays 0, and CalcView falls through to the roaming view.
		m_nCameraman = pEvent->GetInt("mode", 0) >= 1 ? pEvent->GetInt("index", 0) : 0;
	}
	else if (std::strcmp(pszName, "qdtv_fixed") == 0)
	{
		Reset();
		m_nMode = SPECTATE_FIXED_SPOT;
		m_vecOrigin = Vector(qdtvcamera::EventInteger(pEvent, "posx"), qdtvcamera::EventInteger(pEvent, "posy"),
							 qdtvcamera::EventInteger(pEvent, "posz"));
		m_angAngles = QAngle(qdtvcamera::EventInteger(pEvent, "anglea"), qdtvcamera::EventInteger(pEvent, "angleb"), 0.0f);
		m_nTarget = pEvent->GetInt("target", 0);
	}
	else if (std::strcmp(pszName, "qdtv_chase1") == 0)
	{
		Reset();
		m_nMode = SPECTATE_FOLLOW;
		m_nTarget = pEvent->GetInt("target", 0);
		ReadChaseSettings(pEvent);
	}
	else if (std::strcmp(pszName, "qdtv_chase2") == 0)
	{
		Reset();
		m_nMode = SPECTATE_FOLLOW;
		m_nTarget = pEvent->GetInt("target1", 0);
		m_nSecondTarget = pEvent->GetInt("target2", 0);
	}
}

void C_QDTVCamera::ReadChaseSettings(IGameEvent *pEvent)
{
	// Reset has just taken each setting from its console variable: that is the default.
	m_flFOV = qdtvcamera::EventDecimal(pEvent, "fov", m_flFOV);
	// The current distance keeps the default set by Reset. With a default of 96 and an event
	// distance of 160, the chase starts at 96 and takes 2 seconds to move out at 32 units a
	// second; an event distance of 50 applies at once.
	m_flChaseDistance = qdtvcamera::EventDecimal(pEvent, "distance", m_flChaseDistance);
	m_flChaseOffset = qdtvcamera::EventDecimal(pEvent, "offset", m_flChaseOffset);
	m_flTheta = qdtvcamera::EventDecimal(pEvent, "theta", m_flTheta);
	m_flPhi = qdtvcamera::EventDecimal(pEvent, "phi", m_flPhi);
	m_flInertia = qdtvcamera::EventDecimal(pEvent, "inertia", m_flInertia);
}

void C_QDTVCamera::CalcView(Vector &origin, QAngle &angles, float &fov)
{
	// Tested before the mode, so a cameraman's view wins. If that index holds no player at the
	// moment, the caller's view stays unchanged.
	if (m_nCameraman >= 1)
	{
		if (C_BasePlayer *pCameraman = qdtvcamera::PlayerAt(m_nCameraman))
		{
			// The player's CalcView needs somewhere to put the clip distances; they are discarded
			// here.
			float flNear = 0.0f;
			float flFar = 0.0f;
			pCameraman->CalcView(origin, angles, flNear, flFar, fov);
		}
		return;
	}
	switch (m_nMode)
	{
	case SPECTATE_FIXED_SPOT:
		CalcFixedView(origin, angles, fov);
		break;
	case SPECTATE_FIRST_PERSON:
		CalcInEyeView(origin, angles, fov);
		break;
	case SPECTATE_FOLLOW:
		CalcChaseView(origin, angles);
		break;
	case SPECTATE_FREE:
		CalcRoamingView(origin, angles, fov);
		break;
	default:
		break;
	}
}

void C_QDTVCamera::CalcFixedView(Vector &origin, QAngle &angles, float &fov)
{
	origin = m_vecOrigin;
	angles = m_angAngles;
	fov = m_flFOV;
	// The shot's own angles show first; from the next frame on it faces the target.
	if (C_BaseEntity *pTarget = qdtvcamera::EntityAt(m_nTarget))
		VectorToAngles(pTarget->GetAbsOrigin() - m_vecOrigin, m_angAngles);
}

void C_QDTVCamera::CalcInEyeView(Vector &origin, QAngle &angles, float &fov)
{
	C_BasePlayer *pTarget = qdtvcamera::PlayerAt(m_nTarget);
	if (!pTarget)
		return;
	// The eye position is the target's origin plus the standing or ducking view offset, chosen by
	// the flag.
	const ViewVectors &views = GameViewVectors();
	m_angAngles = pTarget->EyeAngles();
	const bool bDucking = (pTarget->GetFlags() & PLAYER_FL_DUCKING) != 0;
	m_vecOrigin = pTarget->GetAbsOrigin() + (bDucking ? views.m_vDuckView : views.m_vView);
	m_flFOV = pTarget->GetFOV();
	origin = m_vecOrigin;
	angles = m_angAngles;
	fov = m_flFOV;
}

void C_QDTVCamera::CalcChaseView(Vector &origin, QAngle &angles)
{
	C_BaseEntity *pTarget = qdtvcamera::EntityAt(m_nTarget);
	if (!pTarget || m_nSecondTarget != 0)
		return;
	// The offset raises the aim point above the target's origin; the camera looks at this point
	// and is also pulled in toward it.
	const Vector aim = pTarget->GetAbsOrigin() + Vector(0.0f, 0.0f, m_flChaseOffset);

	// Theta is the pitch and phi is added to the target's yaw, so the camera swings round with the
	// target: phi 90 and a yaw of 30 give 120.
	const QAngle wanted(m_flTheta, m_flPhi + pTarget->EyeAngles().y, 0.0f);
	const QAngle from = m_angAngles;
	InterpolateAngles(from, wanted, m_angAngles, qdtvcamera::ChaseTurnFraction(m_flInertia));
	Vector forward;
	AnglesToVectors(m_angAngles, &forward, nullptr, nullptr);

	// After an obstacle has pulled the camera in, it moves out gradually. From 40 toward 96, a
	// frame of 0.5 seconds gives 56; the minimum stops it overshooting. A wanted distance that is
	// smaller or equal is taken directly.
	if (m_flCurrentChaseDistance < m_flChaseDistance)
	{
		const float flGrown = m_flCurrentChaseDistance + qdtvcamera::CHASE_REGROW_SPEED * qdtvcamera::FrameTime();
		m_flCurrentChaseDistance = std::min(flGrown, m_flChaseDistance);
	}
	else
		m_flCurrentChaseDistance = m_flChaseDistance;

	// With aim (100, 200, 64), forward (1, 0, 0) and distance 96, the camera goes to (4, 200, 64).
	m_vecOrigin = aim - forward * m_flCurrentChaseDistance;
	const Vector box(qdtvcamera::CHASE_CAMERA_HALF_SIZE, qdtvcamera::CHASE_CAMERA_HALF_SIZE,
					 qdtvcamera::CHASE_CAMERA_HALF_SIZE);
	// The trace starts at the target, which has to be skipped or it could block its own camera.
	CClientTraceFilterSkip filter(pTarget, nullptr, 0);
	traceresult_t trace;
	// The previous setting is saved and put back after the trace, so any return added between the
	// two calls must restore it as well.
	const bool bAbsQueriesWereValid = C_BaseEntity::IsAbsQueriesValid();
	C_BaseEntity::SetAbsQueriesValid(false);
	ClientTraceHull(aim, m_vecOrigin, -box, box, MASK_MOVE_SOLID, &filter, trace);
	C_BaseEntity::SetAbsQueriesValid(bAbsQueriesWereValid);
	// Something lies between the aim point and the camera. The camera stops there, and the
	// shortened distance is stored so that the next frame grows from it instead of jumping back
	// out.
	if (trace.m_flFraction < 1.0f)
	{
		m_vecOrigin = trace.m_vecEndPos;
		m_flCurrentChaseDistance = (trace.m_vecEndPos - aim).Length();
	}
	origin = m_vecOrigin;
	angles = m_angAngles;
}

void C_QDTVCamera::CalcRoamingView(Vector &origin, QAngle &angles, float &fov)
{
	C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	// Without a local player the caller's values stand.
	if (!pLocal)
		return;
	m_vecOrigin = pLocal->EyePosition();
	m_angAngles = pLocal->EyeAngles();
	m_flFOV = pLocal->GetFOV();
	origin = m_vecOrigin;
	angles = m_angAngles;
	fov = m_flFOV;
}

void C_QDTVCamera::SpecNextPlayer(bool bBackwards)
{
	const int nHighest = qdtvcamera::HighestPlayerIndex();
	if (nHighest < 1)
		return;
	// An event may have set a target that is no player index, so the search then starts from 1 and
	// looks at 2 first when going forwards.
	const int nStart = m_nTarget >= 1 && m_nTarget <= nHighest ? m_nTarget : 1;
	int nIndex = nStart;
	for (;;)
	{
		nIndex += bBackwards ? -1 : 1;
		if (nIndex < 1)
			nIndex = nHighest;
		else if (nIndex > nHighest)
			nIndex = 1;
		// With 4 slots and target 3, the forward order is 4, 1, 2, 3. Coming back to the start
		// ends the loop even if nobody is watchable, and the start is then kept without a check.
		if (nIndex == nStart || qdtvcamera::IsWatchable(qdtvcamera::PlayerAt(nIndex)))
			break;
	}
	m_nTarget = nIndex;
}

void C_QDTVCamera::SpecNamedPlayer(const char *pszName)
{
	if (!pszName)
		return;
	for (int nIndex = 1; nIndex <= qdtvcamera::HighestPlayerIndex(); ++nIndex)
	{
		C_BasePlayer *pPlayer = qdtvcamera::PlayerAt(nIndex);
		// The comparison ignores case. If several players share the name, the lowest watchable
		// index wins; without a match the target stays as it was.
		if (pPlayer && Q_stricmp(pPlayer->GetDisplayName(), pszName) == 0 && qdtvcamera::IsWatchable(pPlayer))
		{
			m_nTarget = nIndex;
			return;
		}
	}
}

C_QDTVCamera &GetQDTVCamera()
{
	// Built on the first call and shared by all callers.
	static C_QDTVCamera s_Camera;
	return s_Camera;
}
