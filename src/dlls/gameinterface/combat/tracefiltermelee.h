// CTraceFilterMelee: the filter of a melee sweep. Every damageable entity the
// sweep touches may be hurt: objects and non-characters take the blow and the
// sweep goes on; a character is the target (and stops the sweep) when the
// attacker hates it or may hurt any NPC, otherwise the sweep passes through it.
#pragma once

#include "dlls/entities/util/tracefilters.h"

class CTakeDamageInfo;

class CTraceFilterMelee : public CTraceFilterEntity
{
public:
	CTraceFilterMelee(CBaseEntity *pAttacker, int collisionGroup, const CTakeDamageInfo *pDamageInfo,
					  float forceScale, bool bDamageAnyNPC);
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;

	// The character the sweep stopped on; null while none.
	CBaseEntity *m_pHit = nullptr;

private:
	CBaseEntity *m_pAttacker;
	int m_nCollisionGroup;
	const CTakeDamageInfo *m_pDamageInfo;
	float m_flForceScale;
	bool m_bDamageAnyNPC;
};
