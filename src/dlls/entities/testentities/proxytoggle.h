// The test of a network-table proxy that hides data: "test_proxytoggle" sends
// m_WithProxy in a nested table whose proxy holds it back from every client
// until "Test_ProxyToggle_EnableProxy 1"; "Test_ProxyToggle_SetValue" changes it.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/network/sendprop.h"

class CTest_ProxyToggle_Networkable : public CBaseEntity
{
public:
	CLASS_ALIASES(CTest_ProxyToggle_Networkable, CBaseEntity);
	SERVER_NETCLASS_DECLARE();

	CTest_ProxyToggle_Networkable();
	~CTest_ProxyToggle_Networkable() override;

	int UpdateTransmitState() override;
	void SetWithProxy(int value) { SetNetworked(m_WithProxy, value); }

	int m_WithProxy = 1241;
};

// The most recently made one, while it exists.
CTest_ProxyToggle_Networkable *CurrentProxyToggle();

// The proxy of the nested table: the table as is while enabled; otherwise no
// recipient is left and nothing is sent.
const void *SendProxy_ProxyToggle(const SendProp *pProp, const void *pStruct, const void *pData,
								  CSendProxyRecipients *pRecipients);
