// Entries of the effects list that draw one primitive a frame: CFXQuad, a
// square lying flat against a surface that grows, fades and turns about its
// normal (ripples, wakes, flashes); CFXStaticLine, a camera-facing strip
// between two fixed points (the local player's tracers); FX_Cube, a shaded box.
// They are made through the adders of effectslist.h.
#pragma once

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/view/materialreference.h"
#include "ostrum1/mathlib/vector.h"

class IQMaterial;

enum QuadEffectFlags_t : int
{
	// The size's progress (age / lifetime) goes through the bias curve of the size bias.
	QUAD_BIAS_SIZE = 0x1,
	// The alpha's progress goes through the bias curve of the alpha bias.
	QUAD_BIAS_ALPHA = 0x2,
};

// Texture orientations of a static line (neither: the strip's texture runs
// from end to start).
enum StaticLineFlags_t : int
{
	STATICLINE_TEXTURE_ALONG = 0x1,
	STATICLINE_TEXTURE_ACROSS = 0x2,
};

// What a quad is made from, copied into the effect. The material is held with
// a raised reference count, dropped when the quad is destroyed.
struct QuadEffectRecord
{
	int m_nFlags = 0;
	IQMaterial *m_pMaterial = nullptr;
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

	void SetFlags(int nFlags) { m_nFlags |= nFlags; }
	void SetSize(float flStart, float flEnd)
	{
		m_flStartSize = flStart;
		m_flEndSize = flEnd;
	}
	void SetAlpha(float flStart, float flEnd)
	{
		m_flStartAlpha = flStart;
		m_flEndAlpha = flEnd;
	}
	void SetLifetime(float flLifetime) { m_flLifetime = flLifetime; }
	void SetSizeBias(float flBias) { m_flSizeBias = flBias; }
	void SetAlphaBias(float flBias) { m_flAlphaBias = flBias; }
	void SetYaw(float flYaw, float flYawRate)
	{
		m_flYaw = flYaw;
		m_flYawRate = flYawRate;
	}
	void SetOrigin(const Vector &origin) { m_vecOrigin = origin; }
	void SetNormal(const Vector &normal) { m_vecNormal = normal; }
	void SetColour(float r, float g, float b) { m_vecColour.Init(r, g, b); }
	// Found among the client effect textures (a missing one complained of) and held.
	void SetMaterial(const char *pszMaterial);
};

class CFXQuad final : public CClientSideEffect
{
public:
	explicit CFXQuad(const QuadEffectRecord &data);
	~CFXQuad() override;

	void Draw(double frametime) override;
	bool IsActive() override;
	void Destroy() override;
	virtual void Update(double frametime);

	const QuadEffectRecord &Record() const { return m_Quad; }

private:
	QuadEffectRecord m_Quad;
};

class CFXStaticLine final : public CClientSideEffect
{
public:
	CFXStaticLine(const char *pszName, const Vector &start, const Vector &end, float width, float lifetime,
				  const char *pszMaterial, int nFlags);
	~CFXStaticLine() override;

	void Draw(double frametime) override;
	bool IsActive() override;
	void Destroy() override;
	virtual void Update(double frametime);

private:
	CMaterialReference m_Material;
	Vector m_vecStart;
	Vector m_vecEnd;
	int m_nFlags;
	float m_flLife;
	// Half the strip's width.
	float m_flHalfWidth;
};

class FX_Cube final : public CClientSideEffect
{
public:
	// The material's reference count is already raised; the cube drops it.
	FX_Cube(const Vector &mins, const Vector &maxs, const Vector &colour, float lifetime, IQMaterial *pMaterial);
	~FX_Cube() override;

	void Draw(double frametime) override;
	bool IsActive() override;
	void Destroy() override;

private:
	Vector m_vecMins;
	Vector m_vecMaxs;
	Vector m_vecColour;
	float m_flLife;
	IQMaterial *m_pMaterial;
};
