// Values the server decides and the client library defines alike, so that its
// copies follow the server's; no client code reads them yet (the sky name, the
// backward speed and the water view fix-up are the server's alone).
#include "ostrum1/convar/convar.h"

namespace
{
ConVar g_Language("g_Language", "0", FCVAR_SHARED_VALUE);
ConVar ai_debug_shoot_positions("ai_debug_shoot_positions", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT);
ConVar old_radiusdamage("old_radiusdamage", "0.0", FCVAR_SHARED_VALUE);
ConVar mp_forcecamera("mp_forcecamera", "0", FCVAR_SHARED_VALUE, "Restricts spectator modes for dead players");
ConVar mp_allowspectators("mp_allowspectators", "1.0", FCVAR_SHARED_VALUE,
						  "toggles whether the server allows spectator mode or not");
ConVar mp_chattime("mp_chattime", "10", FCVAR_SHARED_VALUE, "amount of time players can chat after the game is over",
				   true, 1.0f, true, 120.0f);
ConVar sv_skyname("sv_skyname", "sky_urb01", FCVAR_SHARED_VALUE | FCVAR_SAVED, "Current name of the skybox texture");
ConVar sv_backspeed("sv_backspeed", "0.6", FCVAR_SHARED_VALUE | FCVAR_SAVED, "How much to slow down backwards motion");
ConVar sv_waterdist("sv_waterdist", "12", FCVAR_SHARED_VALUE, "Vertical view fixup when eyes are near water plane.");
} // namespace
