// The server library's entity interface to the engine, "ServerGameEnts001":
// edicts to entities and back, the touch report, freeing an edict's entity and
// the choice of the entities each client receives.
#pragma once

#define IFACE_NAME_SERVER_ENTITIES "ServerGameEnts001"

class CBaseEntity;
struct CTransmitSelection;
struct entityslot_t;

class IServerGameEnts
{
public:
	virtual ~IServerGameEnts() = default;
	// The engine's first edict, kept for debugging.
	virtual void SetDebugEdictBase(entityslot_t *pBase) = 0;
	// The entities of the two edicts touch; both must hold entities.
	virtual void MarkEntitiesAsTouching(entityslot_t *pEdict1, entityslot_t *pEdict2) = 0;
	// Deletes the edict's entity at once, ending its links.
	virtual void FreeContainingEntity(entityslot_t *pEdict) = 0;
	virtual entityslot_t *BaseEntityToEdict(CBaseEntity *pEntity) = 0;
	virtual CBaseEntity *EdictToBaseEntity(entityslot_t *pEdict) = 0;
	// Marks, in the record's send sets, the entities of the listed edicts the
	// record's client receives this tick.
	virtual void CheckTransmit(CTransmitSelection *pInfo, const unsigned short *pEdictIndices, int nEdicts) = 0;
};
