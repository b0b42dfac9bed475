// C_Sun: the client's mirror of the sun (network class "CSun"): two glows in
// the sky along its direction - a wide glow and, twice as small, the disc,
// which brightens only within a few degrees of the view's axis. Their colour
// is the entity's scaled so that its largest component is 1 (black: white).
// Both are listed from the start and drawn while the sun is on.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/view/glowoverlay.h"

class C_SunGlowOverlay : public CGlowOverlay
{
public:
	// A directional sky glow.
	C_SunGlowOverlay();

	// With modulate-by-view: 6 x the sprite's size, brightest (0.75) looking
	// straight at it and dark from dot 0.9 down; without, the sprite as it is.
	void CalcSpriteColorAndSize(float flDot, const GlowOverlaySprite &sprite, float &flHorzSize, float &flVertSize,
								Vector &colour) override;

	bool m_bModulateByView = false;
};

class C_Sun : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Sun, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_Sun"; }
	// Sets both glows from the received fields, on while m_bOn.
	void OnDataChanged(DataUpdateType_t updateType) override;

	const C_SunGlowOverlay &GlowOverlay() const { return m_GlowOverlay; }
	const C_SunGlowOverlay &DiscOverlay() const { return m_DiscOverlay; }

	Vector m_vDirection{0.0f, 0.0f, 0.0f};
	bool m_bOn = false;
	int m_nSize = 0;

private:
	// The overlay's one sprite of that colour and size along m_vDirection.
	void SetSunSprite(C_SunGlowOverlay &overlay, const Vector &colour, float flSize);

	C_SunGlowOverlay m_GlowOverlay;
	C_SunGlowOverlay m_DiscOverlay;
};
