// CFlashlightEffect: the light a player's flashlight casts. This first form
// keeps where the light shines from, which way and how far, for the renderer
// that will draw it.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CFlashlightEffect
{
public:
	explicit CFlashlightEffect(int entityIndex) : m_nEntityIndex(entityIndex) {}

	void TurnOn() { m_bOn = true; }
	// Places the light at the position, shining along forward for the distance.
	void UpdateLight(const Vector &position, const Vector &forward, const Vector &right, const Vector &up,
					 float distance);

	int EntityIndex() const { return m_nEntityIndex; }
	bool IsOn() const { return m_bOn; }
	const Vector &Position() const { return m_vecPosition; }
	const Vector &Forward() const { return m_vecForward; }
	float Distance() const { return m_flDistance; }
	int UpdateCount() const { return m_nUpdates; }

private:
	int m_nEntityIndex;
	bool m_bOn = false;
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	Vector m_vecForward{1.0f, 0.0f, 0.0f};
	Vector m_vecRight{0.0f, -1.0f, 0.0f};
	Vector m_vecUp{0.0f, 0.0f, 1.0f};
	float m_flDistance = 0.0f;
	int m_nUpdates = 0;
};
