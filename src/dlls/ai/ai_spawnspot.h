// Where a freshly made NPC can stand around a point: the spot finder NPC makers use.
#pragma once

class CAI_BaseNPC;
class Vector;

// Tries 20 spots on the circle of the radius around the centre (every 18
// degrees from yaw 0), each dropped to the floor below; true with the first
// where the NPC's hull fits and stands. With bOutOfPlayerView set, in a game of
// one player, only spots inside that player's view cone are tried.
bool FindSpotForNPCInRadius(Vector *pResult, const Vector &centre, CAI_BaseNPC *pNPC, float radius,
							bool bOutOfPlayerView = false);
