/*
 * Eases a burning ball's scale towards the value the server sets and drives six flames, a glow and
 * scorch decals from it. The receive handlers only note where a ramp starts and ends; the scale
 * itself moves in the frame update, which works it out first because flames, scorches and glow all
 * read it. The sprites are set up once, when the entity is created, from the model numbers and
 * start scale received by then. Without the burning bit the frame update leaves scale, sprites and
 * scorches as they are.
 */
#include "cl_dll/clienteffects/entities/c_plasma.h"

#include "cl_dll/clienteffects/entities/flamespriteframes.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/clientworld.h"
#include "game_shared/decals/decalemittersystem.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace
{
// A ramp time of -1 from the server: the scale jumps to its goal.
constexpr float PLASMA_JUMP_TIME = -1.0f;
constexpr int PLASMA_RENDER_MODE_FLAME = 7;
constexpr int PLASMA_RENDER_MODE_GLOW = 5;
constexpr int PLASMA_FRAME_RATE_MIN = 15;
constexpr int PLASMA_FRAME_RATE_MAX = 20;
constexpr float PLASMA_GLOW_SIZE = 1.5f;
// Degrees of roll per unit the scale grew.
constexpr float PLASMA_FLAME_ROLL = 64.0f;
constexpr float PLASMA_GLOW_ROLL = 32.0f;
constexpr const char *PLASMA_SCORCH_DECAL = "PlasmaGlowFade";

// Hands the value to ReceiveScale instead of storing it in the field, because a new scale must
// also set the ramp's start and goal.
void RecvProxy_PlasmaScale(const RecvValue *pValue, void *pObject, void *)
{
	static_cast<C_Plasma *>(pObject)->ReceiveScale(pValue->m_flFloat);
}

void RecvProxy_PlasmaScaleTime(const RecvValue *pValue, void *pObject, void *)
{
	static_cast<C_Plasma *>(pObject)->ReceiveScaleTime(pValue->m_flFloat);
}

// Reads 0 while there is no frame state, so callers need no check of their own.
float PlasmaClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float PlasmaFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

void AddPlasmaRoll(C_Sprite &sprite, float flDegrees)
{
	QAngle angles = sprite.GetLocalAngles();
	angles.z += flDegrees;
	sprite.SetLocalAngles(angles);
}

// A sprite of the entity's own: white, full brightness, drawn as the mode says, on no entity.
void SetUpPlasmaSprite(C_Sprite &sprite, int nModelIndex, const Vector &origin, float flScale, int nRenderMode)
{
	sprite.SetModelIndex(nModelIndex);
	sprite.SetLocalOrigin(origin);
	sprite.SetScale(flScale, 0.0f);
	sprite.SetRenderMode(nRenderMode);
	sprite.m_nRenderFX = 0;
	sprite.SetRenderColor(255, 255, 255, 255);
	sprite.SetBrightness(255, 0.0f);
	sprite.m_hAttachedToEntity = CBaseEntityHandle();
}

void ShootPlasmaScorch(const Vector &position)
{
	C_BaseEntity *pWorld = GetClientWorldEntity();
	if (!pWorld || !g_pEngineEffects)
		return;
	const int index = DecalSystem().GetDecalIndexForName(PLASMA_SCORCH_DECAL);
	if (index < 0)
		return;
	g_pEngineEffects->DecalShoot(index, 0, pWorld->GetModel(), pWorld->GetAbsOrigin(), pWorld->GetAbsAngles(),
								 position, nullptr, 0);
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_Plasma, DT_BaseEntity)
	MakeRecvPropFloat("m_flStartScale", static_cast<int>(offsetof(C_Plasma, m_flStartScale))),
	MakeRecvPropFloat("m_flScale", static_cast<int>(offsetof(C_Plasma, m_flScale)), 4, 0, RecvProxy_PlasmaScale),
	MakeRecvPropFloat("m_flScaleTime", static_cast<int>(offsetof(C_Plasma, m_flScaleTime)), 4, 0,
					  RecvProxy_PlasmaScaleTime),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_Plasma, m_nFlags))),
	MakeRecvPropInt("m_nPlasmaModelIndex", static_cast<int>(offsetof(C_Plasma, m_nPlasmaModelIndex))),
	MakeRecvPropInt("m_nPlasmaModelIndex2", static_cast<int>(offsetof(C_Plasma, m_nPlasmaModelIndex2))),
	MakeRecvPropInt("m_nGlowModelIndex", static_cast<int>(offsetof(C_Plasma, m_nGlowModelIndex))),
RECEIVE_TABLE_END(DT_Plasma);

CLIENT_NETCLASS_REGISTER(C_Plasma, DT_Plasma, CPlasma)

float PlasmaGlowScale(float flScale, float flTime)
{
	// The three waves add up to at most 2, so after the factor 0.1 the flicker stays within 0.2
	// either way: a scale of 1 gives a glow between 1.3 and 1.7.
	const float flicker =
		(0.5f * std::sin(2000.0f * flTime) + std::sin(10000.0f * flTime) - 0.5f * std::cos(8000.0f * flTime)) * 0.1f;
	const float flGlow = flScale * PLASMA_GLOW_SIZE + flicker;
	// Written so that a scale that is not a number gives the smallest glow too.
	return flGlow >= C_Plasma::MIN_GLOW_SCALE ? flGlow : C_Plasma::MIN_GLOW_SCALE;
}

void C_Plasma::ReceiveScale(float flScale)
{
	// A NaN goal would never compare equal to the current scale, so the ramp would never settle
	// and the flames would take the NaN as their size.
	if (!std::isfinite(flScale))
	{
		DevWarning("C_Plasma: a scale that is no number was ignored\n");
		return;
	}
	if (flScale == m_flScale)
		return;
	m_flRampStartScale = m_flCurrentScale;
	m_flRampGoalScale = flScale;
	m_flScale = flScale;
}

void C_Plasma::ReceiveScaleTime(float flScaleTime)
{
	if (!std::isfinite(flScaleTime))
	{
		DevWarning("C_Plasma: a scale time that is no number was ignored\n");
		return;
	}
	if (flScaleTime == m_flScaleTime)
		return;
	const float now = PlasmaClock();
	if (flScaleTime == PLASMA_JUMP_TIME)
	{
		// Both ends lie in the past, so UpdateScaleRamp finds the ramp over and takes the goal the
		// next time it runs.
		m_flRampStartTime = now - 1.0f;
		m_flRampEndTime = now - 1.0f;
	}
	else
	{
		m_flRampStartTime = now;
		m_flRampEndTime = now + flScaleTime;
	}
	m_flScaleTime = flScaleTime;
}

void C_Plasma::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		SetUpSprites();
}

void C_Plasma::SetUpSprites()
{
	m_flScorchInterval = SCORCH_INTERVAL;
	m_flTimeToNextScorch = 0.0f;
	for (int i = 0; i < NUM_FLAMES; ++i)
		SetUpFlame(i);
	SetUpPlasmaSprite(m_Glow, m_nGlowModelIndex, GetLocalOrigin(), m_flStartScale, PLASMA_RENDER_MODE_GLOW);
	m_flGlowLastScale = m_flStartScale;
	m_Glow.AddToLeafSystem(RENDER_GROUP_TRANSLUCENT_ENTITY);
	for (C_PlasmaSprite &flame : m_Flames)
		flame.AddToLeafSystem(RENDER_GROUP_TRANSLUCENT_ENTITY);
}

void C_Plasma::SetUpFlame(int i)
{
	const float yaw = EngineRandomFloat(0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
	m_vecFlameDirections[i] = Vector(std::cos(yaw), std::sin(yaw), 0.0f);
	C_PlasmaSprite &flame = m_Flames[i];
	const int nModelIndex = (i & 1) ? m_nPlasmaModelIndex : m_nPlasmaModelIndex2;
	SetUpPlasmaSprite(flame, nModelIndex, GetLocalOrigin(), m_flStartScale, PLASMA_RENDER_MODE_FLAME);
	flame.m_flFrame = static_cast<float>(EngineRandomInt(0, FlameSpriteFrameCount(flame)));
	flame.m_flSpriteFramerate = static_cast<float>(EngineRandomInt(PLASMA_FRAME_RATE_MIN, PLASMA_FRAME_RATE_MAX));
	// Later flames are smaller: the six get 1, 0.83, 0.67, 0.5, 0.33 and 0.17 of the ball's scale.
	m_flFlameHeights[i] = i == 0 ? 1.0f : 1.0f - static_cast<float>(i) / NUM_FLAMES;
}

void C_Plasma::UpdateFrameEffects()
{
	BaseClass::UpdateFrameEffects();
	if (!(m_nFlags & FLAG_BURNING))
		return;
	const float flFrameTime = PlasmaFrameTime();
	UpdateScaleRamp();
	UpdateFlames(flFrameTime);
	if (m_flCurrentScale > SCORCH_MIN_SCALE)
		LayScorches(flFrameTime);
	RefreshFlameColours();
	UpdateGlow();
}

void C_Plasma::UpdateScaleRamp()
{
	if (m_flCurrentScale == m_flRampGoalScale)
		return;
	const float now = PlasmaClock();
	// A ramp of no length (or one that is not a number) is over at once.
	if (now < m_flRampEndTime && m_flRampEndTime > m_flRampStartTime)
	{
		// The share of the ramp already passed. From 10 s to 12 s, at 10.5 s, it is 1 - 1.5 / 2 =
		// 0.25, so a ramp from scale 0 to 2 stands at 0.5.
		const float flDone = 1.0f - (m_flRampEndTime - now) / (m_flRampEndTime - m_flRampStartTime);
		m_flCurrentScale = m_flRampStartScale + flDone * (m_flRampGoalScale - m_flRampStartScale);
	}
	else
		m_flCurrentScale = m_flRampGoalScale;
	m_flStartScale = m_flCurrentScale;
}

void C_Plasma::UpdateFlames(float flFrameTime)
{
	for (C_PlasmaSprite &flame : m_Flames)
		AdvanceFlameSpriteFrame(flame, flFrameTime);
	const Vector &centre = GetAbsOrigin();
	for (int i = 0; i < NUM_FLAMES; ++i)
	{
		C_PlasmaSprite &flame = m_Flames[i];
		const float s = m_flCurrentScale * m_flFlameHeights[i];
		// Taken before SetScale replaces the sprite's old scale; the roll below needs the
		// difference.
		const float flGrowth = s - flame.m_flSpriteScale;
		flame.SetScale(std::max(s, MIN_FLAME_SCALE), 0.0f);
		// The first flame is not moved. The others sit out from the centre by 40 times their own
		// scale, so at a ball scale of 1 the second lies 33 units out and the last 7, each keeping
		// its own height.
		if (i != 0)
		{
			const Vector base(centre.x, centre.y, flame.GetLocalOrigin().z);
			flame.SetLocalOrigin(base + m_vecFlameDirections[i] * (flame.m_flSpriteScale * FLAME_SPREAD));
		}
		AddPlasmaRoll(flame, flGrowth * PLASMA_FLAME_ROLL);
	}
}

void C_Plasma::LayScorches(float flFrameTime)
{
	// Lays one scorch for each interval that ends within the frame and carries the rest over. With
	// nothing left to wait and a frame of 0.12 s, scorches fall at 0, 0.05 and 0.10 s, and 0.03 s
	// remain until the next. The interval must stay above 0, or the loop would never end.
	float remaining = flFrameTime;
	while (remaining >= m_flTimeToNextScorch)
	{
		remaining -= m_flTimeToNextScorch;
		m_flTimeToNextScorch = m_flScorchInterval;
		ShootPlasmaScorch(GetAbsOrigin());
	}
	m_flTimeToNextScorch -= remaining;
}

void C_Plasma::RefreshFlameColours()
{
	for (C_PlasmaSprite &flame : m_Flames)
	{
		if (flame.m_flSpriteScale > 0.0f)
		{
			flame.SetRenderColor(255, 255, 255);
			flame.SetBrightness(255, 0.0f);
		}
		flame.AddToLeafSystem(RENDER_GROUP_TRANSLUCENT_ENTITY);
	}
}

void C_Plasma::UpdateGlow()
{
	m_Glow.SetScale(PlasmaGlowScale(m_flCurrentScale, PlasmaClock()), 0.0f);
	// The roll follows the ball's scale and not the glow's, so the flicker doesn't turn the
	// sprite.
	AddPlasmaRoll(m_Glow, (m_flCurrentScale - m_flGlowLastScale) * PLASMA_GLOW_ROLL);
	m_flGlowLastScale = m_flCurrentScale;
}
