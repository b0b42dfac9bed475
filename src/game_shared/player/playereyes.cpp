// The player's eyes and view: eye angles and vectors that follow a move
// parent, the view with stair smoothing, roll and punch, the hulls by stance
// and the field-of-view queries.
#ifndef CLIENT_DLL
#include "dlls/gameinterface/gamerules/gamerules.h"
#endif
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/player/playerlibrary.h"
#include "game_shared/viewvectors.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/frameangles.h"

#include <algorithm>
#include <cmath>

ConVar smoothstairs("smoothstairs", "1", FCVAR_SHARED_VALUE, "Smooth player eye z coordinate when climbing stairs.");

namespace
{
// How fast the smoothed eye catches up on stairs, and how far it may lag.
constexpr float STAIR_CATCH_UP_SPEED = 150.0f;
constexpr float STAIR_MAX_LAG = 18.0f;
} // namespace

// Without a move parent the result refers to pl.v_angle itself and follows its later changes; with
// one, it is a converted copy in world space. A caller that needs the angles for longer should
// copy them.
const QAngle &CBasePlayer::EyeAngles()
{
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
		return pl.v_angle;
	// One record for every caller: the next call overwrites it.
	static QAngle s_angWorldEyes;
	LocalToWorldAngles(s_angWorldEyes, pl.v_angle, pParent->EntityToWorldTransform());
	return s_angWorldEyes;
}

void CBasePlayer::EyeVectors(Vector *pForward, Vector *pRight, Vector *pUp)
{
#ifndef CLIENT_DLL
	QAngle seatAngles;
	// When there is a vehicle view, its angles replace the player's own; the position is not
	// needed here, hence the null.
	if (GetVehicleView(nullptr, &seatAngles))
	{
		AnglesToVectors(seatAngles, pForward, pRight, pUp);
		return;
	}
#endif
	AnglesToVectors(EyeAngles(), pForward, pRight, pUp);
}

#ifndef CLIENT_DLL
void CBasePlayer::EyePositionAndVectors(Vector *pPosition, Vector *pForward, Vector *pRight, Vector *pUp)
{
	if (pPosition)
		*pPosition = EyePosition();
	EyeVectors(pForward, pRight, pUp);
}

void CBasePlayer::CalcView(Vector &eyeOrigin, QAngle &eyeAngles, float &, float &, float &fov)
{
	if (m_afPhysicsFlags & PFLAG_SPECTATING)
		CalcObserverView(eyeOrigin, eyeAngles, fov);
	else
		CalcPlayerView(eyeOrigin, eyeAngles, fov);
}

void CBasePlayer::CalcPlayerView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov)
{
	// The stair offset, roll and punch go into the output values only, so EyePosition and
	// EyeAngles do not include them.
	eyeOrigin = EyePosition();
	eyeAngles = EyeAngles();
	SmoothViewOnStairs(eyeOrigin);
	CalcViewRoll(eyeAngles);
	const Vector &punch = m_Local.m_vecPunchAngle;
	eyeAngles += QAngle(punch.x, punch.y, punch.z);
	fov = static_cast<float>(GetFOV());
}

// The field of view is left as the caller set it, unlike in CalcPlayerView.
void CBasePlayer::CalcObserverView(Vector &eyeOrigin, QAngle &eyeAngles, float &)
{
	eyeOrigin = EyePosition();
	eyeAngles = EyeAngles();
}

#endif

// m_flOldPlayerZ is a trailing height that climbs towards the player's real height, and the eye is
// lowered by the gap between them. This happens only while rising on the ground with an unchanged
// view offset. In other cases the trailing height snaps to the current one, so the next climb
// starts without a leftover lag.
void CBasePlayer::SmoothViewOnStairs(Vector &eyeOrigin)
{
	const float currentZ = GetLocalOrigin().z;
	const float currentOffsetZ = m_vecViewOffset.z;
	if (GetGroundEntity() && currentZ - m_flOldPlayerZ > 0.0f && smoothstairs.GetInt() != 0 &&
		m_flOldPlayerViewOffsetZ == currentOffsetZ)
	{
		const float step = std::max(movement::FrameTime(), 0.0f);
		// With a frame of 0.02 s the trailing height gains 3 units: after a rise from 0 to 16 the
		// eye is drawn 13 low. After a rise to 30 the lag would be 27, so the limit below lifts
		// the trailing height to 12.
		m_flOldPlayerZ = std::min(m_flOldPlayerZ + step * STAIR_CATCH_UP_SPEED, currentZ);
		if (currentZ - m_flOldPlayerZ > STAIR_MAX_LAG)
			m_flOldPlayerZ = currentZ - STAIR_MAX_LAG;
		eyeOrigin.z += m_flOldPlayerZ - currentZ;
		return;
	}
	m_flOldPlayerZ = currentZ;
	m_flOldPlayerViewOffsetZ = currentOffsetZ;
}

void CBasePlayer::CalcViewRoll(QAngle &eyeAngles)
{
	if (GetMoveType() == MOVETYPE_NOCLIP)
		return;
	const QAngle angles = GetAbsAngles();
	const Vector velocity = GetAbsVelocity();
	eyeAngles.z += CalcRoll(angles, velocity, sv_rollangle.GetFloat(), sv_rollspeed.GetFloat());
}

float CBasePlayer::CalcRoll(const QAngle &angles, const Vector &velocity, float rollAngle, float rollSpeed)
{
	Vector right;
	AnglesToVectors(angles, nullptr, &right, nullptr);
	float side = velocity.Dot(right);
	const float sign = side < 0.0f ? -1.0f : 1.0f;
	side = std::fabs(side);
	// The roll grows linearly with sideways speed and stays at rollAngle from rollSpeed on. With
	// an angle of 2 and a speed of 200, moving at 100 against the right vector gives -1. A
	// rollSpeed of 0 never reaches the division, because side is not negative here.
	const float roll = side < rollSpeed ? rollAngle * side / rollSpeed : rollAngle;
	return roll * sign;
}

const Vector &CBasePlayer::GetPlayerMins() const
{
	const ViewVectors &hulls = GameViewVectors();
	// The observer hull wins over ducking. GetPlayerMaxs makes the same choice, and the two must
	// stay in step or the box would mix corners of different hulls.
	if (playerlibrary::UsesObserverHull(*this))
		return hulls.m_vObsHullMin;
	return (GetFlags() & PLAYER_FL_DUCKING) ? hulls.m_vDuckHullMin : hulls.m_vHullMin;
}

const Vector &CBasePlayer::GetPlayerMaxs() const
{
	const ViewVectors &hulls = GameViewVectors();
	if (playerlibrary::UsesObserverHull(*this))
		return hulls.m_vObsHullMax;
	return (GetFlags() & PLAYER_FL_DUCKING) ? hulls.m_vDuckHullMax : hulls.m_vHullMax;
}

#ifndef CLIENT_DLL
// A default field of view below this counts as none.
constexpr float MIN_DEFAULT_FOV = 0.001f;

// The ratio of the current to the default field of view: 45 against a default of 90 gives 0.5. It
// reads the player's own default, not GetDefaultFOV, so a player whose default is 0 gets 1 and no
// division by zero.
float CBasePlayer::GetFOVDistanceAdjustFactor() const
{
	const float defaultFOV = static_cast<float>(m_Local.m_iDefaultFOV);
	const float currentFOV = static_cast<float>(GetFOV());
	if (currentFOV == defaultFOV || defaultFOV < MIN_DEFAULT_FOV)
		return 1.0f;
	return currentFOV / defaultFOV;
}

int CBasePlayer::GetDefaultFOV() const
{
	// Zero means the player has no default of its own, so the game rules decide.
	if (m_Local.m_iDefaultFOV != 0)
		return m_Local.m_iDefaultFOV;
	return g_pGameRules ? g_pGameRules->DefaultFOV() : 0;
}
#endif
