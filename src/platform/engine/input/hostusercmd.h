// HostUserCmd: one tick of a player's intent as the host's scripted input sends
// it to the server: the game's own user command and its wire format.
#pragma once

#include "game_shared/usercmd/usercmd.h"
#include "interfaces/usercmdcoding.h"

using HostUserCmd = CUserCmd;
