/*
 * Asks the engine for an autosave when a player touches a volume. Both kinds leave a multiplayer
 * game at spawn. One marks itself for removal as it saves; the other stays and shuts itself until
 * an input opens it again.
 */
#include "dlls/world/triggers/triggersave.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/iqengineserver.h"

ENTITY_FACTORY(trigger_autosave, CTriggerSave);
ENTITY_FACTORY(trigger_togglesave, CTriggerToggleSave);

DATADESC_BEGIN(CTriggerSave)
	DATADESC_KEY(m_bForceNewLevelUnit, FIELD_BOOLEAN, "NewLevelUnit"),
DATADESC_END(CTriggerSave)

DATADESC_BEGIN(CTriggerToggleSave)
	DATADESC_KEY(m_bSaveDisabled, FIELD_BOOLEAN, "StartDisabled"),
DATADESC_END(CTriggerToggleSave)

namespace
{
// Autosaves belong to a game of one player: elsewhere the volumes go at once.
bool RemovedInMultiplayer(CBaseEntity *pEntity)
{
	// Without game rules the game does not count as multiplayer, and the volume stays.
	if (!g_pGameRules || !g_pGameRules->IsMultiplayer())
		return false;
	UTIL_Remove(pEntity);
	return true;
}
} // namespace

void CTriggerSave::Spawn()
{
	if (!RemovedInMultiplayer(this))
		InitTrigger();
}

void CTriggerSave::Touch(CBaseEntity *pOther)
{
	// Removal is deferred, so another touch can arrive before the entity is gone; the mark keeps
	// it from saving twice.
	if (!pOther->IsPlayer() || IsMarkedForDeletion())
		return;
	if (m_bForceNewLevelUnit)
		g_pEngineServer->StartNewUnit();
	UTIL_Remove(this);
	g_pEngineServer->ServerCommand("autosave\n");
}

void CTriggerToggleSave::Spawn()
{
	if (!RemovedInMultiplayer(this))
		InitTrigger();
}

void CTriggerToggleSave::Touch(CBaseEntity *pOther)
{
	if (m_bSaveDisabled || !pOther->IsPlayer())
		return;
	// Shut at once, because Touch keeps running while the player stays inside.
	m_bSaveDisabled = true;
	g_pEngineServer->ServerCommand("autosave\n");
}

void CTriggerToggleSave::InputEnable(inputparams_t &)
{
	m_bSaveDisabled = false;
}

void CTriggerToggleSave::InputDisable(inputparams_t &)
{
	m_bSaveDisabled = true;
}
