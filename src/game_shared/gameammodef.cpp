// The game's ammunition: "Pistol", whose numbers come from the pistol skill
// variables, and "Mana".
#include "game_shared/ammodef.h"
#include "game_shared/takedamageinfo.h"

#include "ostrum1/convar/convar.h"

namespace
{
ConVar sk_plr_dmg_pistol("sk_plr_dmg_pistol", "0", FCVAR_SHARED_VALUE);
ConVar sk_npc_dmg_pistol("sk_npc_dmg_pistol", "0", FCVAR_SHARED_VALUE);
ConVar sk_max_pistol("sk_max_pistol", "0", FCVAR_SHARED_VALUE);
} // namespace

// The order of the calls is the order of registration. Pistol passes variable names where Mana
// passes the plain numbers 0, 0 and 100.
void AddGameAmmoTypes(CAmmoDef &ammoDef)
{
	ammoDef.AddAmmoType("Pistol", DMG_BULLET, TRACER_LINE_AND_WHIZ, "sk_plr_dmg_pistol", "sk_npc_dmg_pistol",
						"sk_max_pistol", 667.9730f, 0, 4, 8);
	ammoDef.AddAmmoType("Mana", DMG_MANA, TRACER_NONE, 0, 0, 100, 0.0f, 0, 4, 8);
}

CAmmoDef *GetGameAmmoDef()
{
	static CAmmoDef s_AmmoDef;
	static bool s_bFilled = false;
	// The first call fills the table; every later call returns the same object, so the types are
	// added once.
	if (!s_bFilled)
	{
		s_bFilled = true;
		AddGameAmmoTypes(s_AmmoDef);
	}
	return &s_AmmoDef;
}
