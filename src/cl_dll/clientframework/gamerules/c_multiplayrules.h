// C_MultiplayRules: the client's rules of a multiplayer game, created when the
// server publishes "CMultiplayRules".
#pragma once

#include "cl_dll/clientframework/gamerules/c_gamerules.h"

class C_MultiplayRules : public C_GameRules
{
public:
	bool IsMultiplayer() override { return true; }
	bool UsesMultiplayerRules() override { return true; }
};
