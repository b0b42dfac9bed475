// The local player's view: the first-person view of a living player (eyes,
// stair smoothing, roll, view kick, screen shake and the smoothing of
// prediction errors) and the five observer views, which the view renderer
// asks for every frame.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "cl_dll/clientframework/util/angleutil.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/iclientvehicle.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/view/vieweffects.h"
#include "cl_dll/view/viewrender.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/viewvectors.h"
#include "interfaces/contents.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>

namespace
{
// The chase camera moves out by this many units a second, between these distances.
constexpr float CHASE_GROWTH_SPEED = 48.0f;
// With the reset to 0 done by the other views, a chase begins at 16 units after a short first
// frame and needs (96 - 16) / 48, about 1.7 seconds, to reach its full distance.
constexpr float CHASE_MIN_DISTANCE = 16.0f;
constexpr float CHASE_MAX_DISTANCE = 96.0f;
// The half size of the box the chase camera is traced with.
constexpr float CHASE_CAMERA_HALF_SIZE = 6.0f;
// The death view turns toward the killer over three seconds.
constexpr float DEATH_VIEW_TURN_RATE = 0.33333334f;
// A tracked entity is watched this far above its origin.
constexpr float SPEC_TRACK_HEIGHT = 54.0f;

// Without frame globals the time is 0, and ViewFrameTime likewise gives 0, so the chase camera
// then stops moving out.
float ViewTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float ViewFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// Makes the engine's view angles follow a view that was set by code, so the player's own aim does
// not stay behind in the old direction.
void SetPlayerViewEngineAngles(const QAngle &angles)
{
	if (g_pEngineClient)
		g_pEngineClient->SetViewAngles(angles);
}

QAngle AnglesToward(const Vector &from, const Vector &to)
{
	QAngle angles;
	VectorToAngles(to - from, angles);
	return angles;
}
} // namespace

// A vehicle comes first, then a living player's own eyes, then the observer mode. Only the vehicle
// view writes zNear and zFar, and an unlisted mode writes nothing, so the caller must fill in all
// outputs beforehand.
void C_BasePlayer::CalcView(Vector &eyeOrigin, QAngle &eyeAngles, float &zNear, float &zFar, float &fov)
{
	C_BaseEntity *pVehicle = m_hVehicle.Get();
	// An empty handle and an entity that is no vehicle both give null and fall through to the
	// views on foot.
	if (IClientVehicle *pClientVehicle = pVehicle ? pVehicle->GetClientVehicle() : nullptr)
	{
		CalcVehicleView(pClientVehicle, eyeOrigin, eyeAngles, zNear, zFar, fov);
		return;
	}
	if (IsAliveForView())
	{
		CalcPlayerView(eyeOrigin, eyeAngles, fov);
		return;
	}
	switch (GetObserverMode())
	{
	case SPECTATE_DEATH_VIEW:
		CalcDeathCamView(eyeOrigin, eyeAngles, fov);
		break;
	case SPECTATE_FIXED_SPOT:
	case SPECTATE_FREE:
		CalcRoamingView(eyeOrigin, eyeAngles, fov);
		break;
	case SPECTATE_FIRST_PERSON:
		CalcInEyeCamView(eyeOrigin, eyeAngles, fov);
		break;
	case SPECTATE_FOLLOW:
		CalcChaseCamView(eyeOrigin, eyeAngles, fov);
		break;
	default:
		break;
	}
}

void C_BasePlayer::CalcPlayerView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	// While prediction runs, pitch drift, stair smoothing and shake are left out.
	const bool bPredicting = PredictionInProgress();
	if (!bPredicting)
		ViewRender().DriftPitch();
	eyeOrigin = EyePosition();
	eyeAngles = EyeAngles();
	if (!bPredicting)
		SmoothViewOnStairs(eyeOrigin);
	CalcAbsoluteVelocity();
	ApplyRollPunchAndShake(eyeOrigin, eyeAngles, bPredicting);
	eyeOrigin += GetPredictionSmoothing();
	// Resets the shared camera distance, so that a chase or death view that follows moves out from
	// close by.
	m_flChaseDistance = 0.0f;
	fov = GetFOV();
}

void C_BasePlayer::CalcVehicleView(IClientVehicle *pVehicle, Vector &eyeOrigin, QAngle &eyeAngles, float &zNear,
								   float &zFar, float &fov)
{
	// No stair smoothing and no prediction smoothing: the vehicle places the eyes.
	pVehicle->GetOccupantView(pVehicle->GetOccupantRole(this), eyeOrigin, eyeAngles);
	// The vehicle sets the eyes and clip planes, but the field of view remains the player's.
	fov = GetFOV();
	pVehicle->GetViewClipPlanes(zNear, zFar);
	ApplyRollPunchAndShake(eyeOrigin, eyeAngles, PredictionInProgress());
}

void C_BasePlayer::ApplyRollPunchAndShake(Vector &eyeOrigin, QAngle &eyeAngles, bool bPredicting)
{
	CalcViewRoll(eyeAngles);
	const Vector &punch = m_Local.m_vecPunchAngle;
	eyeAngles += QAngle(punch.x, punch.y, punch.z);
	if (!bPredicting)
	{
		// The shake is brought up to date before it is applied, so the view gets this frame's
		// offset.
		ViewEffects().UpdateShake();
		ViewEffects().ApplyShakeToView(eyeOrigin, eyeAngles, 1.0f);
	}
}

void C_BasePlayer::CalcDeathCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	// Runs from 0 to 1: 1.5 seconds after death it is about 0.5, halfway to the killer, and from
	// three seconds on it stays at 1.
	const float turn = std::clamp((ViewTime() - m_flDeathTime) * DEATH_VIEW_TURN_RATE, 0.0f, 1.0f);
	eyeAngles = EyeAngles();
	eyeOrigin = EyePosition();
	C_BaseEntity *pKiller = GetObserverTarget();
	if (pKiller && pKiller != this && pKiller->IsPlayer())
	{
		const QAngle toKiller = AnglesToward(eyeOrigin, pKiller->EyePosition());
		// A copy, because eyeAngles is also where the result is written.
		const QAngle from = eyeAngles;
		InterpolateAngles(from, toKiller, eyeAngles, turn);
	}
	// The trace starts at the player's own eyes, so the player itself has to be ignored.
	PlaceChaseCamera(eyeOrigin, eyeAngles, this);
	fov = GetFOV();
}

void C_BasePlayer::CalcRoamingView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	// Free roaming ignores any target; a fixed spot looks from its target's eyes, or from the
	// player's own when there is none.
	C_BaseEntity *pSubject = GetObserverMode() == SPECTATE_FREE ? nullptr : GetObserverTarget();
	if (!pSubject)
		pSubject = this;
	m_flChaseDistance = 0.0f;
	eyeOrigin = pSubject->EyePosition();
	eyeAngles = pSubject->EyeAngles();
	// Holds an entity index; 0 or less, or an index without an entity, leaves the angles as they
	// are.
	const int tracked = spec_track.GetInt();
	C_BaseEntity *pTracked = tracked > 0 ? ClientEntityList().GetBaseEntity(tracked) : nullptr;
	if (pTracked)
	{
		eyeAngles = AnglesToward(eyeOrigin, pTracked->GetAbsOrigin() + Vector(0.0f, 0.0f, SPEC_TRACK_HEIGHT));
		SetPlayerViewEngineAngles(eyeAngles);
	}
	eyeOrigin += GetPredictionSmoothing();
	fov = GetFOV();
}

void C_BasePlayer::CalcInEyeCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	C_BaseEntity *pTarget = GetObserverTarget();
	if (!pTarget)
	{
		eyeOrigin = EyePosition();
		eyeAngles = EyeAngles();
		return;
	}
	if (pTarget->GetHealth() <= 0)
	{
		// Leaves before the reset below, which would otherwise hold the chase camera at its
		// shortest distance.
		CalcChaseCamView(eyeOrigin, eyeAngles, fov);
		return;
	}
	fov = GetFOV();
	m_flChaseDistance = 0.0f;
	const Vector &punch = m_Local.m_vecPunchAngle;
	eyeAngles = pTarget->EyeAngles() + QAngle(punch.x, punch.y, punch.z);
	// The position is the target's, but the eye height and the view kick are those of the watching
	// player.
	eyeOrigin = pTarget->GetAbsOrigin() + m_vecViewOffset;
	SetPlayerViewEngineAngles(eyeAngles);
}

void C_BasePlayer::CalcChaseCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	C_BaseEntity *pTarget = GetObserverTarget();
	if (!pTarget)
	{
		eyeOrigin = EyePosition();
		eyeAngles = EyeAngles();
		return;
	}
	const ViewVectors &views = GameViewVectors();
	// The dead view height serves targets that are not players.
	Vector eyeOffset = views.m_vDeadViewHeight;
	if (pTarget->IsPlayer())
		eyeOffset = (pTarget->GetFlags() & PLAYER_FL_DUCKING) ? views.m_vDuckView : views.m_vView;
	// Where the target is drawn: a ragdolled target's body, not its entity.
	eyeOrigin = pTarget->GetDrawOrigin() + eyeOffset;
	// The local player's angles come straight from the engine, so the viewer can turn the camera
	// around the target.
	if (IsLocalPlayer() && g_pEngineClient)
		g_pEngineClient->GetViewAngles(eyeAngles);
	else
		eyeAngles = EyeAngles();
	PlaceChaseCamera(eyeOrigin, eyeAngles, pTarget);
	fov = GetFOV();
}

void C_BasePlayer::PlaceChaseCamera(Vector &eyeOrigin, const QAngle &eyeAngles, C_BaseEntity *pIgnore)
{
	// The distance carries over between frames: a frame of 0.02 seconds adds 0.96 units.
	m_flChaseDistance = std::clamp(m_flChaseDistance + ViewFrameTime() * CHASE_GROWTH_SPEED, CHASE_MIN_DISTANCE,
								   CHASE_MAX_DISTANCE);
	Vector forward;
	AnglesToVectors(eyeAngles, &forward, nullptr, nullptr);
	// On entry eyeOrigin is the point looked at; on return it is the camera.
	const Vector pivot = eyeOrigin;
	const Vector camera = pivot - forward * m_flChaseDistance;
	const Vector box(CHASE_CAMERA_HALF_SIZE, CHASE_CAMERA_HALF_SIZE, CHASE_CAMERA_HALF_SIZE);
	CClientTraceFilterSkip filter(pIgnore, nullptr, 0);
	traceresult_t trace;
	// Must be switched back on right after the trace, so no return may come between the two calls.
	C_BaseEntity::SetAbsQueriesValid(false);
	ClientTraceHull(pivot, camera, -box, box, MASK_MOVE_SOLID, &filter, trace);
	C_BaseEntity::SetAbsQueriesValid(true);
	eyeOrigin = camera;
	if (trace.m_flFraction < 1.0f)
	{
		eyeOrigin = trace.m_vecEndPos;
		// Keeps the shortened distance, so the camera eases out again once the way is clear:
		// blocked at 40 units, it tries 40.96 after a frame of 0.02 seconds.
		m_flChaseDistance = (trace.m_vecEndPos - pivot).Length();
	}
}

Vector C_BasePlayer::GetPredictionSmoothing() const
{
	if (cl_smooth.GetInt() == 0 || cl_predict.GetInt() == 0)
		return Vector(0.0f, 0.0f, 0.0f);
	// The share of the error still shown. With a smoothing time of 0.1 seconds, an error 0.025
	// seconds old counts 0.75; an older one than 0.1 gives a negative share and no offset, as does
	// an error time ahead of the clock, which gives more than 1.
	const float remaining = 1.0f - (ViewTime() - m_flPredErrorTime) / cl_smoothtime.GetFloat();
	if (remaining < 0.0f || remaining > 1.0f)
		return Vector(0.0f, 0.0f, 0.0f);
	return m_vecPredError * remaining;
}
