// C_RagdollManager: the client's mirror of the level's ragdoll manager
// (network class "CRagdollManager"). It receives only the level's limit on
// ragdolls and hands it to the client's retirement list with every update;
// -1 leaves the limit to "g_ragdoll_maxcount".
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_RagdollManager : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_RagdollManager, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_RagdollManager"; }
	void OnDataChanged(DataUpdateType_t updateType) override;

	int m_iMaxRagdollCount = -1;
};
