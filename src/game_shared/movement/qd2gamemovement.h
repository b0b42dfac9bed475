// CQD2GameMovement: the game's own movement, the one object each library
// registers as "GameMovement001". It keeps the base class's behaviour,
// including its ladder handling.
#pragma once

#include "game_shared/movement/gamemovement.h"

class CQD2GameMovement : public CGameMovement
{
};
