// CPhysImpact ("env_physimpact"): on "Impact" traces along its facing (turned
// first toward a named entity when one is given) and pushes the physics body it
// strikes at the point of impact, as a bullet or a blow would.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPhysImpact : public CPointEntity
{
public:
	CLASS_ALIASES(CPhysImpact, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// The full magnitude at any distance.
	static constexpr int kPhysImpactFlagNoFalloff = 0x0001;
	// Traces INFINITE_LENGTH instead of the distance; no falloff either.
	static constexpr int kPhysImpactFlagInfiniteLength = 0x0002;
	// The magnitude is multiplied by the struck object's mass, so every mass moves alike.
	static constexpr int kPhysImpactFlagIgnoreMass = 0x0004;
	// The diagonal of a cube of side 32768.
	static constexpr float INFINITE_LENGTH = 56755.84f;
	static constexpr float DEFAULT_DISTANCE = 256.0f;

	void Spawn() override;
	void PointAtEntity();
	void Impact();
	// The push along the struck surface for a hit at the fraction of the trace on a body of the mass.
	float ImpactMagnitude(float fraction, float mass) const;

	void InputImpact(inputparams_t &params);

	float m_damage = 0.0f;
	float m_distance = 0.0f;
	string_t m_directionEntityName = STRING_NONE;
};
