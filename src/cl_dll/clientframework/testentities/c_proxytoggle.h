// C_Test_ProxyToggle_Networkable: the client half of the nested-table network
// test. The server's "test_proxytoggle" sends one integer through a nested
// table it can hold back; "Test_ProxyToggle_EnsureValue N" prints a warning
// unless the value that arrived is N.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_Test_ProxyToggle_Networkable : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Test_ProxyToggle_Networkable, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	C_Test_ProxyToggle_Networkable();
	~C_Test_ProxyToggle_Networkable() override;
	const char *GetClientClassName() override { return "C_Test_ProxyToggle_Networkable"; }

	int m_WithProxy = 0;
};

// The live instance; null while there is none.
C_Test_ProxyToggle_Networkable *CurrentClientProxyToggle();
