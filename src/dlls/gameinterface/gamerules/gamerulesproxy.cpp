/*
 * Registers the rules' networked entity and keeps a pointer to it, so a state change can be
 * reported without holding the entity.
 */
#include "dlls/gameinterface/gamerules/gamerulesproxy.h"

#include "interfaces/edict.h"
#include "ostrum1/network/sendtable.h"

namespace
{
CGameRulesProxy *g_pGameRulesProxy = nullptr;
} // namespace

SEND_TABLE_BEGIN(DT_GameRulesProxy)
SEND_TABLE_END(DT_GameRulesProxy);

SERVER_NETCLASS_REGISTER(CGameRulesProxy, DT_GameRulesProxy)

CGameRulesProxy::CGameRulesProxy()
{
	g_pGameRulesProxy = this;
}

CGameRulesProxy::~CGameRulesProxy()
{
	// A replacement built before this one is destroyed stays registered.
	if (g_pGameRulesProxy == this)
		g_pGameRulesProxy = nullptr;
}

int CGameRulesProxy::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

int CGameRulesProxy::ObjectCaps()
{
	// Clears just this bit and keeps the base's other capabilities.
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

void CGameRulesProxy::NotifyNetworkStateChanged()
{
	if (g_pGameRulesProxy)
		g_pGameRulesProxy->NetworkStateChanged();
}

CGameRulesProxy *GameRulesProxy()
{
	return g_pGameRulesProxy;
}
