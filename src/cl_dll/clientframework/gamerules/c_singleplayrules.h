// C_SingleplayRules: the client's rules of a game for one player, made when the
// server runs its single-player rules class ("CSingleplayRules"); the client also
// falls back to it when the server's rules class is unknown.
#pragma once

#include "cl_dll/clientframework/gamerules/c_gamerules.h"

class C_SingleplayRules : public C_GameRules
{
public:
	bool IsMultiplayer() override { return false; }
	bool UsesMultiplayerRules() override { return false; }
};
