// CRagdollManager ("game_ragdoll_manager"): the level's limit on ragdolls kept
// in the world, handed to the retirement list when the manager activates and
// on "SetMaxRagdollCount". It is sent to every client, so the client learns
// the limit too.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CRagdollManager : public CBaseEntity
{
public:
	CLASS_ALIASES(CRagdollManager, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	int UpdateTransmitState() override;
	void Activate() override;

	void InputMaxRagdollCount(inputparams_t &params);

	// -1: the console variable's limit applies.
	int m_iMaxRagdollCount = -1;
};
