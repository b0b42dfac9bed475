// C_HandleTest: the client's mirror of "handle_test" (network class
// "CHandleTest"), which checks that entity handles cross the network: every
// update prints whether the server sent the handle and what it resolves to.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/entitylist/ehandle.h"

class C_HandleTest : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_HandleTest, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_HandleTest"; }
	// Prints the check line; the base entity's own reaction is not wanted here.
	void OnDataChanged(DataUpdateType_t updateType) override;

	CHandle<C_BaseEntity> m_Handle;
	bool m_bSendHandle = false;
};
