/*
 * Clears a networked movement flag on a player who starts touching the volume and sets it again
 * when the touch ends, both through SetAutoMovement.
 */
#include "dlls/world/triggers/triggerplayermovement.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(trigger_playermovement, CTriggerPlayerMovement);

void CTriggerPlayerMovement::Spawn()
{
	if (HasSpawnFlags(SF_DISABLE_AUTO_MOVEMENT_OBSOLETE))
	{
		DevMsg("*** trigger_playermovement using obsolete spawnflag. Remove and reset with new value for "
			   "\"Disable auto player movement\"\n");
		// Swapped here so that the touch code has only the new flag to test.
		RemoveSpawnFlags(SF_DISABLE_AUTO_MOVEMENT_OBSOLETE);
		AddSpawnFlags(SF_DISABLE_AUTO_MOVEMENT);
	}
	BaseClass::Spawn();
	InitTrigger();
}

void CTriggerPlayerMovement::SetAutoMovement(CBaseEntity *pOther, bool bAllow)
{
	// The player test has to pass before the cast below, which is not checked at run time.
	if (!PassesTriggerFilters(pOther) || !pOther->IsPlayer() || !HasSpawnFlags(SF_DISABLE_AUTO_MOVEMENT))
		return;
	auto *pPlayer = static_cast<CBasePlayer *>(pOther);
	pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_bAllowAutoMovement, bAllow);
}

void CTriggerPlayerMovement::StartTouch(CBaseEntity *pOther)
{
	SetAutoMovement(pOther, false);
}

void CTriggerPlayerMovement::EndTouch(CBaseEntity *pOther)
{
	SetAutoMovement(pOther, true);
}
