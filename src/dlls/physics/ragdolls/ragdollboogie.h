// CRagdollBoogie ("env_ragdoll_boogie"): a short-lived entity that follows a
// ragdoll and shakes it with random forces on every element (a dance), and may
// draw electric arcs over its hitboxes meanwhile. A newer dance on the same
// ragdoll replaces the older one. While something suppresses it (the count
// above 0) it neither pushes nor ends by time; it ends once the suppression
// is lifted.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CRagdollBoogie : public CBaseEntity
{
public:
	CLASS_ALIASES(CRagdollBoogie, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int SF_RAGDOLL_BOOGIE_ELECTRICAL = 0x10000;
	static constexpr int SF_RAGDOLL_BOOGIE_ELECTRICAL_NARROW_BEAM = 0x20000;

	// A dance on a ragdoll prop, starting at startTime and lasting length
	// seconds (0: until it is removed), pushing each element with up to
	// magnitude times its mass per axis; null for any other target.
	static CRagdollBoogie *Create(CBaseEntity *pTarget, float magnitude, float startTime, float length,
								  int spawnFlags = 0);

	void Spawn() override;

	void BoogieThink();
	void ZapThink();

	void IncrementSuppressionCount() { ++m_nSuppressionCount; }
	// At 0 the count stays 0, and a dance whose time is over is removed.
	void DecrementSuppressionCount();
	int GetSuppressionCount() const { return m_nSuppressionCount; }
	// Whether a dance of limited length has run its time.
	bool IsOver() const;

	float m_flStartTime = 0.0f;
	float m_flBoogieLength = 0.0f;
	float m_flMagnitude = 0.0f;

private:
	// Replaces the dances already on the target, taking over their
	// suppression, and follows the target.
	void AttachToEntity(CBaseEntity *pTarget);

	int m_nSuppressionCount = 0;
};

// Suppress or release every dance attached to the entity; the physics-motion
// trigger calls them as a ragdoll enters and leaves it.
void IncrementBoogieSuppression(CBaseEntity *pEntity);
void DecrementBoogieSuppression(CBaseEntity *pEntity);
