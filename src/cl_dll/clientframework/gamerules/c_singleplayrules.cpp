#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"

#include "game_shared/gamerulesregistration.h"

// The server runs a game for one player under its single-player rules class, so
// the client makes its own counterpart under that name.
REGISTER_GAMERULES_CLASS_AS(CSingleplayRules, C_SingleplayRules);
