/*
 * Creates the movement object and its move data, points the globals at them and publishes the
 * object.
 */
#include "game_shared/movement/qd2gamemovement.h"

#include "ostrum1/interface/interface.h"

namespace
{
CQD2GameMovement s_GameMovement;
PlayerMoveData s_MoveData;
} // namespace

IGameMovement *g_pGameMovement = &s_GameMovement;
PlayerMoveData *g_pMoveData = &s_MoveData;

PUBLISH_INTERFACE_OBJECT(CQD2GameMovement, IGameMovement, INTERFACENAME_GAMEMOVEMENT, s_GameMovement);
