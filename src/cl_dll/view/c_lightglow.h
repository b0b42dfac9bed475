// C_LightGlow: the client's mirror of a light glow (network class
// "CLightGlow"): one glow sprite at the entity that fades in with distance
// between its minimum and maximum distances and, with an outer maximum beyond
// the maximum, out again up to it; a one-sided glow shows only in front of the
// direction it faces. The glow is drawn while the server sends the entity.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/view/glowoverlay.h"

class C_LightGlowOverlay : public CGlowOverlay
{
public:
	// The sprite's own size; its colour scaled by the distance fade and the
	// visibility, none from behind a one-sided glow.
	void CalcSpriteColorAndSize(float flDot, const GlowOverlaySprite &sprite, float &flHorzSize, float &flVertSize,
								Vector &colour) override;

	// The share 0..1 the distance from the viewer lets through.
	float DistanceFade(float flDistance) const;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// The way the glow faces, unit length.
	Vector m_vecFacing{0.0f, 0.0f, 0.0f};
	int m_nMinDist = 0;
	int m_nMaxDist = 0;
	int m_nOuterMaxDist = 0;
	bool m_bOneSided = false;
};

class C_LightGlow : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_LightGlow, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// Spawn flag: only the side the glow faces shows it.
	static constexpr int SF_LIGHTGLOW_ONE_SIDED = 0x1;

	const char *GetClientClassName() override { return "C_LightGlow"; }
	// The glow follows the entity; made and activated on creation, its colour
	// refreshed on later updates.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Drawn while the server sends the entity.
	void NotifyShouldTransmit(ShouldTransmitState_t state) override;

	const C_LightGlowOverlay &Glow() const { return m_Glow; }

	int m_nHorizontalSize = 0;
	int m_nVerticalSize = 0;
	int m_nMinDist = 0;
	int m_nMaxDist = 0;
	int m_nOuterMaxDist = 0;
	int m_spawnflags = 0;
	float m_flGlowProxySize = 0.0f;

private:
	void SetGlowColour();

	C_LightGlowOverlay m_Glow;
};
