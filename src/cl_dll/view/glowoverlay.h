// CGlowOverlay: camera-facing glow sprites drawn after the scene of each view
// for bright lights - a lamp's halo, the sun's disc and flare. An overlay has
// up to four sprites, a position or a direction, and a visibility that follows
// how much of the light the viewer sees (pixel visibility, or a line of sight
// where occlusion queries do not answer). Activated overlays join one global
// list: the view renderer draws the active ones after each scene and, in its
// 3-D sky-box pass, updates how much of the sky ones the sky box lets through.
#pragma once

#include "cl_dll/view/materialreference.h"
#include "cl_dll/view/pixelvisibility.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

struct GlowOverlaySprite
{
	// 0..1 a component.
	Vector m_vecColour{0.0f, 0.0f, 0.0f};
	float m_flHorzSize = 1.0f;
	float m_flVertSize = 1.0f;
	// None: the default glow material is taken at the first draw.
	CMaterialReference m_Material;
};

class CGlowOverlay
{
public:
	static constexpr int MAX_SPRITES = 4;
	static constexpr uint16_t NO_LIST_ENTRY = 0xFFFF;

	CGlowOverlay() = default;
	CGlowOverlay(const CGlowOverlay &) = delete;
	CGlowOverlay &operator=(const CGlowOverlay &) = delete;
	// Leaves the global list and lets go of the sprites' materials.
	virtual ~CGlowOverlay();

	// False makes the list delete the overlay at its next draw.
	virtual bool ShouldDraw() { return true; }
	// The sprite's size and colour as seen at dot = the cosine between the
	// view's forward and the direction to the light: 70 x its size at full
	// brightness looking straight at it, 150 x at none from 40 degrees off.
	virtual void CalcSpriteColorAndSize(float flDot, const GlowOverlaySprite &sprite, float &flHorzSize,
										float &flVertSize, Vector &colour);
	// The sprite's centre 100 units from the eye toward the light, and its
	// half extents across and up the view.
	virtual void CalcBasis(const Vector &toGlow, float flHorzSize, float flVertSize, Vector &basePoint, Vector &up,
						   Vector &right);
	// Updates the visibility and draws the sprites that show and are in view.
	virtual void Draw();

	// Marks the overlay drawn, listing it the first time.
	void Activate();
	// Activates an overlay made with new: the list then owns it and deletes it
	// once it is over; one the full list cannot take is deleted at once.
	static void ActivateOwned(CGlowOverlay *pOverlay);
	// Keeps it listed but no longer drawn.
	void Deactivate();
	bool IsActive() const { return m_bIsActive; }

	// Draws every active overlay in list order; deletes those whose
	// ShouldDraw answers false.
	static void DrawOverlays();
	// The sky visibility of every active directional sky overlay, from the
	// sky-box pass of that far-plane distance.
	static void UpdateSkyOverlays(float flSkyFarDistance);

	Vector m_vecPos{0.0f, 0.0f, 0.0f};
	bool m_bIsDirectional = false;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	bool m_bSkyGlow = false;
	float m_flSkyVisibility = 1.0f;
	GlowOverlaySprite m_Sprites[MAX_SPRITES];
	int m_nSpriteCount = 0;
	float m_flProxySize = 2.0f;
	float m_flVisibility = 0.0f;
	bool m_bIsActive = false;
	uint16_t m_hListEntry = NO_LIST_ENTRY;
	PixelVisHandle m_PixelVisHandle = 0;

protected:
	// m_flVisibility for this draw; toGlow is the unit direction to the light.
	void UpdateGlowObstruction(const Vector &toGlow);
	void UpdateSkyGlowObstruction(float flSkyFarDistance);
	void DrawSprite(GlowOverlaySprite &sprite, const Vector &basePoint, const Vector &up, const Vector &right,
					const Vector &colour);
};
