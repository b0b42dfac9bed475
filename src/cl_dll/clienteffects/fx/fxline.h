// The two line entries of the effects list. CFXLine joins two end points that
// move at their own velocities, its width and alpha going from their start to
// their end values over its life. CFXDiscreetLine is a tracer: a segment of a
// fixed length whose head runs from the start along a direction, stopping at
// the clip length (the hit point) so that the tail then runs into it.
#pragma once

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/view/materialreference.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class IQMaterial;

// Non-zero: a tracer thinner than half a pixel is drawn half a pixel wide and
// dimmer, with a glow quad around its core.
extern ConVar tracer_extra;

// What a CFXLine is made from, copied whole. The material's reference count is
// raised by whoever fills the record; the line drops it when it is destroyed.
struct LineEffectRecord
{
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
	Vector m_vecStartVelocity{0.0f, 0.0f, 0.0f};
	Vector m_vecEndVelocity{0.0f, 0.0f, 0.0f};
	float m_flStartAlpha = 1.0f;
	float m_flEndAlpha = 1.0f;
	// Half-widths at the start and at the end of the life.
	float m_flStartScale = 1.0f;
	float m_flEndScale = 1.0f;
	float m_flLifetime = 0.0f;
	float m_flAge = 0.0f;
	IQMaterial *m_pMaterial = nullptr;
};

class CFXLine final : public CClientSideEffect
{
public:
	CFXLine(const char *pszName, const LineEffectRecord &data);
	~CFXLine() override;

	void Draw(double frametime) override;
	bool IsActive() override;
	void Destroy() override;
	// Ages the line and moves its end points.
	virtual void Update(double frametime);

	const LineEffectRecord &Record() const { return m_Line; }

private:
	LineEffectRecord m_Line;
};

class CFXDiscreetLine final : public CClientSideEffect
{
public:
	// The material is found by name among the client effect textures and held.
	CFXDiscreetLine(const char *pszName, const Vector &start, const Vector &direction, float velocity, float length,
					float clipLength, float scale, float life, const char *pszMaterial);
	~CFXDiscreetLine() override;

	void Draw(double frametime) override;
	bool IsActive() override;
	void Destroy() override;
	virtual void Update(double frametime);

	float RemainingLife() const { return m_flLife; }

private:
	CMaterialReference m_Material;
	float m_flLife;
	Vector m_vecStart;
	Vector m_vecDirection;
	float m_flVelocity;
	float m_flAge = 0.0f;
	float m_flClipLength;
	float m_flScale;
	float m_flLength;
};

// One camera-facing quad from start to end of that half-width, drawn at once
// through the material's dynamic mesh.
void FX_DrawLineQuad(const Vector &start, const Vector &end, float scale, IQMaterial *pMaterial,
					 const uint8_t colour[4]);
