/*
 * Walks two fixed lists and precaches each entry through the entity class's static functions, so
 * no entity is needed to call it.
 */
#include "dlls/gameinterface/clientprecache.h"

#include "dlls/entities/base/baseentity.h"

namespace
{
// Material paths, which go through the model precache like any sprite.
constexpr const char *CLIENT_MATERIALS[] = {
	"cable/cable.qmt",		 "cable/cable_lit.qmt",		"cable/chain.qmt",		  "cable/rope.qmt",
	"sprites/blueglow1.qmt", "sprites/purpleglow1.qmt", "sprites/purplelaser1.qmt",
};

// Names of sound script entries, not sound files, hence the script-sound precache.
constexpr const char *CLIENT_SOUNDS[] = {
	"Player.FallDamage",
	"Player.Swim",
	"Player.PickupWeapon",
	"Player.DenyWeaponSelection",
	"Player.WeaponSelected",
	"Player.WeaponSelectionClose",
	"Player.WeaponSelectionMoveSlot",
	"Bounce.Glass",
	"Bounce.Metal",
	"Bounce.Flesh",
	"Bounce.Wood",
	"Bounce.Shrapnel",
	"Bounce.ShotgunShell",
	"Bounce.Shell",
	"Bounce.Concrete",
};
} // namespace

void ClientPrecache()
{
	for (const char *pszMaterial : CLIENT_MATERIALS)
		CBaseEntity::PrecacheModel(pszMaterial);
	for (const char *pszSound : CLIENT_SOUNDS)
		CBaseEntity::PrecacheScriptSound(pszSound);
}
