// CPlayerState: the part of a player the engine reads through the client
// interface: the client's name, whether it is the relay-TV pseudo-player, and
// the view angles and their fix-up mode.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

class CPlayerState
{
	DATADESC_DECLARE();

public:
	virtual ~CPlayerState() = default;

	bool deadflag = false;
	QAngle v_angle{0.0f, 0.0f, 0.0f};
	// The pooled name of the client.
	string_t netname;
	// How the client's view follows a turn the server gives: 0 none, 1 absolute, 2 relative.
	int fixmode = 0;
	QAngle angledelta{0.0f, 0.0f, 0.0f};
	bool relaytv = false;
	// Copies of the player's frag and death counts.
	int fragcount = 0;
	int deathcount = 0;
};
