// CEffectsServer: the effects interface's smoke and sparks. Until the client's
// messages exist it keeps each effect it was asked to make.
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

struct servereffect_t
{
	enum Kind
	{
		SMOKE,
		SPARKS
	};
	Kind m_kind = SMOKE;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nModelIndex = 0;	   // smoke
	float m_flScale = 0.0f;	   // smoke
	float m_flFrameRate = 0.0f; // smoke
	int m_nMagnitude = 0;	   // sparks
	int m_nTrailLength = 0;	   // sparks
	bool m_bHasDirection = false;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};

class CEffectsServer final : public IPredictionSystem
{
public:
	void Smoke(const Vector &origin, int modelIndex, float scale, float frameRate);
	void Sparks(const Vector &origin, int magnitude, int trailLength, const Vector *pDirection);

	const std::vector<servereffect_t> &SentEffects() const { return m_Sent; }
	void ClearSentEffects() { m_Sent.clear(); }

private:
	std::vector<servereffect_t> m_Sent;
};

extern CEffectsServer *g_pEffects;
