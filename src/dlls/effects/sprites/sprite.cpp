/*
 * Runs a sprite on the server: Spawn sets up its model, frame range, visibility and scale, and
 * think functions then animate, expand or remove it. A sprite has one current think function, so
 * TurnOn, StartExpand and FadeAndDie can each replace what another started. The animating and
 * expanding thinks measure their steps from m_flLastTime, so they move by elapsed time and not by
 * tick count. Networked fields are written through SetNetworked or the setters, while brightness
 * and scale go out as a target with a blend time.
 */
#include "dlls/effects/sprites/sprite.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "interfaces/edict.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(env_sprite, CSprite);
ENTITY_FACTORY(env_glow, CSprite);

// Holds the fields to save, the map keys, the inputs and the think functions. A new think function
// belongs here too, so that a restored sprite can find the one it was running.
DATADESC_BEGIN(CSprite)
	DATADESC_MEMBER(m_flLastTime, FIELD_TIME),
	DATADESC_MEMBER(m_flMaxFrame, FIELD_FLOAT),
	DATADESC_MEMBER(m_hAttachedToEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_nAttachment, FIELD_INTEGER),
	DATADESC_MEMBER(m_flDieTime, FIELD_TIME),
	DATADESC_MEMBER(m_nBrightness, FIELD_INTEGER),
	DATADESC_MEMBER(m_flBrightnessTime, FIELD_FLOAT),
	DATADESC_KEY(m_flSpriteScale, FIELD_FLOAT, "scale"),
	DATADESC_MEMBER_INPUT(m_flSpriteScale, FIELD_FLOAT, "SetScale"),
	DATADESC_KEY(m_flSpriteFramerate, FIELD_FLOAT, "framerate"),
	DATADESC_KEY(m_flFrame, FIELD_FLOAT, "frame"),
	DATADESC_KEY(m_flGlowProxySize, FIELD_FLOAT, "GlowProxySize"),
	DATADESC_MEMBER(m_flScaleTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStartScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDestScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flScaleTimeStart, FIELD_TIME),
	DATADESC_MEMBER(m_nStartBrightness, FIELD_INTEGER),
	DATADESC_MEMBER(m_nDestBrightness, FIELD_INTEGER),
	DATADESC_MEMBER(m_flBrightnessTimeStart, FIELD_TIME),
	DATADESC_MEMBER(m_bWorldSpaceScale, FIELD_BOOLEAN),
	DATADESC_THINK(AnimateThink),
	DATADESC_THINK(ExpandThink),
	DATADESC_THINK(AnimateUntilDead),
	DATADESC_THINK(BeginFadeOutThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "HideSprite", InputHideSprite),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ShowSprite", InputShowSprite),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleSprite", InputToggleSprite),
DATADESC_END(CSprite)

PREDDESC_BEGIN(CSprite)
	PREDDESC_MEMBER(m_hAttachedToEntity, FIELD_EHANDLE, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nAttachment, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flScaleTime, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flSpriteScale, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flSpriteFramerate, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flFrame, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flBrightnessTime, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nBrightness, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flLastTime, FIELD_FLOAT, FIELDFLAG_PRIVATE),
	PREDDESC_MEMBER(m_flMaxFrame, FIELD_FLOAT, FIELDFLAG_PRIVATE),
	PREDDESC_MEMBER(m_flDieTime, FIELD_FLOAT, FIELDFLAG_PRIVATE),
PREDDESC_END(CSprite)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Sprite)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropEHandle("m_hAttachedToEntity", offsetof(CSprite, m_hAttachedToEntity)),
	MakeSendPropInt("m_nAttachment", offsetof(CSprite, m_nAttachment), sizeof(int), 8),
	SendPropFloatNoScale("m_flScaleTime", offsetof(CSprite, m_flScaleTime), sizeof(float)),
	SendPropFloatNoScale("m_flSpriteScale", offsetof(CSprite, m_flSpriteScale), sizeof(float)),
	MakeSendPropFloat("m_flGlowProxySize", offsetof(CSprite, m_flGlowProxySize), sizeof(float), 6,
					  SENDFLAG_ROUNDUP, 0.0f, 64.0f),
	MakeSendPropFloat("m_flSpriteFramerate", offsetof(CSprite, m_flSpriteFramerate), sizeof(float), 8,
					  SENDFLAG_ROUNDUP, 0.0f, 60.0f),
	MakeSendPropFloat("m_flFrame", offsetof(CSprite, m_flFrame), sizeof(float), 20, SENDFLAG_ROUNDDOWN, 0.0f,
					  256.0f),
	SendPropFloatNoScale("m_flBrightnessTime", offsetof(CSprite, m_flBrightnessTime), sizeof(float)),
	MakeSendPropInt("m_nBrightness", offsetof(CSprite, m_nBrightness), sizeof(int), 8, SENDFLAG_UNSIGNED),
	SendPropBool("m_bWorldSpaceScale", offsetof(CSprite, m_bWorldSpaceScale), sizeof(bool)),
SEND_TABLE_END(DT_Sprite);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSprite, DT_Sprite)

namespace
{
// The frames of a sprite model. The engine's model table keeps no sprite
// images, so every sprite counts one frame.
int SpriteFrameCount(int)
{
	return 1;
}

// The larger of the sprite model's width and height; the engine keeps no
// sprite images, so a sprite is one unit square.
float SpriteModelSize(int)
{
	return 1.0f;
}
} // namespace

// The class test comes in as a plain function, which keeps this body out of the header template.
// CreateEntityOfClass passes a dynamic_cast check, and that makes its own static_cast of the
// result valid.
CBaseEntity *CreateEntityOfClassChecked(const char *pszClassName, bool (*pfnIsClass)(CBaseEntity *))
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
		return nullptr;
	if (!pfnIsClass(pEntity))
	{
		Warning("classname %s used to create wrong class type\n", pszClassName);
		// The entity already exists at this point and would stay in the world if only null were
		// returned.
		UTIL_Remove(pEntity);
		return nullptr;
	}
	return pEntity;
}

// The order matters: the model is precached and set before its index is used for the frame count,
// and m_flMaxFrame is known before TurnOn decides whether to animate.
void CSprite::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	m_flFrame = 0.0f;
	Precache();
	if (GetModelName() != STRING_NONE)
		SetModel(STRING(GetModelName()));
	CollisionProp()->SetSurroundingBoundsType(SURROUND_ENTITY_COMPUTED);
	// This is the index of the last frame, not the count. One frame gives 0, so TurnOn then starts
	// the animation only for a play-once sprite.
	m_flMaxFrame = static_cast<float>(SpriteFrameCount(GetModelIndex()) - 1);
	AddEffects(EF_CASTS_NO_SHADOW | EF_TAKES_NO_SHADOW);
	if (GetEntityName() == STRING_NONE || HasSpawnFlags(kSpriteFlagStartOn))
		TurnOn();
	else
		TurnOff();
	// A yaw given without a roll is taken as the roll, turning the image in its own plane: (0, 90,
	// 0) becomes (0, 0, 90). Angles that already have a roll are left alone.
	const QAngle &angles = GetLocalAngles();
	if (angles.y != 0.0f && angles.z == 0.0f)
		SetLocalAngles(QAngle(angles.x, 0.0f, angles.y));
	float flScale = m_flSpriteScale;
	if (flScale < 0.0f || flScale > MAX_SPRITE_SCALE)
	{
		DevMsg("LEVEL DESIGN ERROR: Sprite %s with bad scale %f [0..%f]\n", GetDebugName(), flScale,
			   MAX_SPRITE_SCALE);
		flScale = std::clamp(flScale, 0.0f, MAX_SPRITE_SCALE);
	}
	// Starting brightness comes from the render colour's alpha and applies with no blend time.
	SetBrightness(m_clrRender.a(), 0.0f);
	m_flScaleTime = 0.0f;
	// The clamped scale is never negative, so -1 makes SetSpriteScale see a change. Without it, a
	// scale equal to the map's value would return early and the bounds would not be marked for
	// recomputing.
	m_flSpriteScale = -1.0f;
	SetSpriteScale(flScale);
}

void CSprite::Precache()
{
	if (GetModelName() != STRING_NONE)
		PrecacheModel(STRING(GetModelName()));
}

void CSprite::SetModel(const char *pszModelName)
{
	// The index stays -1 without a model table or a name, which skips the type check below. A
	// model of another kind is only reported and is still set.
	const int index = g_pModelInfo && pszModelName && pszModelName[0] ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
	const modeldata_t *pModel = index >= 0 && g_pModelInfo ? g_pModelInfo->GetModel(index) : nullptr;
	if (pModel && g_pModelInfo->GetModelType(pModel) != MODELKIND_SPRITE)
		Msg("Setting CSprite to non-sprite model %s\n", pszModelName);
	UTIL_SetModel(this, pszModelName ? pszModelName : "");
}

int CSprite::ObjectCaps()
{
	// A sprite does not follow players to the next level, whatever the base class allows.
	const int caps = BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
	return HasSpawnFlags(kSpriteFlagTemporary) ? caps | FCAP_NOT_SAVED : caps;
}

void CSprite::OnRestore()
{
	BaseClass::OnRestore();
	// A sprite that was following a parent's bones is attached again, which sets the networked
	// fields and the following anew. Otherwise leftover attachment data is cleared.
	if (IsEffectActive(EF_FOLLOW_PARENT_BONES) && GetMoveParent())
	{
		AttachTo(GetMoveParent(), m_nAttachment);
		return;
	}
	m_hAttachedToEntity = nullptr;
	m_nAttachment = 0;
}

void CSprite::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	// ShouldToggle weighs the use type against the present state, so a request for the state the
	// sprite already has changes nothing. Past this check the state is simply flipped.
	if (!ShouldToggle(useType, IsOn()))
		return;
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}

int CSprite::UpdateTransmitState()
{
	return SetTransmitState(GetMoveParent() ? 0 : EDICTSTATE_ALWAYS);
}

int CSprite::ShouldTransmit(const CTransmitSelection &info)
{
	// The cast also gives null for a sprite without a parent, so only a view model parent takes
	// the decision over.
	auto *pViewModel = dynamic_cast<CBaseViewModel *>(GetMoveParent());
	return pViewModel ? pViewModel->ShouldTransmit(info) : EDICTSTATE_ALWAYS;
}

void CSprite::ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs)
{
	// A scale of 4 reaches 2 units each way from the origin. Unless the scale is in world units,
	// it is multiplied by the image size. Spawn selects this box through SURROUND_ENTITY_COMPUTED.
	float flHalf = m_flSpriteScale * 0.5f;
	if (!m_bWorldSpaceScale)
		flHalf *= SpriteModelSize(GetModelIndex());
	const Vector &origin = GetAbsOrigin();
	*pMins = origin - Vector(flHalf, flHalf, flHalf);
	*pMaxs = origin + Vector(flHalf, flHalf, flHalf);
}

void CSprite::TurnOn()
{
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	// Only sprites with something to animate get a think. A play-once sprite gets one even with a
	// single frame, because AdvanceFrame is what turns it off.
	if ((m_flSpriteFramerate != 0.0f && m_flMaxFrame > 1.0f) || HasSpawnFlags(kSpriteFlagOnce))
	{
		SetThink(&CSprite::AnimateThink);
		SetNextThink(CurrentTime());
		// Starting the clock here keeps the time spent hidden from counting as elapsed frames.
		m_flLastTime = CurrentTime();
	}
	SetNetworked(m_flFrame, 0.0f);
}

void CSprite::TurnOff()
{
	AddEffects(EF_HIDDEN);
	// The think function stays set but is put off for good; TurnOn or another mode has to schedule
	// it again.
	SetNextThink(NEVER_THINK_TIME);
}

// Adds a fractional number of frames and handles running past the last one. When looping with a
// last frame of 4, going from 3.5 by 1.0 gives 4.5, which wraps to 0.5. A play-once sprite is
// hidden instead, and AnimateThink checks for that afterwards.
void CSprite::AdvanceFrame(float flFrames)
{
	float flFrame = m_flFrame + flFrames;
	if (flFrame > m_flMaxFrame)
	{
		// The test for a last frame above 0 matters because fmod by 0 yields NaN.
		if (HasSpawnFlags(kSpriteFlagOnce))
			TurnOff();
		else if (m_flMaxFrame > 0.0f)
			flFrame = std::fmod(flFrame, m_flMaxFrame);
	}
	SetNetworked(m_flFrame, flFrame);
}

// The send table carries brightness in 8 unsigned bits, so keep it within 0 to 255. The time is
// how long clients blend to it; the server does not step the value.
void CSprite::SetBrightness(int brightness, float flTime)
{
	SetNetworked(m_nBrightness, brightness);
	SetNetworked(m_flBrightnessTime, flTime);
}

void CSprite::SetSpriteScale(float flScale)
{
	// An unchanged scale skips both the network update and the recomputing of bounds.
	if (flScale == m_flSpriteScale)
		return;
	SetNetworked(m_flSpriteScale, flScale);
	CollisionProp()->MarkSurroundingBoundsDirty();
}

void CSprite::SetScale(float flScale, float flTime)
{
	// The blend time is written even when the scale is unchanged, since SetSpriteScale may return
	// early.
	SetNetworked(m_flScaleTime, flTime);
	SetSpriteScale(flScale);
}

// Starts the grow-and-fade mode, borrowing two base fields for it: m_flSpeed holds the scale
// gained per second and m_iHealth the alpha lost per second. The fade rate loses its fraction, so
// 127.5 becomes 127.
void CSprite::StartExpand(float flScaleSpeed, float flFadeSpeed)
{
	m_flSpeed = flScaleSpeed;
	const int health = FloatToIntTruncated(flFadeSpeed);
	if (health != m_iHealth)
		SetHealth(health);
	SetThink(&CSprite::ExpandThink);
	SetNextThink(CurrentTime());
	m_flLastTime = CurrentTime();
}

void CSprite::SetTransparency(int renderMode, int r, int g, int b, int brightness, int renderFx)
{
	SetNetworked(m_nRenderMode, renderMode);
	SetRenderColorRGB(r, g, b);
	// Set directly rather than through SetBrightness, so the current blend time stays as it is.
	SetNetworked(m_nBrightness, brightness);
	SetNetworked(m_nRenderFX, renderFx);
}

void CSprite::AttachTo(CBaseEntity *pEntity, int attachment)
{
	if (!pEntity)
		return;
	SetNetworked(m_hAttachedToEntity, pEntity);
	SetNetworked(m_nAttachment, attachment);
	FollowEntity(pEntity, true);
}

void CSprite::Detach()
{
	StopFollowingEntity();
	SetNetworked(m_hAttachedToEntity, nullptr);
	SetNetworked(m_nAttachment, 0);
}

// Clients do the visible fading from the target of 0 and the duration. The server only keeps the
// sprite animating until m_flDieTime, then removes it.
void CSprite::FadeAndDie(float flDuration)
{
	SetBrightness(0, flDuration);
	SetThink(&CSprite::AnimateUntilDead);
	m_flDieTime = CurrentTime() + flDuration;
	SetNextThink(CurrentTime());
}

void CSprite::InitSprite(const char *pszModelName, const Vector &origin)
{
	// The name is pooled because the entity keeps a string handle, and it must be set before
	// Spawn, which loads the model from it.
	m_ModelName = pszModelName && pszModelName[0] ? AllocPooledString(pszModelName) : STRING_NONE;
	UpdateTransmitState();
	SetLocalOrigin(origin);
	Spawn();
}

CSprite *CSprite::CreateSprite(const char *pszModelName, const Vector &origin, bool bAnimate)
{
	CSprite *pSprite = CreateEntityOfClass<CSprite>("env_sprite");
	if (!pSprite)
		return nullptr;
	pSprite->InitSprite(pszModelName, origin);
	// These settings follow InitSprite because Spawn sets the move type to MOVETYPE_NONE, which
	// would undo the one chosen here.
	pSprite->SetSolid(SOLIDTYPE_NONE);
	UTIL_SetSize(pSprite, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	pSprite->SetMoveType(MOVETYPE_NOCLIP);
	// Spawn already shows an unnamed sprite, so false does not mean hidden; true runs TurnOn
	// again, which restarts the frame at 0.
	if (bAnimate)
		pSprite->TurnOn();
	return pSprite;
}

void CSprite::AnimateThink()
{
	AdvanceFrame(m_flSpriteFramerate * (CurrentTime() - m_flLastTime));
	// AdvanceFrame may just have finished a play-once sprite; scheduling another think would undo
	// the stop made by TurnOff.
	if (!IsOn())
		return;
	SetNextThink(CurrentTime());
	m_flLastTime = CurrentTime();
}

void CSprite::AnimateUntilDead()
{
	if (CurrentTime() > m_flDieTime)
	{
		UTIL_Remove(this);
		return;
	}
	AnimateThink();
	// AnimateThink schedules nothing for a hidden sprite, so the think is asked for again here.
	// Without it, a sprite that turned off during its fade would never reach the removal above.
	SetNextThink(CurrentTime());
}

// A think that turns into a fade: a sprite waiting on it starts fading when it runs. Run at 10.0,
// it leaves the sprite to be removed at the first think after 10.25.
void CSprite::BeginFadeOutThink()
{
	SetBrightness(0, FADE_OUT_TIME);
	SetThink(&CSprite::AnimateUntilDead);
	m_flDieTime = CurrentTime() + FADE_OUT_TIME;
	SetNextThink(CurrentTime());
}

void CSprite::ExpandThink()
{
	const float flElapsed = CurrentTime() - m_flLastTime;
	SetSpriteScale(m_flSpriteScale + m_flSpeed * flElapsed);
	// At a rate of 200 and 0.1 seconds elapsed the step is 20, taking an alpha of 255 to 235.
	const int sub = FloatToIntTruncated(static_cast<float>(m_iHealth) * flElapsed);
	// Only a step larger than the remaining alpha ends the sprite: with 15 left, a step of 20
	// removes it, while a step of 15 leaves it at 0 until a later think.
	if (sub > m_clrRender.a())
	{
		SetRenderAlpha(0);
		UTIL_Remove(this);
		return;
	}
	// A negative step (a negative rate or a clock behind the last think, both
	// restorable) raises the alpha, of which only the low byte is kept; the
	// difference is taken in a wider type so that no step overflows it.
	SetRenderAlpha(static_cast<int>(m_clrRender.a() - static_cast<long>(sub)));
	SetNextThink(CurrentTime());
	m_flLastTime = CurrentTime();
}

void CSprite::InputHideSprite(inputparams_t &)
{
	TurnOff();
}

void CSprite::InputShowSprite(inputparams_t &)
{
	TurnOn();
}

// Flips on the current visibility alone, without the use type that Use takes into account.
void CSprite::InputToggleSprite(inputparams_t &)
{
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}
