// The sound-script entries that effects play in any level without an entity
// of the level asking for them (bullets under water, water splashes, the chat
// beep), precached with every level.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/precacheregistration.h"

namespace
{
void PrecacheEffectSounds(const char *)
{
	for (const char *pszEntry :
		 {"Underwater.BulletImpact", "Physics.WaterSplash", "Splash.SplashSound", "HudChat.Message"})
		CBaseEntity::PrecacheScriptSound(pszEntry);
}

PrecacheRegistration g_PrecacheEffectSounds(PrecacheEffectSounds, "effect sounds");
} // namespace
