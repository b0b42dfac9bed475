// IGameMovement, "GameMovement001": moves one player by one user command and
// answers the hull and eye sizes of a standing or ducked player.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

struct PlayerMoveData;

#define INTERFACENAME_GAMEMOVEMENT "GameMovement001"

class IGameMovement
{
public:
	virtual ~IGameMovement() = default;
	// Runs one move of the player on the filled record.
	virtual void MovePlayer(CBasePlayer *pPlayer, PlayerMoveData *pMove) = 0;
	virtual const Vector &GetHullMins(bool bDucked) const = 0;
	virtual const Vector &GetHullMaxs(bool bDucked) const = 0;
	virtual const Vector &GetEyeOffset(bool bDucked) const = 0;
};

// The library's movement object (a CQD2GameMovement), which the command
// processing runs directly.
extern IGameMovement *g_pGameMovement;
