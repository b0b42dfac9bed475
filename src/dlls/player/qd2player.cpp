// CQD2_Player: the player class the game creates for each client, "player".
// This first form adds nothing to the base player.
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"

class CQD2_Player : public CBasePlayer
{
public:
	DECLARE_CLASS(CQD2_Player, CBasePlayer);
};

LINK_ENTITY_TO_CLASS(player, CQD2_Player);
