// IClientUnknown: what every client object offers the engine: its handle and
// the ways to reach its other interface parts (none where it has no such part).
#pragma once

#include "interfaces/ihandleentity.h"

class ICollideable;
class IClientNetworkable;
class IClientRenderable;
class IClientEntity;
class IClientThinkable;
class C_BaseEntity;

class IClientUnknown : public IHandleEntity
{
public:
	virtual ICollideable *GetCollideable() = 0;
	virtual IClientNetworkable *GetClientNetworkable() = 0;
	virtual IClientRenderable *GetClientRenderable() = 0;
	virtual IClientEntity *GetIClientEntity() = 0;
	virtual C_BaseEntity *GetBaseEntity() = 0;
	virtual IClientThinkable *GetClientThinkable() = 0;
};
