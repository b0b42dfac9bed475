// PropBreakableCreateAll: a breaking object turned into its pieces, the
// explicit pieces of its model's "break" blocks or else generic chunks of its
// data-file chunk set, within the piece limit and the room left for entities.
#pragma once

#include "game_shared/physics/propdata/breakpiece.h"

class CBaseEntity;
class ConVar;
class IPhysicsObject;

// Entity slots kept free when pieces are made.
constexpr int BREAK_PIECE_SPARE_ENTITIES = 64;

// "props_break_max_pieces": the most pieces of one break (-1 = the model's own count).
ConVar &PropsBreakMaxPieces();

// The maximum after the console limit: the limit replaces a requested maximum
// of -1 or one above it, unless ignored or the limit is -1.
int PropBreakableMaxPieces(int requestedMax, int consoleLimit, bool ignoreLimit);
// Whether that many pieces fit beside the entities there are.
bool PropBreakableHasRoom(int entityCount, int pieceCount);

void PropBreakableCreateAll(int modelIndex, IPhysicsObject *pPhysics, const BreakParams_t &params,
							CBaseEntity *pEntity, int maxPieces, bool ignoreLimit);
