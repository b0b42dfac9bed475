// The proxy's network class "CGameRulesProxy" with its receive table
// "DT_GameRulesProxy", which holds no properties of its own.
#include "cl_dll/clientframework/gamerules/c_gamerulesproxy.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

namespace
{
C_GameRulesProxy *g_pGameRulesProxy = nullptr;
} // namespace

RECEIVE_TABLE_BEGIN(DT_GameRulesProxy)
RECEIVE_TABLE_END(DT_GameRulesProxy);

CLIENT_NETCLASS_REGISTER(C_GameRulesProxy, DT_GameRulesProxy, CGameRulesProxy)

C_GameRulesProxy::C_GameRulesProxy()
{
	g_pGameRulesProxy = this;
}

C_GameRulesProxy::~C_GameRulesProxy()
{
	if (g_pGameRulesProxy == this)
		g_pGameRulesProxy = nullptr;
}

C_GameRulesProxy *GameRulesProxy()
{
	return g_pGameRulesProxy;
}
