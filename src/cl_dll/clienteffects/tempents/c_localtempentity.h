// C_LocalTempEntity: one entity of the local temporary-entity pool: a full
// client entity (model, render mode and colour, origin, angles, skin, body)
// with simple motion of its own: gravity, bounces off what it hits, sprite
// animation, fades. The pool owns it; holders of a pointer may change its
// fields in the frame they got it.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/sprites/spriterenderer.h"

// Render group value by which the entity computes its own group when it is
// added to the leaf system.
constexpr int TEMPENT_RENDER_GROUP_OWN = 5;

class C_LocalTempEntity : public C_BaseAnimating, public C_SpriteRenderer
{
public:
	C_LocalTempEntity();
	~C_LocalTempEntity() override;

	const char *GetClientClassName() override { return "C_LocalTempEntity"; }
	int DrawModel(int flags) override;

	// Resets the entity for a new life: die time 0.75 s after the time.
	virtual void Prepare(const modeldata_t *pModel, float flTime);
	virtual bool IsActive();
	// One simulation step; false when the entity must die.
	virtual bool Frame(float flFrameTime, int nUpdateCounter);

	int DrawStudioModel(int flags);
	// Enters the entity in the leaf system, or moves it to another render
	// group, when it is not there already in the group it belongs in.
	void PlaceInLeafSystem();

	const Vector &GetVelocity() const { return m_vecMoveVelocity; }
	void SetVelocity(const Vector &velocity) { m_vecMoveVelocity = velocity; }

	// LTE_* bits.
	int m_nFlags = 0;
	float m_flDieTime = 0.0f;
	// Highest sprite frame index.
	float m_flFrameMax = 0.0f;
	// Base position of a sine-wave flight.
	float m_flWaveX = 0.0f;
	float m_flWaveY = 0.0f;
	float m_flFadeSpeed = 0.5f;
	// Velocity factor applied on a collision.
	float m_flBounceFactor = 1.0f;
	// Bounce-sound kind, 0 silent.
	int m_nHitSound = 0;
	// 0 low, 1 high.
	int m_nPriority = 0;
	// The player followed, or the entity a collide-all trace ignores; -1 none.
	short m_nClientIndex = -1;
	// Added to the followed player's origin.
	Vector m_vecAttachOffset{0.0f, 0.0f, 0.0f};
	// Degrees a second of pitch, yaw and roll.
	QAngle m_angSpinRate{0.0f, 0.0f, 0.0f};
	// Base alpha of the fades, 0..255.
	int m_nRenderAmount = 0;
	// Surface normal of the fade-by-normal mode.
	Vector m_vecFadeNormal{0.0f, 0.0f, 0.0f};
	float m_flSpriteScale = 0.0f;
	// Update counter value (0..31) on which a flickering entity lights up.
	int m_nFlickerFrame = 0;
	// Sprite frames a second.
	float m_flFrameRate = 0.0f;
	float m_flFrame = 0.0f;
	int m_nRenderGroup = TEMPENT_RENDER_GROUP_OWN;

private:
	// A pool entity has no children, no spatial-partition entry and no shadow:
	// moving it only stales its absolute placement and re-places it in the leaves.
	void SetMovedOrigin(const Vector &origin);
	// The render group the entity belongs in: its own choice, or the one it
	// computes, again only when its render mode, its blend's kind or its model
	// changed, or when the model has a material proxy.
	int LeafRenderGroup();
	// Alive before the die time; with LTE_FADE_OUT while the fade leaves some alpha.
	bool IsActiveByDieTime();
	// The local origin after the flight its flags choose.
	Vector Move(float flFrameTime);
	// False when a non-looping sprite animation ended.
	bool AnimateSprite(float flFrameTime);
	void Collide(float flFrameTime, float flGravity, Vector &origin, float &flFraction);
	void ApplyGravity(float flGravity, float flFraction);
	void DriftWithWind(float flFrameTime);

	Vector m_vecMoveVelocity{0.0f, 0.0f, 0.0f};
	// Local origin at the start of the step: the start of the collision trace.
	Vector m_vecPrevOrigin{0.0f, 0.0f, 0.0f};
	// The render group the leaf system holds the entity in; -1 before it is entered.
	int m_nLeafRenderGroup = -1;
	// The group it computed last and what it computed it from.
	int m_nComputedGroup = 0;
	int m_nComputedGroupKey = -1;
	const modeldata_t *m_pComputedGroupModel = nullptr;
};
