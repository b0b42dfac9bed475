/*
 * Steps, blends and draws a camera-facing sprite. Spawn reads the frame count from the model's
 * sprite data, and TurnOn then starts a think function that moves m_flFrame by elapsed time.
 * Network updates and setters change only the target scale and brightness; ClientThink notices a
 * difference from the last target and starts a blend, which GetDrawScale and GetDrawBrightness
 * evaluate on demand. DrawModel gathers the results into one request for the sprite renderer. The
 * timing here all reads SpriteClock, and the think functions measure their steps from
 * m_flLastTime.
 */
#include "cl_dll/clienteffects/sprites/c_sprite.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/view/viewrender.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>

namespace
{
// Effect bits a spawned sprite takes: no shadow, no projected textures.
constexpr int SPRITE_EFFECT_NO_SHADOW = 0x10;
constexpr int SPRITE_EFFECT_NO_RECEIVE_SHADOW = 0x40;
// The move type of a client-made sprite.
constexpr MoveType_t SPRITE_PREDICTED_MOVE_TYPE = MOVETYPE_NOCLIP;

bool IsViewModelEntity(C_BaseEntity *pEntity)
{
	C_BaseAnimating *pAnimating = pEntity ? pEntity->GetBaseAnimating() : nullptr;
	return pAnimating && pAnimating->IsViewModel();
}

// Start + the elapsed share of the blend time x the change; the end value once the time has passed.
float BlendedValue(float flStart, float flDest, float flBlendStart, float flBlendTime, float flTarget)
{
	// The zero test comes first, so the division below never sees a blend time of 0. From 1 to 3
	// over 0.5 s, 0.25 s in gives 1 + 0.5 x 2 = 2.
	const float now = SpriteClock();
	if (flBlendTime == 0.0f || flBlendStart + flBlendTime < now)
		return flTarget;
	return flStart + (now - flBlendStart) / flBlendTime * (flDest - flStart);
}
} // namespace

// Gives 0 while there is no frame state.
float SpriteClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void C_Sprite::SetModel(const char *pszModelName)
{
	if (g_pModelInfo && pszModelName)
	{
		const int index = g_pModelInfo->GetModelIndex(pszModelName);
		const modeldata_t *pModel = index >= 0 ? g_pModelInfo->GetModel(index) : nullptr;
		// Only warns: the model is set below whatever its kind, and DrawModel later refuses one
		// that is not a sprite.
		if (pModel && g_pModelInfo->GetModelType(pModel) != MODELKIND_SPRITE)
			Msg("Setting CSprite to non-sprite model %s\n", pszModelName);
	}
	C_BaseEntity::SetModel(pszModelName);
}

void C_Sprite::Precache()
{
	if (HasText(GetModelName()))
		PrecacheModel(STRING(GetModelName()));
}

// The order matters: the model must be set before its frame count is read, and m_flMaxFrame must
// be known before TurnOn decides whether to animate.
void C_Sprite::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	m_flFrame = 0.0f;
	Precache();
	SetModel(STRING(GetModelName()));
	// Has the surrounding box come from ComputeCustomSurroundingBox, which SetSpriteScale relies
	// on when it marks the bounds dirty.
	CollisionProp()->SetSurroundingBoundsType(SURROUND_ENTITY_COMPUTED);

	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(GetModel());
	// The last frame's index, not the count; without sprite data it is 0, which keeps the sprite
	// on a still frame.
	m_flMaxFrame = static_cast<float>((pSprite ? pSprite->GetFrameCount() : 1) - 1);
	AddEffects(SPRITE_EFFECT_NO_SHADOW | SPRITE_EFFECT_NO_RECEIVE_SHADOW);
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	TurnOn();

	QAngle angles = GetLocalAngles();
	// A yaw with no roll is taken as the roll: (0, 90, 0) becomes (0, 0, 90). Angles that already
	// have a roll stay as they are.
	if (angles.y != 0.0f && angles.z == 0.0f)
	{
		angles.z = angles.y;
		angles.y = 0.0f;
		SetLocalAngles(angles);
	}
	m_flSpriteScale = std::clamp(m_flSpriteScale, 0.0f, SPRITE_MAX_SCALE);

	// The starting brightness is the render colour's alpha, replacing any value m_nBrightness held
	// before.
	m_nBrightness = m_clrRender.a();
	m_flBrightnessTime = 0.0f;
	SetScale(m_flSpriteScale, 0.0f);
	// Start and target are made equal to the current values so that ClientThink sees no change and
	// starts no blend for a new sprite.
	m_flStartScale = m_flDestScale = m_flSpriteScale;
	m_nStartBrightness = m_nDestBrightness = m_nBrightness;
}

void C_Sprite::SetScale(float flScale, float flTime)
{
	m_flScaleTime = flTime;
	SetSpriteScale(flScale);
}

// The early return spares the bounds work for an unchanged scale. Writing m_flSpriteScale directly
// would leave the old surrounding box in place.
void C_Sprite::SetSpriteScale(float flScale)
{
	if (flScale == m_flSpriteScale)
		return;
	m_flSpriteScale = flScale;
	CollisionProp()->MarkSurroundingBoundsDirty();
}

void C_Sprite::SetBrightness(int nBrightness, float flTime)
{
	SetNetworked(m_nBrightness, nBrightness);
	SetNetworked(m_flBrightnessTime, flTime);
}

void C_Sprite::SetupSprite(const char *pszModelName, const Vector &origin)
{
	// The name must be set before Spawn, which precaches and sets the model from it.
	SetModelName(POOLED_STRING(g_GameStringPool.Allocate(pszModelName)));
	SetLocalOrigin(origin);
	Spawn();
}

C_Sprite *C_Sprite::CreatePredictedSprite(const char *pszModule, int line, const char *pszModelName,
										  const Vector &origin, bool bAnimate)
{
	auto *pSprite = static_cast<C_Sprite *>(CreatePredictedEntity("env_sprite", pszModule, line, false));
	if (!pSprite)
		return nullptr;
	pSprite->SetupSprite(pszModelName, origin);
	pSprite->SetSolid(SOLIDTYPE_NONE);
	pSprite->SetCollisionBounds(Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	// Comes after SetupSprite because Spawn sets the move type to none.
	pSprite->SetMoveType(SPRITE_PREDICTED_MOVE_TYPE, MOVECOLLIDE_STANDARD);
	if (bAnimate)
		pSprite->TurnOn();
	return pSprite;
}

// Steps frames only with a frame rate other than 0 and a last index above 1. The rate is tested
// here, so a sprite whose rate was 0 needs another TurnOn after getting one.
void C_Sprite::TurnOn()
{
	RemoveEffects(SPRITE_EFFECT_NO_DRAW);
	UpdateVisibility();
	if (m_flSpriteFramerate != 0.0f && m_flMaxFrame > 1.0f)
	{
		SetThink(static_cast<CLIENT_THINK_FUNC>(&C_Sprite::AnimateThink));
		SetNextThink(SpriteClock());
		// Starting from now makes the first step zero long instead of counting the time since some
		// earlier think.
		m_flLastTime = SpriteClock();
	}
	m_flFrame = 0.0f;
}

void C_Sprite::TurnOff()
{
	AddEffects(SPRITE_EFFECT_NO_DRAW);
	SetNextThink(-1.0f);
}

// Wraps by the last index: with m_flMaxFrame 4, a frame of 4.5 becomes 0.5, while exactly 4 stays.
void C_Sprite::AdvanceFrame(float flFrames)
{
	m_flFrame += flFrames;
	if (m_flFrame > m_flMaxFrame && m_flMaxFrame > 0.0f)
		m_flFrame = std::fmod(m_flFrame, m_flMaxFrame);
}

void C_Sprite::AnimateThink()
{
	const float now = SpriteClock();
	AdvanceFrame(m_flSpriteFramerate * (now - m_flLastTime));
	SetNextThink(now);
	m_flLastTime = now;
}

// m_flDieTime must be set before this becomes the think function; its default of 0 removes the
// sprite as soon as the clock is above 0.
void C_Sprite::AnimateUntilDead()
{
	if (SpriteClock() > m_flDieTime)
	{
		Remove();
		return;
	}
	AnimateThink();
}

// Takes the place of the current think function, so frames no longer step while the sprite grows.
// The fade speed loses its fraction: 12.7 becomes 12.
void C_Sprite::StartExpand(float flScaleSpeed, float flFadeSpeed)
{
	m_flExpandSpeed = flScaleSpeed;
	m_nFadeSpeed = static_cast<int>(flFadeSpeed);
	SetThink(static_cast<CLIENT_THINK_FUNC>(&C_Sprite::ExpandThink));
	SetNextThink(SpriteClock());
	m_flLastTime = SpriteClock();
}

void C_Sprite::ExpandThink()
{
	const float now = SpriteClock();
	const float flFrameTime = now - m_flLastTime;
	SetSpriteScale(m_flSpriteScale + flFrameTime * m_flExpandSpeed);
	const int nFade = static_cast<int>(static_cast<float>(m_nFadeSpeed) * flFrameTime);
	// Tested before subtracting so that alpha cannot go below 0: at speed 250, a 0.1 s step takes
	// 25, and a sprite with alpha 20 is removed.
	if (nFade > m_clrRender.a())
	{
		SetRenderColorA(0);
		Remove();
		return;
	}
	SetRenderColorA(m_clrRender.a() - nFade);
	SetNextThink(now);
	m_flLastTime = now;
}

float C_Sprite::GetDrawScale()
{
	return BlendedValue(m_flStartScale, m_flDestScale, m_flScaleTimeStart, m_flScaleTime, m_flSpriteScale);
}

int C_Sprite::GetDrawBrightness()
{
	return static_cast<int>(BlendedValue(static_cast<float>(m_nStartBrightness), static_cast<float>(m_nDestBrightness),
										 m_flBrightnessTimeStart, m_flBrightnessTime,
										 static_cast<float>(m_nBrightness)));
}

// Polls for new targets, since received values are stored without any notice. The blend starts
// from the previous target, and the drawing getters then run it over the blend time.
void C_Sprite::ClientThink()
{
	if (m_flSpriteScale != m_flDestScale)
	{
		m_flStartScale = m_flDestScale;
		m_flDestScale = m_flSpriteScale;
		m_flScaleTimeStart = SpriteClock();
	}
	if (m_nBrightness != m_nDestBrightness)
	{
		m_nStartBrightness = m_nDestBrightness;
		m_nDestBrightness = m_nBrightness;
		m_flBrightnessTimeStart = SpriteClock();
	}
}

void C_Sprite::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	if (updateType == DATA_UPDATE_CREATED)
	{
		// The first values of a new sprite are taken at once rather than blended from 0.
		m_flStartScale = m_flDestScale = m_flSpriteScale;
		m_nStartBrightness = m_nDestBrightness = m_nBrightness;
	}
	UpdateVisibility();
}

float C_Sprite::FrameLargerSide() const
{
	const CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(GetModel());
	return pSprite ? static_cast<float>(std::max(pSprite->GetWidth(), pSprite->GetHeight())) : 1.0f;
}

float C_Sprite::FrameSmallerSide() const
{
	const CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(GetModel());
	return pSprite ? static_cast<float>(std::min(pSprite->GetWidth(), pSprite->GetHeight())) : 1.0f;
}

// Half the drawn size on each axis, so the box holds however the sprite turns to the camera: scale
// 0.5 with a 64 x 32 frame gives 16.
void C_Sprite::GetRenderBounds(Vector &mins, Vector &maxs)
{
	float a = GetDrawScale() * 0.5f;
	if (!m_bWorldSpaceScale)
		a *= FrameLargerSide();
	mins.Init(-a, -a, -a);
	maxs.Init(a, a, a);
}

void C_Sprite::ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs)
{
	// Uses the target scale, not the blended one, because the box is only marked dirty when the
	// target changes.
	float a = m_flSpriteScale * 0.5f;
	if (!m_bWorldSpaceScale)
		a *= FrameLargerSide();
	const Vector half(a, a, a);
	*pMins = GetAbsOrigin() - half;
	*pMaxs = GetAbsOrigin() + half;
}

// The reference is to one static shared by all sprites, and the next call overwrites it; copy the
// value to keep it.
const Vector &C_Sprite::GetDrawOrigin()
{
	static Vector s_vecRenderOrigin;
	s_vecRenderOrigin = GetAbsOrigin();
	if (C_BaseEntity *pAttachedTo = GetAttachedEntity())
	{
		QAngle unused;
		pAttachedTo->GetAttachment(m_nAttachment, s_vecRenderOrigin, unused);
	}
	return s_vecRenderOrigin;
}

float C_Sprite::GlowBlend(const Vector &origin, int nRenderMode, int nRenderFX, int nAlpha, float &flScale)
{
	PixelVisParams params;
	params.m_vecOrigin = origin;
	params.m_flProxySize = m_flGlowProxySize;
	params.m_flFadeTime = 0.0625f;
	params.m_bScreenSpaceSize = false;
	return StandardGlowBlend(params, &m_hGlowVisibility, nRenderMode, nRenderFX, nAlpha, flScale);
}

int C_Sprite::DrawModel(int)
{
	PROFILE_SCOPE_IN_GROUP("CSprite::DrawModel", "Particle/Effect Rendering");
	if (m_hLeafRender == INVALID_CLIENT_RENDER_HANDLE || !m_bDrawReady)
		return 0;
	// Leaves sprites parented to a view model out of screenshots.
	if (ViewRender().IsRenderingScreenshot() && IsViewModelEntity(GetMoveParent()))
		return 0;
	if (!g_pModelInfo || g_pModelInfo->GetModelType(GetModel()) != MODELKIND_SPRITE)
		return 0;
	float flScale = GetDrawScale();
	// A world-space scale is a size in units, so it is turned into a factor on the frame: 16 units
	// with a smaller side of 32 gives 0.5.
	if (m_bWorldSpaceScale)
		flScale /= FrameSmallerSide();

	SpriteDrawRequest_t request;
	request.m_pOwner = this;
	request.m_pModel = GetModel();
	request.m_vecOrigin = GetAbsOrigin();
	request.m_angAngles = GetAbsAngles();
	request.m_flFrame = m_flFrame;
	request.m_pAttachedTo = GetAttachedEntity();
	request.m_nAttachment = m_nAttachment;
	request.m_nRenderMode = m_nRenderMode;
	request.m_nRenderFX = m_nRenderFX;
	request.m_nAlpha = GetDrawBrightness();
	request.m_nRed = m_clrRender.r();
	request.m_nGreen = m_clrRender.g();
	request.m_nBlue = m_clrRender.b();
	request.m_flScale = flScale;
	return DrawSprite(request);
}
