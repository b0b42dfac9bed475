// Flat quad effects: a square lying in the plane of a normal that grows,
// fades and turns about the normal over its life. First forms: each keeps its
// call (fxcalls.h) and draws nothing yet.
#pragma once

#include "ostrum1/mathlib/vector.h"

enum QuadEffectFlags_t : int
{
	// The size's progress (age / lifetime) is raised to the size bias.
	QUAD_BIAS_SIZE = 0x1,
	// The alpha's progress is raised to the alpha bias.
	QUAD_BIAS_ALPHA = 0x2,
};

struct QuadEffectRecord
{
	int m_nFlags = 0;
	// The material's name; no reference is held by the first form.
	const char *m_pszMaterial = nullptr;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// The quad faces along it.
	Vector m_vecNormal{0.0f, 0.0f, 1.0f};
	// Side lengths at the start and at the end of the life.
	float m_flStartSize = 0.0f;
	float m_flEndSize = 0.0f;
	float m_flLifetime = 0.0f;
	float m_flElapsed = 0.0f;
	// 0..1.
	float m_flStartAlpha = 1.0f;
	float m_flEndAlpha = 1.0f;
	// 0..1 a channel.
	Vector m_vecColour{1.0f, 1.0f, 1.0f};
	// Degrees about the normal, and degrees a second.
	float m_flYaw = 0.0f;
	float m_flYawRate = 0.0f;
	float m_flSizeBias = 0.0f;
	float m_flAlphaBias = 0.0f;
};

void FX_AddQuad(const QuadEffectRecord &quad);
void FX_SpawnQuad(const Vector &origin, const Vector &normal, float flStartSize, float flEndSize, float flSizeBias,
				  float flStartAlpha, float flEndAlpha, float flAlphaBias, float flYaw, float flYawRate,
				  const Vector &colour, float flLifetime, const char *pszMaterial, int nFlags);
