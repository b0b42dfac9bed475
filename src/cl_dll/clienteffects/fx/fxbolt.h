// The crossbow bolt's impact ("BoltImpact"): it pins the first client ragdoll
// the bolt passed through to the world at the impact point, with a sound, and
// leaves a bolt model stuck where it hit.
#pragma once

#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

class CEffectData;

// Walks the entities along the bolt's path backwards from the impact and pins
// the first ragdoll bone the path really crosses; the walk stops there.
class CRagdollBoltEnumerator : public IPartitionEnumerator
{
public:
	CRagdollBoltEnumerator(const raydesc_t &ray, const Vector &impactPoint);
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;

private:
	raydesc_t m_Ray;
	Vector m_vecImpactPoint;
};

// Pins a ragdoll along the path back from the point against the flight
// direction and places the bolt model.
void FX_BoltImpact(const Vector &point, const Vector &direction);
// "BoltImpact": m_vOrigin is where the bolt hit, m_vNormal its flight direction.
void BoltImpactCallback(const CEffectData &data);
