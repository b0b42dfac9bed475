// CGameRulesProxy: the networked entity that mirrors the rules to every
// client. Rules with replicated state derive their own proxy; at most one
// proxy exists at a time.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CGameRulesProxy : public CBaseEntity
{
public:
	CLASS_ALIASES(CGameRulesProxy, CBaseEntity);
	SERVER_NETCLASS_DECLARE();

	// The new proxy becomes the proxy.
	CGameRulesProxy();
	~CGameRulesProxy() override;

	// Sent to every client.
	int UpdateTransmitState() override;
	int ObjectCaps() override;

	// Marks the proxy's network state changed, when a proxy exists.
	static void NotifyNetworkStateChanged();
};

// The proxy of the running rules; null without one.
CGameRulesProxy *GameRulesProxy();
