// The multi-damage accumulator: the hits one volley makes on one target are
// gathered into one record, so the target takes them as one damage event.
#pragma once

#include "game_shared/takedamageinfo.h"

class CMultiDamage : public CTakeDamageInfo
{
	CLASS_ALIASES(CMultiDamage, CTakeDamageInfo);
	// The record's fields, then the target.
	DATADESC_DECLARE();

public:
	CBaseEntity *GetTarget() const { return m_hTarget.Get(); }
	void SetTarget(CBaseEntity *pTarget) { m_hTarget = pTarget; }
	// The default record with no target.
	void Init();
	// Starts the record over for a new target from the first hit on it.
	void Begin(const CTakeDamageInfo &info, CBaseEntity *pTarget);
	// Adds one hit on the current target.
	void Accumulate(const CTakeDamageInfo &info);

private:
	EHANDLE m_hTarget;
};

// The one process-wide accumulator.
extern CMultiDamage g_MultiDamage;

void ClearMultiDamage();
// Adds the record for the target, flushing first when the target differs.
void AccumulateMultiDamage(const CTakeDamageInfo &info, CBaseEntity *pTarget);
// Delivers the accumulated record to its target through TakeDamage and clears
// it; a target that no longer resolves receives nothing and the record is kept.
void FlushMultiDamage();
