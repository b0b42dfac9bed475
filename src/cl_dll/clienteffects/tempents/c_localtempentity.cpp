/*
 * Simulates and draws one client-side temporary entity. Prepare resets it for a model, IsActive
 * tells whether it lives on and applies the fade, and Frame advances it one step. Within a step
 * Move proposes an origin, AnimateSprite may end the entity, Collide may pull the origin back and
 * change the velocity, and gravity and wind then shape the velocity of the next step. Bits of
 * m_nFlags choose which parts run, and some are cleared on impact. Setting m_flDieTime to zero or
 * to the current time is how a step ends the entity.
 */
#include "cl_dll/clienteffects/tempents/c_localtempentity.h"

#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clienteffects/tempents/tracefilterworldonly.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/effects/envwindshared.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
// What a collide-all trace stops on.
constexpr unsigned int kTempEntCollideMask = 0x200400B;
// Flags a gib at rest on a floor loses: gravity, rotate, slow gravity, smoke trail, collide world.
constexpr int kTempEntRestingClearedFlags = 0x3E;
// Key of the flicker light.
constexpr int kTempEntFlickerLightKey = 0x10000000;
// How fast the wind pulls the horizontal velocity, units per second squared.
constexpr float kTempEntWindPull = 50.0f;

// Moves the value toward the target by at most the step, never passing it.
float TempEntApproach(float flValue, float flTarget, float flStep)
{
	if (flValue < flTarget)
		return std::min(flValue + flStep, flTarget);
	if (flValue > flTarget)
		return std::max(flValue - flStep, flTarget);
	return flValue;
}
} // namespace

C_LocalTempEntity::C_LocalTempEntity() = default;

C_LocalTempEntity::~C_LocalTempEntity() = default;

void C_LocalTempEntity::Prepare(const modeldata_t *pModel, float flTime)
{
	m_InterpVarMap.m_Entries.clear();
	m_nIndex = -1;
	Clear();
	// The defaults here and below overwrite earlier values, so a caller must set its own life,
	// flags and fade speed after Prepare.
	m_flDieTime = flTime + 0.75f;
	m_nFlags = 0;
	SetModelRef(pModel);
	SetRenderMode(0);
	m_nRenderFX = 0;
	m_nSkin = 0;
	m_nBody = 0;
	m_nHitSound = 0;
	m_nFlickerFrame = 0;
	m_flFadeSpeed = 0.5f;
	m_nClientIndex = -1;
	m_flBounceFactor = 1.0f;
}

bool C_LocalTempEntity::IsActive()
{
	// Called even for entities that never die, because it also applies the fade. For those only a
	// die time of exactly 0 means the end.
	const bool bActive = IsActiveByDieTime();
	if (m_nFlags & LTE_NEVER_DIE)
		return m_flDieTime != 0.0f;
	return bActive;
}

bool C_LocalTempEntity::IsActiveByDieTime()
{
	const float flRemaining = m_flDieTime - TempEntCurrentTime();
	if (flRemaining >= 0.0f)
		return true;
	if (!(m_nFlags & LTE_FADE_OUT))
		return false;
	// Fading moves an entity out of render mode 0 once; another mode is kept.
	if (m_nRenderMode == 0)
		SetRenderMode(2);
	// The remaining time is negative here. With an amount of 200 and a speed of 0.5, one second
	// past the die time gives (-0.5 + 1) * 200 = 100, and after two seconds the alpha is 0 and the
	// entity ends.
	const int nAlpha = FloatToIntTruncated(std::round((flRemaining * m_flFadeSpeed + 1.0f) * m_nRenderAmount));
	SetRenderColorA(nAlpha > 0 ? nAlpha : 0);
	return nAlpha > 0;
}

bool C_LocalTempEntity::Frame(float flFrameTime, int nUpdateCounter)
{
	// Already multiplied by the frame time, so this is a change of velocity: gravity 800 over 0.01
	// seconds gives -8.
	const float flGravity = -flFrameTime * SimulationGravity();
	// Stays 1 unless Collide finds a hit; ApplyGravity reads it afterwards.
	float flFraction = 1.0f;
	m_vecPrevOrigin = GetLocalOrigin();
	// The origin is kept here through the step and set once at its end.
	Vector origin = Move(flFrameTime);
	if (!AnimateSprite(flFrameTime))
	{
		// The last move is still stored when the animation ends the entity.
		SetMovedOrigin(origin);
		return false;
	}
	if (m_nFlags & LTE_GROW)
		m_flSpriteScale += flFrameTime * 0.5f;
	if (m_nFlags & LTE_ROTATE)
		SetLocalAngles(GetLocalAngles() + m_angSpinRate * flFrameTime);
	if (m_nFlags & (LTE_COLLIDE_ALL | LTE_COLLIDE_WORLD))
		Collide(flFrameTime, flGravity, origin, flFraction);
	SetMovedOrigin(origin);
	// The light is asked for only on the update whose counter matches, and it lives just 0.01
	// seconds.
	if ((m_nFlags & LTE_FLICKER) && nUpdateCounter == m_nFlickerFrame && g_pEngineEffects)
	{
		DynamicLight_t *pLight = g_pEngineEffects->AllocDynamicLight(kTempEntFlickerLightKey, origin, 60.0f, 0.01f);
		pLight->m_nRed = 255;
		pLight->m_nGreen = 120;
		pLight->m_nBlue = 0;
		pLight->m_flDieTime = TempEntCurrentTime() + 0.01f;
	}
	ApplyGravity(flGravity, flFraction);
	if (m_nFlags & LTE_WIND_BLOWN)
		DriftWithWind(flFrameTime);
	return true;
}

Vector C_LocalTempEntity::Move(float flFrameTime)
{
	const float flNow = TempEntCurrentTime();
	const Vector &velocity = m_vecMoveVelocity;
	const Vector &origin = m_vecPrevOrigin;
	if (m_nFlags & LTE_PLAYER_ATTACHMENT)
	{
		// An attached entity follows the player and ignores its own velocity; if the player can't
		// be found it stays where it was.
		C_BaseEntity *pPlayer = ClientEntityList().GetBaseEntity(m_nClientIndex);
		return pPlayer ? pPlayer->GetAbsOrigin() + m_vecAttachOffset : origin;
	}
	if (m_nFlags & LTE_SINE_WAVE)
	{
		// The wave members hold the centre of the path, so the sway added below never builds up in
		// them. The z velocity serves both as climb speed and as a phase offset.
		m_flWaveX += velocity.x * flFrameTime;
		m_flWaveY += velocity.y * flFrameTime;
		const float flFastPhase = flNow * 5.5f;
		return Vector(m_flWaveX + m_flSpriteScale * 10.0f * std::sin(flNow + velocity.z),
					  m_flWaveY + m_flSpriteScale * 8.0f * std::sin(flFastPhase + velocity.z + 0.7f),
					  origin.z + velocity.z * flFrameTime);
	}
	if (m_nFlags & LTE_SPIRAL)
	{
		// Unlike the sine wave, the swing is added to the last origin and carries into the next
		// step.
		return origin + Vector(velocity.x * flFrameTime + 8.0f * std::sin(flNow * 20.0f),
							   velocity.y * flFrameTime + 4.0f * std::sin(flNow * 30.0f), velocity.z * flFrameTime);
	}
	return origin + velocity * flFrameTime;
}

bool C_LocalTempEntity::AnimateSprite(float flFrameTime)
{
	if (m_nFlags & LTE_SPRITE_ANIMATE)
	{
		m_flFrame += flFrameTime * m_flFrameRate;
		if (m_flFrame >= m_flFrameMax)
		{
			// Removes the whole frames and keeps the fraction: 7.4 with a maximum of 7 restarts at
			// 0.4.
			m_flFrame -= std::trunc(m_flFrame);
			if (!(m_nFlags & LTE_SPRITE_ANIMATE_LOOP))
			{
				// Zero also ends an entity with LTE_NEVER_DIE, as IsActive tests for exactly this
				// value.
				m_flDieTime = 0.0f;
				return false;
			}
		}
	}
	else if (m_nFlags & LTE_SPRITE_CYCLE)
	{
		// Cycling runs at a fixed 10 frames a second and wraps without ending the entity.
		m_flFrame += flFrameTime * 10.0f;
		if (m_flFrame >= m_flFrameMax)
			m_flFrame -= std::trunc(m_flFrame);
	}
	return true;
}

void C_LocalTempEntity::Collide(float flFrameTime, float flGravity, Vector &origin, float &flFraction)
{
	traceresult_t trace;
	if (m_nFlags & LTE_COLLIDE_ALL)
	{
		CClientTraceFilterSimple filter(nullptr, 0);
		ClientTraceLine(m_vecPrevOrigin, origin, kTempEntCollideMask, &filter, trace);
		if (trace.m_flFraction != 1.0f)
		{
			const C_BaseEntity *pHit = TraceHitEntity(trace);
			// A hit on the entity named by m_nClientIndex is ignored and the full move stands.
			// Index 0 is excluded, so a client index of 0 doesn't switch off such hits.
			if (pHit && pHit->entindex() != 0 && pHit->entindex() == m_nClientIndex)
				return;
		}
	}
	else
	{
		CTraceFilterWorldOnly filter;
		ClientTraceLine(m_vecPrevOrigin, origin, kTempEntCollideMask, &filter, trace);
	}
	if (trace.m_flFraction == 1.0f)
		return;

	flFraction = trace.m_flFraction;
	const Vector normal = trace.m_Plane.m_vecNormal;
	// Puts the entity at the point of contact: at 100 units a second, a 0.1 second step hit at
	// fraction 0.4 moves 4 units instead of 10.
	origin = m_vecPrevOrigin + m_vecMoveVelocity * (flFraction * flFrameTime);
	float flDamp = m_flBounceFactor;
	if (m_nFlags & (LTE_GRAVITY | LTE_SLOW_GRAVITY))
	{
		flDamp *= 0.5f;
		// Counts as at rest on a surface tilted less than about 26 degrees when the fall is no
		// faster than three steps of gravity. With a step of -8 that means a z velocity from -24
		// to 0. A damping of 0 then stops it, and pitch and roll are levelled.
		if (normal.z > 0.9f && m_vecMoveVelocity.z <= 0.0f && m_vecMoveVelocity.z >= flGravity * 3.0f)
		{
			m_nFlags &= ~kTempEntRestingClearedFlags;
			flDamp = 0.0f;
			QAngle angles = GetLocalAngles();
			angles.x = 0.0f;
			angles.z = 0.0f;
			SetLocalAngles(angles);
		}
	}
	if (m_nFlags & LTE_CHANGE_RENDER_ON_COLLIDE)
	{
		// Happens at the first hit only, since the flag is cleared; LeafRenderGroup computes the
		// group from then on.
		m_nRenderGroup = TEMPENT_RENDER_GROUP_OWN;
		m_nFlags &= ~LTE_CHANGE_RENDER_ON_COLLIDE;
	}
	if (m_nHitSound && g_pTempEnts)
		g_pTempEnts->PlayBounceSound(this, flDamp);
	if (m_nFlags & LTE_COLLIDE_KILL)
	{
		// With the fade flag gone, IsActive fails as soon as the clock passes this time instead of
		// fading out, unless LTE_NEVER_DIE is set.
		m_nFlags &= ~LTE_FADE_OUT;
		m_flDieTime = TempEntCurrentTime();
		return;
	}
	if (flDamp != 0.0f)
	{
		// Mirrors the velocity about the surface before damping. On a floor (100, 0, -200) becomes
		// (100, 0, 200), and a damping of 0.5 then leaves (50, 0, 100).
		m_vecMoveVelocity += normal * (-2.0f * DotProduct(m_vecMoveVelocity, normal));
		QAngle angles = GetLocalAngles();
		angles.y = -angles.y;
		SetLocalAngles(angles);
	}
	if (flDamp != 1.0f)
	{
		m_vecMoveVelocity *= flDamp;
		SetLocalAngles(GetLocalAngles() * 0.9f);
	}
}

void C_LocalTempEntity::ApplyGravity(float flGravity, float flFraction)
{
	// A step that hit something gets no gravity, so the velocity left by the bounce stands until
	// the next step.
	if (flFraction != 1.0f)
		return;
	if (m_nFlags & LTE_GRAVITY)
		m_vecMoveVelocity.z += flGravity;
	else if (m_nFlags & LTE_SLOW_GRAVITY)
		m_vecMoveVelocity.z += flGravity * 0.5f;
}

void C_LocalTempEntity::DriftWithWind(float flFrameTime)
{
	Vector wind;
	GetCurrentWindVelocity(TempEntCurrentTime(), wind);
	// Each horizontal part moves at most 50 units a second per second toward the wind, or 5 in a
	// 0.1 second step; z is left to gravity.
	m_vecMoveVelocity.x = TempEntApproach(m_vecMoveVelocity.x, wind.x, kTempEntWindPull * flFrameTime);
	m_vecMoveVelocity.y = TempEntApproach(m_vecMoveVelocity.y, wind.y, kTempEntWindPull * flFrameTime);
}

int C_LocalTempEntity::DrawModel(int flags)
{
	const modeldata_t *pModel = GetModel();
	if (!pModel || !g_pModelInfo)
		return 0;
	if (m_nFlags & LTE_FADE_BY_NORMAL)
	{
		Vector toEntity = GetAbsOrigin() - MainViewOrigin();
		VectorNormalize(toEntity);
		const float flDot = DotProduct(toEntity, m_vecFadeNormal);
		if (flDot > 0.0f)
		{
			// The more the view looks along the normal, the fainter the entity. With an amount of
			// 200 a dot of 0.15 gives about 100, and from 0.3 up the alpha is held at 1.
			const float flAlpha = m_nRenderAmount - std::min(flDot, 0.3f) * 3.3333333f * m_nRenderAmount;
			SetRenderColorA(std::max(FloatToIntTruncated(flAlpha), 1));
		}
	}
	switch (g_pModelInfo->GetModelType(pModel))
	{
	case MODELKIND_STUDIO:
		return DrawStudioModel(flags);
	case MODELKIND_SPRITE:
	{
		SpriteDrawRequest_t request;
		request.m_pOwner = this;
		request.m_pModel = pModel;
		request.m_vecOrigin = GetAbsOrigin();
		request.m_angAngles = GetAbsAngles();
		request.m_flFrame = m_flFrame;
		// For sprites body and skin are reused as entity index and attachment number. Prepare
		// zeroes both, which means not attached.
		request.m_pAttachedTo = m_nBody > 0 ? ClientEntityList().GetBaseEntity(m_nBody) : nullptr;
		request.m_nAttachment = m_nSkin;
		request.m_nRenderMode = m_nRenderMode;
		request.m_nRenderFX = m_nRenderFX;
		request.m_nAlpha = m_clrRender.a();
		request.m_nRed = m_clrRender.r();
		request.m_nGreen = m_clrRender.g();
		request.m_nBlue = m_clrRender.b();
		request.m_flScale = m_flSpriteScale;
		return DrawSprite(request);
	}
	default:
		return 0;
	}
}

int C_LocalTempEntity::DrawStudioModel(int flags)
{
	PROFILE_SCOPE_IN_GROUP("C_LocalTempEntity::DrawStudioModel", "Other Model Rendering");
	const modeldata_t *pModel = GetModel();
	if (!pModel || g_pModelInfo->GetModelType(pModel) != MODELKIND_STUDIO || !GetStudioHeader() || !g_pModelRender)
		return 0;
	const int nModelIndex = g_pModelInfo->GetModelIndex(g_pModelInfo->GetModelName(pModel));
	return g_pModelRender->DrawModel(flags, this, entindex(), nModelIndex, GetAbsOrigin(), GetAbsAngles());
}

void C_LocalTempEntity::SetMovedOrigin(const Vector &origin)
{
	// An unmoved entity returns early and spares the leaf system an update.
	if (m_vecOrigin == origin)
		return;
	m_vecOrigin = origin;
	// The origin is written directly, so the cached absolute transform and visibility must be
	// marked stale by hand.
	AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM | ENTFLAG_STALE_VISIBILITY_INFO);
	if (m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().RenderableChanged(m_hLeafRender);
}

int C_LocalTempEntity::LeafRenderGroup()
{
	if (m_nRenderGroup != TEMPENT_RENDER_GROUP_OWN)
		return m_nRenderGroup;
	// The key joins the low byte of the render mode with one bit for a blend of 0, 255 or in
	// between: mode 2 with blend 128 gives 0x402. Other changes of blend within the same kind keep
	// the cached group.
	const int nBlendKind = m_nFxBlend == 0 ? 0x100 : (m_nFxBlend == 255 ? 0x200 : 0x400);
	const int nKey = (m_nRenderMode & 0xFF) | nBlendKind;
	// A model with a material proxy skips the cache and has its group computed at every call.
	if (nKey != m_nComputedGroupKey || m_pModelRef != m_pComputedGroupModel ||
		(m_pModelRef && g_pModelInfo && g_pModelInfo->ModelHasMaterialProxy(m_pModelRef)))
	{
		m_nComputedGroup = ComputeRenderGroup();
		m_nComputedGroupKey = nKey;
		m_pComputedGroupModel = m_pModelRef;
	}
	return m_nComputedGroup;
}

void C_LocalTempEntity::PlaceInLeafSystem()
{
	const int nGroup = LeafRenderGroup();
	// Adding again is needed only when there is no handle yet or the group has changed; moves are
	// reported by SetMovedOrigin.
	if (m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE && nGroup == m_nLeafRenderGroup)
		return;
	AddToLeafSystem(nGroup);
	m_nLeafRenderGroup = nGroup;
}
