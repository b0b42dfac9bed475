// C_Sprite: the client's animated, camera-facing sprite (network class
// "CSprite", map class "env_sprite"): it steps through its model's frames,
// blends its scale and brightness over the times the server gives when they
// change, follows an attachment of another entity, and draws through the
// sprite renderer.
#pragma once

#include "cl_dll/clienteffects/sprites/spriterenderer.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/datadesc/predictiondesc.h"

// The largest scale a spawned sprite keeps.
constexpr float SPRITE_MAX_SCALE = 64.0f;
// Effect bit that keeps an entity from being drawn.
constexpr int SPRITE_EFFECT_NO_DRAW = 0x20;

class C_Sprite : public C_BaseEntity, public C_SpriteRenderer
{
public:
	CLASS_ALIASES(C_Sprite, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	const char *GetClientClassName() override { return "C_Sprite"; }
	void Spawn() override;
	void Precache() override;
	void ComputeCustomSurroundingBox(Vector *pMins, Vector *pMaxs) override;
	const Vector &GetDrawOrigin() override;
	int DrawModel(int flags) override;
	void GetRenderBounds(Vector &mins, Vector &maxs) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;
	float GlowBlend(const Vector &origin, int nRenderMode, int nRenderFX, int nAlpha, float &flScale) override;

	// Warns about a model that is not a sprite, then sets it.
	virtual void SetModel(const char *pszModelName);
	virtual float GetDrawScale();
	virtual int GetDrawBrightness();

	void SetScale(float flScale, float flTime);
	void SetSpriteScale(float flScale);
	void SetBrightness(int nBrightness, float flTime);
	void SetWorldSpaceScale(bool bWorldSpace) { m_bWorldSpaceScale = bWorldSpace; }
	void SetupSprite(const char *pszModelName, const Vector &origin);
	// A client-made "env_sprite" of the model at the origin; null when none could be made.
	static C_Sprite *CreatePredictedSprite(const char *pszModule, int line, const char *pszModelName,
										   const Vector &origin, bool bAnimate);
	void TurnOn();
	void TurnOff();
	void AdvanceFrame(float flFrames);
	// Grows by scaleSpeed a second and fades by fadeSpeed alpha a second until gone.
	void StartExpand(float flScaleSpeed, float flFadeSpeed);
	C_BaseEntity *GetAttachedEntity() const { return m_hAttachedToEntity.Get(); }

	void AnimateThink();
	void AnimateUntilDead();
	void ExpandThink();

	// The larger and the smaller side of the model's frame; 1 without sprite data.
	float FrameLargerSide() const;
	float FrameSmallerSide() const;

	CBaseEntityHandle m_hAttachedToEntity;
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
	// What StartExpand set: scale a second, alpha a second.
	float m_flExpandSpeed = 0.0f;
	int m_nFadeSpeed = 0;
};

// The current client time.
float SpriteClock();
