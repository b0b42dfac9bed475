// Visibility checks against "the" player the AI watches: the check client,
// chosen anew at most ten times a second, and the engine's potentially visible
// sets of its eye, so that an NPC's "can a player see me" costs a bit test.
#pragma once

struct entityslot_t;
class CBaseEntity;
class Vector;

// Bytes of a client's visible-cluster set, the most any level's set takes.
constexpr int PVS_BYTES = 8192;

// Chooses the next check client after the last one and loads the set of its eye;
// returns its index.
int UTIL_GetNewCheckClient(int lastCheckClient);
// The check client's engine slot, re-chosen when 0.1 s have passed; null when
// the slot is missing, free or has no entity.
entityslot_t *UTIL_GetCurrentCheckClient();
// The check client's slot when the entity of the slot has its eye in the check
// client's set (any entity for a null slot or one without an entity); else null.
entityslot_t *UTIL_FindClientInPVS(entityslot_t *pEdict);
// The same against the part of the check client's own view that its eye's set
// does not hold.
entityslot_t *UTIL_FindClientInVisibilityPVS(entityslot_t *pEdict);
bool UTIL_IsNotVisiblePVSSet();
// For the check client only: keeps the part of its visible set (size bytes, at
// most the set's capacity) that is not in the set of its eye.
void UTIL_SetClientVisibilityPVS(entityslot_t *pClient, const unsigned char *pPVS, int pvsSize);
// The check client's player when the box touches the set of its eye; else null.
CBaseEntity *UTIL_FindClientInPVSBox(const Vector &mins, const Vector &maxs);
// The next entity after start (null: the first, and the viewer's set is taken
// anew) with an engine slot whose root's surrounding box touches the set of the
// viewer's eye; null at the end. One walk at a time.
CBaseEntity *UTIL_EntitiesInPVS(CBaseEntity *pViewer, CBaseEntity *pStart);
