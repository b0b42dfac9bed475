// CRagdollExplosionEnumerator: gathers the client-simulated models (ragdolls
// above all) a blast finds in its sphere, and pushes them away from its centre
// when it goes: each one the blast can reach in a straight line, harder the
// nearer it is, not at all at the edge. A ragdoll made on this very tick is
// left alone: the server's forces came with it.
#pragma once

#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class C_BaseEntity;

class CRagdollExplosionEnumerator final : public IPartitionEnumerator
{
public:
	CRagdollExplosionEnumerator(const Vector &origin, float flRadius, float flMagnitude);
	// Pushes what was gathered, in the order found.
	~CRagdollExplosionEnumerator();
	CRagdollExplosionEnumerator(const CRagdollExplosionEnumerator &) = delete;
	CRagdollExplosionEnumerator &operator=(const CRagdollExplosionEnumerator &) = delete;

	// Keeps the element's entity unless it is gone or a ragdoll new this tick;
	// the enumeration always goes on.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;

private:
	void Push(C_BaseEntity *pEntity) const;

	std::vector<C_BaseEntity *> m_Entities;
	Vector m_vecOrigin;
	float m_flMagnitude;
	float m_flRadius;
};

// Pushes the models within the radius of the origin through the enumerator;
// nothing when the radius or the magnitude is 0.
void PushRagdollsFromExplosion(const Vector &origin, int radius, int magnitude);
