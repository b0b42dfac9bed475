// The game's own player, "player", and the game's respawn of a player.
#pragma once

#include "dlls/player/baseplayer.h"

class CQD2_Player : public CBasePlayer
{
public:
	CLASS_ALIASES(CQD2_Player, CBasePlayer);

	// The heroine's model is set before the base spawn, so every client draws her.
	void Spawn() override;
	// The base precache, then the heroine's model.
	void Precache() override;

	// The base set-up, then the cameras shown on monitors the player sees are
	// activated and their positions join the set.
	void SetupVisibility(CBaseEntity *pViewEntity, unsigned char *pPVS, int nPVSSize) override;

	// The flashlight is an effect bit the client shows; it goes on only while
	// the rules allow it.
	bool FlashlightIsOn() override;
	void FlashlightTurnOn() override;
	void FlashlightTurnOff() override;
};

// Brings a dead player back with a new spawn; the corpse is never copied, as
// players leave no body behind.
void respawn(CBaseEntity *pEntity, bool bCopyCorpse);

// Impulses, features and animation state
// Whether a player may pick the entity up as a physics object: a moving physics
// body, not debris, not dissolving, none of its objects refusing or hinged, within the
// mass limit and with no side above the size limit (a limit of 0 or less is none).
// A motion-disabled object passes only for props and boxes that allow it.
bool CanPickupPhysicsObject(CBaseEntity *pEntity, float massLimit, float sizeLimit);
