// The client library's entity list as the engine reaches it, "QClientEntityList003":
// indices and handles to client entities' interfaces, and the entity counts.
#pragma once

#include "interfaces/basehandle.h"

#define VCLIENTENTITYLIST_INTERFACE_VERSION "QClientEntityList003"

class IClientNetworkable;
class IClientUnknown;
class IClientEntity;

class IClientEntityList
{
public:
	// The networkable of a slot 0-4095; null for an empty slot or a client-only one.
	virtual IClientNetworkable *GetClientNetworkable(int entityIndex) = 0;
	virtual IClientNetworkable *GetClientNetworkableFromHandle(CEntityHandleBase handle) = 0;
	// Null for the invalid handle and for a handle whose serial no longer matches.
	virtual IClientUnknown *GetClientUnknownFromHandle(CEntityHandleBase handle) = 0;
	virtual IClientEntity *GetClientEntity(int entityIndex) = 0;
	virtual IClientEntity *GetClientEntityFromHandle(CEntityHandleBase handle) = 0;
	// Networked entities, with the client-only non-networkable ones when asked.
	virtual int NumberOfEntities(bool bIncludeNonNetworkable) = 0;
	// The highest networked slot in use; -1 when none.
	virtual int GetHighestEntityIndex() = 0;
	virtual void SetMaxEntities(int maxEntities) = 0;
	virtual int GetMaxEntities() = 0;

protected:
	~IClientEntityList() = default;
};
