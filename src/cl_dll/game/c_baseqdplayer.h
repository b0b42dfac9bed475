// C_BaseQDPlayer: the client's mirror of the game's own player (network class
// "CQD2_Player"). First form: the player's local data holds its zoom flag and
// the player answers whether it is zoomed in from it. The client-class factory
// does not make this class yet, so in play the local player is a C_BasePlayer
// and the HUD's zoom overlay stays empty.
#pragma once

#include "cl_dll/clientframework/player/c_baseplayer.h"

// The data of the game's player that only its own client receives.
struct C_QD2PlayerLocalData
{
	// True while the player looks through a zoom; the HUD's zoom overlay reads it.
	bool m_bZooming = false;
};

class C_BaseQDPlayer : public C_BasePlayer
{
public:
	CLASS_ALIASES(C_BaseQDPlayer, C_BasePlayer);

	const char *GetClientClassName() override { return "C_BaseQDPlayer"; }
	bool IsZoomedIn() override { return m_QD2Local.m_bZooming; }

	C_QD2PlayerLocalData m_QD2Local;
};
