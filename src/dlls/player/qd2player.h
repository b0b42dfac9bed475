// The game's own player, "player", and the game's respawn of a player.
#pragma once

#include "dlls/player/baseplayer.h"

class CQD2_Player : public CBasePlayer
{
public:
	DECLARE_CLASS(CQD2_Player, CBasePlayer);
};

// Brings a dead player back with a new spawn; the corpse is never copied, as
// players leave no body behind.
void respawn(CBaseEntity *pEntity, bool bCopyCorpse);
