// CFuncTankTrain ("func_tanktrain"): a track train that can be destroyed. Only
// blast damage hurts it; when killed it fires "OnDeath" and is left as a
// wreck; it ignores what blocks it. It is networked as a track train.
#pragma once

#include "dlls/world/trains/functracktrain.h"

class CFuncTankTrain : public CFuncTrackTrain
{
public:
	CLASS_ALIASES(CFuncTankTrain, CFuncTrackTrain);
	DATADESC_DECLARE();

	void Spawn() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	void Blocked(CBaseEntity *) override {}

	COutputNoValue m_OnDeath;
};
