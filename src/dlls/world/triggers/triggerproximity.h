// CTriggerProximity ("trigger_proximity"): every tick while anything admitted is
// inside, reports how close the nearest such entity is to a measuring point, as
// a fraction of a radius. "logic_proximity" is a plain point entity.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

class CTriggerProximity : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerProximity, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;
	// A restored count of those inside is held to what entities could make.
	void OnRestore() override;
	void MeasureThink();

	EHANDLE m_hMeasureTarget;
	string_t m_iszMeasureTarget;
	float m_fRadius = 0.0f;
	int m_nTouchers = 0;
	COutputFloat m_NearestEntityDistance;
};
