// CSprite ("env_sprite", "env_glow"): an animated, camera-facing sprite. The
// server keeps its animation clock (frame, rate, loop or play once), its
// visibility, brightness and scale with the times the client blends them over,
// what it is attached to, and its timed removal and grow-and-fade modes.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/spritefade.h"
#include "dlls/entities/network/serverclasslist.h"
#include "game_shared/datadesc/predictiondesc.h"

struct inputparams_t;

class CSprite : public CBaseEntity, public ISpriteFade
{
public:
	CLASS_ALIASES(CSprite, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	// Spawn flags.
	// Shown from the start (an unnamed sprite always is).
	static constexpr int kSpriteFlagStartOn = 0x0001;
	// Plays its frames once, then turns off.
	static constexpr int kSpriteFlagOnce = 0x0002;
	// A temporary sprite, never saved.
	static constexpr int kSpriteFlagTemporary = 0x8000;
	static constexpr float MAX_SPRITE_SCALE = 64.0f;
	static constexpr float FADE_OUT_TIME = 0.25f;
	// Render modes the sprite's creators choose.
	static constexpr int RENDER_TRANS_COLOR = 1;
	static constexpr int RENDER_TRANS_TEXTURE = 2;
	static constexpr int RENDER_GLOW = 3;

	void Spawn() override;
	void Precache() override;
	void SetModel(const char *pszModelName) override;
	int ObjectCaps() override;
	void OnRestore() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// Always unparented; per client when parented.
	int UpdateTransmitState() override;
	// A sprite on a view model goes where the view model goes.
	int ShouldTransmit(const CTransmitSelection &info) override;
	// A cube of the sprite's drawn size around it.
	void ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs) override;

	void TurnOn();
	void TurnOff();
	bool IsOn() const { return !IsEffectActive(EF_HIDDEN); }
	void AdvanceFrame(float flFrames);
	void SetBrightness(int brightness, float flTime = 0.0f);
	void SetSpriteScale(float flScale);
	void SetScale(float flScale, float flTime = 0.0f);
	void StartExpand(float flScaleSpeed, float flFadeSpeed);
	// Render mode, colour, brightness and render effect at once; the colour's
	// alpha stays as it is.
	void SetTransparency(int renderMode, int r, int g, int b, int brightness, int renderFx);
	// Follows the entity's attachment (0: its origin); a null entity detaches.
	void AttachTo(CBaseEntity *pEntity, int attachment);
	// Stops following and forgets the entity and attachment it was attached to.
	void Detach();
	void FadeAndDie(float flDuration) override;

	void InitSprite(const char *pszModelName, const Vector &origin);
	// A new "env_sprite" at the origin, spawned; null when the factory's
	// "env_sprite" is not a sprite.
	static CSprite *CreateSprite(const char *pszModelName, const Vector &origin, bool bAnimate);

	void AnimateThink();
	void ExpandThink();
	void AnimateUntilDead();
	void BeginFadeOutThink();

	void InputHideSprite(inputparams_t &params);
	void InputShowSprite(inputparams_t &params);
	void InputToggleSprite(inputparams_t &params);

	EHANDLE m_hAttachedToEntity;
	int m_nAttachment = 0;
	float m_flSpriteFramerate = 0.0f;
	float m_flFrame = 0.0f;
	float m_flDieTime = 0.0f;
	int m_nBrightness = 0;
	float m_flBrightnessTime = 0.0f;
	float m_flSpriteScale = 0.0f;
	float m_flScaleTime = 0.0f;
	bool m_bWorldSpaceScale = false;
	float m_flGlowProxySize = 2.0f;
	float m_flLastTime = 0.0f;
	float m_flMaxFrame = 0.0f;
	float m_flStartScale = 0.0f;
	float m_flDestScale = 0.0f;
	float m_flScaleTimeStart = 0.0f;
	int m_nStartBrightness = 0;
	int m_nDestBrightness = 0;
	float m_flBrightnessTimeStart = 0.0f;
};

// Creates an entity of the class name and checks that it is a T; null, with
// "classname %s used to create wrong class type", when it is not (the entity
// made is removed).
template <typename T> T *CreateEntityOfClass(const char *pszClassName);
CBaseEntity *CreateEntityOfClassChecked(const char *pszClassName, bool (*pfnIsClass)(CBaseEntity *));

template <typename T> T *CreateEntityOfClass(const char *pszClassName)
{
	return static_cast<T *>(CreateEntityOfClassChecked(
		pszClassName, [](CBaseEntity *pEntity) { return dynamic_cast<T *>(pEntity) != nullptr; }));
}
