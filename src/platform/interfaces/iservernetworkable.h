// IServerNetworkable: the network side of a server entity as the engine sees it:
// its edict, entity flags, class name, visibility record, and the release that
// destroys the entity.
#pragma once

struct entityslot_t;
struct VisibilityInfo_t;
class IHandleEntity;
class CBaseEntity;
class CBaseNetworkable;
class ClassTableRegistration;

class IServerNetworkable
{
public:
	virtual IHandleEntity *HandleEntity() = 0;
	// The network class record of the entity's class.
	virtual ClassTableRegistration *GetServerClass() = 0;
	virtual int EntityFlags() const = 0;
	virtual void AddEntityFlags(int flags) = 0;
	virtual entityslot_t *Edict() const = 0;
	virtual const char *ClassName() const = 0;
	// Destroys the entity and frees its memory.
	virtual void Release() = 0;
	// The first engine area the entity lies in, its visibility record brought up to date.
	virtual int FirstArea() = 0;
	virtual CBaseNetworkable *BaseNetworkable() = 0;
	virtual CBaseEntity *GetBaseEntity() = 0;
	virtual VisibilityInfo_t *VisInfo() = 0;

protected:
	virtual ~IServerNetworkable() = default;
};
