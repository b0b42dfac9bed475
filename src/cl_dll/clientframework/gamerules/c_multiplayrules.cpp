/*
 * Registers C_MultiplayRules under the server's class name, CMultiplayRules.
 */
#include "cl_dll/clientframework/gamerules/c_multiplayrules.h"

#include "game_shared/gamerulesregistration.h"

REGISTER_GAMERULES_CLASS_AS(CMultiplayRules, C_MultiplayRules);
