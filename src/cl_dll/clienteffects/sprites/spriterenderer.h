// C_SpriteRenderer: what draws one sprite frame as a quad: its axes from the
// sprite's orientation type, the drawing origin from the entity it is
// attached to, glow sprites (render modes 3 and 9) dimmed by how much of them
// the view sees and how far away they are, then the sprite quad. The sprite
// entity and the other sprite users embed it as a second base.
#pragma once

#include "cl_dll/view/pixelvisibility.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
struct modeldata_t;

// A sprite material's "$spriteorientation": how the quad is turned.
enum SpriteOrientation_t
{
	// Upright, across the view.
	SPRITE_PARALLEL_UPRIGHT = 0,
	// Upright, across the direction toward the world origin.
	SPRITE_FACING_UPRIGHT = 1,
	// The view's own axes.
	SPRITE_PARALLEL = 2,
	// The sprite's angles.
	SPRITE_ORIENTED = 3,
	// The view's axes rolled by the sprite's roll.
	SPRITE_PARALLEL_ORIENTED = 4,
	SPRITE_ORIENTATION_COUNT
};

// Render modes a sprite's glow test applies to, and the render effect that
// ignores distance.
constexpr int SPRITE_RENDERMODE_GLOW = 3;
constexpr int SPRITE_RENDERMODE_WORLD_GLOW = 9;
constexpr int SPRITE_RENDERFX_NO_DISSIPATION = 14;

// One sprite to draw.
struct SpriteDrawRequest_t
{
	// The entity the material sees as the thing drawn; may be null.
	C_BaseEntity *m_pOwner = nullptr;
	const modeldata_t *m_pModel = nullptr;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	float m_flFrame = 0.0f;
	// When set, the sprite sits on this entity's attachment.
	C_BaseEntity *m_pAttachedTo = nullptr;
	int m_nAttachment = 0;
	int m_nRenderMode = 0;
	int m_nRenderFX = 0;
	int m_nAlpha = 255;
	int m_nRed = 255;
	int m_nGreen = 255;
	int m_nBlue = 255;
	float m_flScale = 1.0f;
};

struct SpriteAxes_t
{
	Vector m_vecForward{1.0f, 0.0f, 0.0f};
	Vector m_vecRight{0.0f, -1.0f, 0.0f};
	Vector m_vecUp{0.0f, 0.0f, 1.0f};
};

class C_SpriteRenderer
{
public:
	virtual ~C_SpriteRenderer() = default;

	// 1 when drawn, 0 otherwise.
	int DrawSprite(const SpriteDrawRequest_t &request);
	// False, after a warning, for an orientation type that has no axes. Upright
	// types facing a nearly vertical direction take world +x as up.
	static bool GetSpriteAxes(int nType, const Vector &origin, const QAngle &angles, SpriteAxes_t &axes);
	// The glow sprite's blend 0..1 at the origin; may change the scale.
	virtual float GlowBlend(const Vector &origin, int nRenderMode, int nRenderFX, int nAlpha, float &flScale);

protected:
	PixelVisHandle m_hGlowVisibility = 0;
};

// A glow's blend from the view's visibility of it: 0 when unseen; render
// effect 14 gives visibility x alpha / 255; else visibility dimmed beyond
// 1200 units, with the scale (0 counting as 1) grown with distance unless
// the render mode is 9.
float StandardGlowBlend(const PixelVisParams &params, PixelVisHandle *pHandle, int nRenderMode, int nRenderFX,
						int nAlpha, float &flScale);
// The same from a visible fraction and a view distance already measured.
float GlowBlendAtDistance(float flVisible, float flDistance, int nRenderMode, int nRenderFX, int nAlpha,
						  float &flScale);
