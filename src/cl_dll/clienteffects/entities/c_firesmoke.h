// C_FireSmoke: one fire (network class "CFireSmoke"): four animated flame
// sprites whose size follows the scale the server ramps, and, when there is
// room above it, a column of lit smoke. The entity flame also makes fires of
// its own on the client, which it grows and fades itself.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "cl_dll/clienteffects/sprites/c_firesprite.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/mathlib/tracerecords.h"

class C_FireSmoke : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FireSmoke, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int NUM_SPRITES = 4;
	// Bits of m_nFlags: the fire burns; it smokes; its smoke is capped by a
	// ceiling (set here).
	static constexpr int FLAG_ACTIVE = 0x1;
	static constexpr int FLAG_SMOKE = 0x2;
	static constexpr int FLAG_SMOKE_CAPPED = 0x4;
	// The upward trace that decides on the smoke: its length and mask.
	static constexpr float SMOKE_TRACE_LENGTH = 184.0f;
	static constexpr unsigned int SMOKE_TRACE_MASK = 0x400B;
	// Below this free fraction of the trace there is no smoke at all.
	static constexpr float SMOKE_MIN_FRACTION = 0.5f;
	static constexpr float SMOKE_INTERVAL = 0.5f;
	static constexpr float FLAME_SPREAD = 64.0f;
	static constexpr float MIN_SPRITE_SCALE = 0.000001f;
	// The scale a fading fire shrinks to.
	static constexpr float FADED_SCALE = 0.00001f;
	// Sprites at or below this scale are left as they are.
	static constexpr float VISIBLE_SPRITE_SCALE = 0.001f;
	// How high the flames stand per unit of scale.
	static constexpr float FLAME_HEIGHT = 128.0f;

	const char *GetClientClassName() override { return "C_FireSmoke"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	bool ShouldDraw() override;
	void Simulate() override;

	// What the receive table's handlers do with a new scale and a new ramp
	// time; one that is no finite number is ignored with a developer warning.
	void ReceiveScale(float flScale);
	void ReceiveScaleTime(float flScaleTime);

	void Start();
	void Update();
	// The shown scale moves from one value to the other over the seconds from now.
	void StartScaleChange(float flFrom, float flTo, float flSeconds);
	// Shrinks to nothing over the seconds from now; a fading fire's flames may
	// become smaller than the smallest a burning fire keeps.
	void StartFading(float flSeconds);
	bool IsFading() const { return m_bFading; }
	bool HasFadedOut() const;

	float m_flStartScale = 0.0f;
	float m_flScale = 0.0f;
	float m_flScaleTime = 0.0f;
	int m_nFlags = 0;
	int m_nFlameModelIndex = 0;

	float m_flScaleShown = 0.0f;
	float m_flScaleStart = 0.0f;
	float m_flScaleTarget = 0.0f;
	float m_flScaleStartTime = 0.0f;
	float m_flScaleEndTime = 0.0f;
	float m_flFlameSpread = FLAME_SPREAD;
	ClipPlane m_CeilingPlane{};
	float m_flSmokeScale = 1.0f;
	bool m_bSmokeStarted = false;
	bool m_bFading = false;
	ParticleEffectPtr m_pSmokeEmitter;
	C_FireSprite m_Sprites[NUM_SPRITES];
	Vector m_vecSpriteDirections[NUM_SPRITES];
	float m_flSpriteScale[NUM_SPRITES] = {};
	float m_flSmokeInterval = -1.0f;
	float m_flTimeToNextSmoke = 0.0f;

private:
	void StartSprite(int i);
	void FindSmokeRoom();
	void UpdateScale();
	void UpdateFlames(float flFrameTime);
	void EmitSmoke(float flFrameTime);
	void AddSmokeParticle();
	void UpdateSprites();
	void HideSprites();
};
