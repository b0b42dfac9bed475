// The client's effects list: up to 256 self-drawing effects (lines, quads,
// cubes, tracers) in the order they came, drawn once a frame by the scene
// drawing, last to first, each removed in the pass in which it reports that it
// is finished. The adders below make one effect each and hand it to the list
// through g_pEffectsList; an effect the list has no room for is refused with a
// developer warning and is not freed.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CClientSideEffect;
struct LineEffectRecord;
struct QuadEffectRecord;

class IEffectsList
{
public:
	virtual ~IEffectsList() = default;
	// A null effect is ignored; the list owns what it takes.
	virtual void AddEffect(CClientSideEffect *pEffect) = 0;
	virtual void DrawEffects(double frametime) = 0;
	// Destroys and deletes every effect without drawing it.
	virtual void ClearEffects() = 0;
};

class CEffectsList final : public IEffectsList
{
public:
	static constexpr int MAX_EFFECTS = 256;

	CEffectsList() = default;
	~CEffectsList() override;
	CEffectsList(const CEffectsList &) = delete;
	CEffectsList &operator=(const CEffectsList &) = delete;

	void AddEffect(CClientSideEffect *pEffect) override;
	void DrawEffects(double frametime) override;
	void ClearEffects() override;
	// Destroys and deletes the effect at the index, the last one moving into
	// its slot; an index out of range does nothing.
	void RemoveEffectAt(int index);

	int Count() const { return m_nEffects; }
	CClientSideEffect *EffectAt(int index) const { return m_pEffects[index]; }

private:
	int m_nEffects = 0;
	CClientSideEffect *m_pEffects[MAX_EFFECTS] = {};
};

// The list every adder fills: the client's one CEffectsList.
extern IEffectsList *g_pEffectsList;

// Raised at the start of each network update, lowered once the scene has drawn
// the effects.
void SetEffectsFrameFlag(bool bFlag);
bool GetEffectsFrameFlag();

// A line between two moving end points whose width and alpha change over its
// life ("Line").
void AddLineEffect(const LineEffectRecord &lineData);
// A camera-facing strip between two fixed points ("StaticLine"); the flags
// choose the texture orientation (fxquad.h).
void AddStaticLineEffect(const Vector &start, const Vector &end, float width, float lifetime,
						 const char *pszMaterial, int nFlags);
// A segment travelling from the start along the direction at the velocity,
// stopping at the clip length from the start when that is not 0 ("Line").
void AddDiscreetLineEffect(const Vector &start, const Vector &direction, float velocity, float length,
						   float clipLength, float width, float lifetime, const char *pszMaterial);
// A flat quad of the record, or of the values with the material found by name.
void AddQuadEffect(const QuadEffectRecord &quadData);
void AddQuadEffect(const Vector &position, const Vector &normal, float startSize, float endSize, float sizeBias,
				   float startAlpha, float endAlpha, float alphaBias, float yaw, float yawRate, const Vector &colour,
				   float lifetime, const char *pszMaterial, int nFlags);
// A shaded box of the colour (0..1 a channel) living for the lifetime.
void AddCubeEffect(const Vector &mins, const Vector &maxs, const Vector &colour, float lifetime,
				   const char *pszMaterial);
// The same box given by its centre and half its size on every axis.
void AddCenteredCubeEffect(const Vector &centre, float halfSize, const Vector &colour, float lifetime,
						   const char *pszMaterial);
