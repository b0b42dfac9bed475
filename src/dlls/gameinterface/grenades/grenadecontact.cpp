/*
 * Sets up a projectile that flies, warns and explodes entirely through base class functions,
 * adding only its damage.
 */
#include "dlls/gameinterface/grenades/grenadecontact.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

namespace
{
// The player's grenade damage of the skill settings; 0 without the variable.
float PlayerGrenadeDamage()
{
	// Looked up at each spawn, so a changed skill value reaches the next grenade, not one already
	// in flight.
	const ConVar *pVar = g_pCVar ? g_pCVar->FindVar("sk_plr_dmg_grenade") : nullptr;
	return pVar ? pVar->GetFloat() : 0.0f;
}
} // namespace

ENTITY_FACTORY(npc_contactgrenade, CBaseGrenadeContact);

void CBaseGrenadeContact::Spawn()
{
	Precache();
	SetUpTouchFlight();
	SetThink(&CBaseGrenade::DangerSoundThink);
	SetNextThink(CurrentTime());
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseGrenade::ExplodeTouch);
	SetDamage(PlayerGrenadeDamage());
	m_iszBounceSound = STRING_NONE;
}
