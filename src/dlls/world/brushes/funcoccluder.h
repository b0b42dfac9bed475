// CFuncOccluder ("func_occluder"): switches one of the level's occluders, by
// number, on or off for every client.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CFuncOccluder : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncOccluder, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Spawn() override;
	int UpdateTransmitState() override;

	void InputDeactivate(inputparams_t &params);
	void InputActivate(inputparams_t &params);
	void InputToggle(inputparams_t &params);

	bool m_bActive = true;
	int m_nOccluderIndex = 0;
};
