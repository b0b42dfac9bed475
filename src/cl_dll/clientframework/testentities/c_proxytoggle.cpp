#include "cl_dll/clientframework/testentities/c_proxytoggle.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstddef>
#include <cstdlib>

namespace
{
C_Test_ProxyToggle_Networkable *g_pProxyToggle = nullptr;

void EnsureValueCommand()
{
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() < 2)
		Error("Test_ProxyToggle_EnsureValue: requires value parameter.");
	if (!g_pProxyToggle)
		Error("Test_ProxyToggle_EnsureValue: object doesn't exist on the client.");
	const int wanted = atoi(g_pEngineClient->Cmd_Argv(1));
	if (g_pProxyToggle->m_WithProxy != wanted)
		Error("Test_ProxyToggle_EnsureValue: value (%d) doesn't match wanted value (%d).", g_pProxyToggle->m_WithProxy,
			  wanted);
}

ConCommand Test_ProxyToggle_EnsureValue("Test_ProxyToggle_EnsureValue", EnsureValueCommand,
										"Test_ProxyToggle_EnsureValue VALUE: stops unless the test entity holds VALUE.",
										FCVAR_CHEAT);
} // namespace

RECEIVE_TABLE_BEGIN(DT_ProxyToggle_ProxiedData)
	MakeRecvPropInt("m_WithProxy", offsetof(C_Test_ProxyToggle_Networkable, m_WithProxy)),
RECEIVE_TABLE_END(DT_ProxyToggle_ProxiedData);

RECEIVE_TABLE_BEGIN_DERIVED(DT_ProxyToggle, DT_BaseEntity)
	MakeRecvPropDataTable("blah", 0, 0, &DT_ProxyToggle_ProxiedData),
RECEIVE_TABLE_END(DT_ProxyToggle);

CLIENT_NETCLASS_REGISTER(C_Test_ProxyToggle_Networkable, DT_ProxyToggle, CTest_ProxyToggle_Networkable)

C_Test_ProxyToggle_Networkable::C_Test_ProxyToggle_Networkable()
{
	g_pProxyToggle = this;
}

C_Test_ProxyToggle_Networkable::~C_Test_ProxyToggle_Networkable()
{
	if (g_pProxyToggle == this)
		g_pProxyToggle = nullptr;
}

C_Test_ProxyToggle_Networkable *CurrentClientProxyToggle()
{
	return g_pProxyToggle;
}
