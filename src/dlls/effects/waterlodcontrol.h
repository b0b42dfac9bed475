// CWaterLODControl ("water_lod_control"): a level's distances from the eye
// at which its water starts, and ends, switching to its cheap rendering. It
// is always sent, in a table of its own without the base entity's properties.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CWaterLODControl : public CBaseEntity
{
public:
	CLASS_ALIASES(CWaterLODControl, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CWaterLODControl();
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	int ObjectCaps() override;
	int UpdateTransmitState() override;

	void InputSetCheapWaterStartDistance(inputparams_t &params);
	void InputSetCheapWaterEndDistance(inputparams_t &params);

	float m_flCheapWaterStartDistance = 1000.0f;
	float m_flCheapWaterEndDistance = 2000.0f;
};
