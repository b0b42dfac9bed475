// The ammunition skill variables: set by configuration files and found by name
// by the ammunition types that read their numbers from them.
#include "ostrum1/convar/convar.h"

namespace
{
// The objects are local to this file, so other code reaches them by the registered string; a
// string that no longer matches the name given to AddAmmoType leaves that number at 0. A type
// bound to this variable has a carry limit of 0 until a configuration sets it.
ConVar sk_max_smg1("sk_max_smg1", "0", FCVAR_SHARED_VALUE);
// Damage is read as an int through ReadNumber, so a setting of 8.9 counts as 8.
ConVar sk_plr_dmg_buckshot("sk_plr_dmg_buckshot", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_buckshot("sk_npc_dmg_buckshot", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_buckshot("sk_max_buckshot", "0", FCVAR_SHARED_VALUE);
// The one default here that is not 0, so it reads 7 before any configuration runs.
ConVar sk_plr_num_shotgun_pellets("sk_plr_num_shotgun_pellets", "7", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_rpg_round("sk_plr_dmg_rpg_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_rpg_round("sk_npc_dmg_rpg_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_rpg_round("sk_max_rpg_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_sniper_round("sk_plr_dmg_sniper_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_sniper_round("sk_npc_dmg_sniper_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_sniper_round("sk_max_sniper_round", "0", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_grenade("sk_plr_dmg_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_grenade("sk_npc_dmg_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_grenade("sk_max_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_smg1_grenade("sk_plr_dmg_smg1_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_smg1_grenade("sk_npc_dmg_smg1_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_smg1_grenade("sk_max_smg1_grenade", "0", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_357("sk_plr_dmg_357", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_357("sk_npc_dmg_357", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_357("sk_max_357", "0", FCVAR_SHARED_VALUE);
ConVar sk_plr_dmg_crossbow("sk_plr_dmg_crossbow", "0", FCVAR_SHARED_VALUE);
} // namespace
