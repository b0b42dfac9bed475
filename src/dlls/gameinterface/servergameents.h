// CServerGameEnts: the object through which the engine reaches the server's
// entities by edict: conversions, the touch report, freeing an edict's entity
// and the choice of what each client receives. It holds no state of its own.
#pragma once

#include "interfaces/iservergameents.h"

class CServerGameEnts final : public IServerGameEnts
{
public:
	void SetDebugEdictBase(entityslot_t *pBase) override;
	void MarkEntitiesAsTouching(entityslot_t *pEdict1, entityslot_t *pEdict2) override;
	void FreeContainingEntity(entityslot_t *pEdict) override;
	entityslot_t *BaseEntityToEdict(CBaseEntity *pEntity) override;
	CBaseEntity *EdictToBaseEntity(entityslot_t *pEdict) override;
	void CheckTransmit(CTransmitSelection *pInfo, const unsigned short *pEdictIndices, int nEdicts) override;
};

// The engine's first edict as the engine last gave it; null before.
entityslot_t *DebugEdictBase();
