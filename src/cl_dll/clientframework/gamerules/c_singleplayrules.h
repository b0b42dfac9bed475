// C_SingleplayRules: the client's rules of a game for one player. It is not
// registered for creation by name; the base game's rules class derives from it,
// and the client falls back to it when the server's rules class is unknown.
#pragma once

#include "cl_dll/clientframework/gamerules/c_gamerules.h"

class C_SingleplayRules : public C_GameRules
{
public:
	bool IsMultiplayer() override { return false; }
};
