// IServerUnknown: a server entity as the engine reaches it from its handle entity:
// its collision shape, its network side and the game's own entity object. Every
// handle entity the server puts in the spatial partition is one.
#pragma once

#include "interfaces/ihandleentity.h"

class ICollideable;
class IServerNetworkable;
class CBaseEntity;

class IServerUnknown : public IHandleEntity
{
public:
	virtual ICollideable *GetCollideable() = 0;
	virtual IServerNetworkable *GetNetworkable() = 0;
	virtual CBaseEntity *GetBaseEntity() = 0;
};
