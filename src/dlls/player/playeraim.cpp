// The player's view and aim: field of view and zoom, the movement constraint
// sphere, and weapon autoaim with its reset.
#include "dlls/effects/screen/envzoom.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int SKILL_HARD = 3;
// The rules' default field of view, for a player without rules.
constexpr int RULES_DEFAULT_FOV = 90;
constexpr float AUTOAIM_DISTANCE = 16384.0f;
constexpr float AUTOAIM_MAX_PITCH = 25.0f;
constexpr float AUTOAIM_MAX_YAW = 12.0f;
// The share of the found deflection the aim keeps.
constexpr float AUTOAIM_DEFLECTION_SCALE = 0.9f;
constexpr unsigned int MASK_AUTOAIM = 0x46004003;
constexpr int WATER_LEVEL_EYES = 3;

// The punch is stored as a plain vector and is turned into angles so that it can be added to the
// eye angles.
QAngle PunchAngle(const CPlayerLocalData &local)
{
	return QAngle(local.m_vecPunchAngle.x, local.m_vecPunchAngle.y, local.m_vecPunchAngle.z);
}

// Both under water or both out of it: only then may one aim at the other.
bool SameSideOfWater(const CBaseEntity *pA, const CBaseEntity *pB)
{
	// Only level 3 counts as under water; levels 0 to 2 all count as out of it, so a wading player
	// can aim at one on dry land.
	return (pA->m_nWaterLevel == WATER_LEVEL_EYES) == (pB->m_nWaterLevel == WATER_LEVEL_EYES);
}

// fmod keeps the sign and leaves less than a full turn, so one correction is enough to reach -180
// to 180: 350 becomes -10, -190 becomes 170 and 725 becomes 5.
float WrapDegrees(float angle)
{
	angle = std::fmod(angle, 360.0f);
	if (angle > 180.0f)
		angle -= 360.0f;
	else if (angle < -180.0f)
		angle += 360.0f;
	return angle;
}

Vector Forward(const QAngle &angles)
{
	Vector forward;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	return forward;
}
} // namespace

void CBasePlayer::SetFOV(CBaseEntity *pRequester, int fov)
{
	SetFieldOfView(pRequester, fov);
}

// The zoom belongs to the entity that asked for it first. That owner may change it freely and
// gives it up with a fov of 0. Another requester gets through only if the owner can be overridden,
// and then the values change but the ownership does not. Returns false when refused, with nothing
// changed.
bool CBasePlayer::SetFieldOfView(CBaseEntity *pRequester, int fov, float rate)
{
	if (!pRequester)
		return false;
	CBaseEntity *pOwner = m_hZoomOwner.Get();
	if (pOwner && pOwner != pRequester)
	{
		if (!CanOverrideZoomOwner(pOwner))
			return false;
	}
	else
		m_hZoomOwner = fov != 0 ? pRequester : nullptr;
	m_Local.SetNetworked(m_Local.m_iFOV, fov);
	m_Local.SetNetworked(m_Local.m_flFOVRate, rate);
	return true;
}

bool CBasePlayer::CanOverrideZoomOwner(CBaseEntity *pOwner)
{
	return CanEnvZoomBeOverridden(pOwner);
}

void CBasePlayer::SetDefaultFOV(int fov)
{
	// Zero asks for the default of the game rules, or 90 when there are none.
	if (fov == 0)
		fov = g_pGameRules ? g_pGameRules->DefaultFOV() : RULES_DEFAULT_FOV;
	m_Local.SetNetworked(m_Local.m_iDefaultFOV, fov);
}

void CBasePlayer::SetMovementConstraint(CBaseEntity *pEntity, const Vector &center, float radius, float width,
										float speedFactor)
{
	SetNetworked(m_hConstraintEntity, EHANDLE(pEntity));
	SetNetworked(m_vecConstraintCenter, center);
	SetNetworked(m_flConstraintRadius, radius);
	SetNetworked(m_flConstraintWidth, width);
	SetNetworked(m_flConstraintSpeedFactor, speedFactor);
}

// The width and the speed factor keep their last values; SetMovementConstraint writes both again.
void CBasePlayer::ClearMovementConstraint()
{
	SetNetworked(m_hConstraintEntity, EHANDLE());
	SetNetworked(m_flConstraintRadius, 0.0f);
	SetNetworked(m_vecConstraintCenter, Vector(0.0f, 0.0f, 0.0f));
}

bool CBasePlayer::ShouldAutoaim()
{
	if (g_pFrameState->m_nMaxClients > 1)
		return false;
	return !g_pGameRules || !g_pGameRules->IsSkillLevel(SKILL_HARD);
}

// Returns the direction to shoot in: the view with its punch, bent towards a target when autoaim
// applies. A scale of zero turns the help off for this call, and the stored deflection and target
// are then left as they were.
Vector CBasePlayer::AutoaimDeflection(float scale)
{
	const QAngle eyeAndPunch = EyeAngles() + PunchAngle(m_Local);
	if (!ShouldAutoaim() || scale == 0.0f)
		return Forward(eyeAndPunch);

	const Vector source = GetShootPosition();
	// The search adds this deflection to its line of sight, so the last result must be cleared or
	// it would bend the new search.
	m_angAutoaimDeflection = QAngle(0.0f, 0.0f, 0.0f);
	QAngle found = FindAutoaimTarget(source, AUTOAIM_DISTANCE, scale);
	if (g_pGameRules && !g_pGameRules->AllowAutoTargetCrosshair())
		m_fOnTarget = 0;

	// The difference of two angles can be nearly a full turn, so it is wrapped before the limits
	// apply: a pitch of 350 means -10, but unwrapped it would be cut to 25. A yaw of 20 is cut to
	// 12, and the scale then keeps 10.8.
	found.x = std::clamp(WrapDegrees(found.x), -AUTOAIM_MAX_PITCH, AUTOAIM_MAX_PITCH);
	found.y = std::clamp(WrapDegrees(found.y), -AUTOAIM_MAX_YAW, AUTOAIM_MAX_YAW);
	found.z = WrapDegrees(found.z);
	m_angAutoaimDeflection = found * AUTOAIM_DEFLECTION_SCALE;
	return Forward(eyeAndPunch + m_angAutoaimDeflection);
}

// Returns the turn from the view to the chosen target, or zero angles when none is needed or
// found. It also sets m_hAutoaimTarget and m_fOnTarget, so calling it replaces the previous
// target.
QAngle CBasePlayer::FindAutoaimTarget(const Vector &source, float distance, float tolerance)
{
	const QAngle punch = PunchAngle(m_Local);
	Vector forward;
	Vector right;
	Vector up;
	AnglesToVectors(EyeAngles() + punch + m_angAutoaimDeflection, &forward, &right, &up);
	m_fOnTarget = 0;
	m_hAutoaimTarget = nullptr;

	traceresult_t trace;
	UTIL_TraceLine(source, source + forward * distance, MASK_AUTOAIM, this, COLGROUP_ANY, &trace);
	CBaseEntity *pHit = trace.m_pEntity;
	// The view already points at something that can be damaged, so no turn is needed. It becomes
	// the target, but the on-target mark also needs its autoaim flag.
	if (pHit && pHit->m_takedamage != DAMAGEMODE_IMMUNE && SameSideOfWater(this, pHit))
	{
		m_hAutoaimTarget = pHit;
		m_fOnTarget = (pHit->GetFlags() & FL_AUTOAIM_TARGET) ? 1 : 0;
		return QAngle(0.0f, 0.0f, 0.0f);
	}

	std::vector<CBaseEntity *> targets(static_cast<size_t>(AimTarget_ListCount()));
	// The list is cut to the number of entries really copied, so no empty pointer is left for the
	// loop.
	targets.resize(static_cast<size_t>(AimTarget_ListCopy(targets.data(), static_cast<int>(targets.size()))));
	CBaseEntity *pBest = nullptr;
	// Lower scores are better, and starting from the tolerance rejects whatever lies too far off
	// from the outset. Among equal scores the later target wins.
	float bestScore = tolerance;
	Vector bestDirection;
	for (CBaseEntity *pTarget : targets)
	{
		if (pTarget == this || pTarget->m_lifeState != LIFESTATE_LIVING || !pTarget->edict())
			continue;
		if (g_pGameRules && !g_pGameRules->ShouldAutoAim(this, pTarget))
			continue;
		if (!SameSideOfWater(this, pTarget))
			continue;
		const bool bDeathmatch = g_pGameRules && g_pGameRules->IsDeathmatch();
		// Outside deathmatch a target that is not a player must be hated by this one; players are
		// left to the game rules' check above.
		if (IRelationType(pTarget) != D_HT && !pTarget->IsPlayer() && !bDeathmatch)
			continue;

		const Vector center = pTarget->BodyTarget(source, true);
		Vector direction = center - source;
		const float targetDistance = direction.Length();
		// Guards the division that makes the direction unit length.
		if (targetDistance <= 0.0f)
			continue;
		direction = direction / targetDistance;
		if (direction.Dot(forward) < 0.0f)
			continue;
		// Sideways offset counts in full and vertical offset by half, so 0.1 to the side weighs as
		// much as 0.2 up or down.
		const float score = (targetDistance / tolerance * 0.2f + 1.0f) *
							(std::fabs(direction.Dot(up)) * 0.5f + std::fabs(direction.Dot(right)));
		if (score > bestScore)
			continue;
		// The trace comes after the cheaper tests, so it runs only for a target that would win. A
		// clear line to the aim point or a hit on the target itself both count as visible.
		UTIL_TraceLine(source, center, MASK_AUTOAIM, this, COLGROUP_ANY, &trace);
		if (trace.m_flFraction >= 1.0f || trace.m_pEntity == pTarget)
		{
			pBest = pTarget;
			bestScore = score;
			bestDirection = direction;
		}
	}
	if (!pBest)
		return QAngle(0.0f, 0.0f, 0.0f);

	m_hAutoaimTarget = pBest;
	m_fOnTarget = 1;
	QAngle angles;
	VectorToAngles(bestDirection, angles);
	return angles - (EyeAngles() - punch);
}

void CBasePlayer::ResetAutoaim()
{
	// The client is told to centre its crosshair only if there was a deflection to undo, so
	// repeated calls send nothing more.
	if (m_angAutoaimDeflection != QAngle(0.0f, 0.0f, 0.0f))
	{
		m_angAutoaimDeflection = QAngle(0.0f, 0.0f, 0.0f);
		if (g_pEngineServer && edict())
			g_pEngineServer->CrosshairAngle(edict(), 0.0f, 0.0f);
	}
	m_fOnTarget = 0;
}
