// The handle-transmission test: "handle_test" networks a handle to a
// "handle_dummy" and, once asked to, makes the dummy go to every client it goes
// to, so that a client can be seen resolving a handle before and after the
// entity it names arrives. "Test_EHandle" creates the pair, then toggles sending.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CHandleTest : public CBaseEntity
{
public:
	CLASS_ALIASES(CHandleTest, CBaseEntity);
	SERVER_NETCLASS_DECLARE();

	int UpdateTransmitState() override;
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;

	void SetHandle(CBaseEntity *pEntity) { SetNetworked(m_Handle, pEntity); }
	void SetSendHandle(bool bSend) { SetNetworked(m_bSendHandle, bSend); }

	EHANDLE m_Handle;
	bool m_bSendHandle = false;
};

class CHandleDummy : public CBaseEntity
{
public:
	CLASS_ALIASES(CHandleDummy, CBaseEntity);
};

// The test entity "Test_EHandle" made, while it exists.
CHandleTest *CurrentHandleTest();
