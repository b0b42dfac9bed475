// C_GameRulesProxy: the client entity of the server's rules proxy, the entity
// on which rules with networked state send it. The base proxy sends nothing of
// its own; rules with state derive their own proxy. At most one exists.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_GameRulesProxy : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_GameRulesProxy, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// The new proxy becomes the proxy.
	C_GameRulesProxy();
	~C_GameRulesProxy() override;

	const char *GetClientClassName() override { return "C_GameRulesProxy"; }
	// The proxy never crosses a level transition.
	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
};

// The current proxy; null without one.
C_GameRulesProxy *GameRulesProxy();
