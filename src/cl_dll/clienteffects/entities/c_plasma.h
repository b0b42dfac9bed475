// C_Plasma: a burning ball of plasma (network class "CPlasma"): six flame
// sprites spread round its centre and a flickering glow, all owned by the
// entity, following a scale that ramps to what the server sets; while it burns
// it lays a scorch decal on the world below it twenty times a second.
#pragma once

#include "cl_dll/clienteffects/sprites/c_firesprite.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_Plasma : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Plasma, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int NUM_FLAMES = 6;
	// Bit of m_nFlags: the plasma burns.
	static constexpr int FLAG_BURNING = 0x1;
	static constexpr float SCORCH_INTERVAL = 0.05f;
	// Scorches are laid only above this scale.
	static constexpr float SCORCH_MIN_SCALE = 0.1f;
	static constexpr float MIN_FLAME_SCALE = 0.000001f;
	static constexpr float MIN_GLOW_SCALE = 0.0000001f;
	// Units from the centre per unit of a flame's scale.
	static constexpr float FLAME_SPREAD = 40.0f;

	const char *GetClientClassName() override { return "C_Plasma"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void UpdateFrameEffects() override;
	bool ShouldDraw() override { return true; }

	// What the receive table's handlers do with a new scale and a new ramp
	// time; one that is no finite number is ignored with a developer warning.
	void ReceiveScale(float flScale);
	void ReceiveScaleTime(float flScaleTime);

	float m_flStartScale = 0.0f;
	float m_flScale = 0.0f;
	float m_flScaleTime = 0.0f;
	int m_nFlags = 0;
	int m_nPlasmaModelIndex = 0;
	int m_nPlasmaModelIndex2 = 0;
	int m_nGlowModelIndex = 0;

	float m_flCurrentScale = 0.0f;
	float m_flRampStartScale = 0.0f;
	float m_flRampGoalScale = 0.0f;
	float m_flRampStartTime = 0.0f;
	float m_flRampEndTime = 0.0f;
	C_PlasmaSprite m_Flames[NUM_FLAMES];
	C_PlasmaSprite m_Glow;
	float m_flFlameHeights[NUM_FLAMES] = {};
	Vector m_vecFlameDirections[NUM_FLAMES];
	float m_flGlowLastScale = 0.0f;
	float m_flScorchInterval = SCORCH_INTERVAL;
	float m_flTimeToNextScorch = 0.0f;

private:
	void SetUpSprites();
	void SetUpFlame(int i);
	void UpdateScaleRamp();
	void UpdateFlames(float flFrameTime);
	void LayScorches(float flFrameTime);
	void RefreshFlameColours();
	void UpdateGlow();
};

// The glow's scale for the plasma's scale at that time: 1.5 x the scale and a
// flicker, never below C_Plasma::MIN_GLOW_SCALE.
float PlasmaGlowScale(float flScale, float flTime);
