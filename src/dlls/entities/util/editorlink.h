// The level editor's link to the running game. The editor has no Linux
// counterpart: every call reports failure and changes nothing.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

// Records the entity's spawn position for the editor; false here.
bool EditorLink_RecordSpawnPosition(CBaseEntity *pEntity);

// Where the editor places what the first player asks for: the point along the
// player's eye direction 300 units from the eye measured flat; straight along
// the eye direction when it has no flat part; the origin without the player.
Vector EditorLink_PointInFrontOfPlayer();
