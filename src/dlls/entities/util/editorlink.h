// What the level loader and the debug drawing take from the level editor's link
// to the running game.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

// A flat part of a view direction shorter than this counts as none (looking
// straight up or down).
constexpr float MIN_FLAT_LENGTH = 1e-4f;

// Remembers where an editable entity was placed, so that a later update can
// name it to the editor by that position.
void EditorLink_RecordSpawnPosition(CBaseEntity *pEntity);

// Where the editor places what the first player asks for: the point along the
// player's eye direction 300 units from the eye measured flat; straight along
// the eye direction when it has no flat part; the origin without the player.
Vector EditorLink_PointInFrontOfPlayer();
