// Fading an entity out of the world, a body vanishing once nobody looks, and
// the delayed change of the shadow cast distance.
#include "dlls/entities/base/baseentity.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/rendermodes.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cfloat>

namespace
{
// The delay before a standard fade begins.
constexpr float FADE_OUT_DELAY = 10.0f;
// Render alpha lost per second of fading.
constexpr float FADE_OUT_ALPHA_PER_SECOND = 255.0f;
// How long a fade waits while something holds the entity, and while the one player looks at it.
constexpr float FADE_HOLD_WAIT = 5.0f;
constexpr float FADE_WATCHED_WAIT = 0.1f;
constexpr int ENTFLAG_HELD_BY_ENTITY = 0x100000;
// A vanishing body waits while a player is this close (squared), or faces it from this far (squared).
constexpr float VANISH_NEAR_SQR = 256.0f * 256.0f;
constexpr float VANISH_FACING_SQR = 1500.0f * 1500.0f;
constexpr float VANISH_RECHECK = 0.1f;
constexpr const char *SHADOW_CAST_DIST_CONTEXT = "ShadowCastDistThink";

bool IsHeld(CBaseEntity *pEntity)
{
	IPhysicsObject *pPhysics = pEntity->GetPhysicsObject();
	return (pPhysics && (pPhysics->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER)) ||
		   pEntity->IsEFlagSet(ENTFLAG_HELD_BY_ENTITY);
}

// Whether the player faces the point within the distance (squared), or stands nearer than the near distance.
bool PlayerSeesPoint(CBaseEntity *pPlayer, const Vector &point, float nearSqr, float facingSqr)
{
	const Vector toPoint = point - pPlayer->WorldSpaceCenter();
	const float distSqr = toPoint.LengthSqr();
	if (distSqr < nearSqr)
		return true;
	if (distSqr >= facingSqr || distSqr <= 0.0f)
		return false;
	Vector forward;
	AnglesToForward(pPlayer->EyeAngles(), forward);
	return DotProduct(forward, toPoint) > 0.0f;
}
} // namespace

void CBaseEntity::StartFadeOut(float delay, bool makeNotSolid)
{
	SetThink(&CBaseEntity::SUB_FadeOut);
	SetNextThink(CurrentTime() + delay);
	SetRenderAlpha(255);
	SetNetworked(m_nRenderMode, RENDERMODE_NORMAL);
	if (!makeNotSolid)
		return;
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetLocalAngularVelocity(QAngle(0, 0, 0));
	SetAbsVelocity(Vector(0, 0, 0));
}

void CBaseEntity::SUB_StartFadeOut()
{
	StartFadeOut(FADE_OUT_DELAY, true);
}

void CBaseEntity::SUB_StartFadeOutInstant()
{
	StartFadeOut(0.0f, true);
}

void CBaseEntity::SUB_FadeOut()
{
	if (IsHeld(this))
	{
		SetRenderAlpha(255);
		SetNextThink(CurrentTime() + FADE_HOLD_WAIT);
		return;
	}
	if (MaxClients() == 1)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(1);
		if (pPlayer && PlayerSeesPoint(pPlayer, GetAbsOrigin(), 0.0f, FLT_MAX))
		{
			SetNextThink(CurrentTime() + FADE_WATCHED_WAIT);
			return;
		}
	}
	SetNetworked(m_nRenderMode, RENDERMODE_TRANS_TEXTURE);
	const float step = std::max(1.0f, FADE_OUT_ALPHA_PER_SECOND * FrameTime());
	const int alpha = std::max(0, static_cast<int>(GetRenderColor().a() - step));
	SetRenderAlpha(alpha);
	if (alpha == 0)
	{
		UTIL_Remove(this);
		return;
	}
	SetNextThink(CurrentTime());
}

void CBaseEntity::SUB_Vanish()
{
	SetNextThink(CurrentTime() + VANISH_RECHECK);
	for (int i = 1; i <= MaxClients(); ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (pPlayer && PlayerSeesPoint(pPlayer, GetAbsOrigin(), VANISH_NEAR_SQR, VANISH_FACING_SQR))
			return;
	}
	SetHealth(0);
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime());
}

void CBaseEntity::SetShadowCastDistance(float distance)
{
	SetNetworked(m_flShadowCastDistance, distance);
}

void CBaseEntity::SetShadowCastDistance(float distance, float delay)
{
	m_flDesiredShadowCastDistance = distance;
	if (m_flDesiredShadowCastDistance != m_flShadowCastDistance)
		SetThink(&CBaseEntity::ShadowCastDistThink, CurrentTime() + delay, SHADOW_CAST_DIST_CONTEXT);
}

void CBaseEntity::ShadowCastDistThink()
{
	SetShadowCastDistance(m_flDesiredShadowCastDistance);
	SetThink(static_cast<BASEPTR>(nullptr), CurrentTime(), SHADOW_CAST_DIST_CONTEXT);
}
